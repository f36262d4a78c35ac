#pragma once

#include "Categories.h"
#include "landmarks/Landmarks.h"

#include <cstdint>
#include <optional>

namespace kalvora {

/** The named quantities of the front photo. Percentages are of FrontHeadLength and are absent
 *  when it is zero. */
struct FrontMeasurements {
    double Lupos = 0; ///< lip height
    std::optional<double> LuposProcentai;
    double LuposSypsena = 0; ///< smile height
    std::optional<double> LuposSypsenaProcentai;
    double FrontHeadLength = 0;
    double FrontForeheadHeight = 0;
    std::optional<double> Kakta; ///< forehead height, percent
    double CheekWidth = 0;
    std::optional<double> SkruostuIlgis; ///< cheek width, percent
    double JawWidth = 0;
    std::optional<double> ApatinisZandikaulisIlgis; ///< lower-jaw width, percent
    double ForeheadTopWidth = 0;
    std::optional<double> KaktaPlotisVirsus; ///< upper forehead width, percent
    double ForeheadBottomWidth = 0;          ///< between the outer ends of the eyebrows
    std::optional<double> KaktaPlotisApacia; ///< lower forehead width, percent
    double NosisDesine = 0;                  ///< P17 to the bridge P16
    double NosisKaire = 0;                   ///< the bridge P16 to P18
    double NosiesIlgis = 0;                  ///< nose length
    std::optional<double> NosiesIlgisProcentai;
    double ZandikaulisDesine = 0; ///< left jaw edge P21 to the chin midline
    double ZandikaulisKaire = 0;  ///< chin midline to the right jaw edge P22
};

/** The four grades the front photo gives; those that need a percentage are absent when the
 *  head length is zero. */
struct FrontGrades {
    std::optional<double> tVS;
    std::optional<double> tAPz;
    double tNP = 0;
    double tAI = 0;
};

/** What the front photo grades: its categories and grades. */
struct FrontCategories {
    std::optional<SizeCategory> cheeks;
    std::optional<SizeCategory> lowerJaw;
    Lean nasalBone = Lean::Centre;
    Lean jawAsymmetry = Lean::Centre;
    FrontGrades grades;
};

struct FrontResult : FrontCategories {
    FrontMeasurements quantities;
    bool smileFixed = false;

    bool headLengthIsZero() const { return !quantities.Kakta.has_value(); }
};

/** Measures the front photo from P1..P28. */
FrontResult measureFront(const FrontLandmarks& P);

/** How far the front's grades stand from their boundaries: the nasal bone's lean, the cheeks,
 *  the lower jaw and the jaw's lean (tNP, tVS, tAPz, tAI). */
std::array<std::optional<GradeMargin>, 4> frontGradeMargins(const FrontResult& result);

/** The front's categories alone, as measureFront makes them (the same formulas, bit for bit),
 *  without the quantities that grade nothing: what each draw of the certainty needs. */
FrontCategories frontCategories(const FrontLandmarks& P);
/** The landmarks the categories are made of, a bit each (1 << 0 for P1): moving any other one
 *  changes no category. */
std::uint64_t frontCategoryLandmarks();

/** The texts of the 25 front value labels. */
LabelTexts frontLabelTexts(const FrontResult& result, std::string_view decimalSeparator);
/** The front's value labels that show lengths, with the lengths they show. */
std::vector<LabelLength> frontLabelLengths(const FrontResult& result);

} // namespace kalvora
