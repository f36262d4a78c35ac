#pragma once

#include "CertaintyModel.h"
#include "Document.h"

#include <QObject>

#include <optional>
#include <utility>

namespace kalvora {

/** «Проверить важные точки», as a model: takes the user to the landmarks whose uncertainty
 *  decides the result, most decisive first — asks for the first one not yet placed to be shown
 *  (at least CheckScale screen pixels a unit) and waits for it to be dragged or confirmed. After
 *  every step the certainty is worked out again from the landmarks as they stand, and it goes on
 *  until the winner and every grade are sure (SureFrom) or no decisive landmark is left to
 *  check; then it asks for the determination. Views show what it says. */
class GuidedCheck : public QObject {
    Q_OBJECT
public:
    static constexpr double CheckScale = 8; // screen pixels a unit, at least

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
    /** It works out which points decide the result. */
    void searching();
    /** `left` points wait to be checked; the first is shown. */
    void waitingForPoints(int left);
    /** The user left it. */
    void stopped();
    /** Every point that matters is checked: the determination runs now. */
    void finished();

private:
    void stepTaken();
    void next();
    void finish();

    Document* document;
    CertaintyModel* certainty;
    bool active = false;
    bool waiting = false; // for an assessment
    std::optional<std::pair<FaceView, int>> waitingFor;
};

} // namespace kalvora
