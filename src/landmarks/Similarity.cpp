#include "Similarity.h"

#include <cassert>

namespace kalvora {

TPointF Similarity::apply(TPointF p) const {
    return {static_cast<float>(a * p.X - b * p.Y + tx), static_cast<float>(b * p.X + a * p.Y + ty)};
}

std::optional<Similarity> fitSimilarity(std::span<const TPointF> from,
                                        std::span<const TPointF> to) {
    assert(from.size() == to.size());
    const std::size_t n = from.size();
    if (n < 2)
        return std::nullopt;
    // In complex numbers: to = a * from + t. With both sets centred on their centroids, the
    // least-squares a is sum(to' * conj(from')) / sum(|from'|^2).
    double fx = 0, fy = 0, gx = 0, gy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        fx += from[i].X;
        fy += from[i].Y;
        gx += to[i].X;
        gy += to[i].Y;
    }
    fx /= n;
    fy /= n;
    gx /= n;
    gy /= n;
    double re = 0, im = 0, norm = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double px = from[i].X - fx, py = from[i].Y - fy;
        const double qx = to[i].X - gx, qy = to[i].Y - gy;
        re += qx * px + qy * py;
        im += qy * px - qx * py;
        norm += px * px + py * py;
    }
    if (norm == 0)
        return std::nullopt;
    Similarity s;
    s.a = re / norm;
    s.b = im / norm;
    s.tx = gx - (s.a * fx - s.b * fy);
    s.ty = gy - (s.b * fx + s.a * fy);
    return s;
}

} // namespace kalvora
