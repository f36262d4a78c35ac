/*
 * Checks the fixed landmark data, that is the sample positions and the reset orders, and the clamp
 * that keeps a position within 0 to 561 across and 0 to 377 down.
 */
#include "landmarks/Landmarks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kalvora {
namespace {

TEST(Landmarks, ResetOrdersMoveEveryMarkerOnce) {
    // Copies, since the sort works in place. Once sorted, a list holding each 1-based number once
    // reads 1, 2, 3 and so on, so a repeat or a gap shows up as a mismatch.
    auto front = FrontResetOrder;
    auto side = SideResetOrder;
    std::ranges::sort(front);
    std::ranges::sort(side);
    for (int i = 0; i < FrontLandmarkCount; ++i)
        EXPECT_EQ(front[i], i + 1);
    for (int i = 0; i < SideLandmarkCount; ++i)
        EXPECT_EQ(side[i], i + 1);
}

TEST(Landmarks, SamplePositionsComeFromTheTables) {
    EXPECT_EQ(frontSamplePositions()[0], (TPointF{356, 89}));
    EXPECT_EQ(frontSamplePositions()[27], (TPointF{448, 288}));
    EXPECT_EQ(sideSamplePositions()[16], (TPointF{317, 215}));
}

TEST(Landmarks, ClampHoldsPositionsInsideTheRectangle) {
    EXPECT_EQ(clampToRectangle({-5, 400}), (TPointF{0, 377}));
    EXPECT_EQ(clampToRectangle({600, -0.5f}), (TPointF{561, 0}));
    EXPECT_EQ(clampToRectangle({12.5f, 7}), (TPointF{12.5f, 7}));
}

} // namespace
} // namespace kalvora
