#pragma once

#include "Dialogs.h"
#include "StudyWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMimeData;
class QWidget;

namespace kalvora {

class SessionFiles;

/** The main window's way into a study: «Исследование…» in its menu (and a folder dropped on
 *  it, and `--study DIR`) shows the study window; a row chosen there opens in the main window,
 *  and «Следующий субъект» / «Предыдущий субъект» walk the study in the order its table shows,
 *  asking to save changes as opening any other work does. */
class StudyControl : public QObject {
    Q_OBJECT
public:
    /** `openPhotos` opens a front and a side photo in the main window. */
    StudyControl(QWidget* window, SessionFiles* files, const Dialogs* dialogs,
                 std::function<void(const QStringList&)> openPhotos);
    ~StudyControl() override;

    void addActions(QMenu* menu, QAction* before);
    void retranslate();

    /** Shows the study window on `folder`. */
    void openStudy(const QString& folder);
    /** «Исследование…»: asks for a folder. */
    void chooseStudy();
    /** Opens a subject of the study in the main window; false when the user kept the work
     *  open (cancelled saving it) or it could not be opened. */
    bool openSubject(const StudyRow& row);
    /** Opens the subject `step` rows on from the open one; false at the end of the study. */
    bool walk(int step);
    StudyWindow* studyWindow() const { return study; }
    /** The key of the subject open in the main window; empty when none of the study is. */
    QString openSubjectKey() const { return openKey; }
    /** Whether a drop brings one folder. */
    static bool isFolderDrop(const QMimeData* mime);

private:
    void updateActions();

    QWidget* window;
    SessionFiles* files;
    const Dialogs* dialogs;
    std::function<void(const QStringList&)> openPhotos;
    QPointer<StudyWindow> study;
    QAction* studyAction = nullptr;
    QAction* nextAction = nullptr;
    QAction* previousAction = nullptr;
    QString openKey;
};

} // namespace kalvora
