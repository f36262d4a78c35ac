#pragma once

#include "CertaintyModel.h"
#include "Document.h"
#include "genotype/Grades.h"
#include "genotype/Ranking.h"
#include "measure/Front.h"
#include "measure/Side.h"

#include <QObject>

#include <optional>

namespace kalvora {

/** A determination of the document's landmarks, step by step as the window runs it: the
 *  positions each view's rectangle showed at its latest paint (which the run measures, never the
 *  document's positions of the moment), the front and side measurements of the latest steps,
 *  their grades and ranking, and the result the document keeps. The window only shows what this
 *  holds. */
class Determination : public QObject {
    Q_OBJECT
public:
    /** `certainty`, when given, is worked out again in the background after every run. */
    explicit Determination(Document* document, CertaintyModel* certainty = nullptr,
                           QObject* parent = nullptr);

    /** A view's rectangle painted: the positions it showed are what the next step measures. */
    void notePaint(FaceView view);
    const FrontLandmarks& paintedFront() const { return front; }
    const SideLandmarks& paintedSide() const { return side; }

    /** A run begins: the document's result is running until finish(). */
    void begin();
    /** Measures the front as it was last painted. */
    const FrontResult& measureFront();
    /** Measures the side as it was last painted. */
    const SideResult& measureSide();
    /** The run ends: the document keeps the result of what the steps measured, with the
     *  millimetres of the document's scales, and its certainty is worked out anew (the window
     *  never waits for it). */
    void finish();
    /** A session with a result was opened: both views are measured as they stand (the stored
     *  result is for readers that do not measure) … */
    void remeasure();
    /** … and the document shows that result as current. */
    void showRemeasured();
    /** Nothing measured: no result. */
    void clear();

    const std::optional<FrontResult>& frontResult() const { return frontMeasured; }
    const std::optional<SideResult>& sideResult() const { return sideMeasured; }
    /** The eight grades, once both views are measured and have all of theirs. */
    std::optional<FeatureGrades> grades() const;
    /** The genotypes best first, when there are grades. */
    std::optional<Ranking> ranking() const;

private:
    Document* document;
    CertaintyModel* certainty;
    FrontLandmarks front{}; ///< (0, 0) until the front rectangle first paints
    SideLandmarks side{};
    std::optional<FrontResult> frontMeasured;
    std::optional<SideResult> sideMeasured;
};

} // namespace kalvora
