#pragma once

#include "AutoPlace.h"
#include "Dialogs.h"
#include "document/Document.h"

#include <QHash>
#include <QObject>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QPushButton;
class QStatusBar;
class QTabWidget;
class QThreadPool;
class QWidget;

namespace kalvora {

class FaceTab;
class LandmarkRectangle;
class PhotoFrame;
class WindowStatus;

/** Automatic placement in the window: a run off the interface thread for a view (pressed
 *  again, it is cancelled), the offer over a photo just opened, the busy bar, and the outcome:
 *  the points as one step of the document, or what went wrong, told in the window's words. */
class PlacementControl : public QObject {
    Q_OBJECT
public:
    PlacementControl(QWidget* window, Document* document, const Dialogs* dialogs, QThreadPool* pool,
                     QStatusBar* statusBar, WindowStatus* status, QTabWidget* tabs,
                     const std::array<FaceTab*, 2>& views);

    /** Places the view's landmarks the user has not placed, or cancels the run under way. */
    void place(FaceView view);
    bool isPlacing(FaceView view) const { return runs.contains(view); }
    /** Offers placement over a photo the user just opened: at once on the tab in front, on the
     *  other when the user turns to it (two photos opened together both get theirs). */
    void offer(PhotoFrame* frame);
    /** A new photo shows in the view: a run for the one before is void. */
    void cancel(FaceView view);
    /** How a profile that looks the other way is mirrored first. */
    void setMirror(std::function<void()> mirrorSide) { mirror = std::move(mirrorSide); }
    void retranslate();

signals:
    /** A run on a view ended; `outcome` is an AutoPlacement::Outcome. */
    void finished(kalvora::LandmarkRectangle* rectangle, int outcome);
    /** Asks the window to show a marker: its tab in front, the marker selected and in view, at
     *  least `minimumScale` screen pixels a unit (0: as it is). */
    void markerWanted(kalvora::FaceView view, int index, double minimumScale);

private:
    void finish(FaceView view, const AutoPlacement& placed, const FrameGeometry& askedFor);
    static QString placedMessage(const AutoPlacement& placed, const std::vector<int>& moved);
    void showBusy();
    bool wantsOffer(FaceView view) const;
    void showOffer(FaceView view);

    QWidget* window;
    Document* document;
    const Dialogs* dialogs;
    QThreadPool* pool;
    QStatusBar* statusBar;
    WindowStatus* status;
    QTabWidget* tabs;
    std::array<FaceTab*, 2> views; ///< their «Расставить автоматически» buttons show «Отменить
                                   ///< расстановку» while they run
    std::function<void()> mirror;
    QHash<FaceView, std::shared_ptr<std::atomic_bool>> runs; // their cancel flags
    QWidget* offerBox = nullptr;
    std::array<bool, 2> offered{}; ///< an offer waits on the view until answered or the work moves
};

} // namespace kalvora
