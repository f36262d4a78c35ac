// The main window's sessions: saving and opening what the user made, autosave and recovery,
// the subject, recent files, exports, the report and printing.

#include "Kalvorum.h"

#include "LandmarkRectangle.h"
#include "MakerLinks.h"
#include "PhotoFrame.h"
#include "ResultGrid.h"
#include "SelectionPoint.h"
#include "TrackBar.h"
#include "genotype/Evaluation.h"
#include "report/Report.h"
#include "report/WindowLayout.h"
#include "session/Exports.h"
#include "session/Result.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

namespace kalvora {

namespace {

constexpr int AutosaveDelayMs = 1500; // within two seconds of every change
constexpr int RecentCount = 10;
const char* const SessionFilter =
    QT_TRANSLATE_NOOP("kalvora::TTipuNustatymas", "Сеанс Kalvora (*.kalvora)");
const char* const ProgramTitle =
    QT_TRANSLATE_NOOP("kalvora::TTipuNustatymas", "Программа \"Morvexa\"");

QSettings settings() {
    return QSettings("Kalvora", "Kalvora");
}

template <std::size_t N>
void resetLabels(const std::array<layout::LabelPlace, N>& places, QWidget* window) {
    for (const layout::LabelPlace& place : places)
        if (auto* label = window->findChild<QLabel*>(place.name))
            label->setText(QString::fromUtf8(place.text));
}

/** A file name with a suffix, added when the user left it out. */
QString withSuffix(QString fileName, const QString& suffix) {
    if (!fileName.isEmpty() && QFileInfo(fileName).suffix().compare(suffix, Qt::CaseInsensitive))
        fileName += "." + suffix;
    return fileName;
}

} // namespace

void TTipuNustatymas::createSessionActions() {
    // Texts come from retranslateUi.
    const auto menuAction = [this](const char* name, const QKeySequence& keys = {}) {
        auto* action = new QAction(this);
        action->setObjectName(name);
        action->setShortcut(keys);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
        return action;
    };
    QAction* first = PopupMenu1->actions().value(0);
    const QList<QAction*> fileActions{
        menuAction("NewAction", QKeySequence::New),
        menuAction("OpenAction", QKeySequence::Open),
        menuAction("SaveAction", QKeySequence::Save),
        menuAction("SaveAsAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
    };
    PopupMenu1->insertActions(first, fileActions);
    recentMenu = new QMenu(PopupMenu1);
    recentMenu->setObjectName("RecentMenu");
    PopupMenu1->insertMenu(first, recentMenu);
    auto* exportMenu = new QMenu(PopupMenu1);
    exportMenu->setObjectName("ExportMenu");
    const QList<QAction*> exports{
        menuAction("ExportMeasurementsAction"),
        menuAction("ExportLandmarksAction"),
        menuAction("ExportTpsAction"),
        menuAction("ExportPdfAction"),
    };
    exportMenu->addActions(exports);
    PopupMenu1->insertMenu(first, exportMenu);
    QAction* print = menuAction("PrintAction", QKeySequence::Print);
    QAction* subjectAction = menuAction("SubjectAction");
    PopupMenu1->insertActions(first, {print, subjectAction});
    PopupMenu1->insertSeparator(first);
    // «О программе» last, after the view's items.
    PopupMenu1->removeAction(first);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(first);

    connect(fileActions[0], &QAction::triggered, this, &TTipuNustatymas::newSession);
    connect(fileActions[1], &QAction::triggered, this, &TTipuNustatymas::openSession);
    connect(fileActions[2], &QAction::triggered, this, &TTipuNustatymas::save);
    connect(fileActions[3], &QAction::triggered, this, &TTipuNustatymas::saveAs);
    connect(exports[0], &QAction::triggered, this, &TTipuNustatymas::exportMeasurements);
    connect(exports[1], &QAction::triggered, this, &TTipuNustatymas::exportLandmarks);
    connect(exports[2], &QAction::triggered, this, &TTipuNustatymas::exportTps);
    connect(exports[3], &QAction::triggered, this, &TTipuNustatymas::exportPdf);
    connect(print, &QAction::triggered, this, &TTipuNustatymas::printReport);
    connect(subjectAction, &QAction::triggered, this, &TTipuNustatymas::editSubject);
    connect(recentMenu, &QMenu::aboutToShow, this, &TTipuNustatymas::rebuildRecentMenu);

    autosaveTimer = new QTimer(this);
    autosaveTimer->setObjectName("AutosaveTimer");
    autosaveTimer->setSingleShot(true);
    autosaveTimer->setInterval(AutosaveDelayMs);
    connect(autosaveTimer, &QTimer::timeout, this, &TTipuNustatymas::autosave);
    setAcceptDrops(true);
    rebuildRecentMenu();
}

// --- The session as the window shows it --------------------------------------------------------

std::optional<QPointF> TTipuNustatymas::photoPixels(const PhotoFrame* frame, TPointF units) const {
    if (frame->bitmapWidth() <= 0 || frame->sourceFile().isEmpty())
        return std::nullopt;
    const QPointF pixel = frame->toPicture(QPointF(units.X, units.Y));
    if (!QRectF(QPointF(), QSizeF(frame->bitmapSize())).contains(pixel))
        return std::nullopt;
    return pixel;
}

Session TTipuNustatymas::currentSession() const {
    Session session;
    session.subject = sessionSubject;
    const auto view = [this](const LandmarkRectangle* rectangle, const PhotoFrame* frame) {
        ViewRecord record;
        if (frame->bitmapWidth() > 0 && !frame->sourceFile().isEmpty())
            record.photo =
                PhotoRecord{QFileInfo(frame->sourceFile()).absoluteFilePath(),
                            photoHashes.value(const_cast<PhotoFrame*>(frame)), frame->bitmapSize()};
        record.angle = frame->rotationAngle();
        record.mirrored = frame->isMirrored();
        for (const SelectionPoint* m : rectangle->markers())
            record.landmarks.push_back(
                {m->position(), photoPixels(frame, m->position()), m->state()});
        return record;
    };
    session.front = view(Rectangle1, Image1);
    session.side = view(Rectangle2, Image4);
    session.result = lastResult;
    return session;
}

void TTipuNustatymas::restorePhoto(PhotoFrame* frame, const std::optional<PhotoRecord>& photo,
                                   bool mirrored, const QString& viewName) {
    frame->setPicture(QImage(), QSize(0, 0));
    photoHashes.remove(frame);
    ++loadCounter; // a load or a check still under way for this frame is no longer wanted
    latestLoad[frame] = loadCounter;
    if (!photo)
        return;
    const QString file = photo->path;
    if (const auto notAFile = checkRegularFile(file)) {
        // Asked at once, without opening it: a pipe or a device would never answer.
        const bool missing = !QFileInfo(file).exists() && !QFileInfo(file).isSymLink();
        const QString question =
            missing ? tr("Фото %1 «%2» не найдено. Указать, где оно теперь?")
                          .arg(viewName, QDir::toNativeSeparators(file))
                    : tr("Фото %1 «%2» нельзя открыть: %3. Указать другой файл?")
                          .arg(viewName, QDir::toNativeSeparators(file), notAFile->shown);
        if (dialogs.ask(this, question, {tr("Указать файл…"), tr("Без фото")}) == 0)
            locatePhoto(frame, file, mirrored, viewName);
        return;
    }
    // Opened at once; whether it is still the photo that was saved is told when its hash is
    // known, which for a photo of gigabytes takes a while.
    photoHashes[frame] = photo->sha256;
    openPhoto(frame, file, {true, mirrored, photo->sha256});
}

void TTipuNustatymas::locatePhoto(PhotoFrame* frame, const QString& lost, bool mirrored,
                                  const QString& viewName) {
    const QString file =
        dialogs.chooseFile(this, tr("Где фото %1?").arg(viewName), openDialogFilters(), false,
                           QFileInfo(lost).absolutePath());
    if (!file.isEmpty())
        openPhoto(frame, file, {false, mirrored, {}}); // the session now points elsewhere
}

void TTipuNustatymas::checkPhotoHash(PhotoFrame* frame, const QString& fileName,
                                     const QByteArray& saved) {
    if (const auto running = hashRuns.value(frame))
        running->store(true);
    auto cancel = std::make_shared<std::atomic_bool>(false);
    hashRuns.insert(frame, cancel);
    const quint64 load = latestLoad.value(frame);
    auto* watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcher<QByteArray>::finished, this,
            [this, watcher, frame, fileName, saved, cancel, load] {
                const QByteArray hash = watcher->result();
                watcher->deleteLater();
                if (hashRuns.value(frame) == cancel)
                    hashRuns.remove(frame);
                if (cancel->load() || latestLoad.value(frame) != load || hash.isEmpty())
                    return; // another photo, another session, or the window closing
                photoHashes[frame] = hash;
                if (saved.isEmpty() || hash == saved)
                    return;
                const bool mirrored = frame->isMirrored();
                const QString viewName = frame == Image1 ? tr("передней стороны") : tr("профиля");
                const int answer = dialogs.ask(
                    this,
                    tr("Фото %1 «%2» изменилось после сохранения сеанса. Открыть его всё равно "
                       "или указать другой файл?")
                        .arg(viewName, QDir::toNativeSeparators(fileName)),
                    {tr("Указать файл…"), tr("Открыть это"), tr("Без фото")});
                if (answer == 1)
                    return;
                if (latestLoad.value(frame) != load)
                    return; // changed while the question was open
                restorePhoto(frame, std::nullopt, false, viewName);
                if (answer == 0)
                    locatePhoto(frame, fileName, mirrored, viewName);
            });
    watcher->setFuture(QtConcurrent::run(
        &hashPool, [fileName, cancel] { return fileSha256(fileName, cancel.get()); }));
}

void TTipuNustatymas::applySession(const Session& session, const QString& fileName) {
    const QScopedValueRollback loading(loadingSession, true);
    const QScopedValueRollback replaying(replayingHistory, true);
    if (isLargeViewShown())
        toggleLargeView();
    const auto place = [](LandmarkRectangle* rectangle, const ViewRecord& view) {
        rectangle->selectMarker(nullptr);
        rectangle->undoStack()->clear();
        const auto& markers = rectangle->markers();
        for (std::size_t i = 0; i < markers.size() && i < view.landmarks.size(); ++i) {
            markers[i]->setPosition(view.landmarks[i].units);
            markers[i]->setState(view.landmarks[i].state);
        }
        rectangle->fitView();
    };
    place(Rectangle1, session.front);
    place(Rectangle2, session.side);
    TrackBar2->setValue(session.front.angle);
    TrackBar1->setValue(session.side.angle);
    sessionFile = fileName;
    sessionSubject = session.subject;
    restorePhoto(Image1, session.front.photo, false, tr("передней стороны"));
    restorePhoto(Image4, session.side.photo, session.side.mirrored, tr("профиля"));
    lastResult = session.result;
    showSessionResult();
    updateMovedCount();
    modified = false;
    updateTitle();
}

void TTipuNustatymas::resetResults() {
    resetLabels(layout::FrontValues, this);
    resetLabels(layout::SideValues, this);
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 3; ++column)
            StringGrid1->setCellText(column, row, QString());
    Label5->setText(MakerLinks::webSiteAddress() + QString(36, ' '));
    resultState = ResultState::None;
    showResultLook();
}

void TTipuNustatymas::showSessionResult() {
    // The stored result is for readers that do not measure; this program measures again.
    if (lastResult.isEmpty()) {
        resetResults();
        return;
    }
    Rectangle1Paint();
    Rectangle2Paint();
    KoordinatesPriekis();
    KoordinatesSonas();
    NustatymasTipu();
    resultState = ResultState::Current;
    lastResult = resultToJson(evaluate(P, S, "."), ".");
    showResultLook();
}

void TTipuNustatymas::setModified(bool on) {
    // Armed by the first change and not put off by the next ones, so that a long run of
    // changes (a held arrow key) is still written within two seconds.
    if (on && autosaveTimer && !autosaveTimer->isActive())
        autosaveTimer->start();
    if (on == modified)
        return;
    modified = on;
    updateTitle();
}

void TTipuNustatymas::updateTitle() {
    // The program's own title until there is something of the user's to name.
    if (sessionFile.isEmpty() && !modified) {
        setWindowTitle(tr(ProgramTitle));
        setWindowModified(false);
        return;
    }
    const QString name =
        sessionFile.isEmpty()
            ? (sessionSubject.name.isEmpty() ? tr("Без имени") : sessionSubject.name)
            : QFileInfo(sessionFile).fileName();
    setWindowTitle(QString("%1[*] — %2").arg(name, tr(ProgramTitle)));
    setWindowModified(modified);
}

void TTipuNustatymas::setSubject(const Subject& subject) {
    if (subject == sessionSubject)
        return;
    sessionSubject = subject;
    setModified(true);
    updateTitle();
}

void TTipuNustatymas::editSubject() {
    Subject subject = sessionSubject;
    if (dialogs.editSubject(this, subject))
        setSubject(subject);
}

// --- Files ---------------------------------------------------------------------------------------

bool TTipuNustatymas::maybeSave() {
    if (!modified)
        return true;
    switch (dialogs.ask(this, tr("Сохранить изменения?"),
                        {tr("Сохранить"), tr("Не сохранять"), tr("Отмена")})) {
    case 0:
        return save();
    case 1:
        return true;
    default:
        return false;
    }
}

bool TTipuNustatymas::save() {
    return sessionFile.isEmpty() ? saveAs() : saveSessionTo(sessionFile);
}

bool TTipuNustatymas::saveAs() {
    const QString suggestion =
        sessionFile.isEmpty()
            ? QDir::home().filePath(
                  (sessionSubject.name.isEmpty() ? tr("сеанс") : sessionSubject.name) + ".kalvora")
            : sessionFile;
    const QString file = withSuffix(
        dialogs.chooseFile(this, tr("Сохранить сеанс"), tr(SessionFilter), true, suggestion),
        "kalvora");
    return !file.isEmpty() && saveSessionTo(file);
}

bool TTipuNustatymas::saveSessionTo(const QString& fileName) {
    Session session = currentSession();
    const QDateTime now = QDateTime::currentDateTime();
    if (!session.subject.created.isValid())
        session.subject.created = now;
    session.subject.modified = now;
    if (const auto failure = writeSessionFile(session, fileName)) {
        dialogs.warn(this, tr("Не удалось сохранить сеанс «%1»: %2. Прежний файл не тронут.")
                               .arg(QDir::toNativeSeparators(fileName), failure->shown));
        return false;
    }
    sessionSubject = session.subject;
    sessionFile = fileName;
    modified = false;
    autosaveTimer->stop();
    recovery.remove();
    addRecentFile(fileName);
    updateTitle();
    StatusBar1->showMessage(tr("Сеанс сохранён: %1").arg(QFileInfo(fileName).fileName()), 5000);
    return true;
}

bool TTipuNustatymas::openSessionFile(const QString& fileName) {
    auto session = readSessionFile(fileName);
    if (const auto* error = std::get_if<SessionError>(&session)) {
        dialogs.warn(this, tr("Не удалось открыть сеанс «%1»: %2.")
                               .arg(QDir::toNativeSeparators(fileName), error->shown));
        return false;
    }
    applySession(std::get<Session>(session), QFileInfo(fileName).absoluteFilePath());
    addRecentFile(QFileInfo(fileName).absoluteFilePath());
    return true;
}

void TTipuNustatymas::newSession() {
    if (!maybeSave())
        return;
    applySession(Session::blank(), {});
    recovery.remove();
}

void TTipuNustatymas::openSession() {
    if (!maybeSave())
        return;
    const QString file = dialogs.chooseFile(this, tr("Открыть сеанс"), tr(SessionFilter), false,
                                            sessionFile.isEmpty() ? QDir::homePath() : sessionFile);
    if (!file.isEmpty())
        openSessionFile(file);
}

void TTipuNustatymas::openDropped(PhotoFrame* frame, const QString& fileName) {
    if (QFileInfo(fileName).suffix().compare("kalvora", Qt::CaseInsensitive) == 0) {
        if (maybeSave())
            openSessionFile(fileName);
        return;
    }
    openPhoto(frame, fileName);
}

QStringList TTipuNustatymas::recentFiles() {
    return settings().value("recentFiles").toStringList();
}

void TTipuNustatymas::addRecentFile(const QString& fileName) {
    QStringList files = recentFiles();
    files.removeAll(fileName);
    files.prepend(fileName);
    while (files.size() > RecentCount)
        files.removeLast();
    settings().setValue("recentFiles", files);
}

void TTipuNustatymas::rebuildRecentMenu() {
    recentMenu->clear();
    const QStringList files = recentFiles();
    for (const QString& file : files) {
        QAction* action = recentMenu->addAction(QFileInfo(file).fileName());
        action->setToolTip(QDir::toNativeSeparators(file));
        connect(action, &QAction::triggered, this, [this, file] {
            if (maybeSave())
                openSessionFile(file);
        });
    }
    recentMenu->setEnabled(!files.isEmpty());
}

// --- Autosave and recovery ----------------------------------------------------------------------

void TTipuNustatymas::autosave() {
    if (!modified)
        return;
    if (const auto failure = recovery.write(currentSession(), sessionFile))
        StatusBar1->showMessage(
            tr("Не удалось записать файл восстановления: %1").arg(failure->shown), 10000);
}

void TTipuNustatymas::offerRecovery() {
    std::vector<LeftWork> left = recovery.leftBehind();
    for (std::size_t i = 0; i < left.size(); ++i) {
        LeftWork& work = left[i];
        const QString when = QLocale().toString(work.written, "dd.MM.yyyy HH:mm");
        if (const auto* error = std::get_if<SessionError>(&work.session)) {
            const int answer = dialogs.ask(
                this,
                tr("Найдена несохранённая работа от %1, но её не удалось прочитать: %2. "
                   "Файл: %3")
                    .arg(when, error->shown, QDir::toNativeSeparators(work.fileName)),
                {tr("Оставить"), tr("Удалить")});
            if (answer == 1)
                work.discard();
            continue;
        }
        const Session& session = std::get<Session>(work.session);
        const QString who = !session.subject.name.isEmpty() ? session.subject.name
                            : !session.subject.id.isEmpty() ? session.subject.id
                            : !work.origin.isEmpty()        ? QFileInfo(work.origin).fileName()
                                                            : tr("без имени");
        const int answer = dialogs.ask(
            this,
            tr("Найдена несохранённая работа от %1 («%2»): программа была закрыта, не сохранив "
               "её. Восстановить?")
                .arg(when, who),
            {tr("Восстановить"), tr("Отбросить")});
        if (answer == 1) {
            work.discard();
        } else if (answer == 0) {
            const Session restored = session;
            const QString origin = work.origin;
            recovery.adopt(work);
            applySession(restored, origin);
            setModified(true);
            if (i + 1 < left.size())
                StatusBar1->showMessage(
                    tr("Другая несохранённая работа будет предложена при следующем запуске."),
                    10000);
            return; // one window holds one work; the rest wait for the next start
        }
    }
}

void TTipuNustatymas::closeEvent(QCloseEvent* event) {
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    autosaveTimer->stop();
    recovery.remove();
    for (const auto& run : std::as_const(hashRuns))
        run->store(true); // a photo of gigabytes still being read does not hold up the close
    event->accept();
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

// --- Exports, report, printing
// ----------------------------------------------------------------------

void TTipuNustatymas::exportMeasurements() {
    const QString file =
        withSuffix(dialogs.chooseFile(this, tr("Экспорт измерений"), tr("Таблица CSV (*.csv)"),
                                      true, QDir::home().filePath(tr("измерения.csv"))),
                   "csv");
    if (file.isEmpty())
        return;
    const Session session = currentSession();
    const Evaluation e = evaluate(session.frontLandmarks(), session.sideLandmarks(), ".");
    const QString source = sessionFile.isEmpty() ? QString() : QFileInfo(sessionFile).fileName();
    exportFiles({file}, [&] {
        return appendMeasurementsCsv(file, measurementsCsvRow(session.subject, source, &e));
    });
}

void TTipuNustatymas::exportLandmarks() {
    const QString file =
        withSuffix(dialogs.chooseFile(this, tr("Экспорт точек"), tr("Таблица CSV (*.csv)"), true,
                                      QDir::home().filePath(tr("точки.csv"))),
                   "csv");
    if (file.isEmpty())
        return;
    exportFiles({file}, [&] { return writePrivateFile(file, landmarksCsv(currentSession())); });
}

void TTipuNustatymas::exportTps() {
    // Two files: the front and the side, named after the one chosen; both or neither.
    const QString chosen = dialogs.chooseFile(this, tr("Экспорт в TPS"), tr("Файлы TPS (*.tps)"),
                                              true, QDir::home().filePath(tr("точки.tps")));
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    const QString base = info.absoluteDir().filePath(info.completeBaseName());
    const QStringList files{base + "_front.tps", base + "_side.tps"};
    const Session session = currentSession();
    exportFiles(files, [&] {
        return writePrivateFiles({{files[0], tpsText(session.front, session.subject.id)},
                                  {files[1], tpsText(session.side, session.subject.id)}});
    });
}

void TTipuNustatymas::exportPdf() {
    const QString file =
        withSuffix(dialogs.chooseFile(this, tr("Отчёт в PDF"), tr("Документ PDF (*.pdf)"), true,
                                      QDir::home().filePath(tr("отчёт.pdf"))),
                   "pdf");
    if (file.isEmpty())
        return;
    exportFiles({file}, [&] {
        return writeReportPdf(reportContent(currentSession(), decimalSeparator()), file);
    });
}

bool TTipuNustatymas::exportFiles(const QStringList& files,
                                  const std::function<std::optional<SessionError>()>& write) {
    const Session session = currentSession();
    std::optional<SessionError> failure;
    for (const QString& file : files)
        if (!failure)
            failure = refuseOverwritingWork(file, sessionFile, session);
    if (!failure)
        failure = write();
    if (failure)
        dialogs.warn(this, tr("Не удалось записать «%1»: %2.")
                               .arg(QDir::toNativeSeparators(files.join(", ")), failure->shown));
    return !failure;
}

void TTipuNustatymas::printReport() {
    const ReportContent content = reportContent(currentSession(), decimalSeparator());
    dialogs.print(this, [&content](QPainter& painter, const QRectF& page) {
        drawReport(painter, page, content);
    });
}

} // namespace kalvora
