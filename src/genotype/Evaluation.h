#pragma once

#include "Ranking.h"
#include "measure/Front.h"
#include "measure/Side.h"

#include <array>
#include <optional>
#include <string>

namespace kalvora {

/** The eight grades, when both photos gave all of theirs. */
std::optional<FeatureGrades> combineGrades(const FrontGrades& front, const SideGrades& side);

/** Everything one determination gives, from the 45 landmarks to the banner. */
struct Evaluation {
    FrontResult front;
    SideResult side;
    LabelTexts labels; ///< every value label of both tabs, front first
    std::optional<FeatureGrades> grades;
    std::optional<Ranking> ranking; ///< none when a head length is zero
    std::string banner;
    std::string error; ///< why there is no ranking, in English; empty when there is one
};

Evaluation evaluate(const FrontLandmarks& front, const SideLandmarks& side,
                    std::string_view decimalSeparator);

/** The same without the label texts and the banner: what a table of many faces needs. */
Evaluation evaluateMeasurements(const FrontLandmarks& front, const SideLandmarks& side);

/** A grade's category as a number: a size 0 small, 1 medium, 2 large; a lean 0 left, 1 right,
 *  2 centred; -1 where a zero head length leaves it unmade. */
using CategoryCode = int;

/** The category codes of a determination's eight grades, GradeTable order. */
std::array<CategoryCode, 8> gradeCategories(const FrontCategories& front,
                                            const SideCategories& side);

/** One face graded in numbers alone: no measurement kept, no text, nothing allocated. The
 *  categories, scores and winner are those evaluate() gives, bit for bit. */
struct NumericEvaluation {
    std::array<CategoryCode, 8> categories{}; ///< GradeTable order
    int winner = -1;                          ///< its index in GenotypeTable; -1 without a ranking
    std::array<double, 7> scores{};           ///< GenotypeTable order; 0 without a ranking
};

NumericEvaluation evaluateNumbers(const FrontCategories& front, const SideCategories& side);
NumericEvaluation evaluateNumbers(const FrontLandmarks& front, const SideLandmarks& side);

} // namespace kalvora
