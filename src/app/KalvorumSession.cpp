// The main window and the document as a whole: what it shows when the document takes a session,
// its title, and the work's files dropped on it or kept at closing.

#include "Kalvorum.h"

#include "LandmarkRectangle.h"
#include "LargeView.h"
#include "MakerLinks.h"
#include "PhotoFrame.h"
#include "ResultGrid.h"
#include "SessionFiles.h"
#include "document/Autosave.h"
#include "genotype/Evaluation.h"
#include "session/Result.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>

namespace kalvora {

namespace {
const char* const ProgramTitle =
    QT_TRANSLATE_NOOP("kalvora::TTipuNustatymas", "Программа \"Morvexa\"");
} // namespace

void TTipuNustatymas::showLoadedDocument() {
    if (isLargeViewShown())
        toggleLargeView();
    for (LandmarkRectangle* r : {Rectangle1, Rectangle2}) {
        r->selectMarker(nullptr);
        r->fitView();
    }
    photos->restore(FaceView::Front);
    photos->restore(FaceView::Side);
    // The stored result is for readers that do not measure; this program measures again.
    if (doc->lastResult().isEmpty()) {
        resetResults();
    } else {
        run->remeasure();
        showFront(*run->frontResult());
        showSide(*run->sideResult());
        NustatymasTipu();
        run->showRemeasured();
    }
    updateTitle();
}

void TTipuNustatymas::resetResults() {
    labels.reset();
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 3; ++column)
            StringGrid1->setCellText(column, row, QString());
    Label5->setText(MakerLinks::webSiteAddress() + QString(36, ' '));
    run->clear();
}

void TTipuNustatymas::updateTitle() {
    // The program's own title until there is something of the user's to name.
    if (doc->fileName().isEmpty() && !doc->isModified()) {
        setWindowTitle(tr(ProgramTitle));
        setWindowModified(false);
        return;
    }
    const QString name =
        doc->fileName().isEmpty()
            ? (doc->subject().name.isEmpty() ? tr("Без имени") : doc->subject().name)
            : QFileInfo(doc->fileName()).fileName();
    const QString shown = doc->isReadOnly() ? tr("%1 (только чтение)").arg(name) : name;
    setWindowTitle(QString("%1[*] — %2").arg(shown, tr(ProgramTitle)));
    setWindowModified(doc->isModified());
}

void TTipuNustatymas::closeEvent(QCloseEvent* event) {
    if (!files->maybeSave()) {
        event->ignore();
        return;
    }
    keeper->discard();
    photos->cancelChecks(); // a photo of gigabytes still being read does not hold up the close
    event->accept();
}

void TTipuNustatymas::openDropped(PhotoFrame* frame, const QString& fileName) {
    if (QFileInfo(fileName).suffix().compare("kalvora", Qt::CaseInsensitive) == 0) {
        if (files->maybeSave())
            files->open(fileName);
        return;
    }
    openPhoto(frame, fileName);
}

void TTipuNustatymas::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (mime->hasUrls() && mime->urls().size() == 1 && mime->urls().front().isLocalFile() &&
        mime->urls().front().toLocalFile().endsWith(".kalvora", Qt::CaseInsensitive))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTipuNustatymas::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    openDropped(Image1, event->mimeData()->urls().front().toLocalFile());
}

} // namespace kalvora
