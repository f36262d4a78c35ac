/*
 * Turns marker positions and a known length into millimetres a unit with a relative uncertainty,
 * or into the reason why there is no scale. One private routine does the checks and the
 * arithmetic: scaleOf keeps its scale and scaleFault keeps its fault, so the two agree on a
 * setting that has markers of its own. A side photo that borrows the front's scale bypasses that
 * routine, so the front's scale has to be worked out first and passed in.
 */
#include "Scale.h"

#include <cmath>

namespace kalvora {

namespace {

/** The scale of a setting whose markers and length are sound, before its range is checked. */
std::optional<Scale> unchecked(const ScaleSetting& setting, ScaleFault& fault) {
    // Set before the first return, because the callers hand in an uninitialised variable and
    // scaleFault reads it on success too.
    fault = ScaleFault::None;
    // The empty test is for ScaleSource::Front, whose valid count is 0: without it the mean below
    // would divide 0 by 0 and the fault would come out as OutOfRange.
    if (!validMarkerCount(setting.source, setting.points.size()) || setting.points.empty()) {
        fault = ScaleFault::MarkerCount;
        return std::nullopt;
    }
    if (!(setting.millimetres > 0) || !std::isfinite(setting.millimetres)) {
        fault = ScaleFault::NoLength;
        return std::nullopt;
    }
    // A marker with no sigma counts as exactly placed, and a short list is not read past its end.
    const auto sigma = [&setting](std::size_t i) {
        return i < setting.sigmas.size() ? setting.sigmas[i] : 0.0;
    };
    double distances = 0, placement = 0; // sum of the lengths; sum of their relative variances
    const std::size_t lengths = setting.points.size() / 2;
    for (std::size_t k = 0; k < lengths; ++k) {
        const TPointF a = setting.points[2 * k], b = setting.points[2 * k + 1];
        const double d = std::hypot(double(a.X - b.X), double(a.Y - b.Y));
        // Negated so that a NaN distance fails as well. One pair too close refuses the whole
        // setting, even if the other eye's pair is wide enough.
        if (!(d >= MinScaleMarkerDistance)) {
            fault = ScaleFault::MarkersTooClose;
            return std::nullopt;
        }
        distances += d;
        // Along the line between them each marker moves its sigma: the distance, both.
        placement += (sigma(2 * k) * sigma(2 * k) + sigma(2 * k + 1) * sigma(2 * k + 1)) / (d * d);
    }
    const double distance = distances / double(lengths);
    const double known = setting.spreadMm / setting.millimetres;
    // The mean of n lengths: their placement variances add and are divided by n squared.
    const double placed = placement / double(lengths * lengths);
    // Iris markers 20 units apart with sigmas of 0.5 give 11.7 / 20 = 0.585 mm a unit. The
    // placement variance is 0.5 / 400 = 0.00125 and the iris's is (0.5 / 11.7)² ≈ 0.00183, so the
    // uncertainty is about 0.055.
    const Scale scale{setting.millimetres / distance, std::sqrt(known * known + placed),
                      setting.source, setting.millimetres};
    if (!(scale.mmPerUnit >= MinMmPerUnit && scale.mmPerUnit <= MaxMmPerUnit)) {
        fault = ScaleFault::OutOfRange;
        return std::nullopt;
    }
    return scale;
}

} // namespace

ScaleFault scaleFault(const ScaleSetting& setting, const std::optional<Scale>& front) {
    if (setting.source == ScaleSource::Front)
        return front ? ScaleFault::None : ScaleFault::NoFrontScale;
    ScaleFault fault;
    unchecked(setting, fault);
    return fault;
}

// The limits in these texts, and in the Russian ones below, are typed by hand: a change to the
// constants in the header has to be repeated here.
const char* scaleFaultEnglish(ScaleFault fault) {
    switch (fault) {
    case ScaleFault::None:
        return "";
    case ScaleFault::MarkerCount:
        return "it needs 2 markers (4 for both irises)";
    case ScaleFault::MarkersTooClose:
        return "its markers are closer than 1 unit to each other";
    case ScaleFault::NoLength:
        return "its known length is not a positive number";
    case ScaleFault::OutOfRange:
        return "it would be outside 0.01 to 100 mm a unit";
    case ScaleFault::NoFrontScale:
        return "it takes the front photo's scale, and the front has none";
    }
    return "";
}

const char* scaleFaultShown(ScaleFault fault) {
    switch (fault) {
    case ScaleFault::None:
        return "";
    case ScaleFault::MarkerCount:
        return KALVORA_TR_NOOP("kalvora::Scale", "нужны 2 метки (4 для обеих радужек)");
    case ScaleFault::MarkersTooClose:
        return KALVORA_TR_NOOP("kalvora::Scale", "метки ближе 1 ед. друг к другу");
    case ScaleFault::NoLength:
        return KALVORA_TR_NOOP("kalvora::Scale", "известная длина не положительное число");
    case ScaleFault::OutOfRange:
        return KALVORA_TR_NOOP("kalvora::Scale", "получилось бы вне 0,01–100 мм на единицу");
    case ScaleFault::NoFrontScale:
        return KALVORA_TR_NOOP("kalvora::Scale",
                               "взят масштаб передней фото, а у неё масштаба нет");
    }
    return "";
}

std::optional<Scale> scaleOf(const ScaleSetting& setting) {
    ScaleFault fault;
    return unchecked(setting, fault);
}

std::optional<Scale> sideScale(const std::optional<ScaleSetting>& side,
                               const std::optional<Scale>& front) {
    if (!side)
        return std::nullopt;
    if (side->source != ScaleSource::Front)
        return scaleOf(*side);
    if (!front)
        return std::nullopt;
    // Only the source changes in the copy; the known length and the uncertainty stay the front's.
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

// Compares with what scaleSourceId writes, so both directions stay in step, but a new source must
// be added to this list to be found.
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
