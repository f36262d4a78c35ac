/*
 * Copies the sample positions out of the landmark tables, index for index, and clamps points to
 * the landmark rectangle one coordinate at a time, so (600, -5) becomes (561, 0).
 */
#include "Landmarks.h"

#include <algorithm>

namespace kalvora {

namespace {
template <std::size_t N>
std::array<TPointF, N> samplesOf(const std::array<LandmarkInfo, N>& table) {
    std::array<TPointF, N> points{};
    std::ranges::transform(table, points.begin(), &LandmarkInfo::sample);
    return points;
}
} // namespace

FrontLandmarks frontSamplePositions() {
    return samplesOf(FrontLandmarkTable);
}

SideLandmarks sideSamplePositions() {
    return samplesOf(SideLandmarkTable);
}

TPointF clampToRectangle(TPointF p) {
    return {std::clamp(p.X, 0.0f, RectangleMaxX), std::clamp(p.Y, 0.0f, RectangleMaxY)};
}

} // namespace kalvora
