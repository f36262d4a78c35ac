#include "SessionFiles.h"

#include "document/Autosave.h"
#include "document/Document.h"
#include "report/Report.h"
#include "session/Exports.h"
#include "session/Result.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QWidget>

namespace kalvora {

namespace {

constexpr int RecentCount = 10;
const char* const SessionFilter =
    QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Сеанс Kalvora (*.kalvora)");
const char* const TableFilter = QT_TRANSLATE_NOOP("kalvora::SessionFiles", "Таблица CSV (*.csv)");

QSettings settings() {
    return QSettings("Kalvora", "Kalvora");
}

/** A file name with a suffix, added when the user left it out. */
QString withSuffix(QString fileName, const QString& suffix) {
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

void SessionFiles::addActions(QMenu* menu, QAction* before) {
    const auto action = [this](const char* name, const std::function<void()>& run,
                               const QKeySequence& keys = {}) {
        auto* a = new QAction(window);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setShortcutVisibleInContextMenu(true);
        window->addAction(a);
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

void SessionFiles::retranslate() {
    for (const auto& [name, text] : ActionTexts)
        if (auto* action = window->findChild<QAction*>(name))
            action->setText(tr(text));
    recentMenu->setTitle(tr("Последние файлы"));
    exportMenu->setTitle(tr("Экспорт…"));
}

// --- Files ---------------------------------------------------------------------------------------

bool SessionFiles::maybeSave() {
    if (!document->isModified())
        return true;
    switch (dialogs->ask(window, tr("Сохранить изменения?"),
                         {tr("Сохранить"), tr("Не сохранять"), tr("Отмена")})) {
    case 0:
        return save();
    case 1:
        return true;
    default:
        return false;
    }
}

bool SessionFiles::save() {
    return document->fileName().isEmpty() ? saveAs() : saveTo(document->fileName());
}

bool SessionFiles::saveAs() {
    const QString name = document->subject().name;
    const QString suggestion =
        document->fileName().isEmpty()
            ? QDir::home().filePath((name.isEmpty() ? tr("сеанс") : name) + ".kalvora")
            : document->fileName();
    const QString file = withSuffix(
        dialogs->chooseFile(window, tr("Сохранить сеанс"), tr(SessionFilter), true, suggestion),
        "kalvora");
    return !file.isEmpty() && saveTo(file);
}

bool SessionFiles::saveTo(const QString& fileName) {
    if (const auto failure = document->saveTo(fileName)) {
        dialogs->warn(window, tr("Не удалось сохранить сеанс «%1»: %2. Прежний файл не тронут.")
                                  .arg(QDir::toNativeSeparators(fileName), failure->shown));
        return false;
    }
    addRecentFile(fileName);
    emit message(tr("Сеанс сохранён: %1").arg(QFileInfo(fileName).fileName()), 5000);
    return true;
}

bool SessionFiles::open(const QString& fileName) {
    if (const auto error = document->open(fileName)) {
        dialogs->warn(window, tr("Не удалось открыть сеанс «%1»: %2.")
                                  .arg(QDir::toNativeSeparators(fileName), error->shown));
        return false;
    }
    addRecentFile(document->fileName());
    return true;
}

void SessionFiles::newDocument() {
    if (maybeSave())
        document->load(Session::blank(), {});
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
    Subject subject = document->subject();
    if (dialogs->editSubject(window, subject))
        document->setSubject(subject);
}

QStringList SessionFiles::recentFiles() {
    return settings().value("recentFiles").toStringList();
}

void SessionFiles::addRecentFile(const QString& fileName) {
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
        connect(action, &QAction::triggered, this, [this, file] {
            if (maybeSave())
                open(file);
        });
    }
    recentMenu->setEnabled(!files.isEmpty());
}

// --- What a crash left --------------------------------------------------------------------------

void SessionFiles::offerRecovery() {
    std::vector<LeftWork> left = autosave->recovery().leftBehind();
    for (std::size_t i = 0; i < left.size(); ++i) {
        LeftWork& work = left[i];
        const QString when = QLocale().toString(work.written, "dd.MM.yyyy HH:mm");
        if (const auto* error = std::get_if<SessionError>(&work.session)) {
            if (dialogs->ask(window,
                             tr("Найдена несохранённая работа от %1, но её не удалось прочитать: "
                                "%2. Файл: %3")
                                 .arg(when, error->shown, QDir::toNativeSeparators(work.fileName)),
                             {tr("Оставить"), tr("Удалить")}) == 1)
                work.discard();
            continue;
        }
        const Session& session = std::get<Session>(work.session);
        const QString who = !session.subject.name.isEmpty() ? session.subject.name
                            : !session.subject.id.isEmpty() ? session.subject.id
                            : !work.origin.isEmpty()        ? QFileInfo(work.origin).fileName()
                                                            : tr("без имени");
        const int answer = dialogs->ask(
            window,
            tr("Найдена несохранённая работа от %1 («%2»): программа была закрыта, не сохранив "
               "её. Восстановить?")
                .arg(when, who),
            {tr("Восстановить"), tr("Отбросить")});
        if (answer == 1) {
            work.discard();
        } else if (answer == 0) {
            const Session restored = session;
            const QString origin = work.origin;
            document->load(restored, origin);
            autosave->recovery().adopt(work);
            document->markUnsaved();
            if (i + 1 < left.size())
                emit message(
                    tr("Другая несохранённая работа будет предложена при следующем запуске."),
                    10000);
            return; // one window holds one work; the rest wait for the next start
        }
    }
}

// --- Exports, report, printing ----------------------------------------------------------------

QString SessionFiles::chooseTarget(const char* caption, const char* filter, const char* suggestion,
                                   const QString& suffix) {
    return withSuffix(dialogs->chooseFile(window, tr(caption), tr(filter), true,
                                          QDir::home().filePath(tr(suggestion))),
                      suffix);
}

void SessionFiles::exportMeasurements() {
    const QString file = chooseTarget(QT_TR_NOOP("Экспорт измерений"), TableFilter,
                                      QT_TR_NOOP("измерения.csv"), "csv");
    if (file.isEmpty())
        return;
    const Session session = document->session();
    const Evaluation e = evaluate(session.frontLandmarks(), session.sideLandmarks(), ".");
    const QString source =
        document->fileName().isEmpty() ? QString() : QFileInfo(document->fileName()).fileName();
    const Certainty sure = certaintyOf(session);
    exportFiles({file}, [&] {
        return appendMeasurementsCsv(file, [&](TableColumns columns) {
            return measurementsCsvRow(session.subject, source, &e, &sure, {}, columns,
                                      scalesOf(session));
        });
    });
}

void SessionFiles::exportLandmarks() {
    const QString file =
        chooseTarget(QT_TR_NOOP("Экспорт точек"), TableFilter, QT_TR_NOOP("точки.csv"), "csv");
    if (!file.isEmpty())
        exportFiles({file},
                    [&] { return writePrivateFile(file, landmarksCsv(document->session())); });
}

void SessionFiles::exportTps() {
    // Two files: the front and the side, named after the one chosen; both or neither.
    const QString chosen = dialogs->chooseFile(window, tr("Экспорт в TPS"), tr("Файлы TPS (*.tps)"),
                                               true, QDir::home().filePath(tr("точки.tps")));
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    const QString base = info.absoluteDir().filePath(info.completeBaseName());
    const QStringList files{base + "_front.tps", base + "_side.tps"};
    const Session session = document->session();
    exportFiles(files, [&] {
        return writePrivateFiles({{files[0], tpsText(session.front, session.subject.id)},
                                  {files[1], tpsText(session.side, session.subject.id)}});
    });
}

void SessionFiles::exportPdf() {
    const QString file = chooseTarget(QT_TR_NOOP("Отчёт в PDF"), QT_TR_NOOP("Документ PDF (*.pdf)"),
                                      QT_TR_NOOP("отчёт.pdf"), "pdf");
    if (!file.isEmpty())
        exportFiles({file}, [&] {
            return writeReportPdf(reportContent(document->session(), QLocale().decimalPoint()),
                                  file);
        });
}

bool SessionFiles::exportFiles(const QStringList& files,
                               const std::function<std::optional<SessionError>()>& write) {
    const Session session = document->session();
    std::optional<SessionError> failure;
    for (const QString& file : files)
        if (!failure)
            failure = refuseOverwritingWork(file, document->fileName(), session);
    if (!failure)
        failure = write();
    if (failure)
        dialogs->warn(window, tr("Не удалось записать «%1»: %2.")
                                  .arg(QDir::toNativeSeparators(files.join(", ")), failure->shown));
    return !failure;
}

void SessionFiles::print() {
    const ReportContent content = reportContent(document->session(), QLocale().decimalPoint());
    dialogs->print(window, [&content](QPainter& painter, const QRectF& page) {
        drawReport(painter, page, content);
    });
}

} // namespace kalvora
