/*
 * Holds the point tables of the genotypes and the one routine that scores any of them. Each grade
 * first selects points from its feature's row; special rules then overwrite some of those terms or
 * set pp1 and pp2; the sum is divided by 8. Differences between genotypes are therefore data in
 * GenotypeTable, not code. The named functions at the end are thin wrappers that bind a table
 * position to a name.
 */
#include "Rules.h"
#include "landmarks/Translatable.h"

namespace kalvora {

namespace {

// The empty third condition has NoFeature and so holds, which leaves the rule depending on a and b
// alone.
constexpr SpecialRule rule(Condition a, Condition b, Term term, double value) {
    return {{a, b, Condition{}}, term, value};
}
constexpr SpecialRule rule(Condition a, Condition b, Condition c, Term term, double value) {
    return {{a, b, c}, term, value};
}

double gradeOf(const FeatureGrades& g, int feature) {
    switch (feature) {
    case KD:
        return g.tKD;
    case KP:
        return g.tKP;
    case ND:
        return g.tND;
    case NP:
        return g.tNP;
    case VS:
        return g.tVS;
    case APz:
        return g.tAPz;
    case AI:
        return g.tAI;
    case SD:
        return g.tSD;
    default:
        return 0;
    }
}

// A value of 0 is a real condition, as in {NP, 0}; only NoFeature switches the test off. The
// comparison is exact, so a grade of 1.5 matches nothing.
bool holds(const Condition& c, const FeatureGrades& g) {
    return c.feature == NoFeature || gradeOf(g, c.feature) == c.value;
}

} // namespace

// Points per grade 0, 1, 2, 3, rows in feature order tKD, tKP, tND, tNP, tVS, tAPz, tAI, tSD.
const std::array<GenotypeRules, 7> GenotypeTable{{
    {KALVORA_TR_NOOP("kalvora::core", "Кестора"),
     {{{0, 100, 50, 1},
       {0, 1, 50, 100},
       {0, 100, 50, -10},
       {50, 100, 0, 0},
       {0, 0, 100, 0},
       {0, 1, 50, 100},
       {0, 100, 100, 100},
       {0, 0, 50, 100}}},
     {rule({SD, 1}, {VS, 2}, xVS, 1), rule({KD, 3}, {VS, 2}, xVS, 1),
      rule({KD, 3}, {APz, 3}, xAP, 50)},
     3,
     0,
     0},
    {KALVORA_TR_NOOP("kalvora::core", "Мирела"),
     {{{0, 0, 50, 100},
       {0, 0, 0, 0},
       {0, 100, 50, -10},
       {50, 100, 0, 0},
       {0, 0, 100, 0},
       {0, 100, 50, 0},
       {0, 100, 100, 100},
       {0, 1, 50, 100}}},
     {rule({KD, 3}, {ND, 3}, xKD, 20), rule({KD, 3}, {ND, 2}, xKD, 50),
      rule({KD, 2}, {KP, 2}, xKP, 50), rule({KD, 3}, {KP, 3}, xKP, 50),
      rule({KD, 2}, {KP, 1}, xKP, 70), rule({KD, 3}, {KP, 2}, xKP, 120),
      rule({KD, 3}, {KP, 1}, xKP, 150), rule({KD, 3}, {APz, 3}, xAP, 50),
      rule({SD, 1}, {VS, 1}, {KD, 2}, pp1, 50), rule({SD, 1}, {VS, 2}, {KD, 2}, pp2, 50)},
     10,
     -1,
     -1},
    {KALVORA_TR_NOOP("kalvora::core", "Сулвара"),
     {{{0, -10, 50, 100},
       {0, 0, 0, -10},
       {0, 100, 50, -10},
       {50, 100, 0, 0},
       {0, 100, 0, 0},
       {0, 50, 100, 50},
       {0, 0, 100, 50},
       {0, 100, 50, 1}}},
     {rule({KD, 2}, {KP, 2}, xKP, 50), rule({KD, 3}, {KP, 3}, xKP, 50),
      rule({KD, 2}, {KP, 1}, xKP, 100), rule({KD, 3}, {KP, 2}, xKP, 120),
      rule({KD, 3}, {KP, 1}, xKP, 150), rule({KD, 3}, {SD, 1}, pp1, 20)},
     6,
     +1,
     0},
    {KALVORA_TR_NOOP("kalvora::core", "Товила"),
     {{{0, 1, 50, 100},
       {0, 0, 0, 0},
       {0, 0, 50, 120},
       {50, 100, 0, 0},
       {0, 100, 0, 0},
       {0, 1, 50, 100},
       {0, 100, 100, 100},
       {0, 1, 50, 100}}},
     {rule({VS, 2}, {ND, 3}, xVS, 100), rule({KD, 3}, {APz, 3}, xAP, 20)},
     2,
     0,
     0},
    {KALVORA_TR_NOOP("kalvora::core", "Хасмира"),
     {{{0, 50, 100, 100},
       {0, 50, 100, 0},
       {0, 0, 100, 100},
       {50, 0, 100, 0},
       {0, 100, 0, 0},
       {0, 100, 50, 1},
       {0, 100, 100, 100},
       {0, 1, 50, 100}}},
     {rule({NP, 2}, {VS, 2}, xVS, 100), rule({NP, 0}, {VS, 2}, xVS, 100),
      rule({KD, 3}, {APz, 3}, xAP, 50)},
     3,
     0,
     0},
    {KALVORA_TR_NOOP("kalvora::core", "Пердама"),
     {{{0, 50, 100, 100},
       {0, 100, 100, 0},
       {0, 1, 50, 120},
       {50, 100, 1, 0},
       {0, 0, 100, 0},
       {0, 100, 50, 1},
       {0, 100, 100, 100},
       {0, 1, 50, 100}}},
     {rule({NP, 2}, {VS, 2}, xVS, 0), rule({SD, 1}, {VS, 2}, xVS, 0),
      rule({KD, 3}, {APz, 3}, xAP, 50)},
     3,
     0,
     0},
    {KALVORA_TR_NOOP("kalvora::core", "Галдена"),
     {{{0, 1, 50, 100},
       {0, 0, 0, 0},
       {0, 100, 50, -10},
       {50, 100, 0, 0},
       {0, 100, 0, 0},
       {0, 1, 50, 100},
       {0, 100, 100, 100},
       {0, 100, 50, 1}}},
     {rule({SD, 1}, {VS, 2}, xVS, 50), rule({KD, 3}, {VS, 1}, pp1, 50),
      rule({KD, 3}, {VS, 2}, pp2, 50)},
     3,
     -1,
     -1},
}};

// Example for the first table row with grades 3, 3, 2, 0, 2, 3, 3, 3: the points are 1, 100, 50,
// 50, 100, 100, 100, 100. The second rule lowers xVS to 1 and the third lowers xAP to 50, so the
// sum is 452 and the score 56.5.
double genotypeScore(const GenotypeRules& rules, const FeatureGrades& grades) {
    std::array<double, TermCount> terms{};
    // The first eight Term values run parallel to Feature, which lets a feature index its own
    // term; reordering one enum alone would misplace points.
    for (int feature = 0; feature < FeatureCount; ++feature) {
        const double grade = gradeOf(grades, feature);
        for (int value = 0; value < 4; ++value)
            if (grade == value)
                terms[feature] = rules.points[feature][value];
    }
    // The loop must stop at specialRuleCount: the unfilled slots have only empty conditions, so
    // they would hold and set xKD to 0.
    for (int i = 0; i < rules.specialRuleCount; ++i) {
        const SpecialRule& r = rules.specialRules[i];
        if (holds(r.when[0], grades) && holds(r.when[1], grades) && holds(r.when[2], grades))
            terms[r.term] = r.value;
    }
    double vd = 0;
    for (int feature = 0; feature < FeatureCount; ++feature)
        vd += terms[feature];
    // Both terms stay 0 unless a rule set them. With a sign of -1, a pp1 of 50 takes 6.25 off the
    // final score.
    vd += rules.pp1Sign * terms[pp1] + rules.pp2Sign * terms[pp2];
    return vd / 8;
}

// The arguments fill FeatureGrades by position, and since all are doubles, a swapped pair would
// still compile.
#define KALVORA_RULE_FUNCTION(name, index)                                                         \
    double name(double tKD, double tKP, double tND, double tNP, double tVS, double tAPz,           \
                double tAI, double tSD) {                                                          \
        return genotypeScore(GenotypeTable[index], {tKD, tKP, tND, tNP, tVS, tAPz, tAI, tSD});     \
    }

// Each index must follow its genotype's place in GenotypeTable; moving a table row without
// changing it here makes the function score another genotype.
KALVORA_RULE_FUNCTION(KestoroTipoNustatymas, 0)
KALVORA_RULE_FUNCTION(MireloTipoNustatymas, 1)
KALVORA_RULE_FUNCTION(SulvaroTipoNustatymas, 2)
KALVORA_RULE_FUNCTION(TovilioTipoNustatymas, 3)
KALVORA_RULE_FUNCTION(HasmiroTipoNustatymas, 4)
KALVORA_RULE_FUNCTION(PerdamoTipoNustatymas, 5)
KALVORA_RULE_FUNCTION(GaldenoTipoNustatymas, 6)

#undef KALVORA_RULE_FUNCTION

} // namespace kalvora
