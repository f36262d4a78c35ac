/*
 * Checks the fit of a scale, rotation and shift between two point lists, and the search for points
 * that do not sit where the rest of a face puts them. The fit is tested by mapping points through
 * a known transform and recovering it. The search is tested on two hand-placed faces against the
 * sample face, first untouched, then with one point displaced at a time, then with points left out
 * of the count. Both functions pair the lists by index, so the order of the points is part of the
 * data.
 */
#include "landmarks/Similarity.h"
#include "landmarks/Landmarks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kalvora {
namespace {

TEST(FitSimilarity, RecoversScaleRotationAndShift) {
    // Rotate by 30 degrees, scale by 0.5, shift by (-100, 40).
    const double angle = M_PI / 6, scale = 0.5;
    // The first two members carry scale and rotation together: a = 0.5 * cos 30° = 0.433 and b =
    // 0.5 * sin 30° = 0.25.
    const Similarity truth{scale * std::cos(angle), scale * std::sin(angle), -100, 40};
    const std::vector<TPointF> from{{356, 89}, {421, 292}, {516, 169}};
    std::vector<TPointF> to;
    for (TPointF p : from)
        to.push_back(truth.apply(p));
    const auto fit = fitSimilarity(from, to);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->a, truth.a, 1e-6);
    EXPECT_NEAR(fit->b, truth.b, 1e-6);
    // This point was not among the three fitted, so it checks the transform itself and not just
    // the pairs. The tolerance is wider than for a and b because the coordinates are floats in the
    // hundreds.
    const TPointF mapped = fit->apply({422, 213});
    const TPointF expected = truth.apply({422, 213});
    EXPECT_NEAR(mapped.X, expected.X, 1e-3);
    EXPECT_NEAR(mapped.Y, expected.Y, 1e-3);
}

TEST(FitSimilarity, TwoPairsFitExactly) {
    const std::vector<TPointF> from{{0, 0}, {10, 0}};
    // The step (10, 0) becomes (0, 20), so a = 0, b = 2 and the shift is (5, 5). Then (0, 10) goes
    // to (0 - 2 * 10 + 5, 0 + 5) = (-15, 5).
    const std::vector<TPointF> to{{5, 5}, {5, 25}}; // turned a quarter, doubled, shifted
    const auto fit = fitSimilarity(from, to);
    ASSERT_TRUE(fit);
    const TPointF p = fit->apply({0, 10});
    EXPECT_NEAR(p.X, -15, 1e-4);
    EXPECT_NEAR(p.Y, 5, 1e-4);
}

TEST(FitSimilarity, NeedsTwoDistinctPoints) {
    // One place, even when given twice, fixes a shift but leaves scale and rotation open, so there
    // is no fit to return.
    const std::vector<TPointF> one{{1, 2}};
    EXPECT_FALSE(fitSimilarity(one, one));
    const std::vector<TPointF> same{{1, 2}, {1, 2}};
    EXPECT_FALSE(fitSimilarity(same, same));
}

// Two real faces, the 28 front points placed by hand (the test portraits, photo pixels).
const std::vector<TPointF> GraceHopper{
    {203, 137.5}, {325, 135.5}, {262, 129.5},   {272, 330},     {184, 175},   {241, 166},
    {287, 164},   {345, 167},   {200, 191.5},   {239.5, 191.5}, {291, 189.5}, {332, 186.5},
    {171, 213},   {360, 205},   {267.5, 252.5}, {265, 186},     {258, 203},   {274.5, 202},
    {241, 243},   {294.5, 242}, {194, 286},     {349, 279},     {231, 277},   {305.5, 273.5},
    {269, 269.5}, {269.5, 287}, {252.5, 329},   {292, 328}};
const std::vector<TPointF> Astronaut{
    {190, 83},      {255, 84},      {221, 80},      {221, 177},     {189, 89.5},    {214, 91},
    {237, 91.5},    {263, 95},      {193.5, 100.8}, {213, 103.2},   {234.5, 104.5}, {257.5, 104.5},
    {180, 111},     {270.5, 115},   {223.5, 133.5}, {224.5, 101.5}, {221, 110.5},   {228.5, 110.5},
    {213.5, 127.5}, {235.5, 127.5}, {186, 149.5},   {259.5, 153.5}, {202, 139.5},   {246.9, 141.9},
    {223.5, 140},   {222.5, 154},   {212, 175},     {230, 175.5}};

std::vector<TPointF> frontSample() {
    const FrontLandmarks sample = frontSamplePositions();
    return {sample.begin(), sample.end()};
}

TEST(StrayPoints, RealFacesHaveNone) {
    const std::vector<bool> all(28, true);
    for (const auto* face : {&GraceHopper, &Astronaut})
        EXPECT_TRUE(strayPoints(*face, frontSample(), all).empty());
}

TEST(StrayPoints, APointOnTheWallIsFoundWithWhereItBelongs) {
    // Each point of a real face in turn dropped far off: in the photo's corner, or half
    // the face's width away (in the cheek, under the lip).
    const std::vector<bool> all(28, true);
    for (const auto* face : {&GraceHopper, &Astronaut}) {
        // The distance between P13 and P14, about 189 pixels for the first face and 91 for the
        // second. Taking it from each face lets the displacement and the tolerance follow the size
        // of that face.
        const double width =
            std::hypot((*face)[13].X - (*face)[12].X, (*face)[13].Y - (*face)[12].Y);
        for (std::size_t i = 0; i < face->size(); ++i) {
            // Offsets of 0.4 and 0.3 of the width add up to a move of half the width, since
            // hypot(0.4, 0.3) = 0.5.
            for (const TPointF to : {TPointF{0, 0}, TPointF{float((*face)[i].X + 0.4 * width),
                                                            float((*face)[i].Y + 0.3 * width)}}) {
                std::vector<TPointF> moved = *face;
                moved[i] = to;
                const auto stray = strayPoints(moved, frontSample(), all);
                ASSERT_EQ(stray.size(), 1u) << "P" << i + 1;
                // The index counts from 0, while the failure messages use the 1-based landmark
                // number.
                EXPECT_EQ(stray[0].index, i);
                // Where it belongs, within a quarter of the face's width (the hairline varies
                // most).
                EXPECT_LT(std::hypot(stray[0].expected.X - (*face)[i].X,
                                     stray[0].expected.Y - (*face)[i].Y),
                          width / 4)
                    << "P" << i + 1;
            }
        }
    }
}

TEST(StrayPoints, PointsNotCountedAreNeitherJudgedNorUsed) {
    std::vector<TPointF> moved = GraceHopper;
    moved[0] = {0, 0};
    std::vector<bool> counted(28, true);
    // P1 in this corner is reported when it is counted, as the test above shows; the flag alone
    // must silence it. With no point counted at all the result is empty as well.
    counted[0] = false; // still on the sample face, say
    EXPECT_TRUE(strayPoints(moved, frontSample(), counted).empty());
    EXPECT_TRUE(strayPoints(moved, frontSample(), std::vector<bool>(28, false)).empty());
}

} // namespace
} // namespace kalvora
