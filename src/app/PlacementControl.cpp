/*
 * Runs automatic landmark placement for the front and side views on a worker pool and brings the
 * outcome back to the interface thread. A button press or an accepted offer reaches place(), which
 * takes a snapshot of the photo and its geometry, registers a cancel flag in runs and starts the
 * work. When the work ends, the watcher's handler removes the flag and hands the result to
 * finish(), which changes the document or tells what went wrong. The keys of runs are also the
 * busy state behind the button captions. One offer box, built when first shown, moves between the
 * tabs, while offered remembers which view still has a question waiting.
 */
#include "PlacementControl.h"

#include "FaceTab.h"
#include "StepNames.h"

#include "LandmarkRectangle.h"
#include "PhotoFrame.h"
#include "SelectionPoint.h"
#include "WindowStatus.h"

#include <QDir>

#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace kalvora {

namespace {

// The same words are marked twice because they are looked up in two translation contexts: this one
// by tr() for the button, PlaceStep by stepName() for the document's step.
constexpr auto PlaceText =
    QT_TRANSLATE_NOOP("kalvora::PlacementControl", "Расставить автоматически");
constexpr auto PlaceStep = QT_TRANSLATE_NOOP("kalvora::steps", "Расставить автоматически");
constexpr auto CancelText = QT_TRANSLATE_NOOP("kalvora::PlacementControl", "Отменить расстановку");
constexpr auto NothingMovedHint = QT_TRANSLATE_NOOP(
    "kalvora::PlacementControl",
    "Точки не перемещены: поставьте на фото две точки сами и нажмите «Расставить остальные».");

// Equality is exact, so the slightest turn, resize or mirroring between the start of a run and its
// end counts as a change.
bool sameGeometry(const FrameGeometry& a, const FrameGeometry& b) {
    return a.frame == b.frame && a.picture == b.picture && a.angle == b.angle &&
           a.mirrored == b.mirrored;
}

} // namespace

PlacementControl::PlacementControl(QWidget* parentWindow, Document* doc, const Dialogs* asking,
                                   QThreadPool* workPool, QStatusBar* bar, WindowStatus* lasting,
                                   QTabWidget* tabWidget, const std::array<FaceTab*, 2>& pages)
    : QObject(parentWindow), window(parentWindow), document(doc), dialogs(asking), pool(workPool),
      statusBar(bar), status(lasting), tabs(tabWidget), views(pages) {
    for (FaceTab* tab : views)
        connect(tab->autoPlaceButton, &QPushButton::clicked, this,
                [this, tab] { place(tab->faceView()); });
}

// Derives both the busy mark and the button captions from runs, so it has to be called after each
// insertion or removal there. A cancelled run still counts as busy until its worker has ended.
void PlacementControl::showBusy() {
    status->setBusy(!runs.isEmpty());
    for (FaceView view : FaceViews)
        views[std::size_t(view)]->autoPlaceButton->setText(
            tr(isPlacing(view) ? CancelText : PlaceText));
}

// Raises the flag but leaves the entry in runs; the watcher's handler removes it. isPlacing()
// therefore stays true until the worker has really stopped, and no second run can start for the
// view meanwhile. Without a run, value() gives a null pointer and nothing happens.
void PlacementControl::cancel(FaceView view) {
    if (const auto run = runs.value(view))
        run->store(true); // the run ends at its next step and changes nothing
}

void PlacementControl::place(FaceView view) {
    if (offerBox)
        offerBox->hide();
    // A second press means cancel. A press while a cancelled run is still winding down also ends
    // here and just raises the flag again.
    if (isPlacing(view)) {
        cancel(view);
        return;
    }
    FaceTab* tab = views[std::size_t(view)];
    if (tab->photo->bitmapWidth() == 0) {
        tellStatus(
            statusBar, [] { return tr("Сначала откройте фото на этой вкладке"); }, 5000);
        return;
    }
    const PlacedView placed = view == FaceView::Front ? PlacedView::Front : PlacedView::Side;
    const FrameGeometry geometry = tab->photo->geometry();
    const QString file = tab->photo->sourceFile();
    // A photo with a source file is read again by the worker; one without a file is passed as the
    // bitmap held in the frame. Both are fetched here because the worker must not touch widgets.
    const QImage held = file.isEmpty() ? tab->photo->bitmap() : QImage();
    // Shared by runs, the worker and the finished handler, so it outlives its removal from runs.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    runs.insert(view, cancelled);
    showBusy();
    tellStatus(statusBar, [view] {
        return view == FaceView::Front ? tr("Ищу лицо на фото…") : tr("Ищу профиль на фото…");
    });
    // The signal is connected before setFuture(), so that even a run that ends at once is noticed.
    auto* watcher = new QFutureWatcher<AutoPlacement>(this);
    connect(watcher, &QFutureWatcher<AutoPlacement>::finished, this,
            [this, watcher, view, geometry, cancelled] {
                AutoPlacement result = watcher->result();
                watcher->deleteLater();
                // The entry must go before finish() is called: finish() may start the view again
                // after mirroring, and place() would take a leftover entry for a run to cancel.
                runs.remove(view);
                showBusy();
                // A cancel can arrive after the worker has found the points but before this
                // handler runs. The worker's result then still says Placed, and this check keeps
                // those points out of the document.
                if (cancelled->load())
                    result.outcome = AutoPlacement::Outcome::Cancelled;
                finish(view, result, geometry);
            });
    // Everything is captured by value. The closure's own copy of the shared flag keeps the raw
    // pointer from cancelled.get() valid for the whole run.
    watcher->setFuture(QtConcurrent::run(pool, [file, held, geometry, placed, cancelled] {
        return file.isEmpty() ? autoPlace(held, geometry, placed, cancelled.get())
                              : autoPlaceFile(file, geometry, placed, cancelled.get());
    }));
}

// Runs on the interface thread once a run has ended. Whichever way it leaves, finished is emitted
// once for that run, so a new return needs its own call to done().
void PlacementControl::finish(FaceView view, const AutoPlacement& placed,
                              const FrameGeometry& askedFor) {
    using Outcome = AutoPlacement::Outcome;
    FaceTab* tab = views[std::size_t(view)];
    statusBar->clearMessage();
    const auto done = [&](Outcome outcome) { emit finished(tab->rectangle, int(outcome)); };
    // Checked just for Placed, the one outcome that writes points. The run is then reported as
    // Cancelled although the search itself succeeded.
    if (placed.outcome == Outcome::Placed && !sameGeometry(tab->photo->geometry(), askedFor)) {
        // The photo was changed, turned or mirrored meanwhile: the points found are for another.
        tellStatus(
            statusBar,
            [] { return tr("Фото изменилось во время расстановки — точки не перемещены"); }, 8000);
        done(Outcome::Cancelled);
        return;
    }
    const QString nothingMoved = tr(NothingMovedHint);
    switch (placed.outcome) {
    case Outcome::Placed: {
        // The indices returned are those of the landmarks that took a new position. The silhouette
        // and iris edges below are stored even when this list is empty.
        const std::vector<int> moved = document->applyPlacement(
            view, placed.units, placed.sigmas, stepName(PlaceStep), placed.toCheck);
        document->setSilhouette(view, placed.silhouette);
        document->setIrisEdges(view, placed.irisEdges);
        // The whole face in view, and the first point waiting for the user (one to check
        // first) chosen, so that Tab and Enter go through them.
        tab->rectangle->zoomToFace();
        // The scale 0 keeps the zoom that zoomToFace() has just set. When nothing moved there is
        // no marker to lead the user to, so none is asked for.
        if (!moved.empty())
            emit markerWanted(view, tab->rectangle->tabOrder().front()->index(), 0);
        tellStatus(
            statusBar, [placed, moved] { return placedMessage(placed, moved); }, 15000);
        break;
    }
    case Outcome::NotFront:
        dialogs->warn(window, tr("На фото лицо в профиль, а не спереди. Откройте его на вкладке "
                                 "«Боковое фото».\n%1")
                                  .arg(nothingMoved));
        break;
    case Outcome::NotProfile:
        dialogs->warn(window, tr("На фото не видно профиля: лицо спереди, затылок или нет "
                                 "человека. Для этой вкладки нужно фото головы сбоку.\n%1")
                                  .arg(nothingMoved));
        break;
    case Outcome::Cancelled:
        tellStatus(
            statusBar, [] { return tr("Автоматическая расстановка отменена"); }, 5000);
        break;
    case Outcome::NoModel:
        dialogs->warn(window, tr("Модель лица не установлена, автоматическая расстановка "
                                 "недоступна.\n%1")
                                  .arg(nothingMoved));
        break;
    case Outcome::BadModel:
        // Both values go into one arg() call, which replaces them in a single pass: a path that
        // itself contains something like %2 is not filled in again.
        dialogs->warn(window, tr("Модель лица «%1» повреждена или не читается, автоматическая "
                                 "расстановка недоступна.\n%2")
                                  .arg(QDir::toNativeSeparators(faceModelFile()), nothingMoved));
        break;
    // When the picture could not be analysed, that message wins over both outcomes; otherwise each
    // has its own wording.
    case Outcome::NoFace:
    case Outcome::NoHead:
        if (placed.unanalysable)
            dialogs->warn(window, tr("На этом фото не удалось найти лицо.\n%1").arg(nothingMoved));
        else if (placed.outcome == Outcome::NoFace)
            dialogs->warn(window, tr("Лицо на фото не найдено.\n%1").arg(nothingMoved));
        else
            dialogs->warn(window, tr("Голова на фото не найдена: она должна заметно отличаться "
                                     "от фона.\n%1")
                                      .arg(nothingMoved));
        break;
    case Outcome::FacesOtherWay:
        // Answer 0 stands for the first label, so the order of the two labels matters.
        if (dialogs->ask(window,
                         tr("Профиль на фото смотрит вправо, а на примере — влево. Точки лягут "
                            "верно, когда фото отражено кнопкой «Поворот»."),
                         {tr("Отразить и расставить"), tr("Отмена")}) == 0) {
            // The order counts: the photo is mirrored first because place() takes its geometry
            // snapshot at once, and the old run is reported as ended before the new one begins.
            // The mirror function must have been set by then, as calling an empty std::function
            // throws.
            mirror();
            done(placed.outcome);
            place(view);
            return;
        }
        break;
    case Outcome::NoPicture:
        dialogs->warn(window, tr("Фото не удалось прочитать снова, точки не перемещены."));
        break;
    }
    done(placed.outcome);
}

QString PlacementControl::placedMessage(const AutoPlacement& placed,
                                        const std::vector<int>& moved) {
    // Short enough to be read whole beside the counts; the help tells the rest.
    const auto toCheck = std::count_if(moved.begin(), moved.end(), [&placed](int i) {
        return std::size_t(i) < placed.toCheck.size() && placed.toCheck[std::size_t(i)];
    });
    QString text = toCheck > 0
                       ? tr("Точки расставлены, под вопросом: %1. Проверьте их (F1)").arg(toCheck)
                       : tr("Точки расставлены. Проверьте их (F1)");
    if (placed.faces > 1)
        text = tr("Лиц на фото: %1, точки — на самом крупном. ").arg(placed.faces) + text;
    return text;
}

// An offer makes sense while some landmark is unplaced and no run is under way. The front view
// also needs the face model's file; the side view is offered without it. An empty landmark list
// counts as all placed.
bool PlacementControl::wantsOffer(FaceView view) const {
    const auto& landmarks = document->view(view).landmarks;
    const bool allPlaced = std::all_of(landmarks.begin(), landmarks.end(), [](const auto& l) {
        return l.state == MarkerState::Placed;
    });
    return !allPlaced && !isPlacing(view) &&
           (view != FaceView::Front || QFileInfo::exists(faceModelFile()));
}

// Any frame other than the front's is taken for the side's. The flag is set before the tab is
// looked at, so an offer for the tab behind stays waiting.
void PlacementControl::offer(PhotoFrame* frame) {
    const FaceView view = frame == views[0]->photo ? FaceView::Front : FaceView::Side;
    if (!wantsOffer(view))
        return;
    offered[std::size_t(view)] = true;
    if (tabs->currentWidget() == views[std::size_t(view)])
        showOffer(view);
}

// The widgets and connections are made once, on the first call; later calls just move the same box
// to another tab, so connections added outside this block would pile up.
void PlacementControl::showOffer(FaceView view) {
    FaceTab* tab = views[std::size_t(view)];
    if (!offerBox) {
        auto* box = new QFrame;
        offerBox = box;
        box->setObjectName("PlacementOffer");
        box->setAutoFillBackground(true);
        box->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(6, 2, 2, 2);
        auto* question = new QLabel;
        // retranslate() finds the three children by these object names and uses the result
        // unchecked, so the names must match there.
        question->setObjectName("PlacementOfferText");
        row->addWidget(question);
        auto* yes = new QPushButton;
        yes->setObjectName("PlacementOfferYes");
        auto* no = new QToolButton;
        no->setObjectName("PlacementOfferNo");
        no->setText("×");
        row->addWidget(yes);
        row->addWidget(no);
        // The box's current parent tells which view the question is about, so the two buttons need
        // no view of their own.
        const auto shownOn = [this] {
            return offerBox->parentWidget() == views[0] ? FaceView::Front : FaceView::Side;
        };
        connect(yes, &QPushButton::clicked, this, [this, shownOn] {
            const FaceView v = shownOn();
            offered[std::size_t(v)] = false;
            place(v);
        });
        connect(no, &QToolButton::clicked, this, [this, shownOn] {
            offered[std::size_t(shownOn())] = false;
            offerBox->hide();
        });
        // Turning to the other tab shows the offer waiting there, if one is.
        connect(tabs, &QTabWidget::currentChanged, this, [this] {
            // Hidden first, because the tab turned to may have no offer. A waiting offer keeps its
            // flag when it is shown, so it comes back on later visits until it is answered or the
            // work moves on; wantsOffer() is asked again since the landmarks may have changed.
            offerBox->hide();
            for (FaceView v : FaceViews)
                if (tabs->currentWidget() == views[std::size_t(v)] && offered[std::size_t(v)] &&
                    wantsOffer(v))
                    showOffer(v);
        });
        // A new step, an undo or a redo in a view shows that the user has moved on, so its offer
        // is withdrawn, even while the other tab is in front.
        for (FaceView v : FaceViews)
            connect(document->undoStack(v), &QUndoStack::indexChanged, this, [this, v] {
                offered[std::size_t(v)] = false;
                if (offerBox->parentWidget() == views[std::size_t(v)])
                    offerBox->hide();
            });
    }
    // Makes the tab the owner of the box. Changing the parent also hides a widget, hence the
    // show() below, and raise() puts it above the photo's rectangle.
    offerBox->setParent(tab);
    retranslate();
    // Over the top of the photo's frame, where the eye goes when the photo appears.
    offerBox->move(tab->rectangle->geometry().topLeft() + QPoint(8, 8));
    offerBox->show();
    offerBox->raise();
}

// Fills in the texts for a language change and for each showing of the offer. Until the box
// exists, just the busy mark and the button captions are refreshed.
void PlacementControl::retranslate() {
    showBusy();
    if (!offerBox)
        return;
    offerBox->findChild<QLabel*>("PlacementOfferText")
        ->setText(tr("Расставить точки на фото автоматически?"));
    offerBox->findChild<QPushButton*>("PlacementOfferYes")->setText(tr("Расставить"));
    offerBox->findChild<QToolButton*>("PlacementOfferNo")->setToolTip(tr("Закрыть"));
    // As wide as its words, at most the rectangle's width.
    offerBox->adjustSize();
    // The 16 pixels are the 8 pixel offset from showOffer() on both sides: over a rectangle 500
    // wide the box gets at most 484.
    offerBox->resize(std::min(offerBox->width(), views[0]->rectangle->width() - 16),
                     offerBox->height());
}

} // namespace kalvora
