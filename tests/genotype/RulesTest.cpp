/*
 * Checks the seven scoring functions one at a time against expected scores, each a sum of points
 * divided by eight. A case carries eight grades, the index of one function and its score, and a
 * single parameterized test makes the call. Some cases run one set of grades through all seven
 * functions; the rest aim at one function's adjustments or special rules.
 */
#include "genotype/Rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace kalvora {
namespace {

using RuleFunction = double (*)(double, double, double, double, double, double, double, double);

// The position here is the index a case stores, and RuleNames and the score lists below use the
// same order. Moving an entry in one place alone would test the wrong function or print the wrong
// name.
constexpr std::array<RuleFunction, 7> RuleFunctions{
    KestoroTipoNustatymas, MireloTipoNustatymas,  SulvaroTipoNustatymas, TovilioTipoNustatymas,
    HasmiroTipoNustatymas, PerdamoTipoNustatymas, GaldenoTipoNustatymas};
constexpr std::array<const char*, 7> RuleNames{"Kestoro", "Mirelo",  "Sulvaro", "Tovilio",
                                               "Hasmiro", "Perdamo", "Galdeno"};

struct ScoreCase {
    std::array<double, 8> grades; // tKD, tKP, tND, tNP, tVS, tAPz, tAI, tSD
    int function;                 // index in table order
    double score;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScoreCase; a failure then shows the function and grades instead of raw bytes.
void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << RuleNames[c.function] << " with grades";
    for (double g : c.grades)
        *os << ' ' << g;
}

class RuleScores : public testing::TestWithParam<ScoreCase> {};

TEST_P(RuleScores, ScoreFromThePointTables) {
    const auto& c = GetParam();
    const auto& g = c.grades;
    // Exact comparison works because the scores are whole points over eight, and eighths have
    // exact binary forms.
    EXPECT_EQ(RuleFunctions[c.function](g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]), c.score);
}

std::vector<ScoreCase> allFunctions(std::array<double, 8> grades, std::array<double, 7> scores) {
    std::vector<ScoreCase> cases;
    for (int f = 0; f < 7; ++f)
        cases.push_back({grades, f, scores[f]});
    return cases;
}

std::vector<ScoreCase> scoreCases() {
    std::vector<ScoreCase> cases;
    const auto add = [&](const std::vector<ScoreCase>& more) {
        cases.insert(cases.end(), more.begin(), more.end());
    };
    add(allFunctions({0, 0, 0, 0, 0, 0, 0, 0}, {6.25, 6.25, 6.25, 6.25, 6.25, 6.25, 6.25}));
    add(allFunctions({1, 1, 1, 1, 1, 1, 1, 1}, {50.25, 50.125, 55, 37.875, 50.125, 56.5, 62.75}));
    add(allFunctions({2, 2, 2, 2, 2, 2, 2, 2}, {56.25, 56.25, 50, 37.5, 87.5, 56.375, 37.5}));
    // Kestoro and Hasmiro tie here at 50.125, or 401 points over eight.
    add(allFunctions({1, 1, 1, 0, 1, 2, 1, 1}, {50.125, 37.625, 55, 37.75, 50.125, 44, 62.625}));
    // Single cases, each naming its function by index. With all grades 1 Galdeno scores 62.75;
    // changing the first to 1.5 or 4 loses its one point and gives 62.625. The sums written out
    // show the points after the special rules, and dividing by 8.0 keeps the fraction: Kestoro's
    // 102 points make 12.75, where integer division would give 12.
    add({{{3, 1, 1, 1, 1, 2, 2, 1}, 2, 108.75}, // above 100: pp1 added
         {{2, 1, 1, 1, 2, 1, 1, 1}, 1, 71.375}, // pp2 subtracted
         {{2, 1, 1, 1, 1, 1, 1, 1}, 1, 58.875}, // pp1 subtracted
         {{3, 1, 1, 1, 2, 1, 1, 3}, 1, 106.25},
         {{0, 0, 3, 0, 0, 0, 0, 0}, 0, 5},
         {{1, 3, 3, 2, 0, 0, 1, 0}, 2, -3.75},    // negative
         {{1.5, 1, 1, 1, 1, 1, 1, 1}, 6, 62.625}, // a grade outside 0..3 scores nothing
         {{4, 1, 1, 1, 1, 1, 1, 1}, 6, 62.625},
         {{2, 1, 1, 1, 1, 1, 1, 2}, 1, 71.25},
         // Special rules that override earlier ones.
         {{3, 0, 0, 0, 2, 3, 0, 1}, 0, (1 + 50 + 1 + 50 + 0) / 8.0},       // Kestoro rules 1-3
         {{3, 3, 3, 0, 0, 3, 0, 0}, 1, (20 + 50 - 10 + 50 + 50) / 8.0},    // Mirelo rules 1, 4, 8
         {{2, 0, 3, 0, 2, 3, 0, 0}, 3, (50 + 120 + 50 + 100 + 100) / 8.0}, // Tovilio rule 1
         {{3, 0, 0, 3, 2, 3, 0, 0}, 3, (100 + 0 + 0 + 0 + 20) / 8.0},      // Tovilio rule 2
         {{0, 0, 0, 0, 2, 0, 0, 0}, 4, (50 + 100) / 8.0},                  // Hasmiro rule 2
         {{0, 0, 0, 2, 2, 0, 0, 0}, 4, (100 + 100) / 8.0},                 // Hasmiro rule 1
         {{0, 0, 0, 2, 2, 0, 0, 1}, 5, (1 + 0 + 1) / 8.0},                 // Perdamo rules 1, 2
         {{3, 0, 0, 3, 2, 0, 0, 1}, 6, (100 + 50 + 100 - 50) / 8.0}});     // Galdeno rules 1, 3
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, RuleScores, testing::ValuesIn(scoreCases()));

TEST(RuleScores, WorkedExample) {
    EXPECT_EQ(KestoroTipoNustatymas(1, 1, 1, 0, 1, 2, 1, 1), 50.125);
}

} // namespace
} // namespace kalvora
