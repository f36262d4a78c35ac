#pragma once

#include "Categories.h"
#include "landmarks/Landmarks.h"

#include <cstdint>
#include <optional>

namespace kalvora {

/** Distance between two nose landmarks A and B: X = (A.X - B.X)^2, Y = (A.Y - B.Y)^2,
 *  R = sqrt(X + Y), and R as a percentage of the head length. */
struct NoseDistance {
    double X = 0;
    double Y = 0;
    double R = 0;
    std::optional<double> percent;
};

/** The named quantities of the side photo. Percentages are of HeadLength and are absent when it
 *  is zero. The profile faces left: smaller x is further forward. */
struct SideMeasurements {
    double HeadLength = 0;
    double ForeheadHeight = 0;
    std::optional<double> Kakta;
    double KaktosPakrypimas = 0; ///< forehead slope, S2.X - S3.X
    std::optional<double> KaktosPakrypimasProcentai;
    double JawDepth = 0;
    std::optional<double> ApatinisZandikaulis;
    double OcciputDepth = 0;
    std::optional<double> Pakausis;
    double NasionChinOffset = 0;
    std::optional<double> NosikaulioVKakta;
    double ChinOffset = 0;
    std::optional<double> Smakro;

    NoseDistance Nosis;            ///< S8-S4, nose length; percent NosisPagalVeidoIlgi
    NoseDistance Nosikaulis;       ///< S8-S7, edge of the nose bone
    NoseDistance VirsusNosikaulis; ///< S7-S4, upper nose bone
    NoseDistance NosisIlgis;       ///< S9-S4
    NoseDistance NosikaulisIlgis;  ///< S9-S7
    NoseDistance Snerves;          ///< S9-S8, nostril length

    double NosisSmailumoIlgis = 0; ///< drop of the nose tip, S9.Y - S8.Y
    std::optional<double> NosisSmailumasProcentai;
    double NosikaulisIskilimas = 0; ///< distance from S7 to the segment S8-S4
    std::optional<double> NosikaulisIskilimasProcentai;
    double NosikaulioPlotas = 0;          ///< signed area S8, S4, S9
    double NosikaulioPlotasIskilimas = 0; ///< signed area S8, S7, S4
    double NosPlotas = 0;                 ///< area of the nose outline S4, S7, S8, S9
    std::optional<double> NosikaulioPlotasProcentai;
};

/** The four grades the side photo gives; absent where a percentage of a zero head length would
 *  decide them. */
struct SideGrades {
    std::optional<double> tKD;
    std::optional<double> tKP;
    std::optional<double> tSD;
    std::optional<double> tND;
};

/** What the side photo grades: its categories and grades. */
struct SideCategories {
    std::optional<SizeCategory> forehead;
    std::optional<SizeCategory> foreheadSlope;
    std::optional<SizeCategory> chin;
    bool noseHump = false; ///< S7 stands out of the triangle S8, S4, S9
    std::optional<SizeCategory> noseBone;
    SideGrades grades;
};

struct SideResult : SideCategories {
    SideMeasurements quantities;

    bool headLengthIsZero() const { return !quantities.Kakta.has_value(); }
};

/** Measures the side photo from S1..S17. */
SideResult measureSide(const SideLandmarks& S);

/** How far the side's grades stand from their boundaries: the forehead, its slope, the nose
 *  bone and the chin (tKD, tKP, tND, tSD). */
std::array<std::optional<GradeMargin>, 4> sideGradeMargins(const SideResult& result);

/** The side's categories alone, as measureSide makes them (the same formulas, bit for bit),
 *  without the quantities that grade nothing: what each draw of the certainty needs. */
SideCategories sideCategories(const SideLandmarks& S);
/** The landmarks the categories are made of, a bit each (1 << 0 for S1). */
std::uint64_t sideCategoryLandmarks();

/** The texts of the side value labels. */
LabelTexts sideLabelTexts(const SideResult& result, std::string_view decimalSeparator);
/** The side's value labels that show lengths (and the nose's area), with what they show. */
std::vector<LabelLength> sideLabelLengths(const SideResult& result);

} // namespace kalvora
