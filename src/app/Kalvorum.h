#pragma once

#include "Dialogs.h"
#include "MeasurementLabels.h"
#include "PhotoOpener.h"
#include "document/Determination.h"
#include "document/Document.h"
#include "measure/Front.h"
#include "measure/Side.h"

#include <QMainWindow>
#include <QThreadPool>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace kalvora {

class Autosave;
class CertaintyView;
class ScaleControl;
class ClickableImage;
class HelpWindow;
class LandmarkRectangle;
class LargeView;
class PhotoFrame;
class PlacementControl;
class ResultGrid;
class SelectionPoint;
class SessionFiles;
class TApie;
class TrackBar;
class UndoActions;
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

    void setDialogs(Dialogs dialogs);
    void setAboutWindow(TApie* about);

    /** The work the window shows. */
    Document* document() const { return doc; }
    SessionFiles* sessionFiles() const { return files; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createWidgets();
    QWidget* createTab(FaceView view);
    void createActions();
    void createLanguageMenu();
    void connectSignals();
    void connectDocument();
    /** Sets every fixed text of the window in the current language. */
    void retranslateUi();
    /** Shows the latest measurements and ranking again, in the current language. */
    void showResults();
    QString largeViewTitle() const;
    void layoutAnchoredControls();
    QSize initialSize() const;
    void rotatePhoto(TrackBar* bar, QLabel* valueLabel, FaceView view);
    /** The frames, slider and angle label of a view as the document has its photo. */
    void showPhoto(FaceView view);
    /** The window after the document took a session: its views fresh, its photos opening. */
    void showLoadedDocument();
    void showResultState();
    void showFront(const FrontResult& result);
    void showSide(const SideResult& result);
    void resetResults();
    void updateTitle();
    void updateCounts();
    void updateZoomText();
    void openDropped(PhotoFrame* frame, const QString& fileName);
    void placeRemainingMarkers(FaceView view);
    LandmarkRectangle* rectangle(FaceView view) const {
        return view == FaceView::Front ? Rectangle1 : Rectangle2;
    }
    LandmarkRectangle* currentRectangle() const;
    FaceView currentView() const;
    void showMarkerHint(SelectionPoint* marker);

    Dialogs dialogs;
    TApie* Apie = nullptr;
    Document* doc;
    CertaintyModel* certaintyModel; ///< on workPool, which outlives its work (see the destructor)
    Determination* run;
    Autosave* keeper;
    SessionFiles* files = nullptr;
    PhotoOpener* photos = nullptr;
    PlacementControl* placement = nullptr;
    WindowStatus* status = nullptr;
    CertaintyView* certainty = nullptr;
    ScaleControl* scales = nullptr;
    UndoActions* undoing = nullptr;
    MeasurementLabels labels;
    HelpWindow* help = nullptr;

    QWidget* clientArea = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label5 = nullptr;
    ResultGrid* StringGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    ClickableImage* Image5 = nullptr;
    QTabWidget* TabControl1 = nullptr;
    QWidget* TabItem1 = nullptr;
    QWidget* TabItem2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MenuItem1 = nullptr;

    QLabel* Label127 = nullptr;
    QLabel* Label124 = nullptr;
    TrackBar* TrackBar1 = nullptr;
    TrackBar* TrackBar2 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    LandmarkRectangle* Rectangle1 = nullptr;
    LandmarkRectangle* Rectangle2 = nullptr;
    PhotoFrame* Image1 = nullptr;
    PhotoFrame* Image2 = nullptr;
    PhotoFrame* Image3 = nullptr;
    PhotoFrame* Image4 = nullptr;
    // Added to the designer's controls: «Расставить остальные» (8, 9), «Крупно» (10, 11),
    // «По лицу» (12, 13) and «Расставить автоматически» (14, 15), front and side.
    std::array<QPushButton*, 16> buttons{};
    LargeView* largeView = nullptr;
    QAction* namesAction = nullptr;

    // Photo decodes run here, never on Qt's global pool, which painting uses.
    QThreadPool workPool;
};

} // namespace kalvora
