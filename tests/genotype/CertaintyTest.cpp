#include "genotype/Certainty.h"

#include <gtest/gtest.h>

#include <functional>

namespace kalvora {
namespace {

constexpr std::size_t TKD = 0; // index in GradeTable

struct Face {
    const char* what;
    std::function<void(FrontLandmarks&, SideLandmarks&, FrontSigmas&, SideSigmas&)> make;
    /** Each grade's share of draws expected, with its tolerance: the Monte-Carlo error of 4000
     *  draws is 0.8 % at 50 %. */
    std::array<std::pair<double, double>, 8> shares;
    double winnerShare;
};
void PrintTo(const Face& f, std::ostream* os) {
    *os << f.what;
}

constexpr std::pair<double, double> Sure{1.0, 0.0};

/** The sample face made clear of every category boundary: a plain hump, a nasal bone and a jaw
 *  that lean clearly, a chin clearly forward. */
void clearOfBoundaries(FrontLandmarks& f, SideLandmarks& s) {
    s[6].X -= 4;
    f[17].X += 6;
    f[21].X += 6;
    s[13].X += 3;
}

class CertaintyOf : public testing::TestWithParam<Face> {};

TEST_P(CertaintyOf, EveryGradeAndTheWinner) {
    FrontLandmarks front = frontSamplePositions();
    SideLandmarks side = sideSamplePositions();
    FrontSigmas frontSigma{};
    SideSigmas sideSigma{};
    GetParam().make(front, side, frontSigma, sideSigma);
    const Certainty c = certainty(front, side, frontSigma, sideSigma);
    EXPECT_EQ(c.draws, CertaintyDraws);
    for (std::size_t g = 0; g < 8; ++g)
        EXPECT_NEAR(c.grades[g].share, GetParam().shares[g].first, GetParam().shares[g].second)
            << c.grades[g].name;
    EXPECT_NEAR(c.winnerShare, GetParam().winnerShare, 0.03);
    // The same input shows the same figures.
    const Certainty again = certainty(front, side, frontSigma, sideSigma);
    for (std::size_t g = 0; g < 8; ++g)
        EXPECT_EQ(again.grades[g].counts, c.grades[g].counts);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, CertaintyOf,
    testing::Values(Face{"exact places: sure everywhere",
                         [](FrontLandmarks&, SideLandmarks&, FrontSigmas&, SideSigmas&) {},
                         {Sure, Sure, Sure, Sure, Sure, Sure, Sure, Sure},
                         1.0},
                    Face{"far from every boundary, a quarter unit of noise",
                         [](FrontLandmarks& f, SideLandmarks& s, FrontSigmas& fs, SideSigmas& ss) {
                             clearOfBoundaries(f, s);
                             fs.fill(0.25);
                             ss.fill(0.25);
                         },
                         {Sure, Sure, Sure, Sure, Sure, Sure, Sure, Sure},
                         1.0},
                    Face{"the forehead exactly on its boundary",
                         [](FrontLandmarks& f, SideLandmarks& s, FrontSigmas&, SideSigmas& ss) {
                             clearOfBoundaries(f, s);
                             s[2].Y =
                                 147.65f; // S3: a forehead of exactly 21 % of the head, «Средний»
                             ss[2] = 0.5;
                         },
                         {std::pair{0.5, 0.03}, Sure, Sure, Sure, Sure, Sure, Sure, Sure},
                         0.5}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Certainty, TheOneLandmarkThatDecidesAGradeIsNamedFirst) {
    FrontLandmarks front = frontSamplePositions();
    SideLandmarks side = sideSamplePositions();
    clearOfBoundaries(front, side);
    side[2].Y = 147.95f; // the forehead just above its boundary: S3 decides it
    FrontSigmas frontSigma;
    SideSigmas sideSigma;
    frontSigma.fill(0.05);
    sideSigma.fill(0.05);
    sideSigma[2] = 1;
    const auto decisive = decisivePoints(front, side, frontSigma, sideSigma);
    ASSERT_FALSE(decisive[TKD].empty());
    EXPECT_FALSE(decisive[TKD].front().front);
    EXPECT_EQ(decisive[TKD].front().index, 2); // S3
    EXPECT_GT(decisive[TKD].front().drop, 0.3);
    // The front is sure: nothing of it needs checking. The forehead decides the winner too.
    for (std::size_t t : {3, 4, 5, 6})
        EXPECT_TRUE(decisive[t].empty()) << GradeTable[t].id;
    ASSERT_FALSE(decisive[8].empty());
    EXPECT_EQ(decisive[8].front().index, 2);
}

TEST(Certainty, ScoreRangesHoldTheShownScores) {
    FrontSigmas frontSigma;
    SideSigmas sideSigma;
    frontSigma.fill(1);
    sideSigma.fill(1);
    const Certainty c =
        certainty(frontSamplePositions(), sideSamplePositions(), frontSigma, sideSigma);
    EXPECT_EQ(c.winner, "Кестора");
    EXPECT_LT(c.winnerShare, 1.0);
    EXPECT_FALSE(c.runnerUp.empty());
    EXPECT_EQ(c.scores[0].genotype, "Кестора");
    EXPECT_LE(c.scores[0].low, 93.75);
    EXPECT_GE(c.scores[0].high, 93.75);
}

} // namespace
} // namespace kalvora
