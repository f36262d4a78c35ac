#include "Scale.h"

#include <cmath>

namespace kalvora {

std::optional<Scale> scaleOf(const ScaleSetting& setting) {
    if (!validMarkerCount(setting.source, setting.points.size()) || setting.points.empty() ||
        !(setting.millimetres > 0) || !std::isfinite(setting.millimetres))
        return std::nullopt;
    const auto sigma = [&setting](std::size_t i) {
        return i < setting.sigmas.size() ? setting.sigmas[i] : 0.0;
    };
    double distances = 0, placement = 0; // sum of the lengths; sum of their relative variances
    const std::size_t lengths = setting.points.size() / 2;
    for (std::size_t k = 0; k < lengths; ++k) {
        const TPointF a = setting.points[2 * k], b = setting.points[2 * k + 1];
        const double d = std::hypot(double(a.X - b.X), double(a.Y - b.Y));
        if (!(d > 0))
            return std::nullopt;
        distances += d;
        // Along the line between them each marker moves its sigma: the distance, both.
        placement += (sigma(2 * k) * sigma(2 * k) + sigma(2 * k + 1) * sigma(2 * k + 1)) / (d * d);
    }
    const double distance = distances / double(lengths);
    const double known = setting.spreadMm / setting.millimetres;
    // The mean of n lengths: their placement variances add and are divided by n squared.
    const double placed = placement / double(lengths * lengths);
    return Scale{setting.millimetres / distance, std::sqrt(known * known + placed), setting.source,
                 setting.millimetres};
}

std::optional<Scale> sideScale(const std::optional<ScaleSetting>& side,
                               const std::optional<Scale>& front) {
    if (!side)
        return std::nullopt;
    if (side->source != ScaleSource::Front)
        return scaleOf(*side);
    if (!front)
        return std::nullopt;
    Scale taken = *front;
    taken.source = ScaleSource::Front;
    return taken;
}

std::string_view scaleSourceId(ScaleSource source) {
    switch (source) {
    case ScaleSource::Iris:
        return "iris";
    case ScaleSource::Ruler:
        return "ruler";
    case ScaleSource::Front:
        return "front";
    case ScaleSource::Given:
        return "given";
    }
    return "iris";
}

std::optional<ScaleSource> scaleSourceFromId(std::string_view id) {
    for (ScaleSource s :
         {ScaleSource::Iris, ScaleSource::Ruler, ScaleSource::Front, ScaleSource::Given})
        if (id == scaleSourceId(s))
            return s;
    return std::nullopt;
}

bool validMarkerCount(ScaleSource source, std::size_t count) {
    switch (source) {
    case ScaleSource::Iris:
        return count == 2 || count == 4;
    case ScaleSource::Ruler:
        return count == 2;
    case ScaleSource::Front:
        return count == 0;
    case ScaleSource::Given:
        return false; // never set with markers
    }
    return false;
}

} // namespace kalvora
