#pragma once

#include "AutoPlace.h"
#include "landmarks/Landmarks.h"
#include "measure/Front.h"
#include "measure/Side.h"
#include "session/Recovery.h"
#include "session/Session.h"

#include <QMainWindow>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QPainter;
class QRectF;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;

namespace kalvora {

namespace layout {
struct LabelPlace;
}

class ClickableImage;
class LandmarkRectangle;
class LargeView;
class PhotoFrame;
class ResultGrid;
class SelectionPoint;
class TApie;
class TrackBar;
struct MarkerMove;

/** How a photo comes to be opened. */
struct PhotoRequest {
    bool fromSession = false; ///< restoring a session: no change of the user's
    bool mirrored = false;    ///< shown mirrored once loaded
    QByteArray savedSha256;   ///< the hash a session kept, to tell whether the photo changed
};

/** The main window: two tabs with the user's photos and the landmark markers, the measurement
 *  labels, the result grid, the scrolling banner and the button that starts a determination. */
class TTipuNustatymas : public QMainWindow {
    Q_OBJECT
public:
    /** The dialogs the window asks through; tests answer them. */
    struct Dialogs {
        std::function<bool(QWidget* parent, const QString& question)> confirm;
        std::function<QString(QWidget* parent, const QString& nameFilter)> chooseImage;
        std::function<void(QWidget* parent, const QString& message)> warn;
        /** A question with named answers: the index of the one chosen, -1 when closed. */
        std::function<int(QWidget* parent, const QString& question, const QStringList& answers)>
            ask;
        /** A file to open or to save to, or an empty text. */
        std::function<QString(QWidget* parent, const QString& caption, const QString& filter,
                              bool save, const QString& suggestion)>
            chooseFile;
        /** Edits the subject's id, name and notes; false when cancelled. */
        std::function<bool(QWidget* parent, Subject& subject)> editSubject;
        /** Prints a page drawn by `draw` after the user picked a printer; false when cancelled. */
        std::function<bool(QWidget* parent,
                           const std::function<void(QPainter&, const QRectF&)>& draw)>
            print;
    };
    static Dialogs standardDialogs();

    explicit TTipuNustatymas(QWidget* parent = nullptr);
    ~TTipuNustatymas() override;

    void setDialogs(Dialogs dialogs);
    void setAboutWindow(TApie* about);

    /** The open-file filter, as the program has always written it. */
    static QString imageFilter();
    /** The same filter in the form Qt's file dialogs take. */
    static QString qtNameFilter(const QString& filter);
    /** The open dialog's filters, ";;" between them: the program's own first. */
    static QString openDialogFilters();

    /** The landmark globals, as copied from the markers at their rectangle's latest paint. */
    const FrontLandmarks& frontLandmarks() const { return P; }
    const SideLandmarks& sideLandmarks() const { return S; }

    /** Opens a photo into a frame off the interface thread; on failure warns and leaves the
     *  frame as it was. A later choice for the same frame wins over an earlier one still
     *  loading. Emits photoLoadFinished. */
    void openPhoto(PhotoFrame* frame, const QString& fileName, PhotoRequest request = {});
    /** Opens what the command line names: a session, or the front photo and the side one. */
    void openPhotos(const QStringList& fileNames);

    // Sessions: what the user made, kept in a file.
    /** Everything on screen as a session. */
    Session currentSession() const;
    /** Shows a session: photos, turns, mirroring, every marker, the subject; a fresh history. */
    void applySession(const Session& session, const QString& fileName);
    bool openSessionFile(const QString& fileName);
    bool saveSessionTo(const QString& fileName);
    void newSession();
    void openSession();
    bool save();
    bool saveAs();
    /** Asks whether to save unsaved changes; false when the user cancelled. */
    bool maybeSave();
    QString sessionFileName() const { return sessionFile; }
    bool isSessionModified() const { return modified; }
    const Subject& subject() const { return sessionSubject; }
    void setSubject(const Subject& subject);
    void editSubject();
    void exportMeasurements();
    void exportLandmarks();
    void exportTps();
    void exportPdf();
    void printReport();
    /** Writes an export unless it would overwrite the session or its photos; says why not. */
    bool exportFiles(const QStringList& files,
                     const std::function<std::optional<SessionError>()>& write);
    /** The recovery file this window's autosave writes, in the user's data folder. */
    QString recoveryFileName() const { return recovery.fileName(); }
    /** At start: offers to restore what windows that ended without closing left, each naming
     *  its time and subject; never the work of a window still running. */
    void offerRecovery();
    void autosave();
    static QStringList recentFiles();
    bool isLoadingPhotos() const { return pendingLoads > 0; }

    /** Moves the markers of a tab the user has not moved yet by the similarity that takes the
     *  sample positions of the moved ones (at least two) to where they stand now. */
    void placeRemainingMarkers(LandmarkRectangle* rectangle);
    /** Places the tab's markers that the user has not placed on its photo by themselves, off
     *  the interface thread, as estimated markers in one undo step; pressed again while it
     *  runs, cancels. */
    void placeAutomatically(LandmarkRectangle* rectangle);
    bool isPlacingAutomatically(LandmarkRectangle* rectangle) const;
    /** "Поставлено 12 из 28, оценено 14" for the current tab. */
    QString movedCountText() const;

    /** Whether the shown result no longer matches the markers and photos. */
    bool isResultStale() const { return resultState == ResultState::Stale; }

    /** Shows the current tab's landmark rectangle filling the window, or puts it back. */
    void toggleLargeView();
    bool isLargeViewShown() const;
    void showHelp();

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
    void createFrontTab();
    void createSideTab();
    void createLabels(QWidget* tab, const auto& captions, const auto& values);
    void createActions();
    void createLanguageMenu();
    /** A fixed label of a tab, its text in the current language. */
    void addCaption(QWidget* tab, const layout::LabelPlace& place);
    /** Sets every fixed text of the window in the current language. */
    void retranslateUi();
    void retranslatePlacementOffer();
    /** Shows the latest measurements and ranking again, in the current language. */
    void showResults();
    QString helpText() const;
    QString largeViewTitle() const;
    void connectSignals();
    void layoutAnchoredControls();
    QSize initialSize() const;
    void writeLabels(const LabelTexts& labels);
    void rotatePhoto(TrackBar* bar, QLabel* valueLabel, PhotoFrame* photo,
                     LandmarkRectangle* rectangle);
    std::vector<MarkerMove> markersFollowingPhoto(LandmarkRectangle* rectangle,
                                                  const PhotoFrame* photo,
                                                  const QTransform& change) const;
    void noteChange();
    void setModified(bool on);
    void updateTitle();
    void resetResults();
    void showSessionResult();
    void addRecentFile(const QString& fileName);
    void rebuildRecentMenu();
    void createSessionActions();
    void openDropped(PhotoFrame* frame, const QString& fileName);
    /** Where a landmark lies on its photo, in the photo's own pixels; none when off it. */
    std::optional<QPointF> photoPixels(const PhotoFrame* frame, TPointF units) const;
    void restorePhoto(PhotoFrame* frame, const std::optional<PhotoRecord>& photo, bool mirrored,
                      const QString& viewName);
    /** Asks where a session's photo is now and opens the one chosen. */
    void locatePhoto(PhotoFrame* frame, const QString& lost, bool mirrored,
                     const QString& viewName);
    /** Hashes a frame's photo in the background for the session; when `saved` is given and
     *  differs, asks what to do about a photo that changed since the session was saved. */
    void checkPhotoHash(PhotoFrame* frame, const QString& fileName, const QByteArray& saved);
    void finishRun();
    void showResultLook();
    void updateZoomText();
    QString decimalSeparator() const;
    void resetMarkers(LandmarkRectangle* rectangle, const auto& order);
    LandmarkRectangle* currentRectangle() const;
    void updateMovedCount();
    void showMarkerHint(SelectionPoint* marker);

    Dialogs dialogs;
    TApie* Apie = nullptr;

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
    QHash<QString, QLabel*> valueLabels;
    // Added to the designer's controls: "Расставить остальные" on each tab, the moved-points
    // count in the status bar, and undo / redo.
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QLabel* movedCount = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    // Precise placement: a large view, zoom, point names, help; and the result's state.
    QPushButton* Button10 = nullptr; // «Крупно», front
    QPushButton* Button11 = nullptr; // «Крупно», side
    QPushButton* Button12 = nullptr; // «По лицу», front
    QPushButton* Button13 = nullptr; // «По лицу», side
    // Automatic placement: the buttons, the offer shown when a photo opens, the busy bar, and
    // the cancel flag of a run under way, per rectangle.
    QPushButton* Button14 = nullptr; // «Расставить автоматически», front
    QPushButton* Button15 = nullptr; // «Расставить автоматически», side
    QWidget* placementOffer = nullptr;
    QProgressBar* placementBusy = nullptr;
    QHash<LandmarkRectangle*, std::shared_ptr<std::atomic_bool>> placementRuns;
    void offerAutomaticPlacement(PhotoFrame* frame);
    void finishAutomaticPlacement(LandmarkRectangle* rectangle, const AutoPlacement& placed,
                                  const FrameGeometry& askedFor);
    void showPlacementBusy();
    LargeView* largeView = nullptr;
    QLabel* zoomText = nullptr;
    QLabel* resultNote = nullptr;
    QAction* namesAction = nullptr;
    QAction* helpAction = nullptr;
    QWidget* helpWindow = nullptr;

    enum class ResultState { None, Running, Current, Stale };
    ResultState resultState = ResultState::None;
    bool changedDuringRun = false;
    bool replayingHistory = false; // an undo or redo sets the rotation bars

    // The session: its file, its subject, whether it changed since it was saved, the last
    // result, and the timer that writes the recovery file.
    QString sessionFile;
    Subject sessionSubject;
    bool modified = false;
    bool loadingSession = false;
    QJsonObject lastResult;
    QTimer* autosaveTimer = nullptr;
    RecoveryFile recovery;
    QMenu* recentMenu = nullptr;
    QHash<PhotoFrame*, QByteArray> photoHashes;

    // Photo decodes run here, never on Qt's global pool, which painting uses.
    QThreadPool workPool;
    // Photo hashes, one at a time: reading gigabytes must not hold up the decodes.
    QThreadPool hashPool;
    QHash<PhotoFrame*, std::shared_ptr<std::atomic_bool>> hashRuns;

    // Photo loading: the latest request per frame, and how many are under way.
    QHash<PhotoFrame*, quint64> latestLoad;
    quint64 loadCounter = 0;
    int pendingLoads = 0;

    // Landmark globals: (0, 0) until their rectangle first paints.
    FrontLandmarks P{};
    SideLandmarks S{};
    // Grades of the latest front and side measurements.
    std::optional<FrontGrades> frontGrades;
    // The latest measurements, to show them again in another language.
    std::optional<FrontResult> frontResult;
    std::optional<SideResult> sideResult;
    // The captions and their Russian texts, to set them in another language.
    std::vector<std::pair<QLabel*, const char*>> captionTexts;
    std::optional<SideGrades> sideGrades;
};

} // namespace kalvora
