/*
 * Joins the document, the two tab pages and the parts that work on them into the main window. User
 * actions become document steps, and the document's signals bring the new state back to the pages,
 * the status bar and the title. A determination runs in two halves: pradzia measures the front at
 * once and starts Timer2, whose timeout measures the side, ranks the types and closes the run.
 * Parts that want a marker seen go through showMarker, since the window decides which tab is in
 * front. Construction follows a fixed order, because each stage uses what the one before it made.
 */
#include "Kalvorum.h"

#include "Apie1.h"
#include "CertaintyView.h"
#include "ClickableImage.h"
#include "ClientArea.h"
#include "FaceTab.h"
#include "LandmarkRectangle.h"
#include "LargeView.h"
#include "Look.h"
#include "PhotoFrame.h"
#include "PlacementControl.h"
#include "ScaleControl.h"
#include "SelectionPoint.h"
#include "SessionFiles.h"
#include "StepNames.h"
#include "StudyControl.h"
#include "TrackBar.h"
#include "UndoActions.h"
#include "WindowMenu.h"
#include "WindowStatus.h"
#include "document/Autosave.h"
#include "document/GuidedCheck.h"

#include <QCursor>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

namespace kalvora {

namespace {
// The timer belongs to the parent and is not started; the caller does that once its slot is
// connected.
QTimer* makeTimer(QObject* parent, const char* name, int milliseconds) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(milliseconds);
    return timer;
}
} // namespace

// The certainty model, the determination and the autosave are each handed pointers made earlier in
// this list. Members are initialised in the order of their declaration, so the declarations must
// keep doc before certaintyModel and both before run.
TTipuNustatymas::TTipuNustatymas(QWidget* parent)
    : QMainWindow(parent), dialogs(standardDialogs()), doc(new Document(this)),
      certaintyModel(new CertaintyModel(doc, &workPool, this)),
      run(new Determination(doc, certaintyModel, this)), keeper(new Autosave(doc, this)) {
    // Makes the pointer types known to Qt's meta-type system by name, as properties, variants and
    // queued calls need at run time.
    qRegisterMetaType<PhotoFrame*>();
    qRegisterMetaType<LandmarkRectangle*>();
    // Reading the system's font list is the longest single step of the start: the second core
    // does it while this one builds what measures no text.
    static const QFuture<void> fontsLoaded = QtConcurrent::run([] { QFontDatabase::families(); });
    setObjectName("TipuNustatymas");
    setFont(windowFont());
    // At least two threads, even where the system reports a single core, so that one long job does
    // not hold up every other.
    workPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));

    // The order of these calls matters. The parts take pointers to the pages and the area, the
    // actions call into the parts, and the connections reach widgets, parts and menu alike. Moving
    // a call up would hand out pointers that are not set yet.
    createWidgets();
    createParts();
    createActions();
    connectSignals();
    connectDocument();
    FormCreate();
    retranslateUi();
    resize(ClientArea::initialWindowSize(this));
}

TTipuNustatymas::~TTipuNustatymas() {
    // Children emit as they are torn down (an undo stack as it is cleared); no part of the
    // window may act on that — a running check would start work on a pool already gone.
    for (QObject* sender : std::initializer_list<QObject*>{doc, doc->undoStack(FaceView::Front),
                                                           doc->undoStack(FaceView::Side)})
        sender->disconnect();
    // Only the connections to this window are cut here, while the loop above cuts all those of its
    // senders.
    for (QObject* sender : std::initializer_list<QObject*>{
             area->TabControl1, rectangle(FaceView::Front), rectangle(FaceView::Side)})
        sender->disconnect(this);
    for (FaceView view : FaceViews)
        placement->cancel(view);
    photos->cancelChecks();
    // Jobs still in the queue are dropped first, so the wait below covers only those already
    // running. Waiting here, in the destructor's body, lets them end while the window's members
    // and children still exist.
    workPool.clear();
    workPool.waitForDone();
}

void TTipuNustatymas::createWidgets() {
    // The tab pages first: they measure no text, so they are built while the font list loads.
    for (FaceView view : FaceViews)
        tabs[view == FaceView::Front ? 0 : 1] =
            new FaceTab(view, doc, results.labels(), &workPool, devicePixelRatioF());
    // The area takes the finished pages and the results' widgets, so both must exist before this
    // line.
    area = new ClientArea(this, tabs, results);
    status = new WindowStatus(this, ClientArea::StatusBarHeight);
    StatusBar1 = status->bar();
    largeView = new LargeView(this);
    // Moves the banner on five times a second.
    Timer1 = makeTimer(this, "Timer1", 200);
    Timer2 = makeTimer(this, "Timer2", 1000);
    // One timeout makes one side measurement; a new run has to start the timer again.
    Timer2->setSingleShot(true);
    // Coarse timers may fire up to 5 % early; the side step must not come before its second.
    Timer2->setTimerType(Qt::PreciseTimer);
    setAcceptDrops(true);
}

// Creates the working parts, each with the pointers it needs. The files come before the studies,
// which use them, and the status and area made by createWidgets come before the placement, the
// certainty and the scales.
void TTipuNustatymas::createParts() {
    photos = new PhotoOpener(this, doc, &dialogs, &workPool,
                             {photoFrame(FaceView::Front), photoFrame(FaceView::Side)});
    files = new SessionFiles(this, doc, keeper, &dialogs);
    // Photos from a study take the same path as those from the command line, through openPhotos.
    studies =
        new StudyControl(this, files, &dialogs, [this](const QStringList& f) { openPhotos(f); });
    placement = new PlacementControl(this, doc, &dialogs, &workPool, StatusBar1, status,
                                     area->TabControl1, tabs);
    // Mirroring asked for by the placement runs the button's own handler, so it enters the history
    // as the same named step.
    placement->setMirror([this] { Button5Click(); });
    certainty = new CertaintyView(this, doc, certaintyModel, &results.labels(), results.grid(),
                                  results.banner());
    scales = new ScaleControl(this, doc, &results.labels(), status, StatusBar1, area->TabControl1,
                              {rectangle(FaceView::Front), rectangle(FaceView::Side)});
    undoing =
        new UndoActions(this, doc->undoStack(FaceView::Front), doc->undoStack(FaceView::Side));
}

void TTipuNustatymas::createActions() {
    menu = new WindowMenu(this);
    // The rectangle is looked up when a key is pressed, not when the action is made, so one set of
    // shortcuts serves whichever tab is in front.
    const auto current = [this] { return rectangle(currentView()); };
    // Two sequences, because on many keyboards the plus sign is Shift with the equals key, and
    // Ctrl with that key alone should zoom in too.
    menu->addKeys("ZoomInAction",
                  {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                  [current] { current()->zoomSteps(2); });
    menu->addKeys("ZoomOutAction", {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                  [current] { current()->zoomSteps(-2); });
    menu->addKeys("FitAction", {QKeySequence(Qt::CTRL | Qt::Key_0)},
                  [current] { current()->fitView(); });
    menu->addKeys("FaceAction", {QKeySequence(Qt::Key_F)}, [current] { current()->zoomToFace(); });
    menu->addKeys("LargeViewAction", {QKeySequence(Qt::Key_F11)}, [this] { toggleLargeView(); });
    // The file actions first, then how sure the result is, «О программе» last.
    files->addActions(menu->menu(), menu->aboutAction());
    studies->addActions(menu->menu(), menu->aboutAction());
    certainty->addActions(menu->menu(), menu->aboutAction(), StatusBar1,
                          [this] { Button2Click(); });
    area->placeBelow(certainty->prompt());
    scales->addAction(menu->menu(), menu->aboutAction());
    // Called once all the parts have added their actions.
    menu->finish();
}

void TTipuNustatymas::connectSignals() {
    connect(area->Button1, &QPushButton::clicked, this, &TTipuNustatymas::Button1Click);
    connect(area->Button2, &QPushButton::clicked, this, &TTipuNustatymas::Button2Click);
    // The designer's numbers run against the tab order: TrackBar1 is on the side page, tabs[1],
    // and TrackBar2 on the front page, tabs[0]. The reset buttons do follow it, with Button6 in
    // front and Button7 on the side.
    connect(tabs[1]->angleSlider, &TrackBar::changed, this, &TTipuNustatymas::TrackBar1Change);
    connect(tabs[0]->angleSlider, &TrackBar::changed, this, &TTipuNustatymas::TrackBar2Change);
    connect(tabs[1]->mirrorButton, &QPushButton::clicked, this, &TTipuNustatymas::Button5Click);
    connect(tabs[0]->resetButton, &QPushButton::clicked, this, &TTipuNustatymas::Button6Click);
    connect(tabs[1]->resetButton, &QPushButton::clicked, this, &TTipuNustatymas::Button7Click);
    connect(Timer1, &QTimer::timeout, this, &TTipuNustatymas::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TTipuNustatymas::Timer2Timer);
    connect(area->Image5, &ClickableImage::clicked, this, &TTipuNustatymas::Image5Click);
    connect(menu->aboutAction(), &QAction::triggered, this, &TTipuNustatymas::MenuItem1Click);
    // Each paint of a rectangle is passed on to the determination through notePaint, so repainting
    // is more than a matter of looks here.
    connect(tabs[0]->rectangle, &LandmarkRectangle::painted, this,
            &TTipuNustatymas::Rectangle1Paint);
    connect(tabs[1]->rectangle, &LandmarkRectangle::painted, this,
            &TTipuNustatymas::Rectangle2Paint);
    for (FaceTab* page : tabs) {
        LandmarkRectangle* r = page->rectangle;
        connect(r, &LandmarkRectangle::tracking, this, &TTipuNustatymas::SelectionPoint2Track);
        connect(r, &LandmarkRectangle::markerHinted, this, &TTipuNustatymas::showMarkerHint);
        // The page is captured by value, so a dropped file goes to the frame of the page it landed
        // on.
        connect(r, &LandmarkRectangle::fileDropped, this,
                [this, page](const QString& file) { openDropped(page->photo, file); });
        connect(r, &LandmarkRectangle::viewChanged, this, &TTipuNustatymas::updateZoomText);
        connect(r, &LandmarkRectangle::largeViewToggled, this, &TTipuNustatymas::toggleLargeView);
        // One menu action switches the names on both pages, so they cannot differ after a toggle.
        connect(menu->namesAction(), &QAction::toggled, r, &LandmarkRectangle::setNamesShown);
        connect(page, &FaceTab::message, StatusBar1, &QStatusBar::showMessage);
        connect(page, &FaceTab::markerWanted, this, &TTipuNustatymas::showMarker);
    }
    connect(area->TabControl1, &QTabWidget::currentChanged, this, &TTipuNustatymas::updateCounts);
    // Undo and redo must follow the tab, since each view keeps its own history.
    connect(area->TabControl1, &QTabWidget::currentChanged, this,
            [this] { undoing->setActiveStack(doc->undoStack(currentView())); });
    connect(area->TabControl1, &QTabWidget::currentChanged, this, &TTipuNustatymas::updateZoomText);
    connect(largeView, &LargeView::closed, this, &TTipuNustatymas::updateZoomText);
    connect(photos, &PhotoOpener::finished, this, &TTipuNustatymas::photoLoadFinished);
    // A placement still being worked out belongs to the photo that is about to go, so it is
    // cancelled for that view.
    connect(photos, &PhotoOpener::replacing, placement, &PlacementControl::cancel);
    connect(photos, &PhotoOpener::openedByUser, placement, &PlacementControl::offer);
    connect(placement, &PlacementControl::finished, this,
            &TTipuNustatymas::automaticPlacementFinished);
    // Every part that wants a marker shown asks the window, which knows the tabs.
    connect(placement, &PlacementControl::markerWanted, this, &TTipuNustatymas::showMarker);
    connect(scales, &ScaleControl::markerWanted, this, &TTipuNustatymas::showMarker);
    connect(certainty->check(), &GuidedCheck::markerWanted, this, &TTipuNustatymas::showMarker);
    // A point that stands against the program's evidence is shown with where it has it.
    const auto showEvidence = [this](FaceView v, int index, Contradiction evidence) {
        tab(v)->showStray(index, evidence.expected);
    };
    connect(certainty->check(), &GuidedCheck::strayShown, this, showEvidence);
    connect(certainty->check(), &GuidedCheck::secondOpinion, this, showEvidence);
    // Runs both when the check starts and when it ends. Either way the rings are cleared on both
    // pages, as the last one may be on the page that is now hidden.
    connect(certainty->check(), &GuidedCheck::activeChanged, this, [this](bool on) {
        status->setChecking(on, *doc);
        for (FaceTab* page : tabs)
            page->rectangle->showExpectedPlace(std::nullopt); // the rings were the check's
    });
    connect(files, &SessionFiles::message, StatusBar1, &QStatusBar::showMessage);
    connect(certainty, &CertaintyView::noteChanged, this,
            [this](const QString& note) { status->setCertaintyNote(note, *doc); });
    // A failed autosave is only reported, for ten seconds, and the work goes on.
    connect(keeper, &Autosave::failed, this, [this](const QString& reason) {
        StatusBar1->showMessage(tr("Не удалось записать файл восстановления: %1").arg(reason),
                                10000);
    });
    // Started last, after its slot has been connected above.
    Timer1->start();
}

// Connects the way back from the document to the window. Handlers that change the document need
// not update the display themselves: the signals connected here do it, and they do it for undo and
// loading as well.
void TTipuNustatymas::connectDocument() {
    // Marker positions, states and history come to the rectangles from the document itself.
    connect(doc, &Document::photoChanged, this,
            [this](FaceView view) { tab(view)->showPhoto(doc->view(view)); });
    // States change in steps of the history, never in a drag's moves.
    for (FaceView view : FaceViews)
        connect(doc->undoStack(view), &QUndoStack::indexChanged, this,
                &TTipuNustatymas::updateCounts);
    connect(doc, &Document::loaded, this, &TTipuNustatymas::updateCounts);
    connect(doc, &Document::resultStateChanged, this, &TTipuNustatymas::showResultState);
    connect(doc, &Document::modifiedChanged, this, &TTipuNustatymas::updateTitle);
    connect(doc, &Document::fileNameChanged, this, &TTipuNustatymas::updateTitle);
    connect(doc, &Document::subjectChanged, this, &TTipuNustatymas::updateTitle);
    connect(doc, &Document::loaded, this, &TTipuNustatymas::showLoadedDocument);
    // No signal has announced the initial state, so the counts and the zoom are filled in once by
    // hand.
    updateCounts();
    updateZoomText();
}

// Any page other than the side one counts as the front.
FaceView TTipuNustatymas::currentView() const {
    return area->TabControl1->currentWidget() == tabs[1] ? FaceView::Side : FaceView::Front;
}

bool TTipuNustatymas::isPlacingAutomatically(LandmarkRectangle* r) const {
    return placement->isPlacing(r->faceView());
}

void TTipuNustatymas::updateCounts() {
    status->showCounts(*doc, currentView());
}

void TTipuNustatymas::updateZoomText() {
    // Shows the scale of the tab in front only; a change of zoom in the hidden one is picked up
    // when the tab changes.
    status->showZoom(rectangle(currentView())->view().scale());
}

void TTipuNustatymas::showMarkerHint(SelectionPoint* marker) {
    // The text comes from a function, and the marker may be gone when it is called. The QPointer
    // then reads as null and the text is empty, where a plain pointer would dangle. A null marker
    // means that the hint is over.
    if (marker)
        tellStatus(StatusBar1, [marker = QPointer<SelectionPoint>(marker)] {
            return marker ? marker->description() : QString();
        });
    else
        StatusBar1->clearMessage();
}

// Old rings are removed from both pages first, because one may stand on the page being left. The
// tab is then brought to the front before its marker is shown. rectangle(view) is passed on
// separately because the marker may have to appear in the large view instead of the page.
void TTipuNustatymas::showMarker(FaceView view, int index, double minimumScale) {
    for (FaceTab* page : tabs)
        page->rectangle->showExpectedPlace(std::nullopt);
    area->TabControl1->setCurrentWidget(tab(view));
    tab(view)->showMarker(rectangle(view), index, minimumScale);
}

void TTipuNustatymas::openPhoto(PhotoFrame* frame, const QString& fileName, PhotoRequest request) {
    photos->open(frame, fileName, request);
}

// A first name ending in .kalvora, in upper or lower case, is opened as a session, and the names
// after it are ignored. Otherwise the first name goes to the front and the second to the side;
// with three names the third is dropped. An empty list does nothing.
void TTipuNustatymas::openPhotos(const QStringList& fileNames) {
    if (!fileNames.isEmpty() && fileNames.front().endsWith(".kalvora", Qt::CaseInsensitive)) {
        files->open(fileNames.front());
        return;
    }
    for (qsizetype i = 0; i < fileNames.size() && i < 2; ++i)
        openPhoto(tabs[std::size_t(i)]->photo, fileNames[i]);
}

// The angle travels in a circle: slider, label, document, then photoChanged and showPhoto back to
// the same page. showPhoto moves the slider only on a different whole degree, which ends the
// circle.
void TTipuNustatymas::rotatePhoto(FaceView view) {
    // The label's text is the source of the angle; the turns of one slider drag are one step.
    doc->turnPhoto(view, tab(view)->takeAngleFromSlider(),
                   stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Коррекция лица")));
}

// --- Event handlers ---------------------------------------------------------------------------

void TTipuNustatymas::FormCreate() {
    for (FaceTab* page : tabs) {
        // The photo can be turned by at most 20 degrees each way.
        page->angleSlider->setRange(-20, 20);
        page->angleSlider->setValue(0);
    }
}

void TTipuNustatymas::Button1Click() {
    // One test per tab, each with a fresh dialog.
    for (FaceTab* page : tabs)
        if (area->TabControl1->currentWidget() == page) {
            // A cancelled dialog returns an empty name, and the present photo stays.
            const QString file = dialogs.chooseImage(this, openDialogFilters());
            if (!file.isEmpty())
                openPhoto(page->photo, file);
        }
}

// Starts a determination if both photos are there. If one or both are missing it asks first: yes
// resets both views to the sample and measures that as a demonstration, no leaves everything as it
// is. A frame counts as opened once its bitmap has a width above 0.
void TTipuNustatymas::Button2Click() {
    const bool frontOpened = photoFrame(FaceView::Front)->bitmapWidth() > 0;
    const bool sideOpened = photoFrame(FaceView::Side)->bitmapWidth() > 0;
    // Filled by exactly one of the three tests when a photo is missing. With both photos open it
    // stays empty, but then the question is not asked.
    QString TekstasA1;
    if (!frontOpened && sideOpened)
        TekstasA1 = tr("\"Передняя фото\"");
    if (!sideOpened && frontOpened)
        TekstasA1 = tr("\"Боковое фото\"");
    if (!frontOpened && !sideOpened)
        TekstasA1 = tr("\"Передняя фото и Боковое фото\"");
    if (!frontOpened || !sideOpened) {
        // The marker %1 occurs twice in the text, and a single call of arg replaces both.
        const QString question =
            tr("Неоткрытое фото %1 (фото %1 нужнa для определение типа). \"YES\" "
               "Восстановляетса точки, включается \"демонстрационный\" режим, \"NO\" ничего "
               "не менять")
                .arg(TekstasA1);
        if (dialogs.confirm(this, question)) {
            // Both views are reset, even if one of them has a photo, so points already placed
            // there go back to the sample as well.
            AtstatymasPriekis();
            AtstatymasSonas();
            // The demonstration measures the sample face: take the reset front positions now
            // rather than at the front rectangle's next paint.
            Rectangle1Paint();
            pradzia();
        }
    }
    // With a photo still missing this test fails, so a refused question ends here with nothing
    // measured.
    if (photoFrame(FaceView::Front)->bitmapWidth() > 0 &&
        photoFrame(FaceView::Side)->bitmapWidth() > 0)
        pradzia();
}

void TTipuNustatymas::TrackBar2Change() {
    rotatePhoto(FaceView::Front);
}

void TTipuNustatymas::TrackBar1Change() {
    rotatePhoto(FaceView::Side);
}

// Only the side photo can be mirrored; the front page has no such button.
void TTipuNustatymas::Button5Click() {
    doc->mirrorPhoto(FaceView::Side, stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Поворот")));
}

void TTipuNustatymas::Button6Click() {
    AtstatymasPriekis();
}

void TTipuNustatymas::Button7Click() {
    AtstatymasSonas();
}

void TTipuNustatymas::Timer1Timer() {
    results.scrollBanner();
}

void TTipuNustatymas::Timer2Timer() {
    // The user may have changed tabs during the wait, so the side page is brought back before its
    // points are measured. The ranking comes after the side measurement because it needs both
    // halves, the front one having been taken in pradzia. The certainty is told last, when the run
    // is already closed.
    area->TabControl1->setCurrentWidget(tabs[1]);
    KoordinatesSonas();
    NustatymasTipu();
    Timer2->stop();
    run->finish();
    certainty->runFinished();
}

void TTipuNustatymas::Image5Click() {
    // popup returns at once, while the menu stays open at the mouse pointer.
    menu->menu()->popup(QCursor::pos());
}

void TTipuNustatymas::MenuItem1Click() {
    // Without an about window the menu item does nothing.
    if (!Apie)
        return;
    // Centred over the main window.
    Apie->adjustSize();
    // Uses the size that adjustSize has just settled; moving first would centre the old size.
    Apie->move(frameGeometry().center() - QPoint(Apie->width() / 2, Apie->height() / 2));
    Apie->show();
    Apie->raise();
    Apie->activateWindow();
}

// Also called directly by Button2Click, which cannot wait for a real paint.
void TTipuNustatymas::Rectangle1Paint() {
    run->notePaint(FaceView::Front);
}

void TTipuNustatymas::Rectangle2Paint() {
    run->notePaint(FaceView::Side);
}

// Runs during a marker's drag, and the point passed in is not used. The update only schedules a
// paint. When that paint comes, the painted signal reaches Rectangle1Paint, so the determination
// hears of the front again.
void TTipuNustatymas::SelectionPoint2Track(SelectionPoint* sender, TPointF&) {
    // Only the markers the landmark tables mark as tracked; the side ones repaint the front
    // rectangle too, as they always have.
    if (sender->isTracked())
        rectangle(FaceView::Front)->update();
}

// --- The determination run --------------------------------------------------------------------

void TTipuNustatymas::pradzia() {
    // The large view is closed first, so that the tab changes below can be seen.
    if (isLargeViewShown())
        toggleLargeView();
    // Opens the run before either half is measured; Timer2Timer closes it with finish. If both
    // halves start at 0 s, the front is measured at once and the side at 1 s. A second press at
    // 0.4 s begins again and measures the front anew, but the timer is still active, so the side
    // is measured at 1 s and not at 1.4 s.
    run->begin();
    area->TabControl1->setCurrentWidget(tabs[0]);
    KoordinatesPriekis();
    area->TabControl1->setCurrentWidget(tabs[1]);
    // A second press during the wait measures the front again but does not put off the side.
    if (!Timer2->isActive())
        Timer2->start();
}

void TTipuNustatymas::KoordinatesPriekis() {
    // Measuring and showing are one step: the determination returns the front's values and the
    // results write them out.
    results.showFront(run->measureFront());
}

void TTipuNustatymas::KoordinatesSonas() {
    results.showSide(run->measureSide());
}

void TTipuNustatymas::NustatymasTipu() {
    // Called after both measurements, as the ranking draws on the two of them.
    results.showRanking(run->ranking());
}

// Resets the front view alone, as one named step. It serves both the page's own button and the
// demonstration in Button2Click.
void TTipuNustatymas::AtstatymasPriekis() {
    doc->resetToSample(FaceView::Front,
                       stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Восстановление")));
}

// The side's counterpart, which leaves the front's landmarks as they are.
void TTipuNustatymas::AtstatymasSonas() {
    doc->resetToSample(FaceView::Side,
                       stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Восстановление")));
}

} // namespace kalvora
