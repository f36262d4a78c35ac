#pragma once

#include "Dialogs.h"
#include "FaceTab.h"
#include "PhotoOpener.h"
#include "ResultPanel.h"
#include "document/Determination.h"
#include "document/Document.h"

#include <QMainWindow>
#include <QThreadPool>

#include <array>

class QStatusBar;
class QTimer;

namespace kalvora {

class Autosave;
class CertaintyView;
class ClientArea;
class LargeView;
class PlacementControl;
class ScaleControl;
class SelectionPoint;
class SessionFiles;
class StudyControl;
class TApie;
class UndoActions;
class WindowMenu;
class WindowStatus;

/** The main window: two tabs with the user's photos and the landmark markers, the measurement
 *  labels, the result grid, the scrolling banner and the button that starts a determination.
 *  It shows the document and passes the user's edits to it; it keeps none of the work. */
class TTipuNustatymas : public QMainWindow {
    Q_OBJECT
public:
    using Dialogs = kalvora::Dialogs;

    explicit TTipuNustatymas(QWidget* parent = nullptr);
    ~TTipuNustatymas() override;

    void setDialogs(Dialogs newDialogs) { dialogs = std::move(newDialogs); }
    void setAboutWindow(TApie* about) { Apie = about; }

    /** The work the window shows. */
    Document* document() const { return doc; }
    SessionFiles* sessionFiles() const { return files; }
    /** The study window and the walk through a study's subjects. */
    StudyControl* studyControl() const { return studies; }
    CertaintyView* certaintyView() const { return certainty; }
    Autosave* autosave() const { return keeper; }

    /** The determination: the landmarks as their rectangles last painted them, what the run
     *  measured of them and its result. */
    Determination* determination() const { return run; }
    /** The landmark globals, as copied from the markers at their rectangle's latest paint. */
    const FrontLandmarks& frontLandmarks() const { return run->paintedFront(); }
    const SideLandmarks& sideLandmarks() const { return run->paintedSide(); }

    /** Opens a photo into a frame off the interface thread; on failure warns and leaves the
     *  frame as it was. Emits photoLoadFinished. */
    void openPhoto(PhotoFrame* frame, const QString& fileName, PhotoRequest request = {});
    /** Opens what the command line names: a session, or the front photo and the side one. */
    void openPhotos(const QStringList& fileNames);
    bool isLoadingPhotos() const { return photos->isLoading(); }
    bool isPlacingAutomatically(LandmarkRectangle* rectangle) const;

    /** Shows a marker (a landmark, or ScaleMarkerBase + k for a scale marker): its tab in front,
     *  it selected, in view at `minimumScale` screen pixels a unit or more, and the keys its. The
     *  placement, the scale, the guided check and «Расставить остальные» all go through here. */
    void showMarker(FaceView view, int index, double minimumScale);

    /** Shows the current tab's landmark rectangle filling the window, or puts it back. */
    void toggleLargeView();
    bool isLargeViewShown() const;

    // Event handlers.
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void TrackBar1Change();
    void TrackBar2Change();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Timer1Timer();
    void Timer2Timer();
    void Image5Click();
    void MenuItem1Click();
    void Rectangle1Paint();
    void Rectangle2Paint();
    void SelectionPoint2Track(SelectionPoint* sender, TPointF& position);

    // The determination run and its steps.
    void pradzia();
    void KoordinatesPriekis();
    void KoordinatesSonas();
    void NustatymasTipu();
    void AtstatymasPriekis();
    void AtstatymasSonas();

signals:
    void photoLoadFinished(kalvora::PhotoFrame* frame, bool opened);
    /** Automatic placement on a tab ended; `outcome` is an AutoPlacement::Outcome. */
    void automaticPlacementFinished(kalvora::LandmarkRectangle* rectangle, int outcome);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createWidgets();
    void createParts();
    void createActions();
    void connectSignals();
    void connectDocument();
    /** Sets every fixed text of the window in the current language. */
    void retranslateUi();
    void rotatePhoto(FaceView view);
    /** The window after the document took a session: its views fresh, its photos opening. */
    void showLoadedDocument();
    void showResultState();
    void resetResults();
    void updateTitle();
    void updateCounts();
    void updateZoomText();
    void openDropped(PhotoFrame* frame, const QString& fileName);
    FaceTab* tab(FaceView view) const { return tabs[view == FaceView::Front ? 0 : 1]; }
    LandmarkRectangle* rectangle(FaceView view) const { return tab(view)->rectangle; }
    PhotoFrame* photoFrame(FaceView view) const { return tab(view)->photo; }
    FaceView currentView() const;
    void showMarkerHint(SelectionPoint* marker);

    Dialogs dialogs;
    TApie* Apie = nullptr;
    Document* doc;
    CertaintyModel* certaintyModel; ///< on workPool, which outlives its work (see the destructor)
    Determination* run;
    Autosave* keeper;
    SessionFiles* files = nullptr;
    StudyControl* studies = nullptr;
    PhotoOpener* photos = nullptr;
    PlacementControl* placement = nullptr;
    WindowStatus* status = nullptr;
    CertaintyView* certainty = nullptr;
    ScaleControl* scales = nullptr;
    UndoActions* undoing = nullptr;
    WindowMenu* menu = nullptr;
    ResultPanel results;
    LargeView* largeView = nullptr;

    // The designer's controls: the client area's, each tab's own, the status bar and timers.
    ClientArea* area = nullptr;
    std::array<FaceTab*, 2> tabs{}; // TabItem1 (the front), TabItem2 (the side)
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    // Photo decodes run here, never on Qt's global pool, which painting uses.
    QThreadPool workPool;
};

} // namespace kalvora
