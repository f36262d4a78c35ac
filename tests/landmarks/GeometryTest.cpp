/*
 * Checks signed and unsigned triangle area, the point-in-triangle test and point-to-segment
 * distance on small shapes whose answers are whole numbers, which is why results are compared with
 * EXPECT_EQ and no tolerance. The two parameterised suites each hold one check and draw their
 * inputs from a table.
 */
#include "landmarks/Geometry.h"

#include <gtest/gtest.h>

namespace kalvora {
namespace {

TEST(Area, IsTheSameForEveryVertexOrder) {
    EXPECT_EQ(area(0, 0, 10, 0, 0, 10), 50);
    EXPECT_EQ(area(10, 0, 0, 0, 0, 10), 50);
    EXPECT_EQ(area(0, 10, 10, 0, 0, 0), 50);
    EXPECT_EQ(area(0, 0, 0, 10, 10, 0), 50);
}

TEST(TriangleAreaCalculation, IsSignedByTheTurnOfTheVertices) {
    // Half the cross product of the edges leaving the first vertex: (10 * 10 - 0 * 0) / 2 = 50.
    // Swapping the other two vertices negates it, and vertices on one line leave 0.
    EXPECT_EQ(TriangleAreaCalculation({0, 0}, {10, 0}, {0, 10}), 50);
    EXPECT_EQ(TriangleAreaCalculation({0, 0}, {0, 10}, {10, 0}), -50);
    EXPECT_EQ(TriangleAreaCalculation({0, 0}, {5, 5}, {10, 10}), 0);
}

struct InsideCase {
    double x, y;
    bool inside;
};

class IsInside : public testing::TestWithParam<InsideCase> {};

TEST_P(IsInside, CountsTheBoundaryAsInside) {
    const auto c = GetParam();
    EXPECT_EQ(isInside(0, 0, 10, 0, 0, 10, c.x, c.y), c.inside) << "point " << c.x << ", " << c.y;
}

// The slanted edge is x + y = 10, so (5, 5) lies on it and (6, 6) beyond it; (-1, 0) is on the
// line of the bottom edge but past its end.
INSTANTIATE_TEST_SUITE_P(Triangle, IsInside,
                         testing::Values(InsideCase{2, 2, true}, InsideCase{10, 0, true},
                                         InsideCase{5, 0, true}, InsideCase{5, 5, true},
                                         InsideCase{6, 6, false}, InsideCase{-1, 0, false}));

TEST(IsInside, DegenerateTriangleHoldsOnlyPointsOnItsLine) {
    EXPECT_TRUE(isInside(0, 0, 5, 5, 10, 10, 3, 3));
    EXPECT_FALSE(isInside(0, 0, 5, 5, 10, 10, 3, 4));
}

struct DistanceCase {
    TPointF pt, pt1, pt2;
    double distance;
};

class SegmentDistance : public testing::TestWithParam<DistanceCase> {};

TEST_P(SegmentDistance, MeasuresToTheNearestPointOfTheSegment) {
    const auto c = GetParam();
    EXPECT_EQ(DistancePtToSegment(c.pt, c.pt1, c.pt2), c.distance);
}

// The ends matter: (-3, 4) is 4 from the endless line but 5 from pt1, by the 3-4-5 triangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentDistance,
    testing::Values(DistanceCase{{5, 5}, {0, 0}, {10, 0}, 5},   // projection inside
                    DistanceCase{{-3, 4}, {0, 0}, {10, 0}, 5},  // before pt1
                    DistanceCase{{13, 4}, {0, 0}, {10, 0}, 5},  // past pt2
                    DistanceCase{{3, 4}, {0, 0}, {0, 0}, 5},    // zero-length segment
                    DistanceCase{{0, 7}, {0, 0}, {10, 0}, 7})); // projection exactly at pt1

} // namespace
} // namespace kalvora
