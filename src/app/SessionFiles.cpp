/*
 * Runs the life of a session in one window: new, open, save, close, recovery of work left unsaved,
 * exports and printing. The data stays in Document and the questions go through Dialogs, so the
 * code here mostly decides what may happen next and in which order. maybeSave is the gate before
 * the work is replaced, but open, startNew and restore do not call it themselves, so their callers
 * must. sessionLock belongs to the file the document is tied to: open, saveTo and restore exchange
 * it as the document moves to another file, and startNew drops it. addActions creates the two
 * submenus, so it has to run before retranslate.
 */
#include "SessionFiles.h"
#include "Drops.h"
#include "WindowMenu.h"

#include "document/Autosave.h"
#include "document/Document.h"
#include "report/Report.h"
#include "session/Exports.h"
#include "session/FileLock.h"
#include "session/Result.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QWidget>

namespace kalvora {

namespace {

constexpr int RecentCount = 10;
// Only marked for translation here; tr() is applied where the filter is used, so a dialog follows
// the language of the moment.
const char* const SessionFilter =
    QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Сеанс Kalvora (*.kalvora)");
const char* const TableFilter = QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Таблица CSV (*.csv)");

// QSettings can be neither copied nor moved, so the object is built straight in the caller. Each
// call gives a short-lived one, and its changes are written out at the latest when it is
// destroyed.
QSettings settings() {
    return QSettings("Kalvora", "Kalvora");
}

/** A file name with a suffix, added when the user left it out. */
QString withSuffix(QString fileName, const QString& suffix) {
    // compare() gives zero on a match, so a non-zero result means that the suffix differs. With
    // "csv", "points" becomes "points.csv", "points.CSV" stays, and "points.txt" becomes
    // "points.txt.csv". An empty name stays empty, which is how callers recognise a cancelled
    // dialog.
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive))
        fileName += "." + suffix;
    return fileName;
}

/** The actions, by designer name, and their texts. */
constexpr std::pair<const char*, const char*> ActionTexts[] = {
    {"NewAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Новый")},
    {"OpenAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Открыть…")},
    {"SaveAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Сохранить")},
    {"SaveAsAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Сохранить как…")},
    {"ExportMeasurementsAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Измерения (CSV)…")},
    {"ExportLandmarksAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Точки (CSV)…")},
    {"ExportTpsAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Точки для морфометрии (TPS)…")},
    {"ExportPdfAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Отчёт (PDF)…")},
    {"PrintAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Печать…")},
    {"SubjectAction", QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Данные субъекта…")},
};

} // namespace

SessionFiles::SessionFiles(QWidget* parentWindow, Document* doc, Autosave* keeper,
                           const Dialogs* asking)
    : QObject(parentWindow), window(parentWindow), document(doc), autosave(keeper),
      dialogs(asking) {}

// Defined here, where FileLock is a complete type: the unique_ptr that holds the lock needs that
// to delete it.
SessionFiles::~SessionFiles() = default;

// Everything goes in front of `before`, so the order of the insert calls is the order in the menu.
// Titles and texts are left to retranslate, which finds the actions under the window by the names
// given here.
void SessionFiles::addActions(QMenu* menu, QAction* before) {
    const auto action = [this](const char* name, const std::function<void()>& run,
                               const QKeySequence& keys = {}) {
        QAction* a = windowAction(window, name, keys);
        // `this` is the context object, so the connection ends with this object and `run` cannot
        // be called on a dead one.
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    menu->insertActions(before, {action(
                                     "NewAction", [this] { newDocument(); }, QKeySequence::New),
                                 action(
                                     "OpenAction", [this] { chooseAndOpen(); }, QKeySequence::Open),
                                 action(
                                     "SaveAction", [this] { save(); }, QKeySequence::Save),
                                 action(
                                     "SaveAsAction", [this] { saveAs(); },
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))});
    recentMenu = new QMenu(menu);
    recentMenu->setObjectName("RecentMenu");
    menu->insertMenu(before, recentMenu);
    // The list lives in QSettings, where other windows may have changed it since, so it is read
    // again as the menu is about to show.
    connect(recentMenu, &QMenu::aboutToShow, this, &SessionFiles::rebuildRecentMenu);
    exportMenu = new QMenu(menu);
    exportMenu->setObjectName("ExportMenu");
    exportMenu->addActions({action("ExportMeasurementsAction", [this] { exportMeasurements(); }),
                            action("ExportLandmarksAction", [this] { exportLandmarks(); }),
                            action("ExportTpsAction", [this] { exportTps(); }),
                            action("ExportPdfAction", [this] { exportPdf(); })});
    menu->insertMenu(before, exportMenu);
    menu->insertActions(before, {action(
                                     "PrintAction", [this] { print(); }, QKeySequence::Print),
                                 action("SubjectAction", [this] { editSubject(); })});
    menu->insertSeparator(before);
    rebuildRecentMenu();
}

// Returns whether the window may close. Autosaved work is discarded only after maybeSave agrees,
// so a cancelled question or a failed save leaves it in place.
bool SessionFiles::close() {
    if (!maybeSave())
        return false;
    autosave->discard();
    return true;
}

// Goes by the name alone and does not look into the file; a damaged session is accepted here and
// reported by open.
bool SessionFiles::isSessionDrop(const QMimeData* mime) {
    const std::optional<QString> file = droppedLocalFile(mime);
    return file && file->endsWith(".kalvora", Qt::CaseInsensitive);
}

// The result says whether the drop was a session file, not whether it was opened: it is true even
// when the user cancels at maybeSave or open fails. False leaves the file to the caller.
bool SessionFiles::openDropped(const QString& fileName) {
    if (QFileInfo(fileName).suffix().compare("kalvora", Qt::CaseInsensitive) != 0)
        return false;
    if (maybeSave())
        open(fileName);
    return true;
}

void SessionFiles::showTitle() {
    const QString program = tr("Программа \"Morvexa\"");
    // The program's own title until there is something of the user's to name.
    if (document->fileName().isEmpty() && !document->isModified()) {
        window->setWindowTitle(program);
        window->setWindowModified(false);
        return;
    }
    // In order of preference: the file's name, the subject's name, then a word for "unnamed". The
    // subject counts only while the work has no file.
    const QString name =
        document->fileName().isEmpty()
            ? (document->subject().name.isEmpty() ? tr("Без имени") : document->subject().name)
            : QFileInfo(document->fileName()).fileName();
    const QString shown = document->isReadOnly() ? tr("%1 (только чтение)").arg(name) : name;
    // Qt shows "[*]" as the modified mark or as nothing, depending on setWindowModified, so the
    // title must contain it before the flag is set to true. Both arguments go in with one arg()
    // call, so a "%2" inside a file name is not taken for a placeholder.
    window->setWindowTitle(QString("%1[*] — %2").arg(shown, program));
    window->setWindowModified(document->isModified());
}

// Call it again after a change of language. An action that is not found under the window is passed
// over, but both submenus must already exist.
void SessionFiles::retranslate() {
    for (const auto& [name, text] : ActionTexts)
        if (auto* action = window->findChild<QAction*>(name))
            action->setText(tr(text));
    recentMenu->setTitle(tr("Последние файлы"));
    exportMenu->setTitle(tr("Экспорт…"));
}

// --- Files ---------------------------------------------------------------------------------------

bool SessionFiles::maybeSave() {
    // True means that the caller may go on and replace or drop the work. Unmodified work passes
    // without a question.
    if (!document->isModified())
        return true;
    switch (dialogs->ask(window, tr("Сохранить изменения?"),
                         {tr("Сохранить"), tr("Не сохранять"), tr("Отмена")})) {
    case 0:
        // The result of the save is passed on, so a failed write or a cancelled file dialog stops
        // the caller just as Cancel does.
        return save();
    case 1:
        return true;
    default:
        return false;
    }
}

// Work without a file has nowhere to go yet, and a read-only session must not be written silently
// over its file, so both ask for a name.
bool SessionFiles::save() {
    return document->fileName().isEmpty() || document->isReadOnly() ? saveAs()
                                                                    : saveTo(document->fileName());
}

bool SessionFiles::saveAs() {
    const QString name = document->subject().name;
    // The first that applies: the current file, the name handed to startNew, or a file in the home
    // folder named after the subject.
    const QString suggestion =
        !document->fileName().isEmpty() ? document->fileName()
        : !suggestedFile.isEmpty()
            ? suggestedFile
            : QDir::home().filePath((name.isEmpty() ? tr("сеанс") : name) + ".kalvora");
    const QString file = withSuffix(
        dialogs->chooseFile(window, tr("Сохранить сеанс"), tr(SessionFilter), true, suggestion),
        "kalvora");
    return !file.isEmpty() && saveTo(file);
}

// Returns null only when another holder has the lock, and only then fills `held` with a phrase
// that callers put into their message. A non-null result means "go ahead", not that a lock was
// really obtained.
std::unique_ptr<FileLock> SessionFiles::lockSessionFile(const QString& fileName, QString* held) {
    auto lock = std::make_unique<FileLock>(lockFileFor(fileName));
    if (lock->tryLock() != FileLock::Outcome::HeldElsewhere)
        return lock; // also when no lock can be made there (a read-only folder): nothing to guard
    // The lock may name no holder, so the phrase has three forms: no details, process and start
    // time for this computer, or computer, user and time for another one.
    const std::optional<LockHolder> who = FileLock::holder(lock->fileName());
    *held = !who ? tr("в другом окне")
            : who->host == hostName()
                ? tr("в другом окне (процесс %1, с %2)")
                      .arg(who->pid)
                      .arg(QLocale().toString(who->since.toLocalTime(), "dd.MM.yyyy HH:mm"))
                : tr("в другом окне на компьютере «%1» (пользователь %2, с %3)")
                      .arg(who->host, who->user,
                           QLocale().toString(who->since.toLocalTime(), "dd.MM.yyyy HH:mm"));
    return nullptr;
}

// True only for "overwrite". The other answers make saveTo stop, because saving elsewhere or
// loading from disk has by then been carried out here through its own call.
bool SessionFiles::mayOverwriteChangedFile(const QString& fileName) {
    switch (dialogs->ask(
        window,
        tr("Сеанс «%1» изменён на диске после того, как был открыт или сохранён "
           "здесь: его записала другая программа или другое окно. Если "
           "перезаписать его, те изменения пропадут.")
            .arg(QDir::toNativeSeparators(fileName)),
        {tr("Перезаписать"), tr("Сохранить как…"), tr("Загрузить с диска"), tr("Отмена")})) {
    case 0:
        return true;
    case 1:
        saveAs();
        return false;
    case 2:
        open(fileName); // the changes made here are given up, as the user chose
        return false;
    default:
        return false;
    }
}

// The order matters: first the check for outside changes, then the lock on the target, then the
// write. The window's own lock is exchanged only after the write succeeds, so a failed save leaves
// the current session guarded as before.
bool SessionFiles::saveTo(const QString& fileName) {
    // Compared as absolute paths, so a relative and a full spelling of the same path count as one
    // file.
    const bool sameAsOpen =
        !document->fileName().isEmpty() && QFileInfo(fileName).absoluteFilePath() ==
                                               QFileInfo(document->fileName()).absoluteFilePath();
    if (sameAsOpen && !document->isReadOnly() && document->fileChangedOnDisk() &&
        !mayOverwriteChangedFile(fileName))
        return false;
    // Another name: it must not be open in another window, whose saves would undo this one.
    std::unique_ptr<FileLock> lock;
    // Saving to the file this window already holds must not try the lock again, since its own lock
    // would count as a holder.
    const bool ownLock = sessionLock && sessionLock->fileName() == lockFileFor(fileName);
    if (!ownLock) {
        QString held;
        lock = lockSessionFile(fileName, &held);
        if (!lock) {
            dialogs->warn(window, tr("Сеанс «%1» открыт %2: сохраните под другим именем.")
                                      .arg(QDir::toNativeSeparators(fileName), held));
            return false;
        }
    }
    if (const auto failure = document->saveTo(fileName)) {
        dialogs->warn(window, tr("Не удалось сохранить сеанс «%1»: %2. Прежний файл не тронут.")
                                  .arg(QDir::toNativeSeparators(fileName), failure->shown));
        return false;
    }
    // `lock` is empty when the window's own lock was kept. Otherwise the assignment also destroys
    // the lock of the previous file.
    if (lock)
        sessionLock = std::move(lock);
    addRecentFile(fileName);
    emit message(tr("Сеанс сохранён: %1").arg(QFileInfo(fileName).fileName()), 5000);
    return true;
}

// Replaces the document without asking about unsaved changes: the callers here either go through
// maybeSave first or mean to give the changes up. Returns false if the user cancels or the file
// cannot be opened.
bool SessionFiles::open(const QString& fileName) {
    QString held;
    // Opened again in this window: the lock this window holds stays.
    const bool ownLock = sessionLock && sessionLock->fileName() == lockFileFor(fileName);
    std::unique_ptr<FileLock> lock = ownLock ? nullptr : lockSessionFile(fileName, &held);
    // -1 means that the question was not asked; 0 is read-only and 1 is a copy, the positions of
    // the buttons below.
    int asOpenElsewhere = -1;
    if (!lock && !ownLock) {
        asOpenElsewhere = dialogs->ask(
            window,
            tr("Сеанс «%1» уже открыт %2. Если менять его в двух окнах, одно сохранение затрёт "
               "другое.")
                .arg(QDir::toNativeSeparators(fileName), held),
            {tr("Открыть только для чтения"), tr("Открыть копию"), tr("Отмена")});
        if (asOpenElsewhere != 0 && asOpenElsewhere != 1)
            return false;
    }
    if (const auto error = document->open(fileName)) {
        dialogs->warn(window, tr("Не удалось открыть сеанс «%1»: %2.")
                                  .arg(QDir::toNativeSeparators(fileName), error->shown));
        return false;
    }
    // Done only after the document has opened, so a failure leaves the old lock alone. For a
    // read-only session or a copy `lock` is null, and the window then holds no lock at all.
    if (!ownLock)
        sessionLock = std::move(lock);
    // A name suggested for earlier new work must not turn up when this session, or a copy of it,
    // is saved.
    suggestedFile.clear();
    // A session can open with parts missing; this is a warning, not a failure, and opening
    // continues.
    if (!document->leftOut().empty()) {
        QStringList reasons;
        for (const SessionError& e : document->leftOut())
            reasons << e.shown;
        dialogs->warn(window, tr("Сеанс «%1» открыт, но не всё в нём можно было взять: %2.")
                                  .arg(QDir::toNativeSeparators(fileName), reasons.join("; ")));
    }
    if (asOpenElsewhere == 0) {
        document->setReadOnly(true);
    } else if (asOpenElsewhere == 1) {
        // The same work as new work of its own: saving it asks for a name.
        document->load(document->session(), {});
        document->markUnsaved();
        // Returns before the recent list is touched: the copy was loaded without a file name, so
        // there is nothing to add.
        return true;
    }
    addRecentFile(document->fileName());
    return true;
}

void SessionFiles::newDocument() {
    if (maybeSave())
        startNew();
}

// Drops the current work without asking; newDocument is the form that asks. `suggested` is only
// what saveAs will propose, and the document itself stays without a file.
void SessionFiles::startNew(const QString& suggested) {
    document->load(Session::blank(), {});
    sessionLock.reset();
    suggestedFile = suggested;
}

void SessionFiles::chooseAndOpen() {
    if (!maybeSave())
        return;
    const QString current = document->fileName();
    const QString file = dialogs->chooseFile(window, tr("Открыть сеанс"), tr(SessionFilter), false,
                                             current.isEmpty() ? QDir::homePath() : current);
    if (!file.isEmpty())
        open(file);
}

void SessionFiles::editSubject() {
    // The dialog edits a copy, so cancelling leaves the document as it was.
    Subject subject = document->subject();
    if (dialogs->editSubject(window, subject))
        document->setSubject(subject);
}

QStringList SessionFiles::recentFiles() {
    return settings().value("recentFiles").toStringList();
}

void SessionFiles::addRecentFile(const QString& fileName) {
    // Removing the name before putting it in front moves a known file to the top instead of
    // listing it twice. With ten files stored, an eleventh pushes out the oldest.
    QStringList files = recentFiles();
    files.removeAll(fileName);
    files.prepend(fileName);
    while (files.size() > RecentCount)
        files.removeLast();
    settings().setValue("recentFiles", files);
}

void SessionFiles::rebuildRecentMenu() {
    recentMenu->clear();
    const QStringList files = recentFiles();
    for (const QString& file : files) {
        QAction* action = recentMenu->addAction(QFileInfo(file).fileName());
        action->setToolTip(QDir::toNativeSeparators(file));
        // The path is captured by value, because the action outlives this loop.
        connect(action, &QAction::triggered, this, [this, file] {
            if (maybeSave())
                open(file);
        });
    }
    recentMenu->setEnabled(!files.isEmpty());
}

// --- What a crash left --------------------------------------------------------------------------

namespace {

/** Who left work is of, for the user: the subject's name or id, or the session's file. */
QString whoseWork(const LeftWork& work) {
    // A free function has no tr(), so the context is spelled out to share the class's
    // translations.
    return !work.subjectName.isEmpty() ? work.subjectName
           : !work.subjectId.isEmpty() ? work.subjectId
           : !work.origin.isEmpty()
               ? QFileInfo(work.origin).fileName()
               : QCoreApplication::translate("kalvora::SessionFiles", "без имени");
}

QString whenWritten(const LeftWork& work) {
    return QLocale().toString(work.written, "dd.MM.yyyy HH:mm");
}

} // namespace

// First reports what cannot be offered, then asks about the rest: one piece of work gets its own
// question, several share one. The answers are turned into positions in `work`, and a single loop
// restores them.
void SessionFiles::offerRecovery() {
    LeftBehind left = autosave->recovery().leftBehind();
    if (!left.setAside.isEmpty())
        dialogs->warn(window, tr("В папке восстановления были файлы, которые программа не "
                                 "записывала: %1. Они отложены в сторону, не открыты и не "
                                 "изменены. Папка: %2")
                                  .arg(left.setAside.join(", "),
                                       QDir::toNativeSeparators(RecoveryFile::defaultFolder())));
    if (left.unavailable)
        dialogs->warn(window, tr("Несохранённую работу, оставленную другим окном, сейчас нельзя "
                                 "предложить: %1. Она будет предложена при следующем запуске, "
                                 "когда это будет исправлено.")
                                  .arg(left.unavailable->shown));
    std::vector<LeftWork>& work = left.work;
    if (work.size() == 1) {
        offerOne(work.front());
        return;
    }
    if (work.empty())
        return;
    // Many at once (windows that crashed one after another): one question for all of them.
    QStringList items;
    // One line for each piece of work in the same order, so a position in `items` is also a
    // position in `work`; the choice made in chooseSome depends on this.
    for (const LeftWork& w : work)
        items << (w.unreadable ? tr("%1 — не читается: %2").arg(whenWritten(w), w.unreadable->shown)
                               : tr("%1 — «%2»").arg(whenWritten(w), whoseWork(w)));
    // Keeps the question short: with 11 pieces it shows 8 lines and "…and 3 more". The list to
    // tick from still gets them all.
    constexpr int Listed = 8;
    QString shown = items.mid(0, Listed).join("\n");
    if (items.size() > Listed)
        shown += "\n" + tr("…и ещё %1").arg(items.size() - Listed);
    // The count is filled in before the list, so a "%" in a subject's name is not searched for
    // placeholders.
    const int answer = dialogs->ask(
        window,
        tr("Найдена несохранённая работа окон, закрытых без сохранения (%1, от новых к "
           "старым):\n%2\nПервая восстановится в этом окне, остальные — каждая в своём.")
            .arg(work.size())
            .arg(shown),
        {tr("Восстановить все"), tr("Выбрать…"), tr("Отбросить все"), tr("Позже")});
    QList<int> chosen;
    if (answer == 0) {
        for (int i = 0; i < int(work.size()); ++i)
            chosen << i;
    } else if (answer == 1) {
        const auto ticked =
            dialogs->chooseSome(window,
                                tr("Отметьте работу, которую восстановить; остальная "
                                   "будет предложена при следующем запуске."),
                                items, tr("Восстановить отмеченные"));
        if (!ticked)
            return;
        chosen = *ticked;
    } else if (answer == 2) {
        for (LeftWork& w : work)
            w.discard();
        return;
    } else {
        return; // kept for the next start
    }
    // Becomes true once a piece of work has been restored in this window. If the first of three
    // cannot be read, the second is tried here and only the third goes to a new window.
    bool here = false;
    for (int i : chosen) {
        LeftWork& w = work[std::size_t(i)];
        // Unreadable work may be among the chosen, as "restore all" takes every position; it is
        // passed over and not discarded.
        if (w.unreadable)
            continue;
        if (!here) {
            here = restore(w);
            continue;
        }
        // Another window of the program takes it over; it is let go here first.
        const QString file = w.fileName;
        w.claim.reset();
        dialogs->restoreInNewWindow(file);
    }
}

// Restores one given recovery file without a question, and does nothing if it cannot be claimed.
void SessionFiles::restoreFrom(const QString& recoveryFile) {
    if (auto work = autosave->recovery().claim(recoveryFile))
        restore(*work);
}

// The file is discarded only on the explicit answer, which is button 1 in both questions. Closing
// the dialog with neither button leaves it for later.
void SessionFiles::offerOne(LeftWork& work) {
    const QString when = whenWritten(work);
    if (work.unreadable) {
        if (dialogs->ask(
                window,
                tr("Найдена несохранённая работа от %1, но её не удалось прочитать: "
                   "%2. Файл: %3")
                    .arg(when, work.unreadable->shown, QDir::toNativeSeparators(work.fileName)),
                {tr("Оставить"), tr("Удалить")}) == 1)
            work.discard();
        return;
    }
    const int answer = dialogs->ask(
        window,
        tr("Найдена несохранённая работа от %1 («%2»): программа была закрыта, не сохранив "
           "её. Восстановить?")
            .arg(when, whoseWork(work)),
        {tr("Восстановить"), tr("Отбросить")});
    if (answer == 1)
        work.discard();
    else if (answer == 0)
        restore(work);
}

// Returns false only when the work cannot be read, before the document or the lock is touched;
// offerRecovery relies on this to try the next piece in the same window.
bool SessionFiles::restore(LeftWork& work) {
    const auto read = work.read();
    if (const auto* error = std::get_if<SessionError>(&read)) {
        dialogs->warn(window, tr("Несохранённую работу от %1 не удалось прочитать: %2. Файл "
                                 "оставлен: %3")
                                  .arg(whenWritten(work), error->shown,
                                       QDir::toNativeSeparators(work.fileName)));
        return false;
    }
    const Session& session = std::get<Session>(read);
    // The work belongs to its session file again, unless another window has that open now.
    sessionLock.reset();
    QString held;
    // Null for two reasons: the work never had a file, or its file is held elsewhere. The check of
    // `origin` below tells them apart, and only the second makes the document read-only, so that
    // save asks for another name.
    std::unique_ptr<FileLock> lock =
        work.origin.isEmpty() ? nullptr : lockSessionFile(work.origin, &held);
    document->load(session, work.origin, work.originIdentity);
    if (!work.origin.isEmpty() && !lock)
        document->setReadOnly(true);
    sessionLock = std::move(lock);
    autosave->recovery().adopt(work);
    // The restored state is not in any session file yet, so it has to count as changed for
    // maybeSave to ask about it.
    document->markUnsaved();
    // Measured on the JSON text that would be written, in bytes. Work over the limit is still
    // restored; the warning tells the user to shorten it before saving.
    if (sessionToJson(session, work.origin).size() > MaxSessionBytes)
        dialogs->warn(window, tr("Восстановленная работа больше 4 МиБ, допустимых для сеанса: "
                                 "чтобы сохранить её, сократите заметки о субъекте (Файл → "
                                 "Данные субъекта…). До тех пор она хранится как несохранённая "
                                 "работа."));
    return true;
}

// --- Exports, report, printing ----------------------------------------------------------------

QString SessionFiles::chooseTarget(const char* caption, const char* filter, const char* suggestion,
                                   const QString& suffix) {
    // Caption, filter and suggestion arrive as marked but untranslated literals and are translated
    // here. A cancelled dialog comes back as an empty string, which the export methods test for.
    return withSuffix(dialogs->chooseFile(window, tr(caption), tr(filter), true,
                                          QDir::home().filePath(tr(suggestion))),
                      suffix);
}

void SessionFiles::exportMeasurements() {
    const QString file = chooseTarget(QT_TR_NOOP("Экспорт измерений"), TableFilter,
                                      QT_TR_NOOP("измерения.csv"), "csv");
    if (!file.isEmpty())
        exportAs(ExportFormat::Measurements, file);
}

void SessionFiles::exportLandmarks() {
    const QString file =
        chooseTarget(QT_TR_NOOP("Экспорт точек"), TableFilter, QT_TR_NOOP("точки.csv"), "csv");
    if (!file.isEmpty())
        exportAs(ExportFormat::Landmarks, file);
}

void SessionFiles::exportTps() {
    // Two files: the front and the side, named after the one chosen; both or neither.
    const QString chosen = dialogs->chooseFile(window, tr("Экспорт в TPS"), tr("Файлы TPS (*.tps)"),
                                               true, QDir::home().filePath(tr("точки.tps")));
    if (chosen.isEmpty())
        return;
    // The export takes a base path without the suffix. completeBaseName cuts only at the last dot,
    // so "face.v2.tps" gives "face.v2".
    const QFileInfo info(chosen);
    exportAs(ExportFormat::Tps, info.absoluteDir().filePath(info.completeBaseName()));
}

void SessionFiles::exportPdf() {
    const QString file = chooseTarget(QT_TR_NOOP("Отчёт в PDF"), QT_TR_NOOP("Документ PDF (*.pdf)"),
                                      QT_TR_NOOP("отчёт.pdf"), "pdf");
    if (!file.isEmpty())
        exportAs(ExportFormat::Pdf, file);
}

// Exports the session as it is in memory, unsaved changes included. The PDF writer is passed as a
// function and takes the decimal sign from the current locale. On failure the message names each
// file of the format, which for TPS means both.
bool SessionFiles::exportAs(ExportFormat format, const QString& target) {
    const auto failure = exportSession(
        document->session(), document->fileName(), format, target,
        [](const Session& session, const QString& file) {
            return writeReportPdf(reportContent(session, QLocale().decimalPoint()), file);
        });
    if (failure)
        dialogs->warn(window,
                      tr("Не удалось записать «%1»: %2.")
                          .arg(QDir::toNativeSeparators(exportFiles(format, target).join(", ")),
                               failure->shown));
    return !failure;
}

void SessionFiles::print() {
    // `content` is a local captured by reference, so the drawing function may be used only until
    // print returns. It is prepared once and reused for each call.
    const ReportContent content = reportContent(document->session(), QLocale().decimalPoint());
    dialogs->print(window, [&content](QPainter& painter, const QRectF& page) {
        drawReport(painter, page, content);
    });
}

} // namespace kalvora
