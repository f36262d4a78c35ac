/*
 * Checks the front-face measurements from landmarks to label texts and grades. Each test starts
 * from the sample face, moves a few landmarks, runs measureFront and then reads the result's
 * grades or the texts that frontLabelTexts makes from it. The moves are chosen so that a value
 * lands on a threshold, just beside it, or on a zero or negative head length. Many expected
 * percentages share one divisor, the head length, so moving P3 or P4 shifts them together.
 */
#include "measure/Front.h"
#include "support/LabelMap.h"

#include <gtest/gtest.h>

namespace kalvora {
namespace {

using test::labelMap;

// Front landmarks on the sample face, with some moved (1-based landmark numbers).
FrontLandmarks sampleWith(std::initializer_list<std::pair<int, TPointF>> moved) {
    // Starts from a fresh copy on each call, so moves in one test cannot leak into another.
    // Numbers must be 1 or more, because 1 is subtracted to index the array; if a number is listed
    // twice, the last position wins.
    FrontLandmarks P = frontSamplePositions();
    for (const auto& [n, p] : moved)
        P[n - 1] = p;
    return P;
}

std::map<std::string, std::string> labelsOf(const FrontLandmarks& P, std::string_view sep = ".") {
    return labelMap(frontLabelTexts(measureFront(P), sep));
}

struct Expected {
    const char* label;
    const char* text;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failing case would be printed as raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.label << " = " << e.text;
}

class FrontSample : public testing::TestWithParam<Expected> {};

TEST_P(FrontSample, ShowsTheSampleFaceTexts) {
    // Measured once and shared by all the cases. A label that is missing makes at() throw, which
    // fails the case instead of comparing with an empty text.
    static const auto labels = labelsOf(frontSamplePositions());
    EXPECT_EQ(labels.at(GetParam().label), GetParam().text);
}

// Percentages are the length before them over the head length of 216: 22 * 100 / 216 = 10.19 and
// 187 * 100 / 216 = 86.57.
INSTANTIATE_TEST_SUITE_P(
    Labels, FrontSample,
    testing::Values(
        Expected{"Label141", "22.00"}, Expected{"Label142", "10.19%"},
        Expected{"Label145", "10.00"}, Expected{"Label146", "4.63%"}, Expected{"Label148", "0"},
        Expected{"Label33", "216"}, Expected{"Label35", "51"}, Expected{"Label36", "23.61%"},
        Expected{"Label39", "187"}, Expected{"Label47", "86.57%"}, Expected{"Label152", "Большой"},
        Expected{"Label40", "154"}, Expected{"Label44", "71.30%"}, Expected{"Label150", "Большой"},
        Expected{"Label42", "125"}, Expected{"Label43", "57.87%"}, Expected{"Label97", "157"},
        Expected{"Label98", "72.69%"}, Expected{"Label46", "157"}, Expected{"Label51", "5"},
        Expected{"Label52", "6"}, Expected{"Label53", "в лево"}, Expected{"Label143", "53.00"},
        Expected{"Label55", "24.54%"}, Expected{"Label95", "в лево"}));

TEST(Front, SampleFaceGrades) {
    const FrontResult r = measureFront(frontSamplePositions());
    EXPECT_EQ(r.grades.tVS, 2);
    EXPECT_EQ(r.grades.tAPz, 3);
    EXPECT_EQ(r.grades.tNP, 1);
    EXPECT_EQ(r.grades.tAI, 1);
    // The two halves add up to the jaw width shown in Label40: 76 + 78 = 154.
    EXPECT_EQ(r.quantities.ZandikaulisDesine, 76);
    EXPECT_EQ(r.quantities.ZandikaulisKaire, 78);
    // The table above has an entry for each of these 25 labels, so a new label needs a new row
    // there too.
    EXPECT_EQ(frontLabelTexts(r, ".").size(), 25u);
}

TEST(Front, CoordinatesAreRoundedThroughTwoDecimalTextFirst) {
    // Rounding first gives 254.34 - 232.00 = 22.34. Subtracting the raw coordinates gives 22.332,
    // which would show as 22.33.
    const auto labels = labelsOf(sampleWith({{26, {422, 254.336f}}, {25, {422, 232.004f}}}));
    EXPECT_EQ(labels.at("Label141"), "22.34");
}

TEST(Front, CheekPercentageOfExactly72IsLarge) {
    // The width is 484.52 - 329.00 = 155.52, and 155.52 * 100 / 216 = 72. This sits right on the
    // threshold, so an error in the last digit downwards would change the category.
    const FrontResult r = measureFront(sampleWith({{14, {484.52f, 169}}, {13, {329.00f, 169}}}));
    ASSERT_EQ(r.quantities.FrontHeadLength, 216);
    EXPECT_EQ(r.quantities.SkruostuIlgis, 72.0) << "extended intermediates give exactly 72";
    EXPECT_EQ(labelMap(frontLabelTexts(r, ".")).at("Label152"), "Большой");
    EXPECT_EQ(r.grades.tVS, 2);
}

struct SmileCase {
    float p23y;
    float p26y;
    const char* fixation;
};
void PrintTo(const SmileCase& c, std::ostream* os) {
    *os << c.p23y << ", " << c.p26y;
}

class SmileFixation : public testing::TestWithParam<SmileCase> {};

TEST_P(SmileFixation, NeedsASmileBelow2Point7AndLipsAbove13) {
    const auto c = GetParam();
    const auto labels = labelsOf(sampleWith({{23, {390, c.p23y}}, {26, {422, c.p26y}}}));
    EXPECT_EQ(labels.at("Label148"), c.fixation);
}

// Both distances run down from y 232: 234.70 leaves a smile of 2.70 and 245.00 leaves lips of
// 13.00. Both comparisons are strict, so a value exactly on either limit gives no fixation.
INSTANTIATE_TEST_SUITE_P(Thresholds, SmileFixation,
                         testing::Values(SmileCase{234.70f, 254, "0"},      // exactly 2.70
                                         SmileCase{234.69f, 254, "Улыбка"}, // just below
                                         SmileCase{234.00f, 245.00f, "0"},  // lips exactly 13
                                         SmileCase{234.00f, 245.01f, "Улыбка"}));

struct JawCase {
    float p22x;
    const char* category;
    double grade;
};
void PrintTo(const JawCase& c, std::ostream* os) {
    *os << "P22.X " << c.p22x;
}

class LowerJaw : public testing::TestWithParam<JawCase> {};

// With a head length of 100 the jaw width is its own percentage.
TEST_P(LowerJaw, ValuesOnAThresholdBelongToTheCategoryAbove) {
    const auto c = GetParam();
    // Head length is 176 - 76 = 100. With P21 at x 345, a P22 at 404 makes the jaw 59 wide, hence
    // 59%, and 410 makes it 65%; these are the lower bounds of the middle and the large category.
    const FrontResult r = measureFront(
        sampleWith({{3, {420, 76}}, {4, {421, 176}}, {21, {345, 255}}, {22, {c.p22x, 254}}}));
    EXPECT_EQ(labelMap(frontLabelTexts(r, ".")).at("Label150"), c.category);
    EXPECT_EQ(r.grades.tAPz, c.grade);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, LowerJaw,
                         testing::Values(JawCase{403.99f, "Маленький", 1},
                                         JawCase{404, "Средний", 2}, JawCase{409.99f, "Средний", 2},
                                         JawCase{410, "Большой", 3}));

TEST(Front, EqualHalvesAreCentred) {
    const FrontResult r = measureFront(sampleWith({{17, {416, 175}}, {21, {343, 255}}}));
    const auto labels = labelMap(frontLabelTexts(r, "."));
    EXPECT_EQ(labels.at("Label53"), "центр");
    // The two grades agree on 1 for left and 2 for right but not on the centre, which is 0 for the
    // nasal bone and 3 for the jaw.
    EXPECT_EQ(r.grades.tNP, 0);
    EXPECT_EQ(labels.at("Label95"), "центр");
    EXPECT_EQ(r.grades.tAI, 3);
}

TEST(Front, LeaningRightGrades2) {
    const FrontResult r =
        measureFront(sampleWith({{17, {410, 175}}, {22, {501, 254}}, {21, {340, 255}}}));
    EXPECT_EQ(r.nasalBone, Lean::Right);
    EXPECT_EQ(r.grades.tNP, 2);
    EXPECT_EQ(r.jawAsymmetry, Lean::Right);
    EXPECT_EQ(r.grades.tAI, 2);
}

TEST(Front, CommaLocaleUsesTheComma) {
    const auto labels = labelsOf(frontSamplePositions(), ",");
    EXPECT_EQ(labels.at("Label142"), "10,19%");
    EXPECT_EQ(labels.at("Label141"), "22,00");
    EXPECT_EQ(labels.at("Label33"), "216");
}

TEST(Front, NegativeHeadLengthFlipsEveryPercentage) {
    // P4 now lies above P3, so the length is 60 - 76 = -16 and 22 * 100 / -16 = -137.5. A negative
    // percentage falls below the thresholds, hence the smallest categories.
    const FrontResult r = measureFront(sampleWith({{4, {421, 60}}}));
    const auto labels = labelMap(frontLabelTexts(r, "."));
    EXPECT_EQ(labels.at("Label33"), "-16");
    EXPECT_EQ(labels.at("Label142"), "-137.50%");
    EXPECT_EQ(labels.at("Label47"), "-1168.75%");
    EXPECT_EQ(labels.at("Label152"), "Маленький");
    EXPECT_EQ(labels.at("Label150"), "Маленький");
    EXPECT_EQ(r.grades.tVS, 1);
    EXPECT_EQ(r.grades.tAPz, 1);
}

TEST(Front, ZeroHeadLengthShowsDashesWhereAPercentageIsNeeded) {
    // The coordinate reads as 76.00, the same as P3, so the length is zero only after rounding.
    // Lengths and the nasal lean need no division and keep their values; percentages and the
    // categories built on them do not.
    const FrontResult r = measureFront(sampleWith({{4, {421, 76.004f}}}));
    EXPECT_TRUE(r.headLengthIsZero());
    const auto labels = labelMap(frontLabelTexts(r, "."));
    for (const char* name : {"Label142", "Label146", "Label36", "Label47", "Label44", "Label43",
                             "Label98", "Label55", "Label152", "Label150"})
        EXPECT_EQ(labels.at(name), "—") << name;
    EXPECT_EQ(labels.at("Label33"), "0");
    EXPECT_EQ(labels.at("Label141"), "22.00");
    EXPECT_EQ(labels.at("Label39"), "187");
    EXPECT_EQ(labels.at("Label53"), "в лево");
    EXPECT_FALSE(r.grades.tVS.has_value());
    EXPECT_FALSE(r.grades.tAPz.has_value());
    EXPECT_EQ(r.grades.tNP, 1);
}

} // namespace
} // namespace kalvora
