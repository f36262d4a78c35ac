#pragma once

#include "Dialogs.h"
#include "session/Exports.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QMimeData;
class QWidget;

namespace kalvora {

class Autosave;
class Document;
class FileLock;
struct LeftWork;

/** The work's files, as the window's menu offers them: new, open, save, save as, recent files,
 *  the exports, the report and printing, the subject, and what windows that crashed left
 *  behind. It asks the user through the window's dialogs and reads and writes the document. */
class SessionFiles : public QObject {
    Q_OBJECT
public:
    SessionFiles(QWidget* window, Document* document, Autosave* autosave, const Dialogs* dialogs);
    ~SessionFiles() override;

    /** Puts the file actions into `menu` before `before`, their keys working in the window. */
    void addActions(QMenu* menu, QAction* before);
    void retranslate();

    bool open(const QString& fileName);
    bool saveTo(const QString& fileName);
    bool save();
    bool saveAs();
    void newDocument();
    /** New work on the sample faces, without asking (the caller asked): its first save offers
     *  `suggestedFile`, where there is one. */
    void startNew(const QString& suggestedFile = {});
    void chooseAndOpen();
    /** Asks whether to save unsaved changes; false when the user cancelled. */
    bool maybeSave();
    /** The window is closing: true, the recovery file gone, unless the user kept it open to
     *  save. */
    bool close();
    /** Whether a drop brings one session file. */
    static bool isSessionDrop(const QMimeData* mime);
    /** Opens a session file dropped on the window, once its work is saved or given up; false
     *  for a file of another kind. */
    bool openDropped(const QString& fileName);
    /** The window's title: the session's file or subject, read-only or changed, and the
     *  program. */
    void showTitle();
    /** At start: offers to restore what windows that ended without closing left, each naming
     *  its time and subject; never the work of a window still running. */
    void offerRecovery();
    /** Restores the work left in one recovery file, as a window started for it does. */
    void restoreFrom(const QString& recoveryFile);
    void editSubject();
    static QStringList recentFiles();

    void exportMeasurements();
    void exportLandmarks();
    void exportTps();
    void exportPdf();
    void print();

signals:
    /** A passing message for the status bar. */
    void message(const QString& text, int milliseconds);

private:
    void offerOne(LeftWork& work);
    /** Brings left work into this window; false when it cannot be read. */
    bool restore(LeftWork& work);
    /** When the file on disk changed since it was opened or saved here: whether to write over
     *  it (true), or what was done instead (false). */
    bool mayOverwriteChangedFile(const QString& fileName);
    /** The lock for a session about to be opened or written, or none when the file is open in
     *  another window; `held` tells who holds it then. */
    std::unique_ptr<FileLock> lockSessionFile(const QString& fileName, QString* held);
    void addRecentFile(const QString& fileName);
    void rebuildRecentMenu();
    /** Writes an export of the work; says why not. */
    bool exportAs(ExportFormat format, const QString& target);
    QString chooseTarget(const char* caption, const char* filter, const char* suggestion,
                         const QString& suffix);

    QWidget* window;
    Document* document;
    Autosave* autosave;
    const Dialogs* dialogs;
    std::unique_ptr<FileLock> sessionLock; ///< beside the open session file, while it is open
    QMenu* recentMenu = nullptr;
    QMenu* exportMenu = nullptr;
    QString suggestedFile; ///< where new work's first save is offered; empty: the home folder
};

} // namespace kalvora
