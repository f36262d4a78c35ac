#pragma once

#include "Ranking.h"
#include "measure/Front.h"
#include "measure/Side.h"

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

} // namespace kalvora
