/*
 * Measures the front face from its landmarks, sorts the results into categories and grades, and
 * prepares what the value labels show. Every coordinate passes through one reader, which rounds it
 * to its two-decimal value and can also record which landmarks were used. The full measurement and
 * the categories-only path share the same width formulas and the same categorising step, so they
 * agree on every category. Margins, label lengths and label texts are then derived from a finished
 * result, without going back to the landmarks.
 */
#include "Front.h"
#include "landmarks/Translatable.h"

#include "Numbers.h"

namespace kalvora {

namespace {

// Landmark coordinates as the formulas read them: two-decimal values of P1..P28 (1-based).
struct FrontReader {
    const FrontLandmarks& P;
    std::uint64_t* read = nullptr; ///< where to note the landmarks read, when it is set
    Extended x(int n) const { return twoDecimalValue(at(n).X); }
    Extended y(int n) const { return twoDecimalValue(at(n).Y); }
    // Both coordinate readers come through here, so the record of landmarks read is complete.
    // Landmark n sets bit n - 1: P1 sets bit 0 and P22 bit 21, and all 28 fit in the 64-bit mask.
    const TPointF& at(int n) const {
        if (read)
            *read |= std::uint64_t(1) << (n - 1);
        return P[n - 1];
    }
    // Worked out afresh for each percentage, as the labels have always shown it.
    Extended headLength() const { return y(4) - y(3); }
    // The head length is P4's y less P3's, positive while P4 lies lower in the picture. On the
    // sample face it is 292 - 76 = 216, so the cheek width 516 - 329 = 187 comes to about 86.6 per
    // cent.
    std::optional<double> percent(Extended numerator) const {
        return percentage(numerator, headLength());
    }
};

// The cheek and jaw limits are percentages of the head length, while the smile and lip limits are
// compared with plain distances in rectangle units.
constexpr double CheekLargeFrom = 72;
constexpr double JawMediumFrom = 59;
constexpr double JawLargeFrom = 65;
constexpr double SmileBelow = 2.7;
constexpr double LipsAbove = 13;

// The quantities the categories are made of, each written once for both the measurement and the
// categories alone.
Extended cheekWidth(const FrontReader& r) {
    return r.x(14) - r.x(13);
}
Extended jawWidth(const FrontReader& r) {
    return r.x(22) - r.x(21);
}
// The left and right parts are named as seen in the picture and share a middle landmark, P16 here
// and P4 for the jaw. Moving that landmark lengthens one part by what the other loses.
double nasalLeft(const FrontReader& r) {
    return static_cast<double>(r.x(16) - r.x(17));
}
double nasalRight(const FrontReader& r) {
    return static_cast<double>(r.x(18) - r.x(16));
}
double jawLeft(const FrontReader& r) {
    return static_cast<double>(r.x(4) - r.x(21));
}
double jawRight(const FrontReader& r) {
    return static_cast<double>(r.x(22) - r.x(4));
}

// Only the grade of a centred feature differs between the callers, so it is passed in; left and
// right grade 1 and 2 for both.
double leanGrade(Lean lean, double centreGrade) {
    switch (lean) {
    case Lean::Left:
        return 1;
    case Lean::Right:
        return 2;
    case Lean::Centre:
        return centreGrade;
    }
    return centreGrade;
}

// An empty percentage skips both its category and its grade, while the two leans are always made
// because they need no head length. The sample face has cheeks at 86.6 and a jaw at 154 / 216 =
// 71.3 per cent, both large, so tVS is 2 and tAPz 3. Its nasal parts 5 and 6 and jaw parts 76 and
// 78 both lean left, so tNP and tAI are 1.
FrontCategories categorise(const std::optional<double>& cheekPercent,
                           const std::optional<double>& jawPercent, double nasalLeftPart,
                           double nasalRightPart, double jawLeftPart, double jawRightPart) {
    FrontCategories c;
    // Cheeks have a single limit and are never Medium, which is why the grade below has only two
    // values.
    if (cheekPercent)
        c.cheeks = *cheekPercent < CheekLargeFrom ? SizeCategory::Small : SizeCategory::Large;
    if (jawPercent)
        c.lowerJaw = sizeByThresholds(*jawPercent, JawMediumFrom, JawLargeFrom);
    c.nasalBone = leanOf(nasalLeftPart, nasalRightPart);
    c.jawAsymmetry = leanOf(jawLeftPart, jawRightPart);

    FrontGrades& g = c.grades;
    if (c.cheeks)
        g.tVS = *c.cheeks == SizeCategory::Small ? 1.0 : 2.0;
    if (c.lowerJaw)
        g.tAPz = sizeGrade(*c.lowerJaw);
    g.tNP = leanGrade(c.nasalBone, 0);    // a centred nasal bone grades 0 ...
    g.tAI = leanGrade(c.jawAsymmetry, 3); // ... a symmetric jaw 3: the point tables rely on it
    return c;
}

FrontCategories categoriesOf(const FrontReader& r) {
    return categorise(r.percent(cheekWidth(r)), r.percent(jawWidth(r)), nasalLeft(r), nasalRight(r),
                      jawLeft(r), jawRight(r));
}

} // namespace

FrontCategories frontCategories(const FrontLandmarks& P) {
    return categoriesOf(FrontReader{P});
}

// Finds the landmarks the categories depend on by running the real formulas once with recording
// on, so the mask follows any change to them. At present it holds P3, P4, P13, P14, P16, P17, P18,
// P21 and P22.
std::uint64_t frontCategoryLandmarks() {
    static const std::uint64_t read = [] {
        std::uint64_t bits = 0;
        // The coordinates do not matter: every landmark is read before the first decision is
        // taken, so no branch can hide one from the mask.
        const FrontLandmarks anywhere{};
        categoriesOf(FrontReader{anywhere, &bits});
        return bits;
    }();
    return read;
}

FrontResult measureFront(const FrontLandmarks& P) {
    const FrontReader r{P};
    FrontResult result;
    FrontMeasurements& q = result.quantities;

    q.Lupos = static_cast<double>(r.y(26) - r.y(25));
    q.LuposProcentai = r.percent(r.y(26) - r.y(25));
    q.LuposSypsena = static_cast<double>(r.y(23) - r.y(25));
    q.LuposSypsenaProcentai = r.percent(r.y(23) - r.y(25));
    q.FrontHeadLength = static_cast<double>(r.headLength());
    q.FrontForeheadHeight = static_cast<double>(r.y(5) - r.y(1));
    q.Kakta = r.percent(r.y(5) - r.y(1));
    q.CheekWidth = static_cast<double>(cheekWidth(r));
    q.SkruostuIlgis = r.percent(cheekWidth(r));
    q.JawWidth = static_cast<double>(jawWidth(r));
    q.ApatinisZandikaulisIlgis = r.percent(jawWidth(r));
    q.ForeheadTopWidth = static_cast<double>(r.x(2) - r.x(1));
    q.KaktaPlotisVirsus = r.percent(r.x(2) - r.x(1));
    q.ForeheadBottomWidth = static_cast<double>(r.x(8) - r.x(5));
    q.KaktaPlotisApacia = r.percent(r.x(8) - r.x(5));
    // NosisDesine takes the picture's left part and NosisKaire its right one; the jaw pair below
    // follows the same order. The lean calls depend on it, and swapping a pair would reverse the
    // lean.
    q.NosisDesine = nasalLeft(r);
    q.NosisKaire = nasalRight(r);
    q.NosiesIlgis = static_cast<double>(r.y(15) - r.y(16));
    q.NosiesIlgisProcentai = r.percent(r.y(15) - r.y(16));
    q.ZandikaulisDesine = jawLeft(r);
    q.ZandikaulisKaire = jawRight(r);

    // True when the mouth corner P23 lies less than 2.7 units below the upper lip's edge P25 while
    // the lips are more than 13 units high. The sample face, with 10 and 22, fails the first test.
    result.smileFixed = q.LuposSypsena < SmileBelow && q.Lupos > LipsAbove;
    // Assigns only the base part of the result, so the quantities and smileFixed set above
    // survive. The quantities must be filled in before this call, which reads them.
    static_cast<FrontCategories&>(result) =
        categorise(q.SkruostuIlgis, q.ApatinisZandikaulisIlgis, q.NosisDesine, q.NosisKaire,
                   q.ZandikaulisDesine, q.ZandikaulisKaire);
    return result;
}

// The order is nasal lean, cheeks, lower jaw, jaw asymmetry, and callers have to index by it. The
// lean margins are always present; the other two are empty when their percentage is.
std::array<std::optional<GradeMargin>, 4> frontGradeMargins(const FrontResult& result) {
    const FrontMeasurements& q = result.quantities;
    return {leanMargin(q.NosisDesine, q.NosisKaire),
            marginOf(q.SkruostuIlgis, q.FrontHeadLength, {CheekLargeFrom}),
            marginOf(q.ApatinisZandikaulisIlgis, q.FrontHeadLength, {JawMediumFrom, JawLargeFrom}),
            leanMargin(q.ZandikaulisDesine, q.ZandikaulisKaire)};
}

// Lists only labels that show a length, under the same names as in the label texts, so the two can
// be matched by name. Percentages, words and the smile label have no entry. ForeheadBottomWidth
// appears twice because two labels show it.
std::vector<LabelLength> frontLabelLengths(const FrontResult& result) {
    const FrontMeasurements& q = result.quantities;
    return {{"Label141", q.Lupos},
            {"Label145", q.LuposSypsena},
            {"Label33", q.FrontHeadLength},
            {"Label35", q.FrontForeheadHeight},
            {"Label39", q.CheekWidth},
            {"Label40", q.JawWidth},
            {"Label42", q.ForeheadTopWidth},
            {"Label97", q.ForeheadBottomWidth},
            {"Label46", q.ForeheadBottomWidth},
            {"Label51", q.NosisDesine},
            {"Label52", q.NosisKaire},
            {"Label143", q.NosiesIlgis}};
}

// An empty percentage does not remove a label: every entry is present in each result, and a
// category that could not be made shows the placeholder.
LabelTexts frontLabelTexts(const FrontResult& result, std::string_view sep) {
    const FrontMeasurements& q = result.quantities;
    return {
        {"Label141", fixedText(q.Lupos, sep)},
        {"Label142", percentText(q.LuposProcentai, sep)},
        {"Label145", fixedText(q.LuposSypsena, sep)},
        {"Label146", percentText(q.LuposSypsenaProcentai, sep)},
        {"Label148", result.smileFixed ? KALVORA_TR_NOOP("kalvora::core", "Улыбка") : "0"},
        {"Label33", plainText(q.FrontHeadLength, sep)},
        {"Label35", plainText(q.FrontForeheadHeight, sep)},
        {"Label36", percentText(q.Kakta, sep)},
        {"Label39", plainText(q.CheekWidth, sep)},
        {"Label47", percentText(q.SkruostuIlgis, sep)},
        {"Label152", categoryText(result.cheeks, masculineWord)},
        {"Label40", plainText(q.JawWidth, sep)},
        {"Label44", percentText(q.ApatinisZandikaulisIlgis, sep)},
        {"Label150", categoryText(result.lowerJaw, masculineWord)},
        {"Label42", plainText(q.ForeheadTopWidth, sep)},
        {"Label43", percentText(q.KaktaPlotisVirsus, sep)},
        {"Label97", plainText(q.ForeheadBottomWidth, sep)},
        {"Label98", percentText(q.KaktaPlotisApacia, sep)},
        {"Label46", plainText(q.ForeheadBottomWidth, sep)},
        {"Label51", plainText(q.NosisDesine, sep)},
        {"Label52", plainText(q.NosisKaire, sep)},
        {"Label53", std::string(leanWord(result.nasalBone))},
        {"Label143", fixedText(q.NosiesIlgis, sep)},
        {"Label55", percentText(q.NosiesIlgisProcentai, sep)},
        {"Label95", std::string(leanWord(result.jawAsymmetry))},
    };
}

} // namespace kalvora
