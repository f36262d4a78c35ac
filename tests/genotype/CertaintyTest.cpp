#include "genotype/Certainty.h"
#include "genotype/Rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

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
    int draws; ///< as many as the shares need: 400 where nothing is in doubt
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
    EXPECT_EQ(c.draws, GetParam().draws);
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
                         1.0,
                         400},
                    Face{"far from every boundary, a quarter unit of noise",
                         [](FrontLandmarks& f, SideLandmarks& s, FrontSigmas& fs, SideSigmas& ss) {
                             clearOfBoundaries(f, s);
                             fs.fill(0.25);
                             ss.fill(0.25);
                         },
                         {Sure, Sure, Sure, Sure, Sure, Sure, Sure, Sure},
                         1.0,
                         400},
                    Face{"the forehead exactly on its boundary",
                         [](FrontLandmarks& f, SideLandmarks& s, FrontSigmas&, SideSigmas& ss) {
                             clearOfBoundaries(f, s);
                             s[2].Y =
                                 147.65f; // S3: a forehead of exactly 21 % of the head, «Средний»
                             ss[2] = 0.5;
                         },
                         // S3 also bounds the forehead's slope (tKP), clear of it but for a
                         // draw now and then that puts S3 three sigmas off.
                         {std::pair{0.5, 0.03}, std::pair{1.0, 0.005}, Sure, Sure, Sure, Sure, Sure,
                          Sure},
                         0.5,
                         CertaintyDraws}),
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

// A face whose forehead sits 0.3 unit from its boundary: the certainty says which grade, the
// value, the boundary and how far, and which genotypes the draws make of it.
TEST(Certainty, AFaceOnABoundaryNamesTheGradeAndItsCandidates) {
    FrontLandmarks front = frontSamplePositions();
    SideLandmarks side = sideSamplePositions();
    clearOfBoundaries(front, side);
    const SideResult shown = measureSide(side);
    const double headLength = shown.quantities.HeadLength;
    side[2].Y = 147.65f + 0.3f; // S3: the forehead 0.3 unit above 21 % of the head
    FrontSigmas frontSigma{};
    SideSigmas sideSigma{};
    sideSigma[2] = 0.5;
    const Certainty c = certainty(front, side, frontSigma, sideSigma);
    const GradeCertainty& forehead = c.grades[TKD];
    ASSERT_TRUE(forehead.margin.has_value());
    EXPECT_EQ(forehead.margin->boundary, 21);
    EXPECT_NEAR(forehead.margin->units, 0.3, 0.011);
    EXPECT_NEAR(forehead.margin->value, 21 + 0.3 * 100 / headLength, 0.01);
    EXPECT_LT(forehead.share, SureFrom);
    // Sure grades stand clear of theirs.
    EXPECT_GT(c.grades[4].margin->units, 1.0) << "tVS";
    const std::vector<Alternative> candidates = c.alternatives();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_NEAR(candidates[0].share + candidates[1].share, 1.0, 0.005);
    EXPECT_TRUE(candidates[0].genotype == c.winner || candidates[1].genotype == c.winner);
    EXPECT_EQ(c.winnerIsNotTheMostFrequent(), candidates[0].genotype != c.winner);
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

/** Faces about the sample, each landmark moved up to `spread` units: many sit near a boundary
 *  somewhere, a few have a zero head length. */
std::pair<FrontLandmarks, SideLandmarks> randomFace(std::mt19937& random, float spread) {
    std::uniform_real_distribution<float> offset(-spread, spread);
    FrontLandmarks front = frontSamplePositions();
    SideLandmarks side = sideSamplePositions();
    for (TPointF& p : front)
        p = {p.X + offset(random), p.Y + offset(random)};
    for (TPointF& p : side)
        p = {p.X + offset(random), p.Y + offset(random)};
    if (random() % 10 == 0)
        front[3].Y = front[2].Y;
    if (random() % 10 == 0)
        side[14].Y = side[0].Y;
    return {front, side};
}

// Where two genotypes tie for the top, the winner is the ranking's: the earlier in the table. A
// face that ties, drawn with no uncertainty, wins every draw for that genotype.
TEST(Certainty, ATieAtTheTopGoesToTheRankingsWinnerInEveryDraw) {
    std::mt19937 random(7);
    int ties = 0;
    for (int n = 0; n < 4000 && ties < 3; ++n) {
        const auto [front, side] = randomFace(random, 6);
        const Evaluation e = evaluateMeasurements(front, side);
        if (!e.grades || !e.ranking)
            continue;
        const Ranking& ranking = *e.ranking;
        if (ranking[0].score != ranking[1].score)
            continue;
        ++ties;
        FrontSigmas frontSigma{};
        SideSigmas sideSigma{};
        const Certainty c = certainty(front, side, frontSigma, sideSigma);
        EXPECT_EQ(c.winner, ranking[0].genotype) << "face " << n;
        EXPECT_EQ(c.winnerShare, 1.0) << "face " << n << ": tied with " << ranking[1].genotype;
    }
    ASSERT_GE(ties, 1) << "no face with a tie at the top was met";
}

// The draws grade in numbers alone; they must grade every face as a determination does, bit for
// bit: categories, every score and the winner.
TEST(Certainty, TheDrawsGradeEveryFaceAsTheDeterminationDoes) {
    std::mt19937 random(16122026);
    for (int n = 0; n < 20000; ++n) {
        const auto [front, side] = randomFace(random, n % 2 ? 3.0f : 12.0f);
        const NumericEvaluation numbers = evaluateNumbers(front, side);
        const Evaluation shown = evaluate(front, side, ".");
        ASSERT_EQ(numbers.categories, gradeCategories(shown.front, shown.side)) << n;
        ASSERT_EQ(sideCategories(side).noseHump, shown.side.noseHump) << n;
        ASSERT_EQ(numbers.winner >= 0, shown.ranking.has_value()) << n;
        if (!shown.ranking)
            continue;
        EXPECT_EQ(GenotypeTable[std::size_t(numbers.winner)].genotype, (*shown.ranking)[0].genotype)
            << n;
        for (const RankedGenotype& row : *shown.ranking) {
            for (std::size_t i = 0; i < GenotypeTable.size(); ++i) {
                if (GenotypeTable[i].genotype == row.genotype) {
                    ASSERT_EQ(numbers.scores[i], row.score) << n;
                }
            }
        }
    }
}

// Decisive points skip the landmarks no category is made of: moving one must change nothing.
TEST(Certainty, LandmarksNoCategoryReadsChangeNoCategory) {
    std::mt19937 random(1612);
    std::uniform_real_distribution<float> far(-40, 40);
    for (int n = 0; n < 2000; ++n) {
        auto [front, side] = randomFace(random, 6);
        const auto shown = gradeCategories(frontCategories(front), sideCategories(side));
        for (std::size_t i = 0; i < front.size(); ++i)
            if (!(frontCategoryLandmarks() >> i & 1))
                front[i] = {front[i].X + far(random), front[i].Y + far(random)};
        for (std::size_t i = 0; i < side.size(); ++i)
            if (!(sideCategoryLandmarks() >> i & 1))
                side[i] = {side[i].X + far(random), side[i].Y + far(random)};
        ASSERT_EQ(gradeCategories(frontCategories(front), sideCategories(side)), shown) << n;
    }
    EXPECT_NE(frontCategoryLandmarks(), 0u);
    EXPECT_NE(sideCategoryLandmarks(), 0u);
}

// An independent Monte-Carlo — the library's generator and distributions, the whole
// measurement of each draw, 16 000 draws — agrees with the certainty: every share within 0.02,
// or, for a share so near a half that 4000 draws cannot pin it down to that, within what the two
// estimates' own scatter allows; and on the whole no further apart than 0.01.
TEST(Certainty, AgreesWithAPlainMonteCarloOverManyFaces) {
    std::mt19937 random(2026);
    double apart = 0;
    int shares = 0;
    const auto agree = [&](double share, int draws, double reference, int referenceDraws) {
        const double p = reference;
        const double scatter = 3.5 * std::sqrt(p * (1 - p) / draws + p * (1 - p) / referenceDraws);
        apart += std::fabs(share - reference);
        ++shares;
        return std::fabs(share - reference) <= std::max(0.02, scatter);
    };
    for (int n = 0; n < 16; ++n) {
        const auto [front, side] = randomFace(random, 2);
        FrontSigmas frontSigma;
        SideSigmas sideSigma;
        std::uniform_real_distribution<double> sigma(0.1, 1.5);
        for (double& s : frontSigma)
            s = sigma(random);
        for (double& s : sideSigma)
            s = sigma(random);
        const Certainty c = certainty(front, side, frontSigma, sideSigma);

        std::mt19937_64 engine(n);
        std::normal_distribution<double> gaussian;
        std::bernoulli_distribution farOff(FarOffShare);
        // Each landmark's error: a Gaussian of its sigma, in a few draws one FarOffScale wider.
        const auto error = [&](double sigma) {
            const double scale = farOff(engine) ? FarOffScale : 1;
            return std::pair{gaussian(engine) * sigma * scale, gaussian(engine) * sigma * scale};
        };
        std::array<int, 8> agreeing{};
        int winnerAgreeing = 0;
        std::array<std::vector<double>, GenotypeTable.size()> drawnScores;
        const auto shownRanking = evaluateMeasurements(front, side).ranking;
        constexpr int Draws = 16000; // four times the most the certainty draws: its error is small
        for (int d = 0; d < Draws; ++d) {
            FrontLandmarks f = front;
            SideLandmarks s = side;
            for (std::size_t i = 0; i < f.size(); ++i) {
                const auto [x, y] = error(frontSigma[i]);
                f[i] = clampToRectangle({float(f[i].X + x), float(f[i].Y + y)});
            }
            for (std::size_t i = 0; i < s.size(); ++i) {
                const auto [x, y] = error(sideSigma[i]);
                s[i] = clampToRectangle({float(s[i].X + x), float(s[i].Y + y)});
            }
            const Evaluation e = evaluateMeasurements(f, s);
            const auto drawn = gradeCategories(e.front, e.side);
            for (std::size_t g = 0; g < 8; ++g)
                agreeing[g] += drawn[g] == c.grades[g].shown;
            // The winner: the best score, the earliest in table order among equal ones.
            if (e.grades)
                for (std::size_t i = 0; i < GenotypeTable.size(); ++i)
                    drawnScores[i].push_back(genotypeScore(GenotypeTable[i], *e.grades));
            if (e.grades && shownRanking) {
                std::size_t best = 0;
                for (std::size_t i = 1; i < GenotypeTable.size(); ++i)
                    if (genotypeScore(GenotypeTable[i], *e.grades) >
                        genotypeScore(GenotypeTable[best], *e.grades))
                        best = i;
                winnerAgreeing += GenotypeTable[best].genotype == c.winner;
            }
        }
        for (std::size_t g = 0; g < 8; ++g) {
            if (c.grades[g].shown >= 0) {
                EXPECT_TRUE(agree(c.grades[g].share, c.draws, double(agreeing[g]) / Draws, Draws))
                    << "face " << n << ", " << c.grades[g].name << ": " << c.grades[g].share
                    << " against " << double(agreeing[g]) / Draws;
            }
        }
        // The score ranges hold the middle 90 % of the draws, not their whole spread: within
        // the plain draws' 2nd and 98th percentiles, and reaching their 10th and 90th.
        for (const ScoreRange& range : c.scores) {
            const auto row =
                std::find_if(GenotypeTable.begin(), GenotypeTable.end(),
                             [&](const auto& g) { return g.genotype == range.genotype; });
            std::vector<double>& drawn = drawnScores[std::size_t(row - GenotypeTable.begin())];
            if (drawn.size() < Draws / 2)
                continue;
            std::sort(drawn.begin(), drawn.end());
            const auto at = [&drawn](double p) {
                return drawn[std::size_t(p * double(drawn.size() - 1))];
            };
            EXPECT_GE(range.low, at(0.02)) << "face " << n << ", " << range.genotype;
            EXPECT_LE(range.low, at(0.10)) << "face " << n << ", " << range.genotype;
            EXPECT_LE(range.high, at(0.98)) << "face " << n << ", " << range.genotype;
            EXPECT_GE(range.high, at(0.90)) << "face " << n << ", " << range.genotype;
        }
        if (shownRanking) {
            EXPECT_TRUE(agree(c.winnerShare, c.draws, double(winnerAgreeing) / Draws, Draws))
                << "face " << n << ": " << c.winnerShare << " against "
                << double(winnerAgreeing) / Draws;
        }
    }
    EXPECT_LE(apart / shares, 0.01);
}

} // namespace
} // namespace kalvora
