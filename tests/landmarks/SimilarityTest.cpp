#include "landmarks/Similarity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kalvora {
namespace {

TEST(FitSimilarity, RecoversScaleRotationAndShift) {
    // Rotate by 30 degrees, scale by 0.5, shift by (-100, 40).
    const double angle = M_PI / 6, scale = 0.5;
    const Similarity truth{scale * std::cos(angle), scale * std::sin(angle), -100, 40};
    const std::vector<TPointF> from{{356, 89}, {421, 292}, {516, 169}};
    std::vector<TPointF> to;
    for (TPointF p : from)
        to.push_back(truth.apply(p));
    const auto fit = fitSimilarity(from, to);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->a, truth.a, 1e-6);
    EXPECT_NEAR(fit->b, truth.b, 1e-6);
    const TPointF mapped = fit->apply({422, 213});
    const TPointF expected = truth.apply({422, 213});
    EXPECT_NEAR(mapped.X, expected.X, 1e-3);
    EXPECT_NEAR(mapped.Y, expected.Y, 1e-3);
}

TEST(FitSimilarity, TwoPairsFitExactly) {
    const std::vector<TPointF> from{{0, 0}, {10, 0}};
    const std::vector<TPointF> to{{5, 5}, {5, 25}}; // turned a quarter, doubled, shifted
    const auto fit = fitSimilarity(from, to);
    ASSERT_TRUE(fit);
    const TPointF p = fit->apply({0, 10});
    EXPECT_NEAR(p.X, -15, 1e-4);
    EXPECT_NEAR(p.Y, 5, 1e-4);
}

TEST(FitSimilarity, NeedsTwoDistinctPoints) {
    const std::vector<TPointF> one{{1, 2}};
    EXPECT_FALSE(fitSimilarity(one, one));
    const std::vector<TPointF> same{{1, 2}, {1, 2}};
    EXPECT_FALSE(fitSimilarity(same, same));
}

} // namespace
} // namespace kalvora
