// Automatic placement in the window: the buttons, the offer when a photo opens, the run off the
// interface thread, and its result as one undo step.
#include "Kalvorum.h"

#include "LandmarkRectangle.h"
#include "MarkerMoves.h"
#include "PhotoFrame.h"
#include "SelectionPoint.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

namespace kalvora {

namespace {

// Searches a tab's photo for a face or profile on a worker thread and moves the markers the user
// has not placed to the points found. placeAutomatically copies what the search needs and starts
// it; the watcher's finished signal brings the answer back to the interface thread, where
// finishAutomaticPlacement moves markers or explains the failure. placementRuns, shared by these
// steps, maps each rectangle with a run in progress to its cancel flag. The offer bar is another
// way into placeAutomatically, and showPlacementBusy must follow each change of the map.
constexpr auto PlaceText =
    QT_TRANSLATE_NOOP("kalvora::TTipuNustatymas", "Расставить автоматически");
// These constants stand outside the class, so they name its translation context themselves; with
// another context, tr inside the class would not find their translations.
constexpr auto CancelText = QT_TRANSLATE_NOOP("kalvora::TTipuNustatymas", "Отменить расстановку");
constexpr auto NothingMovedHint = QT_TRANSLATE_NOOP(
    "kalvora::TTipuNustatymas",
    "Точки не перемещены: поставьте на фото две точки сами и нажмите «Расставить остальные».");

// Compares exactly, with no tolerance: a photo turned from 0 to 1 degree differs, but one turned
// away and back to the same angle counts as unchanged.
bool sameGeometry(const FrameGeometry& a, const FrameGeometry& b) {
    return a.frame == b.frame && a.picture == b.picture && a.angle == b.angle &&
           a.mirrored == b.mirrored;
}

} // namespace

// A cancelled run still counts until its finished handler removes it, so the button goes on
// offering to cancel for that short time.
bool TTipuNustatymas::isPlacingAutomatically(LandmarkRectangle* rectangle) const {
    return placementRuns.contains(rectangle);
}

void TTipuNustatymas::showPlacementBusy() {
    placementBusy->setVisible(!placementRuns.isEmpty());
    Button14->setText(tr(isPlacingAutomatically(Rectangle1) ? CancelText : PlaceText));
    Button15->setText(tr(isPlacingAutomatically(Rectangle2) ? CancelText : PlaceText));
}

void TTipuNustatymas::placeAutomatically(LandmarkRectangle* rectangle) {
    if (placementOffer)
        placementOffer->hide();
    // value() gives a null pointer for a rectangle without a run. A second press during a run
    // therefore lands here and cancels instead of starting another.
    if (const auto run = placementRuns.value(rectangle)) {
        run->store(true); // the run ends at its next step and changes nothing
        return;
    }
    PhotoFrame* frame = rectangle == Rectangle1 ? Image1 : Image4;
    if (frame->bitmapWidth() == 0) {
        StatusBar1->showMessage(tr("Сначала откройте фото на этой вкладке"), 5000);
        return;
    }
    const PlacedView view = rectangle == Rectangle1 ? PlacedView::Front : PlacedView::Side;
    const FrameGeometry geometry = frame->geometry();
    const QString file = frame->sourceFile();
    // A photo with a source file is read again by the worker, so no image is held for it; one
    // without a file is passed as its bitmap. QImage shares its pixels until one side writes,
    // which keeps the copy cheap.
    const QImage held = file.isEmpty() ? frame->bitmap() : QImage();
    auto cancel = std::make_shared<std::atomic_bool>(false);
    placementRuns.insert(rectangle, cancel);
    showPlacementBusy();
    StatusBar1->showMessage(view == PlacedView::Front ? tr("Ищу лицо на фото…")
                                                      : tr("Ищу профиль на фото…"));

    auto* watcher = new QFutureWatcher<AutoPlacement>(this);
    connect(watcher, &QFutureWatcher<AutoPlacement>::finished, this,
            [this, watcher, rectangle, geometry, cancel] {
                AutoPlacement placed = watcher->result();
                watcher->deleteLater();
                // The entry must go before finishAutomaticPlacement, which may call
                // placeAutomatically again after mirroring. A leftover entry would make that call
                // cancel a finished run instead of starting a new one.
                placementRuns.remove(rectangle);
                showPlacementBusy();
                // The user may cancel after the search has succeeded but before this handler runs;
                // the flag then overrides the result, so no marker moves.
                if (cancel->load())
                    placed.outcome = AutoPlacement::Outcome::Cancelled;
                finishAutomaticPlacement(rectangle, placed, geometry);
            });
    // The future is set after finished is connected, so even a very quick run is noticed. The
    // worker uses captured copies and no widget, and its own share of the pointer keeps the flag
    // alive.
    watcher->setFuture(QtConcurrent::run(&workPool, [file, held, geometry, view, cancel] {
        return file.isEmpty() ? autoPlace(held, geometry, view, cancel.get())
                              : autoPlaceFile(file, geometry, view, cancel.get());
    }));
}

void TTipuNustatymas::finishAutomaticPlacement(LandmarkRectangle* rectangle,
                                               const AutoPlacement& placed,
                                               const FrameGeometry& askedFor) {
    using Outcome = AutoPlacement::Outcome;
    PhotoFrame* frame = rectangle == Rectangle1 ? Image1 : Image4;
    StatusBar1->clearMessage();
    if (placed.outcome == Outcome::Placed && !sameGeometry(frame->geometry(), askedFor)) {
        // The photo was changed, turned or mirrored meanwhile: the points found are for another.
        StatusBar1->showMessage(tr("Фото изменилось во время расстановки — точки не перемещены"),
                                8000);
        emit automaticPlacementFinished(rectangle, int(Outcome::Cancelled));
        return;
    }
    switch (placed.outcome) {
    case Outcome::Placed: {
        std::vector<MarkerMove> moves;
        const std::vector<SelectionPoint*>& markers = rectangle->markers();
        // Marker i takes point i, and the shorter list ends the loop: with 10 markers and 8
        // points, the last two stay where they are. Markers the user placed are skipped, while
        // earlier estimates are moved again.
        for (std::size_t i = 0; i < markers.size() && i < placed.units.size(); ++i)
            if (markers[i]->state() != MarkerState::Placed)
                moves.push_back(
                    MarkerMove::to(markers[i], placed.units[i], MarkerState::Estimated));
        if (!moves.empty()) {
            // Taken before the list is moved away, since moves cannot be relied on afterwards.
            SelectionPoint* first = moves.front().marker;
            rectangle->moveMarkers(tr(PlaceText), std::move(moves));
            rectangle->selectMarker(first);
            rectangle->setFocus();
        }
        StatusBar1->showMessage(tr("Точки расставлены. Проверьте их: перетащите неточные, "
                                   "Enter подтверждает точку"),
                                10000);
        break;
    }
    case Outcome::Cancelled:
        StatusBar1->showMessage(tr("Автоматическая расстановка отменена"), 5000);
        break;
    case Outcome::NoModel:
        dialogs.warn(this, tr("Модель лица не установлена, автоматическая расстановка "
                              "недоступна.\n%1")
                               .arg(tr(NothingMovedHint)));
        break;
    case Outcome::BadModel:
        dialogs.warn(this,
                     tr("Модель лица «%1» повреждена или не читается, автоматическая "
                        "расстановка недоступна.\n%2")
                         .arg(QDir::toNativeSeparators(faceModelFile()), tr(NothingMovedHint)));
        break;
    case Outcome::NoFace:
    case Outcome::NoHead:
        if (placed.unanalysable) {
            dialogs.warn(this,
                         tr("На этом фото не удалось найти лицо.\n%1").arg(tr(NothingMovedHint)));
            break;
        }
        if (placed.outcome == Outcome::NoFace) {
            dialogs.warn(this, tr("Лицо на фото не найдено.\n%1").arg(tr(NothingMovedHint)));
            break;
        }
        dialogs.warn(this, tr("Голова на фото не найдена: она должна заметно отличаться "
                              "от фона.\n%1")
                               .arg(tr(NothingMovedHint)));
        break;
    case Outcome::FacesOtherWay:
        if (dialogs.ask(this,
                        tr("Профиль на фото смотрит вправо, а на примере — влево. Точки лягут "
                           "верно, когда фото отражено кнопкой «Поворот»."),
                        {tr("Отразить и расставить"), tr("Отмена")}) == 0) {
            // Mirroring comes first because the new run copies the frame's geometry, mirrored flag
            // included, when it starts. The finished run is reported before that, and the return
            // keeps it from being reported twice.
            Button5Click();
            emit automaticPlacementFinished(rectangle, int(placed.outcome));
            placeAutomatically(rectangle);
            return;
        }
        break;
    case Outcome::NoPicture:
        dialogs.warn(this, tr("Фото не удалось прочитать снова, точки не перемещены."));
        break;
    }
    emit automaticPlacementFinished(rectangle, int(placed.outcome));
}

void TTipuNustatymas::offerAutomaticPlacement(PhotoFrame* frame) {
    LandmarkRectangle* rectangle = frame == Image1 ? Rectangle1 : Rectangle2;
    const bool allPlaced =
        std::all_of(rectangle->markers().begin(), rectangle->markers().end(),
                    [](const SelectionPoint* m) { return m->state() == MarkerState::Placed; });
    // No offer is made when there is nothing left to estimate, which includes a rectangle without
    // markers, or while a run is going. The model file matters for the front photo only.
    if (allPlaced || isPlacingAutomatically(rectangle) ||
        (frame == Image1 && !QFileInfo::exists(faceModelFile())))
        return;
    QWidget* tab = frame == Image1 ? TabItem1 : TabItem2;
    if (!placementOffer) {
        placementOffer = new QFrame;
        placementOffer->setObjectName("PlacementOffer");
        placementOffer->setAutoFillBackground(true);
        static_cast<QFrame*>(placementOffer)->setFrameShape(QFrame::StyledPanel);
        auto* row = new QHBoxLayout(placementOffer);
        row->setContentsMargins(6, 2, 2, 2);
        auto* question = new QLabel;
        question->setObjectName("PlacementOfferText");
        row->addWidget(question);
        auto* yes = new QPushButton;
        yes->setObjectName("PlacementOfferYes");
        auto* no = new QToolButton;
        no->setObjectName("PlacementOfferNo");
        no->setText("×");
        row->addWidget(yes);
        row->addWidget(no);
        connect(yes, &QPushButton::clicked, this, [this] {
            // One bar serves both tabs, so its present parent, read at the click, tells which
            // rectangle is meant.
            placeAutomatically(placementOffer->parentWidget() == TabItem1 ? Rectangle1
                                                                          : Rectangle2);
        });
        connect(no, &QToolButton::clicked, placementOffer, &QWidget::hide);
        connect(TabControl1, &QTabWidget::currentChanged, placementOffer, &QWidget::hide);
        // Any step on either undo stack, such as a marker moved by hand, withdraws the offer.
        for (LandmarkRectangle* r : {Rectangle1, Rectangle2})
            connect(r->undoStack(), &QUndoStack::indexChanged, placementOffer, &QWidget::hide);
    }
    // setParent hides a widget, so the bar needs the show below even if it was visible before.
    placementOffer->setParent(tab);
    retranslatePlacementOffer();
    // Over the top of the photo's frame, where the eye goes when the photo appears.
    placementOffer->move(rectangle->geometry().topLeft() + QPoint(8, 8));
    placementOffer->show();
    placementOffer->raise();
}

void TTipuNustatymas::retranslatePlacementOffer() {
    if (!placementOffer)
        return;
    placementOffer->findChild<QLabel*>("PlacementOfferText")
        ->setText(tr("Расставить точки на фото автоматически?"));
    placementOffer->findChild<QPushButton*>("PlacementOfferYes")->setText(tr("Расставить"));
    placementOffer->findChild<QToolButton*>("PlacementOfferNo")->setToolTip(tr("Закрыть"));
    // As wide as its words, at most the rectangle's width.
    placementOffer->adjustSize();
    // The 16 leaves 8 pixels on each side, matching the offset at which the bar is placed: a
    // rectangle 400 wide allows at most 384.
    placementOffer->resize(std::min(placementOffer->width(), Rectangle1->width() - 16),
                           placementOffer->height());
}

} // namespace kalvora
