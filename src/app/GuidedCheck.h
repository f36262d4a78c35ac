#pragma once

#include "document/Document.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QStatusBar;
class QTabWidget;

namespace kalvora {

class CertaintyView;
class LandmarkRectangle;

/** «Проверить важные точки»: takes the user to the landmarks whose uncertainty decides the
 *  result, most decisive first: selects the first one not yet placed, shows its tab zoomed so
 *  that a unit is at least 8 screen pixels, and waits for it to be dragged or confirmed. After
 *  every step the certainty is worked out again from the landmarks as they stand, and it goes
 *  on until the winner and every grade are sure (SureFrom) or no decisive landmark is left to
 *  check; then the determination runs. Esc leaves it. */
class GuidedCheck : public QObject {
    Q_OBJECT
public:
    static constexpr double CheckScale = 8; // screen pixels a unit, at least

    GuidedCheck(Document* document, CertaintyView* certainty, QStatusBar* statusBar,
                std::function<void()> determine);

    bool isActive() const { return active; }
    void start();
    void stop();
    /** The landmark it waits for; none between steps. */
    std::optional<std::pair<FaceView, int>> current() const { return waitingFor; }

signals:
    void activeChanged(bool active);
    /** Asks the window to show a marker: its tab in front, the marker selected and in view, at
     *  least `minimumScale` screen pixels a unit (0: as it is). */
    void markerWanted(kalvora::FaceView view, int index, double minimumScale);

private:
    void stepTaken();
    void next();
    void finish();

    Document* document;
    CertaintyView* certainty;
    QStatusBar* statusBar;
    std::function<void()> determine;
    bool active = false;
    bool waiting = false; // for an assessment
    std::optional<std::pair<FaceView, int>> waitingFor;
};

} // namespace kalvora
