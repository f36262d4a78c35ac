#pragma once

#include "Grades.h"

#include <array>
#include <string_view>

namespace kalvora {

/** Index of a feature: of its grade in FeatureGrades and of its points value (xKD .. xSD). */
enum Feature : int { KD, KP, ND, NP, VS, APz, AI, SD, FeatureCount };
/** What a special rule sets: a feature's points value, or one of the adjustment terms. */
enum Term : int { xKD, xKP, xND, xNP, xVS, xAP, xAI, xSD, pp1, pp2, TermCount };

/** A grade equal to a whole number; a feature of NoFeature is a condition that always holds. */
struct Condition {
    int feature = -1;
    double value = 0;
};
inline constexpr int NoFeature = -1;

/** If every condition holds, the term is replaced by the value. */
struct SpecialRule {
    std::array<Condition, 3> when;
    Term term;
    double value;
};

inline constexpr int MaxSpecialRules = 10;

/** One genotype's point table: points per feature and grade 0..3, special rules applied in order
 *  (a later one overrides an earlier one), and how the adjustment terms enter the sum. */
struct GenotypeRules {
    std::string_view genotype; ///< display text, genitive case
    std::array<std::array<double, 4>, FeatureCount> points;
    std::array<SpecialRule, MaxSpecialRules> specialRules;
    int specialRuleCount;
    double pp1Sign; ///< +1 added, -1 subtracted, 0 not used
    double pp2Sign;
};

/** The seven genotypes in table order, which is also the order that decides ties. */
extern const std::array<GenotypeRules, 7> GenotypeTable;

/** Score of one genotype: the sum of the points and adjustment terms, divided by 8. A grade that
 *  is none of 0, 1, 2, 3 gives its feature no points and meets no condition. */
double genotypeScore(const GenotypeRules& rules, const FeatureGrades& grades);

double KestoroTipoNustatymas(double tKD, double tKP, double tND, double tNP, double tVS,
                             double tAPz, double tAI, double tSD);
double MireloTipoNustatymas(double tKD, double tKP, double tND, double tNP, double tVS, double tAPz,
                            double tAI, double tSD);
double SulvaroTipoNustatymas(double tKD, double tKP, double tND, double tNP, double tVS,
                             double tAPz, double tAI, double tSD);
double TovilioTipoNustatymas(double tKD, double tKP, double tND, double tNP, double tVS,
                             double tAPz, double tAI, double tSD);
double HasmiroTipoNustatymas(double tKD, double tKP, double tND, double tNP, double tVS,
                             double tAPz, double tAI, double tSD);
double PerdamoTipoNustatymas(double tKD, double tKP, double tND, double tNP, double tVS,
                             double tAPz, double tAI, double tSD);
double GaldenoTipoNustatymas(double tKD, double tKP, double tND, double tNP, double tVS,
                             double tAPz, double tAI, double tSD);

} // namespace kalvora
