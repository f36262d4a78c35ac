#pragma once

#include "Dialogs.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace kalvora {

class Autosave;
class Document;

/** The work's files, as the window's menu offers them: new, open, save, save as, recent files,
 *  the exports, the report and printing, the subject, and what windows that crashed left
 *  behind. It asks the user through the window's dialogs and reads and writes the document. */
class SessionFiles : public QObject {
    Q_OBJECT
public:
    SessionFiles(QWidget* window, Document* document, Autosave* autosave, const Dialogs* dialogs);

    /** Puts the file actions into `menu` before `before`, their keys working in the window. */
    void addActions(QMenu* menu, QAction* before);
    void retranslate();

    bool open(const QString& fileName);
    bool saveTo(const QString& fileName);
    bool save();
    bool saveAs();
    void newDocument();
    void chooseAndOpen();
    /** Asks whether to save unsaved changes; false when the user cancelled. */
    bool maybeSave();
    /** At start: offers to restore what windows that ended without closing left, each naming
     *  its time and subject; never the work of a window still running. */
    void offerRecovery();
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
    void addRecentFile(const QString& fileName);
    void rebuildRecentMenu();
    /** Writes an export unless it would overwrite the session or its photos; says why not. */
    bool exportFiles(const QStringList& files,
                     const std::function<std::optional<SessionError>()>& write);
    QString chooseTarget(const char* caption, const char* filter, const char* suggestion,
                         const QString& suffix);

    QWidget* window;
    Document* document;
    Autosave* autosave;
    const Dialogs* dialogs;
    QMenu* recentMenu = nullptr;
    QMenu* exportMenu = nullptr;
};

} // namespace kalvora
