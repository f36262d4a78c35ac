/*
 * Measures and grades the landmark positions that were noted when each view was painted, and hands
 * the result to the document. A run goes begin(), the two measurements, finish(); an opened
 * session goes remeasure(), then showRemeasured(). Both ends write the result as JSON and ask for
 * a new certainty.
 */
#include "Determination.h"

#include "genotype/Evaluation.h"
#include "session/Result.h"

namespace kalvora {

Determination::Determination(Document* doc, CertaintyModel* model, QObject* parent)
    : QObject(parent), document(doc), certainty(model) {}

void Determination::notePaint(FaceView view) {
    if (view == FaceView::Front)
        front = document->frontLandmarks();
    else
        side = document->sideLandmarks();
}

void Determination::begin() {
    document->beginRun();
}

// The reference points into the kept measurement, so it holds until clear() empties it, and a
// later measurement changes what it shows.
const FrontResult& Determination::measureFront() {
    frontMeasured = kalvora::measureFront(front);
    return *frontMeasured;
}

const SideResult& Determination::measureSide() {
    sideMeasured = kalvora::measureSide(side);
    return *sideMeasured;
}

void Determination::finish() {
    document->finishRun(resultToJson(evaluate(front, side, "."), ".", document->scales()));
    if (certainty)
        certainty->assess();
}

// Notes both views from the document itself, as no paint may have happened yet.
void Determination::remeasure() {
    notePaint(FaceView::Front);
    notePaint(FaceView::Side);
    measureFront();
    measureSide();
}

void Determination::showRemeasured() {
    document->showResult(resultToJson(evaluate(front, side, "."), ".", document->scales()));
    // A result on screen is told with how sure it is, as after a run.
    if (certainty)
        certainty->assess();
}

void Determination::clear() {
    frontMeasured.reset();
    sideMeasured.reset();
    document->showResult({});
}

std::optional<FeatureGrades> Determination::grades() const {
    // Grades need both views, so one measurement alone gives none, and ranking() then gives none
    // either.
    if (!frontMeasured || !sideMeasured)
        return std::nullopt;
    return combineGrades(frontMeasured->grades, sideMeasured->grades);
}

std::optional<Ranking> Determination::ranking() const {
    const std::optional<FeatureGrades> g = grades();
    return g ? std::optional<Ranking>(rankGenotypes(*g)) : std::nullopt;
}

} // namespace kalvora
