#include "Evaluation.h"

namespace kalvora {

std::optional<FeatureGrades> combineGrades(const FrontGrades& front, const SideGrades& side) {
    if (!front.tVS || !front.tAPz || !side.tKD || !side.tKP || !side.tND || !side.tSD)
        return std::nullopt;
    return FeatureGrades{*side.tKD,  *side.tKP,   *side.tND, front.tNP,
                         *front.tVS, *front.tAPz, front.tAI, *side.tSD};
}

Evaluation evaluateMeasurements(const FrontLandmarks& front, const SideLandmarks& side) {
    Evaluation e;
    e.front = measureFront(front);
    e.side = measureSide(side);
    e.grades = combineGrades(e.front.grades, e.side.grades);
    if (e.front.headLengthIsZero())
        e.error = "front head length is zero: P3 and P4 are at the same height";
    else if (e.side.headLengthIsZero())
        e.error = "side head length is zero: S1 and S15 are at the same height";
    if (e.grades)
        e.ranking = rankGenotypes(*e.grades);
    return e;
}

Evaluation evaluate(const FrontLandmarks& front, const SideLandmarks& side,
                    std::string_view decimalSeparator) {
    Evaluation e = evaluateMeasurements(front, side);
    e.labels = frontLabelTexts(e.front, decimalSeparator);
    auto sideLabels = sideLabelTexts(e.side, decimalSeparator);
    e.labels.insert(e.labels.end(), sideLabels.begin(), sideLabels.end());
    e.banner = e.ranking ? winnerBanner(*e.ranking) : zeroHeadLengthBanner();
    return e;
}

} // namespace kalvora
