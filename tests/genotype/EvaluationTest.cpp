/*
 * Takes the sample landmark positions through evaluate and checks what comes out together: labels,
 * grades, ranking, banner and error text. A second group makes the head length zero in one photo
 * and expects grades and ranking to be withheld while the labels stay. The last test holds the
 * grade table to the values, words and names that other code gives for the same eight grades.
 */
#include "genotype/Evaluation.h"
#include "genotype/Certainty.h"
#include "genotype/Grades.h"
#include "measure/Categories.h"
#include "support/LabelMap.h"

#include <gtest/gtest.h>

namespace kalvora {
namespace {

TEST(Evaluation, SampleFacesGiveEveryLabelGradesAndARanking) {
    const Evaluation e = evaluate(frontSamplePositions(), sideSamplePositions(), ".");
    EXPECT_EQ(e.labels.size(), 25u + 36u);
    ASSERT_TRUE(e.grades.has_value());
    EXPECT_EQ(*e.grades, (FeatureGrades{1, 3, 2, 1, 2, 3, 1, 3}));
    ASSERT_TRUE(e.ranking.has_value());
    // Kestoro: 100 + 100 + 50 + 100 + 100 + 100 + 100 + 100 = 750.
    EXPECT_EQ((*e.ranking)[0].genotype, "Кестора");
    // 750 points over eight grades make 93.75, which a double holds exactly, so plain equality is
    // enough.
    EXPECT_EQ((*e.ranking)[0].score, 93.75);
    EXPECT_EQ(e.banner, winnerBanner(*e.ranking));
    EXPECT_TRUE(e.error.empty());
}

class ZeroHeadLength : public testing::TestWithParam<bool> {};

TEST_P(ZeroHeadLength, GivesNoRankingAndSaysWhy) {
    FrontLandmarks front = frontSamplePositions();
    SideLandmarks side = sideSamplePositions();
    // The parameter picks the photo. Only Y is changed: two landmarks at one height make the
    // length zero wherever their X lies.
    if (GetParam())
        front[3].Y = front[2].Y;
    else
        side[14].Y = side[0].Y;
    const Evaluation e = evaluate(front, side, ".");
    EXPECT_FALSE(e.ranking.has_value());
    EXPECT_FALSE(e.grades.has_value());
    EXPECT_EQ(e.banner, zeroHeadLengthBanner());
    // The text counts landmarks from one, so indices 2 and 3 are P3 and P4, and 0 and 14 are S1
    // and S15.
    EXPECT_NE(e.error.find(GetParam() ? "P3 and P4" : "S1 and S15"), std::string::npos) << e.error;
    EXPECT_EQ(e.labels.size(), 25u + 36u) << "every label is still written";
}

INSTANTIATE_TEST_SUITE_P(Photos, ZeroHeadLength, testing::Bool(),
                         [](const auto& info) { return info.param ? "Front" : "Side"; });

} // namespace
} // namespace kalvora

namespace kalvora {
namespace {

TEST(GradeTable, NamesEachGradeOnceInTheRulesOrderWithItsWords) {
    // Neighbouring grades differ, so two adjacent entries in the wrong order fail the comparison
    // below.
    const FeatureGrades grades{1, 2, 3, 0, 1, 2, 3, 0};
    const auto values = gradeValues(grades);
    const double expected[] = {1, 2, 3, 0, 1, 2, 3, 0};
    for (std::size_t g = 0; g < GradeCount; ++g) {
        EXPECT_EQ(values[g], expected[g]) << GradeTable[g].id;
        EXPECT_EQ(GradeTable[g].column, "grade_" + std::string(GradeTable[g].id));
        for (std::size_t h = g + 1; h < GradeCount; ++h)
            EXPECT_NE(GradeTable[g].id, GradeTable[h].id);
    }
    // Each grade's category in its own words: the nasal bone's tilt leans, the bone is feminine.
    EXPECT_EQ(categoryWord(3, int(Lean::Left)), leanWord(Lean::Left));
    EXPECT_EQ(categoryWord(2, int(SizeCategory::Large)), feminineWord(SizeCategory::Large));
    EXPECT_EQ(categoryWord(0, int(SizeCategory::Large)), masculineWord(SizeCategory::Large));
    // A category of -1 means none was found: it has to give the unknown text, not index a word.
    EXPECT_EQ(categoryWord(0, -1), UnknownText);
    // The certainty names its grades as the table does.
    const Certainty c = certainty(frontSamplePositions(), sideSamplePositions(), {}, {}, 10);
    for (std::size_t g = 0; g < GradeCount; ++g)
        EXPECT_EQ(c.grades[g].name, GradeTable[g].id);
}

} // namespace
} // namespace kalvora
