#pragma once

#include "landmarks/Landmarks.h"

#include <vector>

namespace kalvora::test {

/** The x of the sample profile's front line at height `y`: straight between its points from
 *  the forehead down the nose, lips and chin. */
inline float sampleProfileX(float y) {
    const SideLandmarks s = sideSamplePositions();
    const TPointF through[] = {s[0],  s[1], s[2],  s[3],  s[6], s[7],
                               s[16], s[9], s[11], s[13], s[14]};
    for (std::size_t k = 1; k < std::size(through); ++k)
        if (y <= through[k].Y) {
            const TPointF a = through[k - 1], b = through[k];
            return a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y);
        }
    return through[std::size(through) - 1].X;
}

/** That line a point a unit of height, as placement finds a silhouette: its most forward
 *  point of the nose is the tip (S8). */
inline std::vector<TPointF> sampleProfileLine() {
    const SideLandmarks s = sideSamplePositions();
    std::vector<TPointF> line;
    for (float y = s[0].Y; y <= s[14].Y; y += 1)
        line.push_back({sampleProfileX(y), y});
    return line;
}

} // namespace kalvora::test
