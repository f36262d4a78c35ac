#include "Kalvorum.h"
#include "StepNames.h"

#include "Apie1.h"
#include "Artwork.h"
#include "CertaintyView.h"
#include "ClickableImage.h"
#include "HelpWindow.h"
#include "LandmarkRectangle.h"
#include "Language.h"
#include "LargeView.h"
#include "Look.h"
#include "MakerLinks.h"
#include "PhotoFrame.h"
#include "PlacementControl.h"
#include "ResultGrid.h"
#include "SampleFace.h"
#include "ScaleControl.h"
#include "SelectionPoint.h"
#include "SessionFiles.h"
#include "TrackBar.h"
#include "UndoActions.h"
#include "WindowStatus.h"
#include "document/Autosave.h"
#include "document/GuidedCheck.h"
#include "genotype/Evaluation.h"
#include "session/Result.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

namespace kalvora {

TTipuNustatymas::TTipuNustatymas(QWidget* parent)
    : QMainWindow(parent), dialogs(standardDialogs()), doc(new Document(this)),
      certaintyModel(new CertaintyModel(doc, &workPool, this)),
      run(new Determination(doc, certaintyModel, this)), keeper(new Autosave(doc, this)) {
    qRegisterMetaType<PhotoFrame*>();
    qRegisterMetaType<LandmarkRectangle*>();
    // Reading the system's font list is the longest single step of the start: the second core
    // does it while this one builds what measures no text.
    static const QFuture<void> fontsLoaded = QtConcurrent::run([] { QFontDatabase::families(); });
    setObjectName("TipuNustatymas");
    setWindowTitle(tr("Программа \"Morvexa\""));
    setFont(windowFont());
    workPool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));

    createWidgets();
    createActions();
    connectSignals();
    connectDocument();
    createLanguageMenu();
    FormCreate();
    retranslateUi();
    resize(initialSize());
}

TTipuNustatymas::~TTipuNustatymas() {
    // Children emit as they are torn down; this window's slots must no longer run by then.
    for (QObject* sender : std::initializer_list<QObject*>{doc, doc->undoStack(FaceView::Front),
                                                           doc->undoStack(FaceView::Side),
                                                           TabControl1, Rectangle1, Rectangle2})
        sender->disconnect(this);
    for (FaceView view : FaceViews)
        placement->cancel(view);
    photos->cancelChecks();
    workPool.clear();
    workPool.waitForDone();
}

void TTipuNustatymas::setDialogs(Dialogs newDialogs) {
    dialogs = std::move(newDialogs);
}

void TTipuNustatymas::setAboutWindow(TApie* about) {
    Apie = about;
}

void TTipuNustatymas::createActions() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    MenuItem1 = PopupMenu1->addAction(QString());
    MenuItem1->setObjectName("MenuItem1");

    const auto windowAction = [this](const char* name, const QList<QKeySequence>& keys,
                                     const std::function<void()>& run) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setShortcuts(keys);
        addAction(action);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    undoing =
        new UndoActions(this, doc->undoStack(FaceView::Front), doc->undoStack(FaceView::Side));
    windowAction("ZoomInAction",
                 {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                 [this] { currentRectangle()->zoomSteps(2); });
    windowAction("ZoomOutAction", {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                 [this] { currentRectangle()->zoomSteps(-2); });
    windowAction("FitAction", {QKeySequence(Qt::CTRL | Qt::Key_0)},
                 [this] { currentRectangle()->fitView(); });
    windowAction("FaceAction", {QKeySequence(Qt::Key_F)},
                 [this] { currentRectangle()->zoomToFace(); });
    windowAction("LargeViewAction", {QKeySequence(Qt::Key_F11)}, [this] { toggleLargeView(); });

    namesAction = PopupMenu1->addAction(QString());
    namesAction->setObjectName("NamesAction");
    namesAction->setCheckable(true);
    namesAction->setShortcut(QKeySequence(Qt::Key_N));
    addAction(namesAction);
    QAction* helpAction = PopupMenu1->addAction(QString());
    helpAction->setObjectName("HelpAction");
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(helpAction);
    connect(helpAction, &QAction::triggered, this, [this] {
        if (!help)
            help = new HelpWindow(this);
        help->showOver(this);
    });
    // The file actions first, then how sure the result is, «О программе» last.
    files->addActions(PopupMenu1, MenuItem1);
    certainty->addActions(PopupMenu1, MenuItem1, StatusBar1, [this] { Button2Click(); });
    connect(certainty->check(), &GuidedCheck::markerWanted, this, &TTipuNustatymas::showMarker);
    scales->addAction(PopupMenu1, MenuItem1);
    PopupMenu1->removeAction(MenuItem1);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(MenuItem1);
    // The menu shows every item's key.
    for (QAction* action : PopupMenu1->actions())
        action->setShortcutVisibleInContextMenu(true);
    Button2->setShortcut(QKeySequence(Qt::Key_F5));
    setAcceptDrops(true);
}

void TTipuNustatymas::connectSignals() {
    connect(Button1, &QPushButton::clicked, this, &TTipuNustatymas::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TTipuNustatymas::Button2Click);
    connect(TrackBar1, &TrackBar::changed, this, &TTipuNustatymas::TrackBar1Change);
    connect(TrackBar2, &TrackBar::changed, this, &TTipuNustatymas::TrackBar2Change);
    connect(Button5, &QPushButton::clicked, this, &TTipuNustatymas::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TTipuNustatymas::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TTipuNustatymas::Button7Click);
    connect(Timer1, &QTimer::timeout, this, &TTipuNustatymas::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TTipuNustatymas::Timer2Timer);
    connect(Image5, &ClickableImage::clicked, this, &TTipuNustatymas::Image5Click);
    connect(MenuItem1, &QAction::triggered, this, &TTipuNustatymas::MenuItem1Click);
    connect(Rectangle1, &LandmarkRectangle::painted, this, &TTipuNustatymas::Rectangle1Paint);
    connect(Rectangle2, &LandmarkRectangle::painted, this, &TTipuNustatymas::Rectangle2Paint);
    for (FaceView view : FaceViews) {
        LandmarkRectangle* r = rectangle(view);
        const int offset = view == FaceView::Front ? 0 : 1;
        connect(r, &LandmarkRectangle::tracking, this, &TTipuNustatymas::SelectionPoint2Track);
        connect(r, &LandmarkRectangle::markerHinted, this, &TTipuNustatymas::showMarkerHint);
        connect(r, &LandmarkRectangle::fileDropped, this, [this, r](const QString& file) {
            openDropped(r == Rectangle1 ? Image1 : Image4, file);
        });
        connect(r, &LandmarkRectangle::viewChanged, this, &TTipuNustatymas::updateZoomText);
        connect(r, &LandmarkRectangle::largeViewToggled, this, &TTipuNustatymas::toggleLargeView);
        connect(buttons[8 + offset], &QPushButton::clicked, this,
                [this, view] { placeRemainingMarkers(view); });
        connect(buttons[10 + offset], &QPushButton::clicked, this,
                &TTipuNustatymas::toggleLargeView);
        connect(buttons[12 + offset], &QPushButton::clicked, r, &LandmarkRectangle::zoomToFace);
        connect(buttons[14 + offset], &QPushButton::clicked, this,
                [this, view] { placement->place(view); });
    }
    connect(TabControl1, &QTabWidget::currentChanged, this, &TTipuNustatymas::updateCounts);
    connect(TabControl1, &QTabWidget::currentChanged, this,
            [this] { undoing->setActiveStack(doc->undoStack(currentView())); });
    connect(TabControl1, &QTabWidget::currentChanged, this, &TTipuNustatymas::updateZoomText);
    connect(namesAction, &QAction::toggled, this, [this](bool on) {
        Rectangle1->setNamesShown(on);
        Rectangle2->setNamesShown(on);
    });
    connect(largeView, &LargeView::closed, this, &TTipuNustatymas::updateZoomText);
    connect(photos, &PhotoOpener::finished, this, &TTipuNustatymas::photoLoadFinished);
    connect(photos, &PhotoOpener::replacing, placement, &PlacementControl::cancel);
    connect(photos, &PhotoOpener::openedByUser, placement, &PlacementControl::offer);
    connect(placement, &PlacementControl::finished, this,
            &TTipuNustatymas::automaticPlacementFinished);
    connect(files, &SessionFiles::message, StatusBar1, &QStatusBar::showMessage);
    connect(certainty, &CertaintyView::noteChanged, this,
            [this](const QString& note) { status->setCertaintyNote(note, *doc); });
    connect(keeper, &Autosave::failed, this, [this](const QString& reason) {
        StatusBar1->showMessage(tr("Не удалось записать файл восстановления: %1").arg(reason),
                                10000);
    });
    Timer1->start();
}

void TTipuNustatymas::connectDocument() {
    // Marker positions, states and history come to the rectangles from the document itself.
    connect(doc, &Document::photoChanged, this, &TTipuNustatymas::showPhoto);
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
    updateCounts();
    updateZoomText();
}

LandmarkRectangle* TTipuNustatymas::currentRectangle() const {
    return rectangle(currentView());
}

FaceView TTipuNustatymas::currentView() const {
    return TabControl1->currentWidget() == TabItem2 ? FaceView::Side : FaceView::Front;
}

bool TTipuNustatymas::isPlacingAutomatically(LandmarkRectangle* r) const {
    return placement->isPlacing(r->faceView());
}

void TTipuNustatymas::updateCounts() {
    status->showCounts(*doc, currentView());
}

void TTipuNustatymas::updateZoomText() {
    status->showZoom(currentRectangle()->view().scale());
}

void TTipuNustatymas::showMarkerHint(SelectionPoint* marker) {
    if (marker)
        StatusBar1->showMessage(marker->description());
    else
        StatusBar1->clearMessage();
}

void TTipuNustatymas::placeRemainingMarkers(FaceView view) {
    const auto& landmarks = doc->view(view).landmarks;
    if (std::count_if(landmarks.begin(), landmarks.end(),
                      [](const LandmarkRecord& l) { return l.state == MarkerState::Placed; }) < 2) {
        StatusBar1->showMessage(tr("Сначала переместите на фото хотя бы две точки"), 5000);
        return;
    }
    const std::vector<int> moved = doc->placeRemaining(
        view, stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Расставить остальные")));
    if (moved.empty())
        return;
    showMarker(view, moved.front(), 0);
}

void TTipuNustatymas::showMarker(FaceView view, int index, double minimumScale) {
    TabControl1->setCurrentIndex(view == FaceView::Front ? 0 : 1);
    rectangle(view)->showMarker(index, minimumScale);
}

bool TTipuNustatymas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clientArea && event->type() == QEvent::Resize)
        layoutAnchoredControls();
    return QMainWindow::eventFilter(watched, event);
}

// --- Photos ------------------------------------------------------------------------------------

void TTipuNustatymas::openPhoto(PhotoFrame* frame, const QString& fileName, PhotoRequest request) {
    photos->open(frame, fileName, request);
}

void TTipuNustatymas::openPhotos(const QStringList& fileNames) {
    if (!fileNames.isEmpty() && fileNames.front().endsWith(".kalvora", Qt::CaseInsensitive)) {
        files->open(fileNames.front());
        return;
    }
    const std::array<PhotoFrame*, 2> frames{Image1, Image4};
    for (qsizetype i = 0; i < fileNames.size() && i < 2; ++i)
        openPhoto(frames[std::size_t(i)], fileNames[i]);
}

void TTipuNustatymas::showPhoto(FaceView view) {
    const ViewRecord& record = doc->view(view);
    PhotoFrame* frame = view == FaceView::Front ? Image1 : Image4;
    frame->setRotationAngle(record.angle);
    if (frame->isMirrored() != record.mirrored)
        frame->flipHorizontal(); // nothing to mirror until the picture is there
    TrackBar* bar = view == FaceView::Front ? TrackBar2 : TrackBar1;
    if (static_cast<int>(std::trunc(bar->value())) != record.angle)
        bar->setValue(record.angle);
    (view == FaceView::Front ? Label127 : Label124)->setText(QString::number(record.angle));
}

void TTipuNustatymas::rotatePhoto(TrackBar* bar, QLabel* valueLabel, FaceView view) {
    valueLabel->setText(QString::number(static_cast<int>(std::trunc(bar->value()))));
    // The label's text is the source of the angle; the turns of one slider drag are one step.
    doc->turnPhoto(view, valueLabel->text().toInt(),
                   stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Коррекция лица")));
}

// --- Event handlers ---------------------------------------------------------------------------

void TTipuNustatymas::FormCreate() {
    for (TrackBar* bar : {TrackBar1, TrackBar2}) {
        bar->setRange(-20, 20);
        bar->setValue(0);
    }
}

void TTipuNustatymas::Button1Click() {
    // One test per tab, each with a fresh dialog.
    const auto chooseInto = [this](PhotoFrame* frame) {
        const QString file = dialogs.chooseImage(this, openDialogFilters());
        if (!file.isEmpty())
            openPhoto(frame, file);
    };
    if (TabControl1->currentWidget() == TabItem1)
        chooseInto(Image1);
    if (TabControl1->currentWidget() == TabItem2)
        chooseInto(Image4);
}

void TTipuNustatymas::Button2Click() {
    const bool frontOpened = Image1->bitmapWidth() > 0;
    const bool sideOpened = Image4->bitmapWidth() > 0;
    QString TekstasA1;
    if (!frontOpened && sideOpened)
        TekstasA1 = tr("\"Передняя фото\"");
    if (!sideOpened && frontOpened)
        TekstasA1 = tr("\"Боковое фото\"");
    if (!frontOpened && !sideOpened)
        TekstasA1 = tr("\"Передняя фото и Боковое фото\"");
    if (!frontOpened || !sideOpened) {
        const QString question =
            tr("Неоткрытое фото %1 (фото %1 нужнa для определение типа). \"YES\" "
               "Восстановляетса точки, включается \"демонстрационный\" режим, \"NO\" ничего "
               "не менять")
                .arg(TekstasA1);
        if (dialogs.confirm(this, question)) {
            AtstatymasPriekis();
            AtstatymasSonas();
            // The demonstration measures the sample face: take the reset front positions now
            // rather than at the front rectangle's next paint.
            Rectangle1Paint();
            pradzia();
        }
    }
    if (Image1->bitmapWidth() > 0 && Image4->bitmapWidth() > 0)
        pradzia();
}

void TTipuNustatymas::TrackBar2Change() {
    rotatePhoto(TrackBar2, Label127, FaceView::Front);
}

void TTipuNustatymas::TrackBar1Change() {
    rotatePhoto(TrackBar1, Label124, FaceView::Side);
}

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
    const QString s = Label5->text();
    if (s.isEmpty())
        return;
    Label5->setText(s.mid(1) + s.front());
}

void TTipuNustatymas::Timer2Timer() {
    TabControl1->setCurrentWidget(TabItem2);
    KoordinatesSonas();
    NustatymasTipu();
    Timer2->stop();
    run->finish();
    certainty->runFinished();
}

void TTipuNustatymas::Image5Click() {
    PopupMenu1->popup(QCursor::pos());
}

void TTipuNustatymas::MenuItem1Click() {
    if (!Apie)
        return;
    // Centred over the main window.
    Apie->adjustSize();
    Apie->move(frameGeometry().center() - QPoint(Apie->width() / 2, Apie->height() / 2));
    Apie->show();
    Apie->raise();
    Apie->activateWindow();
}

void TTipuNustatymas::Rectangle1Paint() {
    run->notePaint(FaceView::Front);
}

void TTipuNustatymas::Rectangle2Paint() {
    run->notePaint(FaceView::Side);
}

void TTipuNustatymas::SelectionPoint2Track(SelectionPoint* sender, TPointF&) {
    // Only the markers the landmark tables mark as tracked; the side ones repaint the front
    // rectangle too, as they always have.
    if (sender->isTracked())
        Rectangle1->update();
}

// --- The determination run --------------------------------------------------------------------

void TTipuNustatymas::pradzia() {
    if (isLargeViewShown())
        toggleLargeView();
    run->begin();
    TabControl1->setCurrentWidget(TabItem1);
    KoordinatesPriekis();
    TabControl1->setCurrentWidget(TabItem2);
    // A second press during the wait measures the front again but does not put off the side.
    if (!Timer2->isActive())
        Timer2->start();
}

void TTipuNustatymas::KoordinatesPriekis() {
    showFront(run->measureFront());
}

void TTipuNustatymas::KoordinatesSonas() {
    showSide(run->measureSide());
}

void TTipuNustatymas::showFront(const FrontResult& result) {
    labels.write(frontLabelTexts(result, QLocale().decimalPoint().toStdString()));
    labels.setLengths(FaceView::Front, frontLabelLengths(result));
}

void TTipuNustatymas::showSide(const SideResult& result) {
    labels.write(sideLabelTexts(result, QLocale().decimalPoint().toStdString()));
    labels.setLengths(FaceView::Side, sideLabelLengths(result));
}

void TTipuNustatymas::showResults() {
    if (run->frontResult())
        showFront(*run->frontResult());
    if (run->sideResult())
        showSide(*run->sideResult());
    if (run->frontResult() && run->sideResult())
        NustatymasTipu();
}

void TTipuNustatymas::NustatymasTipu() {
    StringGrid1->showHeaders();
    const std::optional<Ranking> ranked = run->ranking();
    if (!ranked) {
        StringGrid1->clearRanking();
        Label5->setText(translated("kalvora::core", ZeroHeadLengthText) +
                        QString(BannerGapLength, ' '));
        return;
    }
    const Ranking& ranking = *ranked;
    StringGrid1->showRanking(ranking, QLocale().decimalPoint().toStdString());
    Label5->setText(translated("kalvora::core", WinnerBannerText) +
                    translated("kalvora::core", ranking[0].genotype) +
                    QString(BannerGapLength, ' '));
}

void TTipuNustatymas::AtstatymasPriekis() {
    doc->resetToSample(FaceView::Front,
                       stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Восстановление")));
}

void TTipuNustatymas::AtstatymasSonas() {
    doc->resetToSample(FaceView::Side,
                       stepName(QT_TRANSLATE_NOOP("kalvora::steps", "Восстановление")));
}

void TTipuNustatymas::showResultState() {
    const bool stale = doc->resultState() == ResultState::Stale;
    labels.setStale(stale, palette());
    StringGrid1->setStale(stale);
    status->showResultNote(*doc);
}

// --- The large view -----------------------------------------------------------------------------

bool TTipuNustatymas::isLargeViewShown() const {
    return largeView->rectangle() != nullptr;
}

void TTipuNustatymas::toggleLargeView() {
    if (isLargeViewShown()) {
        largeView->restore();
        return;
    }
    largeView->setGeometry(0, 0, width(), height() - StatusBar1->height());
    largeView->showRectangle(currentRectangle(), largeViewTitle());
    updateZoomText();
}

QString TTipuNustatymas::largeViewTitle() const {
    return tr("%1 — крупно. Колесо — масштаб, средняя кнопка или пробел с левой — сдвиг, F — по "
              "лицу, Esc — назад")
        .arg(TabControl1->tabText(TabControl1->currentIndex()));
}

void TTipuNustatymas::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    largeView->setGeometry(0, 0, width(), height() - StatusBar1->height());
}

} // namespace kalvora
