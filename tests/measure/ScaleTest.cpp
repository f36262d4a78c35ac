/*
 * Checks the path from markers on a photo to measurements in millimetres. A ScaleSetting holds the
 * source, the marker points, the uncertainty of each and the known length; scaleOf turns it into
 * millimetres per unit with a relative uncertainty, and scaleFault names the reason when it
 * cannot. sideScale chooses between the side photo's own scale and the front's. The last tests
 * check that label lengths agree with the label texts, and that millimetreColumns multiplies each
 * unit column by the scale of its own photo.
 */
#include "measure/Scale.h"
#include "genotype/Columns.h"
#include "measure/Front.h"
#include "measure/Side.h"
#include "support/LabelMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace kalvora {
namespace {

/** A point turned about (136, 160) by `degrees`, and maybe mirrored left to right there first:
 *  what turning and mirroring a photo do to the markers on it. */
TPointF moved(TPointF p, double degrees, bool mirrored) {
    // Turning and mirroring leave distances unchanged, so the scale has to come out the same in
    // each of the six positions tried.
    const double cx = 136, cy = 160, a = degrees * std::numbers::pi / 180;
    const double x = mirrored ? 2 * cx - p.X : p.X, y = p.Y;
    return {float(cx + (x - cx) * std::cos(a) - (y - cy) * std::sin(a)),
            float(cy + (x - cx) * std::sin(a) + (y - cy) * std::cos(a))};
}

struct ScaleCase {
    const char* what;
    ScaleSetting setting;
    double mmPerUnit;
    double uncertainty; ///< relative
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.what;
}

class ScaleOf : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleOf, IsTheKnownLengthOverTheMarkersDistanceHoweverThePhotoStands) {
    const ScaleCase& c = GetParam();
    for (const double degrees : {0.0, 30.0, -45.0})
        for (const bool mirrored : {false, true}) {
            // A copy, because the parameter is shared and each position must start from the
            // unmoved markers.
            ScaleSetting setting = c.setting;
            for (TPointF& p : setting.points)
                p = moved(p, degrees, mirrored);
            const std::optional<Scale> scale = scaleOf(setting);
            ASSERT_TRUE(scale.has_value());
            EXPECT_NEAR(scale->mmPerUnit, c.mmPerUnit, 1e-6)
                << degrees << (mirrored ? " mirrored" : "");
            EXPECT_NEAR(scale->relativeUncertainty, c.uncertainty, 1e-6);
            EXPECT_EQ(scale->source, setting.source);
        }
}

const double iris = IrisSpreadMm / IrisDiameterMm; // 0.0427: the iris's spread between people

// The second ruler runs 120 across and 160 up, again 200 units, so 100 mm gives 0.5. For one iris
// 11.7 / 23.4 = 0.5, and its uncertainty is hypot(0.0427, 0.0302) = 0.052. With two irises the
// placement part falls to 0.022 while the spread stays at 0.0427, giving 0.048.
INSTANTIATE_TEST_SUITE_P(
    Methods, ScaleOf,
    testing::Values(
        // 100 mm across 200 units; each end placed to 0.5 unit: 0.71 units over 200.
        ScaleCase{"a ruler",
                  {ScaleSource::Ruler, {{30, 300}, {230, 300}}, {0.5, 0.5}, 100, 0},
                  0.5,
                  std::hypot(0.5, 0.5) / 200},
        ScaleCase{"a ruler placed exactly",
                  {ScaleSource::Ruler, {{30, 300}, {150, 140}}, {0, 0}, 100, 0},
                  0.5,
                  0},
        // 11.7 mm across 23.4 units: the spread between people and the markers' together.
        ScaleCase{"one iris",
                  {ScaleSource::Iris, {{80, 150}, {103.4f, 150}}, {0.5, 0.5}, 11.7, 0.5},
                  0.5,
                  std::hypot(iris, std::hypot(0.5, 0.5) / 23.4)},
        // Two eyes, 20 and 26.8 units: their mean 23.4; their placement averages, the spread
        // between people does not.
        ScaleCase{"both irises",
                  {ScaleSource::Iris,
                   {{80, 150}, {100, 150}, {160, 150}, {186.8f, 150}},
                   {0.5, 0.5, 0.5, 0.5},
                   11.7,
                   0.5},
                  0.5,
                  std::hypot(iris, std::sqrt(0.5 / (20.0 * 20) + 0.5 / (26.8 * 26.8)) / 2)}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ScaleOf, IsNoneWithoutTwoDistinctMarkersAndAKnownLength) {
    const ScaleSetting ruler{ScaleSource::Ruler, {{30, 300}, {230, 300}}, {0.5, 0.5}, 100, 0};
    ScaleSetting s = ruler;
    // Coinciding markers are zero units apart, which would leave the known length to be divided by
    // zero.
    s.points[1] = s.points[0];
    EXPECT_FALSE(scaleOf(s)) << "coinciding markers";
    s = ruler;
    s.points.push_back({1, 1});
    EXPECT_FALSE(scaleOf(s)) << "three markers";
    s = ruler;
    s.millimetres = 0;
    EXPECT_FALSE(scaleOf(s)) << "no length";
    s = ruler;
    // NaN needs its own case because comparisons such as NaN <= 0 are false, so a plain test for a
    // non-positive length would let it through.
    s.millimetres = std::nan("");
    EXPECT_FALSE(scaleOf(s)) << "not a number";
    // Iris markers come in pairs, two for one eye or four for both, so three is no valid number.
    EXPECT_FALSE(scaleOf({ScaleSource::Iris, {{1, 1}, {2, 2}, {3, 3}}, {0, 0, 0}, 11.7, 0.5}));
    EXPECT_FALSE(scaleOf({ScaleSource::Front, {}, {}, 1, 0})) << "the front's is no scale itself";
}

TEST(ScaleFault, NamesWhyAScaleGivesNoMillimetres) {
    const ScaleSetting ruler{ScaleSource::Ruler, {{30, 300}, {230, 300}}, {0.5, 0.5}, 100, 0};
    const Scale front{0.8, 0.04, ScaleSource::Iris, 11.7};
    const ScaleSetting fronts{ScaleSource::Front, {}, {}, 1, 0};
    // Copies the ruler before changing it, so each case differs from a valid setting only in the
    // change it names.
    const auto with = [&ruler](auto change) {
        ScaleSetting s = ruler;
        change(s);
        return s;
    };
    const struct {
        const char* what;
        ScaleSetting setting;
        ScaleFault fault;
    } cases[] = {
        {"a sound ruler", ruler, ScaleFault::None},
        {"markers a denormal apart", with([](ScaleSetting& s) {
             s.points[1] = {30 + 1e-45f, 300};
         }),
         ScaleFault::MarkersTooClose},
        {"markers on one point", with([](ScaleSetting& s) { s.points[1] = s.points[0]; }),
         ScaleFault::MarkersTooClose},
        {"markers just under a unit apart", with([](ScaleSetting& s) {
             s.points[1] = {30.99f, 300};
         }),
         ScaleFault::MarkersTooClose},
        {"markers a unit apart, 100 mm", with([](ScaleSetting& s) {
             s.points[1] = {31, 300};
         }),
         ScaleFault::None},
        {"over 100 mm a unit", with([](ScaleSetting& s) {
             s.points[1] = {31, 300};
             s.millimetres = 101;
         }),
         ScaleFault::OutOfRange},
        {"under 0.01 mm a unit", with([](ScaleSetting& s) { s.millimetres = 1.9; }),
         ScaleFault::OutOfRange},
        {"no length", with([](ScaleSetting& s) { s.millimetres = 0; }), ScaleFault::NoLength},
        {"one marker", with([](ScaleSetting& s) { s.points.pop_back(); }), ScaleFault::MarkerCount},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaleFault(c.setting), c.fault) << c.what;
        // Ties the two functions together: scaleOf must give a scale exactly when scaleFault finds
        // nothing wrong.
        EXPECT_EQ(scaleOf(c.setting).has_value(), c.fault == ScaleFault::None) << c.what;
    }
    // A setting that borrows the front's scale is valid only when a front scale is passed along.
    // Called on its own, scaleOf gives nothing for it, as the test above expects.
    EXPECT_EQ(scaleFault(fronts, front), ScaleFault::None);
    EXPECT_EQ(scaleFault(fronts, std::nullopt), ScaleFault::NoFrontScale);
}

TEST(SideScale, IsItsOwnOrTheFronts) {
    const Scale front{0.8, 0.04, ScaleSource::Iris, 11.7};
    const ScaleSetting ruler{ScaleSource::Ruler, {{30, 300}, {230, 300}}, {0, 0}, 100, 0};
    const ScaleSetting fronts{ScaleSource::Front, {}, {}, 1, 0};
    // The side's own ruler wins over the front's 0.8: 100 mm over 200 units is 0.5.
    EXPECT_EQ(sideScale(ruler, front)->mmPerUnit, 0.5);
    const std::optional<Scale> taken = sideScale(fronts, front);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->mmPerUnit, 0.8);
    EXPECT_EQ(taken->relativeUncertainty, 0.04);
    // The borrowed scale keeps its numbers but is marked as coming from the front, not from the
    // iris that produced it.
    EXPECT_EQ(taken->source, ScaleSource::Front);
    EXPECT_FALSE(sideScale(fronts, std::nullopt)) << "the front has none to take";
    // A side photo with no setting gets no scale, even though the front has one; borrowing has to
    // be asked for.
    EXPECT_FALSE(sideScale(std::nullopt, front));
}

TEST(LabelLengths, AreTheNumbersTheirLabelsShow) {
    // The sample faces, and a nose bone without a hump: S7 inside the triangle S8, S4, S9,
    // which its label shows with a minus sign.
    for (const bool hump : {true, false}) {
        SideLandmarks side = sideSamplePositions();
        // The mean of the three corners lies inside the triangle, so S7 is sure to count as having
        // no hump.
        if (!hump)
            side[6] = {(side[7].X + side[3].X + side[8].X) / 3,
                       (side[7].Y + side[3].Y + side[8].Y) / 3};
        // The point is requested as separator because stod reads the text back, and in the default
        // C locale it would stop at a comma.
        const Evaluation e = evaluate(frontSamplePositions(), side, ".");
        ASSERT_EQ(e.side.noseHump, hump);
        std::vector<LabelLength> lengths = frontLabelLengths(e.front);
        for (const LabelLength& l : sideLabelLengths(e.side))
            lengths.push_back(l);
        for (const LabelLength& length : lengths) {
            const auto label =
                std::find_if(e.labels.begin(), e.labels.end(),
                             [&](const LabelText& t) { return t.name == length.name; });
            ASSERT_NE(label, e.labels.end()) << length.name;
            // Two decimals or a whole number: the text is the length rounded.
            EXPECT_NEAR(std::stod(label->text), length.units, 0.5)
                << length.name << " " << label->text;
            // Checked apart from the value, since a short length with the wrong sign could still
            // pass the tolerance above.
            EXPECT_EQ(label->text.starts_with('-'), length.units < 0) << length.name;
        }
    }
}

TEST(MillimetreColumns, AreEveryLengthTimesTheScaleAndEveryAreaTimesItsSquare) {
    const Evaluation e = evaluate(frontSamplePositions(), sideSamplePositions(), ".");
    const std::vector<Column> units = measurementColumns(e);
    // Looks up a measured value by column name. It reports a missing name with ADD_FAILURE because
    // the ASSERT macros return without a value and cannot be used in a lambda that returns one.
    const auto unitValue = [&](std::string_view name) {
        for (const Column& c : units)
            if (c.name == name)
                return *std::get<std::optional<double>>(c.value);
        ADD_FAILURE() << name;
        return 0.0;
    };
    // The two photos get different scales on purpose, so a column multiplied by the wrong one
    // fails.
    const Scale front{0.5, 0.003, ScaleSource::Ruler, 100};
    const Scale side{0.25, 0.04, ScaleSource::Iris, 11.7};
    const std::vector<Column> mm = millimetreColumns(units, front, side);
    ASSERT_EQ(mm.size(), millimetreColumnNames().size());
    std::size_t lengths = 0, areas = 0;
    for (std::size_t i = 0; i < mm.size(); ++i) {
        const std::string name(mm[i].name);
        EXPECT_EQ(name, millimetreColumnNames()[i]);
        const bool area = name.ends_with("_mm2");
        // Skips the columns for source and uncertainty, which have no counterpart in units. Both
        // endings need testing, as a name ending in _mm2 does not end in _mm.
        if (!area && !name.ends_with("_mm"))
            continue;
        const double perUnit = name.find("_front_") != std::string::npos ? 0.5 : 0.25;
        // Swaps the last part of the name: _mm becomes _units and _mm2 becomes _units2.
        const std::string twin = name.substr(0, name.rfind('_')) + (area ? "_units2" : "_units");
        // An area takes the scale twice, so on the side photo it is multiplied by 0.25 * 0.25 =
        // 0.0625.
        EXPECT_DOUBLE_EQ(*std::get<std::optional<double>>(mm[i].value),
                         unitValue(twin) * perUnit * (area ? perUnit : 1))
            << name;
        ++(area ? areas : lengths);
    }
    // Every length and area of both photos has its twin.
    std::size_t unitColumns = 0;
    for (const Column& c : units)
        unitColumns += c.name.ends_with("_units") || c.name.ends_with("_units2");
    // The loop above goes from millimetres to units and would not notice a unit column without a
    // twin; comparing the counts does.
    EXPECT_EQ(lengths + areas, unitColumns);
    EXPECT_GT(areas, 0u);
    // The sample face's head, 216 units from the front: 108 mm.
    EXPECT_EQ(std::get<std::optional<double>>(mm[0].value), 108.0);
    // A column holds either a text or an optional number, so both are turned into text for
    // comparison.
    const auto text = [&](std::string_view name) {
        for (const Column& c : mm)
            if (c.name == name)
                return std::holds_alternative<std::string>(c.value)
                           ? std::get<std::string>(c.value)
                           : numberText(std::get<std::optional<double>>(c.value));
        return std::string("missing");
    };
    EXPECT_EQ(text("front_scale_source"), "ruler");
    EXPECT_EQ(text("side_scale_source"), "iris");
    // The relative uncertainty of 0.04 is written as a percentage.
    EXPECT_EQ(text("side_scale_uncertainty_pct"), "4");

    // Without a scale every millimetre column is there, and empty.
    for (const Column& c : millimetreColumns(units, std::nullopt, std::nullopt))
        EXPECT_TRUE(std::holds_alternative<std::string>(c.value)
                        ? std::get<std::string>(c.value).empty()
                        : !std::get<std::optional<double>>(c.value).has_value())
            << c.name;
}

} // namespace
} // namespace kalvora
