// The program's own evidence against a point: where placement found it, the profile's line.

#include "landmarks/Evidence.h"
#include "landmarks/Landmarks.h"

#include <gtest/gtest.h>

#include <vector>

namespace kalvora {
namespace {

TEST(Evidence, PlacementAllowsThreeOfItsUncertaintiesAndNeverLessThanThreeUnits) {
    struct Case {
        double dx, sigma;
        bool against;
    };
    for (const Case c :
         {Case{2.9, 0.5, false}, Case{3.1, 0.5, true}, Case{8.9, 3, false}, Case{9.1, 3, true}}) {
        const auto found = againstPlacement({100 + float(c.dx), 50}, {100, 50}, c.sigma);
        EXPECT_EQ(found.has_value(), c.against) << c.dx << " units, sigma " << c.sigma;
        if (found) {
            EXPECT_EQ(found->kind, EvidenceKind::Placement);
            EXPECT_NEAR(found->off, c.dx, 1e-4);
        }
    }
}

/** A profile looking left with its nose tip at (280, 200): straight at x 300 elsewhere. */
std::vector<TPointF> profileLine() {
    std::vector<TPointF> line;
    for (float y = 60; y <= 300; y += 1)
        line.push_back({y > 180 && y < 220 ? 300 - (20 - std::abs(y - 200)) : 300, y});
    return line;
}

SideLandmarks onTheLine() {
    SideLandmarks side = sideSamplePositions();
    const std::vector<TPointF> line = profileLine();
    for (TPointF& p : side)
        p = line[std::size_t(std::clamp(p.Y, 60.f, 300.f) - 60)];
    side[7] = {280, 200}; // the tip
    return side;
}

TEST(Evidence, TheSilhouetteHoldsThePointsOfTheProfileLineAndTheNoseTipAtItsMostForward) {
    const std::vector<TPointF> line = profileLine();
    SideLandmarks side = onTheLine();
    for (int i = 0; i < int(SideLandmarkCount); ++i)
        EXPECT_FALSE(againstSilhouette(i, side, line).has_value()) << "S" << i + 1;
    // The tip up the bridge, on the line: behind its most forward point.
    side[7] = line[188 - 60];
    const auto tip = againstSilhouette(7, side, line);
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->kind, EvidenceKind::Silhouette);
    EXPECT_NEAR(tip->expected.X, 280, 0.5);
    EXPECT_NEAR(tip->expected.Y, 200, 0.5);
    // A point of the line, the brow ridge, set 10 units into the head.
    side = onTheLine();
    side[2].X += 10;
    EXPECT_TRUE(againstSilhouette(2, side, line).has_value());
    // Points the line does not hold are never judged by it: the hairline (hair may stand
    // forward of it), the back of the head, a point past the line's ends.
    side[0].X += 30;
    side[5].X += 30;
    EXPECT_FALSE(againstSilhouette(0, side, line).has_value());
    EXPECT_FALSE(againstSilhouette(5, side, line).has_value());
    side[14] = {330, 350};
    EXPECT_FALSE(againstSilhouette(14, side, line).has_value());
}

} // namespace
} // namespace kalvora
