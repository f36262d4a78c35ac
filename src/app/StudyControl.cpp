/*
 * Leads from the main window into a study: it makes the study window when one is first needed,
 * opens the subject chosen there and steps to its neighbours. A choice in the table and both
 * walking actions end in openSubject, which has unsaved work saved or given up before it replaces
 * it. The key of the open subject ties the parts together: a walk starts from it, and the walking
 * actions are enabled only while it is set and the study window exists.
 */
#include "StudyControl.h"

#include "Drops.h"
#include "SessionFiles.h"
#include "StudyWindow.h"
#include "WindowMenu.h"
#include "study/StudyIndex.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace kalvora {

StudyControl::StudyControl(QWidget* window, SessionFiles* files, const Dialogs* dialogs,
                           std::function<void(const QStringList&)> openPhotos)
    : QObject(window), window(window), files(files), dialogs(dialogs),
      openPhotos(std::move(openPhotos)) {}

// The study window is also a child of `window`. If that has already deleted it, the QPointer is
// null and the delete does nothing.
StudyControl::~StudyControl() {
    delete study;
}

void StudyControl::addActions(QMenu* menu, QAction* before) {
    const auto action = [this](const char* name, const std::function<void()>& run,
                               const QKeySequence& keys = {}) {
        QAction* a = windowAction(window, name, keys);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    studyAction = action("StudyAction", [this] { chooseStudy(); });
    nextAction = action(
        "NextSubjectAction", [this] { walk(1); }, QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    previousAction = action(
        "PreviousSubjectAction", [this] { walk(-1); }, QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    menu->insertActions(before, {studyAction, nextAction, previousAction});
    menu->insertSeparator(before);
    updateActions();
}

void StudyControl::retranslate() {
    // openStudy may run before addActions, so both this method and updateActions allow for actions
    // that do not exist yet.
    if (!studyAction)
        return;
    studyAction->setText(tr("Исследование…"));
    nextAction->setText(tr("Следующий субъект"));
    previousAction->setText(tr("Предыдущий субъект"));
}

void StudyControl::updateActions() {
    const bool inStudy = study && !openKey.isEmpty();
    if (nextAction) {
        nextAction->setEnabled(inStudy);
        previousAction->setEnabled(inStudy);
    }
}

void StudyControl::chooseStudy() {
    const QString folder = dialogs->chooseFolder(window, tr("Папка исследования"),
                                                 study ? study->folder() : QDir::homePath());
    if (!folder.isEmpty())
        openStudy(folder);
}

void StudyControl::openStudy(const QString& folder) {
    if (!study) {
        study = new StudyWindow(dialogs, StudyIndex::defaultFile(), window);
        connect(study, &StudyWindow::subjectChosen, this,
                [this](const StudyRow& row) { openSubject(row); });
    }
    // Opening the same folder again only brings its window forward: the rows, the open subject and
    // the place in the walk stay.
    if (QDir(folder).absolutePath() != study->folder()) {
        study->openFolder(folder);
        openKey.clear();
    }
    study->show();
    study->raise();
    study->activateWindow();
    updateActions();
}

// startNew asks nothing, so the question about unsaved changes comes first. The key is set only
// after the opening: a cancelled or failed step leaves it as it was, and the next walk starts from
// the same subject.
bool StudyControl::openSubject(const StudyRow& row) {
    if (!files->maybeSave())
        return false;
    if (!row.session.isEmpty()) {
        if (!files->open(row.session))
            return false;
    } else {
        // A pair without a session: new work on its photos, saved beside them by default.
        files->startNew(sessionFileFor(QFileInfo(row.front).absolutePath(), row.name));
        openPhotos({row.front, row.side});
    }
    openKey = row.key();
    if (study)
        study->markOpen(openKey);
    updateActions();
    window->activateWindow();
    return true;
}

bool StudyControl::walk(int step) {
    if (!study || openKey.isEmpty())
        return false;
    const std::optional<StudyRow> next = study->rowAfter(openKey, step);
    return next && openSubject(*next);
}

bool StudyControl::isFolderDrop(const QMimeData* mime) {
    const std::optional<QString> file = droppedLocalFile(mime);
    return file && QFileInfo(*file).isDir();
}

} // namespace kalvora
