#pragma once

#include "CertaintyModel.h"
#include "Document.h"

#include <QObject>

#include <optional>
#include <utility>

namespace kalvora {

/** «Проверить важные точки», as a model: takes the user first to the program's points that
 *  stray far from where the others put them (a point on the wall, in the cheek), then to the
 *  landmarks whose uncertainty decides the result, most decisive first — the program's points and,
 * as well, points placed before at a coarser zoom than CheckScale — asks for the first to be shown
 * (at least CheckScale screen pixels a unit) and waits for it to be dragged or confirmed. After
 * every step the certainty is worked out again from the landmarks as they stand. It ends sure when
 *  the winner and every grade are (SureFrom); it ends unsure as soon as it is worked out that no
 *  check can get there (every landmark at FinestSigma would still leave it unsure), or when no
 *  decisive landmark is left to check. Either way it asks for the determination. Views show
 *  what it says. */
class GuidedCheck : public QObject {
    Q_OBJECT
public:
    static constexpr double CheckScale = 8; // screen pixels a unit, at least
    /** How near the asked point another waiting one must be, units, to be shown and confirmed
     *  with it: well inside the view at CheckScale. */
    static constexpr double TogetherWithin = 20;

    GuidedCheck(Document* document, CertaintyModel* certainty, QObject* parent);

    bool isActive() const { return active; }
    void start();
    void stop();
    /** The landmark it waits for; none between steps. */
    std::optional<std::pair<FaceView, int>> current() const { return waitingFor; }

signals:
    void activeChanged(bool active);
    /** Asks for a marker to be shown and selected, at `minimumScale` pixels a unit or more. */
    void markerWanted(kalvora::FaceView view, int index, double minimumScale);
    /** The point just asked for stands far from where the other points put it: `expected` is
     *  where the sample face, fitted to them, has it. */
    void strayShown(kalvora::FaceView view, int index, kalvora::TPointF expected);
    /** It works out which points decide the result. */
    void searching();
    /** `left` points wait to be checked; the first is shown, and `together` more of them near
     *  it, which Enter confirms with it. `added` of them came in with the last step: the result
     *  now depends on them too. */
    void waitingForPoints(int left, int added, int together);
    /** The user left it. */
    void stopped();
    /** Every point that matters is checked (`sure`), or checking cannot make the result sure
     *  (not `sure`): the determination runs now. */
    void finished(bool sure);

private:
    void stepTaken();
    void next();
    void finish(bool sure);
    /** Confirms the points shown with the asked one when it was confirmed where it stood. */
    void confirmTogether();
    void showTogether(std::vector<int> indices);

    Document* document;
    CertaintyModel* certainty;
    bool active = false;
    bool waiting = false; // for an assessment
    std::optional<std::pair<FaceView, int>> waitingFor;
    TPointF waitingAt;         ///< where the asked point stood when it was shown
    std::vector<int> together; ///< waiting points near it, of its view
    int pointsLeft = -1;       // at the step before
};

} // namespace kalvora
