// The main window as a whole: what it shows when the document takes a session or the language
// changes, its title, the large view, and the work's files dropped on it or kept at closing.

#include "Kalvorum.h"

#include "CertaintyView.h"
#include "ClientArea.h"
#include "LandmarkRectangle.h"
#include "LargeView.h"
#include "PlacementControl.h"
#include "ResultGrid.h"
#include "ScaleControl.h"
#include "SessionFiles.h"
#include "StudyControl.h"
#include "UndoActions.h"
#include "WindowMenu.h"
#include "WindowStatus.h"

#include <QCloseEvent>
#include <QMimeData>
#include <QProgressBar>

namespace kalvora {

void TTipuNustatymas::showLoadedDocument() {
    if (isLargeViewShown())
        toggleLargeView();
    for (FaceView view : FaceViews) {
        rectangle(view)->selectMarker(nullptr);
        rectangle(view)->fitView();
        photos->restore(view);
    }
    // The stored result is for readers that do not measure; this program measures again.
    if (doc->lastResult().isEmpty()) {
        resetResults();
    } else {
        run->remeasure();
        results.show(*run);
        certainty->runFinished(); // its certainty shows when worked out
        run->showRemeasured();
    }
    updateTitle();
}

void TTipuNustatymas::resetResults() {
    results.clear();
    run->clear();
}

void TTipuNustatymas::showResultState() {
    results.setStale(doc->resultState() == ResultState::Stale, palette());
    status->showResultNote(*doc);
}

void TTipuNustatymas::updateTitle() {
    files->showTitle();
}

void TTipuNustatymas::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void TTipuNustatymas::retranslateUi() {
    updateTitle();
    results.labels().retranslate();
    area->retranslate();
    status->busyBar()->setToolTip(tr("Идёт автоматическая расстановка точек"));
    for (FaceTab* page : tabs)
        page->retranslate();
    menu->retranslate();
    files->retranslate();
    studies->retranslate();
    undoing->retranslate();
    certainty->retranslate();
    scales->retranslate();
    results.grid()->showHeaders();
    placement->retranslate();
    updateCounts();
    updateZoomText();
    if (doc->resultState() != ResultState::None) {
        results.show(*run);
        showResultState();
    }
}

bool TTipuNustatymas::isLargeViewShown() const {
    return largeView->rectangle() != nullptr;
}

void TTipuNustatymas::toggleLargeView() {
    largeView->toggle(rectangle(currentView()));
    updateZoomText();
}

void TTipuNustatymas::closeEvent(QCloseEvent* event) {
    if (!files->close()) {
        event->ignore();
        return;
    }
    photos->cancelChecks(); // a photo of gigabytes still being read does not hold up the close
    event->accept();
}

void TTipuNustatymas::openDropped(PhotoFrame* frame, const QString& fileName) {
    if (!files->openDropped(fileName))
        openPhoto(frame, fileName);
}

void TTipuNustatymas::dragEnterEvent(QDragEnterEvent* event) {
    if (SessionFiles::isSessionDrop(event->mimeData()) ||
        StudyControl::isFolderDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTipuNustatymas::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    const QString dropped = event->mimeData()->urls().front().toLocalFile();
    if (StudyControl::isFolderDrop(event->mimeData()))
        studies->openStudy(dropped); // a folder of subjects: its study
    else
        openDropped(photoFrame(FaceView::Front), dropped);
}

} // namespace kalvora
