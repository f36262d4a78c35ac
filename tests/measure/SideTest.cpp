/*
 * Checks the profile measurements from landmarks to label texts and grades. As a rule a test takes
 * the sample profile, moves some landmarks, runs measureSide and reads the texts by label name or
 * the grades from the result. The head length runs from y 101 down to S15, so moving S15 alone
 * sets the divisor behind the percentages, including zero and negative ones. The threshold table
 * uses this to get lengths of 100 and 125, where the limits are easy to hit exactly.
 */
#include "measure/Side.h"
#include "support/LabelMap.h"

#include <gtest/gtest.h>

namespace kalvora {
namespace {

using test::labelMap;

SideLandmarks sampleWith(std::initializer_list<std::pair<int, TPointF>> moved) {
    // Works on a fresh copy of the sample on each call. Landmark numbers count from 1, so 0 would
    // index before the array.
    SideLandmarks S = sideSamplePositions();
    for (const auto& [n, p] : moved)
        S[n - 1] = p;
    return S;
}

std::map<std::string, std::string> labelsOf(const SideLandmarks& S, std::string_view sep = ".") {
    return labelMap(sideLabelTexts(measureSide(S), sep));
}

struct Expected {
    const char* label;
    const char* text;
};
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.label << " = " << e.text;
}

class SideSample : public testing::TestWithParam<Expected> {};

TEST_P(SideSample, ShowsTheSampleProfileTexts) {
    static const auto labels = labelsOf(sideSamplePositions());
    EXPECT_EQ(labels.at(GetParam().label), GetParam().text);
}

// The head length is 165, so 32 gives 19.39% and 196 gives 118.79%. Label135 divides by the same
// length: 531.50 * 100 / 165 = 322.12.
INSTANTIATE_TEST_SUITE_P(
    Labels, SideSample,
    testing::Values(
        Expected{"Label57", "165"}, Expected{"Label59", "32"}, Expected{"Label60", "19.39%"},
        Expected{"Label130", "Маленький"}, Expected{"Label72", "9.00"},
        Expected{"Label93", "5.45%"}, Expected{"Label132", "Большой"}, Expected{"Label81", "89"},
        Expected{"Label87", "53.94%"}, Expected{"Label83", "196"}, Expected{"Label88", "118.79%"},
        Expected{"Label90", "-2"}, Expected{"Label92", "-1.21%"}, Expected{"Label85", "1"},
        Expected{"Label91", "0.61%"}, Expected{"Label137", "Большой"}, Expected{"Label62", "42.54"},
        Expected{"Label73", "25.78%"}, Expected{"Label64", "28.18"}, Expected{"Label118", "17.08%"},
        Expected{"Label75", "14.42"}, Expected{"Label117", "8.74%"}, Expected{"Label66", "45.04"},
        Expected{"Label119", "27.30%"}, Expected{"Label68", "34.48"},
        Expected{"Label120", "20.90%"}, Expected{"Label70", "24.35"},
        Expected{"Label121", "14.76%"}, Expected{"Label79", "8"}, Expected{"Label122", "4.85%"},
        Expected{"Label77", "Да"}, Expected{"Label100", "1.03"}, Expected{"Label128", "0.63%"},
        Expected{"Label134", "531.50"}, Expected{"Label135", "322.12%"},
        Expected{"Label139", "Средняя"}));

TEST(Side, SampleProfileGrades) {
    const SideResult r = measureSide(sideSamplePositions());
    EXPECT_EQ(r.grades.tKD, 1);
    EXPECT_EQ(r.grades.tKP, 3);
    EXPECT_EQ(r.grades.tSD, 3);
    EXPECT_EQ(r.grades.tND, 2);
    // The table above covers these 36 labels one by one, so a label added to the texts needs a row
    // there as well.
    EXPECT_EQ(sideLabelTexts(r, ".").size(), 36u);
}

TEST(Side, CoordinatesAreRoundedThroughTwoDecimalTextFirst) {
    // Rounding first gives 145.00 - 113.01 = 31.99; the raw coordinates differ by 31.998, which
    // would round to 32.00.
    const auto labels = labelsOf(sampleWith({{3, {316, 145.004f}}, {2, {325, 113.006f}}}));
    EXPECT_EQ(labels.at("Label59"), "31.99");
}

TEST(Side, NoseBoneInsideTheTriangleHasNoHump) {
    const SideResult r = measureSide(sampleWith({{7, {315, 190}}}));
    const auto labels = labelMap(sideLabelTexts(r, "."));
    EXPECT_EQ(labels.at("Label77"), "Нет");
    // Only the length carries the minus sign that marks a missing hump; its percentage is the
    // plain 8.11 against 165. The category is the smallest although 4.91% is far above the 1% that
    // makes a hump large.
    EXPECT_EQ(labels.at("Label100"), "-8.11");
    EXPECT_EQ(labels.at("Label128"), "4.91%");
    EXPECT_EQ(labels.at("Label134"), "337.00");
    EXPECT_EQ(labels.at("Label135"), "204.24%");
    EXPECT_EQ(labels.at("Label139"), "Маленькая");
    EXPECT_EQ(r.grades.tND, 1);
}

TEST(Side, TheMinusSignIsNeverCarriedOver) {
    // The result is dropped on purpose: this call produces a minus sign, and the next one must
    // show none, so no sign may be kept between calls.
    measureSide(sampleWith({{7, {315, 190}}}));
    EXPECT_EQ(labelsOf(sideSamplePositions()).at("Label100"), "1.03");
}

TEST(Side, CommaLocaleUsesTheComma) {
    const auto labels = labelsOf(sampleWith({{3, {316, 145.004f}}, {2, {325, 113.006f}}}), ",");
    EXPECT_EQ(labels.at("Label59"), "31,99");
    EXPECT_EQ(labelsOf(sideSamplePositions(), ",").at("Label60"), "19,39%");
}

TEST(Side, NegativeHeadLengthFlipsEveryPercentage) {
    // The length becomes 51 - 101 = -50, and 32 * 100 / -50 = -64. Label73 shows -85.09 and not
    // -85.08, because it divides the unrounded length and not the 42.54 on its label.
    const auto labels = labelsOf(sampleWith({{15, {323, 51}}}));
    EXPECT_EQ(labels.at("Label57"), "-50");
    EXPECT_EQ(labels.at("Label60"), "-64.00%");
    EXPECT_EQ(labels.at("Label73"), "-85.09%");
    EXPECT_EQ(labels.at("Label135"), "-1063.00%");
    EXPECT_EQ(labels.at("Label130"), "Маленький");
}

TEST(Side, ZeroHeadLengthShowsDashesWhereAPercentageIsNeeded) {
    // S15 is level with the start of the head length, so nothing can be divided by it. Distances
    // such as Label62 stay, while percentages and categories turn into dashes.
    const SideResult r = measureSide(sampleWith({{15, {323, 101}}}));
    EXPECT_TRUE(r.headLengthIsZero());
    const auto labels = labelMap(sideLabelTexts(r, "."));
    for (const char* name : {"Label60", "Label73", "Label93", "Label87", "Label91", "Label128",
                             "Label135", "Label130", "Label132", "Label137", "Label139"})
        EXPECT_EQ(labels.at(name), "—") << name;
    EXPECT_EQ(labels.at("Label57"), "0");
    EXPECT_EQ(labels.at("Label62"), "42.54");
    // Tests whether the optionals hold a value, not what the value is, so a grade of 0 would fail
    // here too.
    EXPECT_FALSE(r.grades.tKD || r.grades.tKP || r.grades.tSD || r.grades.tND);
}

// The thresholds, placed exactly. Head length 100 (S15 at y 201) unless said otherwise.
struct ThresholdCase {
    const char* what;
    std::vector<std::pair<int, TPointF>> moved;
    const char* label;
    const char* category;
};
void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << c.what;
}

class SideThresholds : public testing::TestWithParam<ThresholdCase> {};

TEST_P(SideThresholds, ValuesOnAThresholdBelongToTheCategoryAbove) {
    const auto& c = GetParam();
    // Sets the head length to 100, so a distance equals its own percentage. The moves of the case
    // are applied afterwards and may place S15 again, as the hump cases do.
    SideLandmarks S = sampleWith({{15, {323, 201}}});
    for (const auto& [n, p] : c.moved)
        S[n - 1] = p;
    EXPECT_EQ(labelMap(sideLabelTexts(measureSide(S), ".")).at(c.label), c.category);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SideThresholds,
    testing::Values(
        ThresholdCase{"forehead 20.99", {{3, {316, 133.99f}}}, "Label130", "Маленький"},
        ThresholdCase{"forehead 21", {{3, {316, 134}}}, "Label130", "Средний"},
        ThresholdCase{"forehead 27", {{3, {316, 140}}}, "Label130", "Большой"},
        ThresholdCase{"slope 2.99", {{2, {318.99f, 113}}}, "Label132", "Маленький"},
        ThresholdCase{"slope 3", {{2, {319, 113}}}, "Label132", "Средний"},
        ThresholdCase{"slope 4", {{2, {320, 113}}}, "Label132", "Большой"},
        ThresholdCase{"chin -1.25", {{14, {321.75f, 248}}}, "Label137", "Маленький"},
        ThresholdCase{"chin -1.24", {{14, {321.76f, 248}}}, "Label137", "Средний"},
        ThresholdCase{"chin 0.01", {{14, {323.01f, 248}}}, "Label137", "Большой"},
        // A vertical nose line S4-S8 and head length 125 make the hump distances exact.
        ThresholdCase{"hump 0.6",
                      {{15, {323, 226}}, {4, {300, 163}}, {8, {300, 200}}, {7, {299.25f, 175}}},
                      "Label139",
                      "Средняя"},
        ThresholdCase{"hump 1",
                      {{15, {323, 226}}, {4, {300, 163}}, {8, {300, 200}}, {7, {298.75f, 175}}},
                      "Label139",
                      "Большая"},
        ThresholdCase{"hump 0.58",
                      {{15, {323, 226}}, {4, {300, 163}}, {8, {300, 200}}, {7, {299.28f, 175}}},
                      "Label139",
                      "Маленькая"}));

} // namespace
} // namespace kalvora
