/*
 * Fits one point set onto another with scale, rotation and shift, and uses that fit to find points
 * that do not sit where a sample face would have them. The search leaves out one point at a time,
 * fits the sample to the remaining trusted ones and compares the left-out point with its
 * prediction. Each round drops at most the single worst point, so the search ends when nothing
 * exceeds the tolerance or too few points remain.
 */
#include "Similarity.h"

#include <cassert>
#include <cmath>

namespace kalvora {

TPointF Similarity::apply(TPointF p) const {
    return {static_cast<float>(a * p.X - b * p.Y + tx), static_cast<float>(b * p.X + a * p.Y + ty)};
}

std::optional<Similarity> fitSimilarity(std::span<const TPointF> from,
                                        std::span<const TPointF> to) {
    // Points are paired by index, so both spans must have the same length and order.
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
    // Zero means that all `from` points coincide, which leaves scale and rotation undetermined.
    if (norm == 0)
        return std::nullopt;
    Similarity s;
    s.a = re / norm;
    s.b = im / norm;
    // This shift carries the centroid of `from` exactly onto the centroid of `to`.
    s.tx = gx - (s.a * fx - s.b * fy);
    s.ty = gy - (s.b * fx + s.a * fy);
    return s;
}

std::vector<StrayPoint> strayPoints(std::span<const TPointF> points,
                                    std::span<const TPointF> sample,
                                    const std::vector<bool>& counted, double tolerance) {
    assert(points.size() == sample.size() && counted.size() == points.size());
    // A working copy: points not counted never enter a fit and are never judged, and each stray
    // found is struck out for the later rounds.
    std::vector<bool> trusted = counted;
    std::vector<StrayPoint> stray;
    while (true) {
        std::optional<StrayPoint> worst;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!trusted[i])
                continue;
            // The sample fitted to every other trusted point.
            std::vector<TPointF> from, to;
            for (std::size_t j = 0; j < points.size(); ++j)
                if (j != i && trusted[j]) {
                    from.push_back(sample[j]);
                    to.push_back(points[j]);
                }
            // Leaving point i out keeps it from pulling the fit towards itself. With four others
            // required, judging needs at least five trusted points; below that, the strays already
            // found are returned.
            const std::optional<Similarity> fit = fitSimilarity(from, to);
            if (!fit || from.size() < 4)
                return stray; // too few to say what a face looks like
            double cx = 0, cy = 0, spread = 0;
            for (const TPointF& p : from) {
                cx += p.X;
                cy += p.Y;
            }
            cx /= double(from.size());
            cy /= double(from.size());
            for (const TPointF& p : from)
                spread += (p.X - cx) * (p.X - cx) + (p.Y - cy) * (p.Y - cy);
            // The sample's root mean square radius times the fitted scale gives the face's size in
            // the units of `points`. With radius 50 and scale 2 the size is 100, so a point 80
            // away scores 0.8.
            const double size =
                std::sqrt(spread / double(from.size())) * std::hypot(fit->a, fit->b);
            // The fitted scale can be 0, for instance when the other points all coincide, and
            // `off` is divided by this size.
            if (size <= 0)
                return stray;
            const TPointF expected = fit->apply(sample[i]);
            const double off =
                std::hypot(double(points[i].X - expected.X), double(points[i].Y - expected.Y)) /
                size;
            if (!worst || off > worst->off)
                worst = StrayPoint{i, expected, off};
        }
        if (!worst || worst->off <= tolerance)
            return stray;
        stray.push_back(*worst);
        trusted[worst->index] = false;
    }
}

} // namespace kalvora
