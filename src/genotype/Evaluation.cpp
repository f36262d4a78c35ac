/*
 * Turns the measurements or categories of two photos into grades, and the grades into scores and a
 * winner, along two parallel paths. The full path measures both views, joins their grades and
 * ranks the genotypes, and evaluate() then adds labels and a banner on top. The numeric path
 * starts from categories and scores the table directly. Both meet in combineGrades and
 * genotypeScore, so their tie rules have to stay alike for the winners to agree.
 */
#include "Evaluation.h"

#include "Rules.h"

namespace kalvora {

std::optional<FeatureGrades> combineGrades(const FrontGrades& front, const SideGrades& side) {
    if (!front.tVS || !front.tAPz || !side.tKD || !side.tKP || !side.tND || !side.tSD)
        return std::nullopt;
    // Filled by position, so this order must match the fields of FeatureGrades; tNP and tAI are
    // plain values and need no test above.
    return FeatureGrades{*side.tKD,  *side.tKP,   *side.tND, front.tNP,
                         *front.tVS, *front.tAPz, front.tAI, *side.tSD};
}

Evaluation evaluateMeasurements(const FrontLandmarks& front, const SideLandmarks& side) {
    Evaluation e;
    e.front = measureFront(front);
    e.side = measureSide(side);
    e.grades = combineGrades(e.front.grades, e.side.grades);
    // When both head lengths are zero, only the front one is reported.
    if (e.front.headLengthIsZero())
        e.error = "front head length is zero: P3 and P4 are at the same height";
    else if (e.side.headLengthIsZero())
        e.error = "side head length is zero: S1 and S15 are at the same height";
    if (e.grades)
        e.ranking = rankGenotypes(*e.grades);
    return e;
}

namespace {
CategoryCode sizeCode(const std::optional<SizeCategory>& size) {
    return size ? int(*size) : -1;
}
} // namespace

std::array<CategoryCode, 8> gradeCategories(const FrontCategories& front,
                                            const SideCategories& side) {
    // GradeTable order: tKD, tKP, tND, tNP, tVS, tAPz, tAI, tSD.
    return {sizeCode(side.forehead), sizeCode(side.foreheadSlope), sizeCode(side.noseBone),
            int(front.nasalBone),    sizeCode(front.cheeks),       sizeCode(front.lowerJaw),
            int(front.jawAsymmetry), sizeCode(side.chin)};
}

NumericEvaluation evaluateNumbers(const FrontCategories& front, const SideCategories& side) {
    NumericEvaluation e;
    e.categories = gradeCategories(front, side);
    const std::optional<FeatureGrades> grades = combineGrades(front.grades, side.grades);
    if (!grades)
        return e;
    // The ranking's winner: the highest score, the earliest in table order among equal ones.
    for (std::size_t i = 0; i < GenotypeTable.size(); ++i) {
        // The first genotype is taken whatever its score, even a negative one; after that only a
        // strictly higher score replaces it, so 50, 60, 60 gives winner 1.
        e.scores[i] = genotypeScore(GenotypeTable[i], *grades);
        if (e.winner < 0 || e.scores[i] > e.scores[std::size_t(e.winner)])
            e.winner = int(i);
    }
    return e;
}

NumericEvaluation evaluateNumbers(const FrontLandmarks& front, const SideLandmarks& side) {
    return evaluateNumbers(frontCategories(front), sideCategories(side));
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
