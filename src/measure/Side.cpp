/*
 * Measures the side photo from its numbered landmarks, grades four percentages of the head length
 * and lists the texts and lengths its labels show. A small reader stands between the formulas and
 * the landmarks: it rounds single coordinates to two decimals and can note which landmarks were
 * used. The full measurement and the categories-only path call the same helpers and end in the
 * same grading step, which keeps their categories equal. Margins and labels are made from a
 * finished result and do not go back to the landmarks.
 */
#include "Side.h"
#include "landmarks/Translatable.h"

#include "Numbers.h"
#include "landmarks/Geometry.h"

#include <cmath>

namespace kalvora {

namespace {

// Takes landmarks by their number from 1, so y(15) is the height of S15. It holds a reference and
// a bare pointer, so the landmarks and the mask must outlive it.
struct SideReader {
    const SideLandmarks& S;
    std::uint64_t* read = nullptr; ///< where to note the landmarks read, when it is set
    // Each read goes through here, those of x and y included; a formula that indexed S directly
    // would be missing from the mask. S7 sets bit 6, for example.
    const TPointF& point(int n) const {
        if (read)
            *read |= std::uint64_t(1) << (n - 1);
        return S[n - 1];
    }
    Extended x(int n) const { return twoDecimalValue(point(n).X); }
    Extended y(int n) const { return twoDecimalValue(point(n).Y); }
    // Taken from rounded heights, so S1 at 100.001 and S15 at 100.004 make a length of exactly
    // zero, and the percentages are then absent.
    Extended headLength() const { return y(15) - y(1); }
    std::optional<double> percent(Extended numerator) const {
        return percentage(numerator, headLength());
    }

    // X and Y hold the squared differences, not the differences: 3 across and 4 down give X 9, Y
    // 16 and R 5, and 2.5 percent of a head length of 200. The squares are stored as doubles
    // before they are added, so R is the root of the stored values.
    NoseDistance distance(int a, int b) const {
        NoseDistance d;
        const Extended dx = x(a) - x(b);
        const Extended dy = y(a) - y(b);
        d.X = static_cast<double>(dx * dx);
        d.Y = static_cast<double>(dy * dy);
        d.R = static_cast<double>(std::sqrt(static_cast<Extended>(d.X) + d.Y));
        d.percent = percent(d.R);
        return d;
    }
};

// All of these are percentages of the head length. The grading and the margins both read them, so
// a changed boundary moves the two together.
constexpr double ForeheadLow = 21, ForeheadHigh = 27;
constexpr double SlopeLow = 3, SlopeHigh = 4;
constexpr double ChinLow = -1.24, ChinHigh = 0.01;
constexpr double HumpLow = 0.6, HumpHigh = 1;

// An absent percentage stays an absent category instead of falling into one of the sizes, and
// gradeOf passes the absence on to the grade.
std::optional<SizeCategory> categoryOf(const std::optional<double>& value, double low,
                                       double high) {
    if (!value)
        return std::nullopt;
    return sizeByThresholds(*value, low, high);
}

std::optional<double> gradeOf(const std::optional<SizeCategory>& size) {
    if (!size)
        return std::nullopt;
    return sizeGrade(*size);
}

// The quantities the categories are made of, each written once for both the measurement and the
// categories alone.
Extended foreheadHeight(const SideReader& r) {
    return r.y(3) - r.y(2);
}
// Narrowed to double here because the measurement stores this value and takes the percentage from
// what it stored. The categories-only path has to start from the same double to give the same
// bits.
double foreheadSlope(const SideReader& r) {
    return static_cast<double>(r.x(2) - r.x(3));
}
// Signed: S14 at x 300 and S15 at x 304 with a head length of 400 give -1 percent, which lies
// between ChinLow and ChinHigh.
Extended chinOffset(const SideReader& r) {
    return r.x(14) - r.x(15);
}
// Whether S7 lies in the triangle S8, S4, S9: inside, the nose bone stays behind the straight
// line from the root to the tip and has no hump.
bool noseHump(const SideReader& r) {
    // The triangle test sees the rounded coordinates, while the rise is measured from the raw
    // points.
    const auto d = [](Extended v) { return static_cast<double>(v); };
    return !isInside(d(r.x(8)), d(r.y(8)), d(r.x(4)), d(r.y(4)), d(r.x(9)), d(r.y(9)), d(r.x(7)),
                     d(r.y(7)));
}
// The geometry helpers that take whole points get the landmarks unrounded.
double noseBoneRise(const SideReader& r) {
    return DistancePtToSegment(r.point(7), r.point(8), r.point(4));
}

SideCategories categorise(const std::optional<double>& foreheadPercent,
                          const std::optional<double>& slopePercent,
                          const std::optional<double>& chinPercent, bool hump,
                          const std::optional<double>& risePercent) {
    SideCategories c;
    c.forehead = categoryOf(foreheadPercent, ForeheadLow, ForeheadHigh);
    c.foreheadSlope = categoryOf(slopePercent, SlopeLow, SlopeHigh);
    c.chin = categoryOf(chinPercent, ChinLow, ChinHigh);
    c.noseHump = hump;
    // Without a hump the size does not depend on the percentage, so with a zero head length the
    // nose bone still has a category and tND a grade, while the other three are absent.
    c.noseBone = hump ? categoryOf(risePercent, HumpLow, HumpHigh)
                      : SizeCategory::Small; // no hump: small, however far S7 lies

    // The grades are read from the categories, so this block has to follow the assignments above.
    SideGrades& g = c.grades;
    g.tKD = gradeOf(c.forehead);
    g.tKP = gradeOf(c.foreheadSlope);
    g.tSD = gradeOf(c.chin);
    g.tND = gradeOf(c.noseBone);
    return c;
}

// Each landmark is read whatever the coordinates are. Keep it so: sideCategoryLandmarks learns the
// set from a single run, and a read that depended on a value could be left out of it.
SideCategories categoriesOf(const SideReader& r) {
    const std::optional<double> foreheadPercent = r.percent(foreheadHeight(r));
    const std::optional<double> slopePercent = r.percent(foreheadSlope(r));
    const std::optional<double> chinPercent = r.percent(chinOffset(r));
    const bool hump = noseHump(r);
    return categorise(foreheadPercent, slopePercent, chinPercent, hump, r.percent(noseBoneRise(r)));
}

} // namespace

SideCategories sideCategories(const SideLandmarks& S) {
    return categoriesOf(SideReader{S});
}

std::uint64_t sideCategoryLandmarks() {
    // Worked out once, on the first call, by running the real formulas, so the mask follows any
    // change to them. Today it holds S1 to S4, S7 to S9, S14 and S15, which is 0x61CF. The points'
    // places do not matter: a zero head length only empties the percentages, after the reads are
    // done.
    static const std::uint64_t read = [] {
        std::uint64_t bits = 0;
        const SideLandmarks anywhere{};
        categoriesOf(SideReader{anywhere, &bits});
        return bits;
    }();
    return read;
}

SideResult measureSide(const SideLandmarks& S) {
    const SideReader r{S};
    SideResult result;
    SideMeasurements& q = result.quantities;

    q.HeadLength = static_cast<double>(r.headLength());
    q.ForeheadHeight = static_cast<double>(foreheadHeight(r));
    q.Kakta = r.percent(foreheadHeight(r));

    // These are all six pairs of the nose points S4, S7, S8 and S9. The differences are squared,
    // so the order within a pair changes nothing.
    q.Nosis = r.distance(8, 4);
    q.Nosikaulis = r.distance(8, 7);
    q.VirsusNosikaulis = r.distance(7, 4);
    q.NosisIlgis = r.distance(9, 4);
    q.NosikaulisIlgis = r.distance(9, 7);
    q.Snerves = r.distance(9, 8);

    q.KaktosPakrypimas = foreheadSlope(r);
    q.KaktosPakrypimasProcentai = r.percent(q.KaktosPakrypimas);
    q.NosisSmailumoIlgis = static_cast<double>(r.y(9) - r.y(8));
    q.NosisSmailumasProcentai = r.percent(q.NosisSmailumoIlgis);
    q.JawDepth = static_cast<double>(r.x(13) - r.x(17));
    // Takes the extended difference again rather than the double stored above, so the numerator is
    // not rounded first. The occiput, nasion and chin percentages below do the same.
    q.ApatinisZandikaulis = r.percent(r.x(13) - r.x(17));
    q.OcciputDepth = static_cast<double>(r.x(6) - r.x(4));
    q.Pakausis = r.percent(r.x(6) - r.x(4));
    q.NasionChinOffset = static_cast<double>(r.x(4) - r.x(15));
    q.NosikaulioVKakta = r.percent(r.x(4) - r.x(15));
    q.ChinOffset = static_cast<double>(chinOffset(r));
    q.Smakro = r.percent(chinOffset(r));

    q.NosikaulisIskilimas = noseBoneRise(r);
    q.NosikaulisIskilimasProcentai = r.percent(q.NosikaulisIskilimas);
    q.NosikaulioPlotas = TriangleAreaCalculation(r.point(8), r.point(4), r.point(9));
    q.NosikaulioPlotasIskilimas = TriangleAreaCalculation(r.point(8), r.point(7), r.point(4));
    q.NosPlotas = static_cast<double>(static_cast<Extended>(q.NosikaulioPlotas) +
                                      q.NosikaulioPlotasIskilimas);
    q.NosikaulioPlotasProcentai = r.percent(q.NosPlotas);

    // Assigns only the categories part of the result, which leaves the quantities filled in above
    // untouched. It comes last because it grades the stored percentages.
    static_cast<SideCategories&>(result) =
        categorise(q.Kakta, q.KaktosPakrypimasProcentai, q.Smakro, noseHump(r),
                   q.NosikaulisIskilimasProcentai);
    return result;
}

// The order is forehead, slope, nose bone, chin; the nose bone stands before the chin here, unlike
// in the grading step.
std::array<std::optional<GradeMargin>, 4> sideGradeMargins(const SideResult& result) {
    const SideMeasurements& q = result.quantities;
    // Stays absent when the head length is zero, even though the nose bone may have a grade then.
    // With no hump and S7 at 0.8 percent from the line the margin starts with -0.8; with a hump
    // the same 0.8 is set against HumpLow and HumpHigh.
    std::optional<GradeMargin> noseBone;
    if (q.NosikaulisIskilimasProcentai) {
        // Without a hump the bone is small however far S7 lies: its margin is how far S7 stands
        // from the line S8–S4, across which a hump begins.
        noseBone = result.noseHump
                       ? marginOf(q.NosikaulisIskilimasProcentai, q.HeadLength, {HumpLow, HumpHigh})
                       : GradeMargin{-*q.NosikaulisIskilimasProcentai, 0, q.NosikaulisIskilimas};
    }
    return {marginOf(q.Kakta, q.HeadLength, {ForeheadLow, ForeheadHigh}),
            marginOf(q.KaktosPakrypimasProcentai, q.HeadLength, {SlopeLow, SlopeHigh}), noseBone,
            marginOf(q.Smakro, q.HeadLength, {ChinLow, ChinHigh})};
}

// Percentages and categories are left out, since they have no millimetres. The names must match
// those in sideLabelTexts, and the last entry carries the flag because it is an area.
std::vector<LabelLength> sideLabelLengths(const SideResult& result) {
    const SideMeasurements& q = result.quantities;
    return {{"Label57", q.HeadLength},
            {"Label59", q.ForeheadHeight},
            {"Label62", q.Nosis.R},
            {"Label64", q.Nosikaulis.R},
            {"Label75", q.VirsusNosikaulis.R},
            {"Label66", q.NosisIlgis.R},
            {"Label68", q.NosikaulisIlgis.R},
            {"Label70", q.Snerves.R},
            {"Label72", q.KaktosPakrypimas},
            {"Label79", q.NosisSmailumoIlgis},
            {"Label81", q.JawDepth},
            {"Label83", q.OcciputDepth},
            {"Label90", q.NasionChinOffset},
            {"Label85", q.ChinOffset},
            // shown with a minus sign where the bone has no hump
            {"Label100", result.noseHump ? q.NosikaulisIskilimas : -q.NosikaulisIskilimas},
            {"Label134", q.NosPlotas, true}};
}

LabelTexts sideLabelTexts(const SideResult& result, std::string_view sep) {
    const SideMeasurements& q = result.quantities;
    // A bone without a hump shows its distance with a minus sign.
    const std::string minusN = result.noseHump ? "" : "-";
    // Most plain coordinate differences use plainText, so 216 stays "216", while roots and areas
    // use fixedText, so 5 becomes "5.00"; the slope in Label72 is a difference shown with two
    // decimals. An absent percentage shows as a dash. The nose bone's category asks for the
    // feminine word, the other three for the masculine.
    return {
        {"Label57", plainText(q.HeadLength, sep)},
        {"Label59", plainText(q.ForeheadHeight, sep)},
        {"Label60", percentText(q.Kakta, sep)},
        {"Label130", categoryText(result.forehead, masculineWord)},
        {"Label62", fixedText(q.Nosis.R, sep)},
        {"Label73", percentText(q.Nosis.percent, sep)},
        {"Label64", fixedText(q.Nosikaulis.R, sep)},
        {"Label118", percentText(q.Nosikaulis.percent, sep)},
        {"Label75", fixedText(q.VirsusNosikaulis.R, sep)},
        {"Label117", percentText(q.VirsusNosikaulis.percent, sep)},
        {"Label66", fixedText(q.NosisIlgis.R, sep)},
        {"Label119", percentText(q.NosisIlgis.percent, sep)},
        {"Label68", fixedText(q.NosikaulisIlgis.R, sep)},
        {"Label120", percentText(q.NosikaulisIlgis.percent, sep)},
        {"Label70", fixedText(q.Snerves.R, sep)},
        {"Label121", percentText(q.Snerves.percent, sep)},
        {"Label72", fixedText(q.KaktosPakrypimas, sep)},
        {"Label93", percentText(q.KaktosPakrypimasProcentai, sep)},
        {"Label132", categoryText(result.foreheadSlope, masculineWord)},
        {"Label79", plainText(q.NosisSmailumoIlgis, sep)},
        {"Label122", percentText(q.NosisSmailumasProcentai, sep)},
        {"Label81", plainText(q.JawDepth, sep)},
        {"Label87", percentText(q.ApatinisZandikaulis, sep)},
        {"Label83", plainText(q.OcciputDepth, sep)},
        {"Label88", percentText(q.Pakausis, sep)},
        {"Label90", plainText(q.NasionChinOffset, sep)},
        {"Label92", percentText(q.NosikaulioVKakta, sep)},
        {"Label85", plainText(q.ChinOffset, sep)},
        {"Label91", percentText(q.Smakro, sep)},
        {"Label137", categoryText(result.chin, masculineWord)},
        {"Label77", result.noseHump ? KALVORA_TR_NOOP("kalvora::core", "Да")
                                    : KALVORA_TR_NOOP("kalvora::core", "Нет")},
        {"Label100", minusN + fixedText(q.NosikaulisIskilimas, sep)},
        {"Label128", percentText(q.NosikaulisIskilimasProcentai, sep)},
        {"Label134", fixedText(q.NosPlotas, sep)},
        {"Label135", percentText(q.NosikaulioPlotasProcentai, sep)},
        {"Label139", categoryText(result.noseBone, feminineWord)},
    };
}

} // namespace kalvora
