// Sessions in the window: saving and opening everything a user made, the questions about unsaved
// work, recovery after a crash, exports, the report and the grid's copy.

#include "CertaintyView.h"
#include "ResultGrid.h"
#include "SessionFiles.h"
#include "TrackBar.h"
#include "WindowHarness.h"
#include "document/Autosave.h"
#include "report/WindowLayout.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QUndoStack>
#include <QUrl>

#include <sys/stat.h>

using namespace kalvora;
using namespace kalvora::test;

// Drives a real main window through its actions, events and session calls, while the harness plays
// the user: `answers` and `fileToChoose` are set before the step that opens a dialog, and `asked`
// and `warnings` hold what the window said. Most tests make unsaved work, send it through a file,
// a close or a crash, then look at the widgets and at the document behind them. Photo loading,
// hashing, runs and autosave finish later, so their results are awaited with QTRY macros or
// `waitForRunEnd`. Each test starts with a fresh window and an empty recovery folder.
class SessionWindowTest : public WindowHarness {
    Q_OBJECT

    SelectionPoint* marker(int number) const {
        // Widget names count from 1 and the landmark tables from 0, so marker 3 is compared with
        // `FrontLandmarkTable[2]`.
        return child<SelectionPoint>(qPrintable(QString("SelectionPoint%1").arg(number)));
    }
    QAction* action(const char* name) const { return child<QAction>(name); }

    /** A session worth keeping: two photos, fractional positions in all three states, a turn,
     *  a mirroring, a subject. */
    void makeWork() {
        openBothPhotos();
        // Comes back after reopening as Image1's rotation angle and as the text of Label127.
        child<TrackBar>("TrackBar2")->setValue(-7);
        child<QPushButton>("Button5")->click();
        // 123.456 has no exact float form, nor have 0.1 and 376.99 below, so a session that
        // rounded its numbers when written as text would fail the comparison after reopening.
        marker(3)->setPosition({123.456f, 45.5f});
        marker(3)->setState(MarkerState::Placed);
        marker(7)->setPosition({0.1f, 376.99f});
        marker(7)->setState(MarkerState::Estimated);
        marker(108)->setPosition({60.125f, 150.75f});
        marker(108)->setState(MarkerState::Placed);
        // Has to be filled in before the action runs, because the subject dialog is answered from
        // it.
        subjectToEnter = {"A-17", "Анна Петрова", "вторая встреча", {}, {}};
        action("SubjectAction")->trigger();
    }

private slots:
    // Runs before every test and every data row. Clearing the folder keeps work left by one test
    // from being offered to the next; autosave has to make the folder again when it first writes.
    void init() {
        setUpWindow();
        QDir(RecoveryFile::defaultFolder()).removeRecursively();
    }
    void cleanup() { tearDownWindow(); }

    void savingAndOpeningRestoresEveryMarkerBitForBit() {
        makeWork();
        // What automatic placement found on the profile, and a point kept against it: the
        // evidence the check weighs answers against comes back with the session's photos.
        Document* doc = window->document();
        std::vector<TPointF> found, line;
        // Each found point lies 2 to the right of where its marker stands, so the found and the
        // kept positions differ and a session that mixed them up would show it.
        for (int i = 0; i < doc->landmarkCount(FaceView::Side); ++i)
            found.push_back(
                {doc->position(FaceView::Side, i).X + 2, doc->position(FaceView::Side, i).Y});
        // Thirty points down the profile: x cycles through 100.5, 101.5 and 102.5 while y goes
        // from 50.25 to 282.25 in steps of 8. All of them are exact floats, so the outline can be
        // compared for equality.
        for (int k = 0; k < 30; ++k)
            line.push_back({100.5f + float(k % 3), 50.25f + float(k) * 8});
        doc->setSilhouette(FaceView::Side, line);
        // The list of 2.5s has one entry per found point, so it must be as long as `found`.
        doc->applyPlacement(FaceView::Side, found, std::vector<double>(found.size(), 2.5), "auto");
        // Landmark 2 carries the dispute and landmark 0 is left as placement made it; the two are
        // checked separately after reopening.
        doc->keepDisputed(FaceView::Side, 2, "keep");
        QVERIFY(window->document()->isModified());
        QVERIFY(window->isWindowModified());
        // Taken before the save, so the reopened session is measured against what was in memory,
        // not against what the file happened to hold.
        const Session before = window->document()->session();
        fileToChoose = dir.filePath("anna"); // the suffix is added
        action("SaveAction")->trigger();
        QCOMPARE(window->document()->fileName(), dir.filePath("anna.kalvora"));
        QVERIFY(!window->document()->isModified());
        // Qt keeps the `[*]` placeholder in the title text it returns and draws the star itself,
        // so the saved title still contains it. The modified state is read from `isModified`.
        QCOMPARE(window->windowTitle(), QString("anna.kalvora[*] — Программа \"Morvexa\""));
        QCOMPARE(SessionFiles::recentFiles().value(0), dir.filePath("anna.kalvora"));

        // Nothing is queued in `answers`: the work has just been saved, so New may not ask. The
        // empty `asked` at the end covers this step and the opening.
        action("NewAction")->trigger();
        QCOMPARE(marker(3)->position(), FrontLandmarkTable[2].sample);
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 0);
        // An untouched, unnamed document has no placeholder in its title; the later tests take
        // `[*]` in the title as a sign of work.
        QCOMPARE(window->windowTitle(), QString("Программа \"Morvexa\""));

        fileToChoose = dir.filePath("anna.kalvora");
        action("OpenAction")->trigger();
        // Photos are decoded after the open returns, so the bitmap checks below have to wait for
        // them.
        QTRY_VERIFY(!window->isLoadingPhotos());
        const Session after = window->document()->session();
        QCOMPARE(after.front.landmarks, before.front.landmarks);
        QCOMPARE(after.side.landmarks, before.side.landmarks);
        QVERIFY(after.side.landmarks[0].found.has_value());
        QVERIFY(after.side.landmarks[2].disputed);
        QCOMPARE(after.side.silhouette, line);
        // The parentheses around the point are needed: the preprocessor would otherwise split the
        // macro's arguments at the comma inside the braces.
        QCOMPARE(marker(3)->position(), (TPointF{123.456f, 45.5f}));
        QCOMPARE(marker(7)->state(), MarkerState::Estimated);
        QCOMPARE(child<PhotoFrame>("Image1")->rotationAngle(), -7);
        QCOMPARE(label("Label127"), QString("-7"));
        QVERIFY(child<PhotoFrame>("Image4")->isMirrored());
        QCOMPARE(child<PhotoFrame>("Image4")->bitmapWidth(), 120);
        QCOMPARE(window->document()->subject().name, QString("Анна Петрова"));
        QVERIFY(!window->document()->isModified());
        QVERIFY(!child<LandmarkRectangle>("Rectangle1")->undoStack()->canUndo()); // fresh history
        QVERIFY(asked.isEmpty());
    }

    void aReopenedResultIsToldWithHowSureItIs() {
        makeWork();
        window->Button2Click();
        // The click starts the run and returns before it is done; saving at once would store a
        // session without its result.
        waitForRunEnd();
        fileToChoose = dir.filePath("anna.kalvora");
        action("SaveAction")->trigger();
        action("NewAction")->trigger();
        // New has dropped the earlier assessment, so the one seen later can come from nothing but
        // the reopened file.
        QVERIFY(!window->certaintyView()->latest().has_value());
        // Connected before the open, because a signal sent before the spy exists is lost.
        QSignalSpy assessed(window->certaintyView(), &CertaintyView::assessed);
        action("OpenAction")->trigger();
        // The assessment may end while the photos are still loading: count it, do not wait for
        // another.
        QTRY_VERIFY_WITH_TIMEOUT(!assessed.isEmpty(), 20000);
        QTRY_VERIFY(!window->isLoadingPhotos());
        QVERIFY(window->certaintyView()->latest().has_value());
        // Shown as after a run: the banner's tooltip says how sure the winner is.
        QTRY_VERIFY(child<QLabel>("Label5")->toolTip().contains("надёжно"));
    }

    void unsavedWorkIsAskedAboutAndCancelKeepsIt() {
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        QVERIFY(window->windowTitle().contains("[*]"));
        answers = {2}; // Cancel
        // A close event starts out accepted, so finding it not accepted proves that the window
        // refused it. `sendEvent` returns after the handler has run, so the flag can be read
        // straight away.
        QCloseEvent close;
        QApplication::sendEvent(window.get(), &close);
        QVERIFY(!close.isAccepted());
        QCOMPARE(asked, QStringList{"Сохранить изменения?"});
        // Answers are button positions in the question: for unsaved work 1 discards and 2 cancels,
        // and other questions have their own order.
        answers = {1}; // Discard
        action("NewAction")->trigger();
        QCOMPARE(marker(15)->position(), FrontLandmarkTable[14].sample);
        QVERIFY(!window->document()->isModified());
    }

    void aMissingPhotoIsOfferedToLocateAndTheLandmarksOpenAnyway() {
        makeWork();
        const QString session = dir.filePath("moved.kalvora");
        QVERIFY(window->sessionFiles()->saveTo(session));
        // Deleted after the save, so the session still names a photo that is no longer there.
        QFile::remove(dir.filePath("front.png"));
        action("NewAction")->trigger();
        answers = {1}; // without the photo
        QVERIFY(window->sessionFiles()->open(session));
        // Asked before `open` returns, hence no waiting here. One question and not two: the side
        // photo is still in its place.
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("не найдено"), qPrintable(asked[0]));
        QCOMPARE(marker(3)->position(), (TPointF{123.456f, 45.5f}));
        QTRY_VERIFY(!window->isLoadingPhotos());
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 0);
        QCOMPARE(child<PhotoFrame>("Image4")->bitmapWidth(), 120);
    }

    /** A session file of the sample faces whose front photo is `photo`, kept as `sha256`. */
    QString sessionWithPhoto(const QString& photo, const QByteArray& sha256, QSize size) {
        Session session = Session::blank();
        session.front.photo = PhotoRecord{photo, sha256, size};
        const QString file = dir.filePath("with-photo.kalvora");
        // `writeSessionFile` returns an error when it fails and nothing when it succeeds, so a
        // true value means failure. The empty name then makes the caller's open fail.
        return writeSessionFile(session, file) ? QString() : file;
    }

    void aPhotoOfGigabytesOpensAtOnceAndItsCheckDoesNotHoldUpTheClose() {
        // A photo whose file is 20 GB (sparse: a small PNG, then nothing): its hash takes
        // minutes, the session and the photo open at once all the same.
        const QString photo = writePhoto("huge.png", testPhoto(80, 100));
        // Growing the file past its end leaves a hole that takes almost no disk space. The LL
        // suffix matters: 20 × 1024³ is 21,474,836,480, too large for a 32-bit int.
        QVERIFY(QFile::resize(photo, 20LL * 1024 * 1024 * 1024));
        const QString session = sessionWithPhoto(photo, QByteArray(64, '0'), {80, 100});
        QElapsedTimer clock;
        clock.start();
        QVERIFY(window->sessionFiles()->open(session));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(child<PhotoFrame>("Image1")->bitmapWidth(), 80, 5000);
        QVERIFY(asked.isEmpty()); // the check is still reading
        // Times the close and the destruction together, since a window that waited for its
        // background reading could do so in either.
        clock.restart();
        QVERIFY(window->close());
        tearDownWindow();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString("%1 ms").arg(clock.elapsed())));
        // The window is already gone, so a new one is made for `cleanup` to tear down.
        setUpWindow();
    }

    void aPhotoChangedSinceTheSessionWasSavedIsAskedAbout() {
        const QString photo = writePhoto("front.png", testPhoto(80, 100));
        QVERIFY(open("Image1", photo));
        // The hash is worked out in the background. A session saved before it is ready would have
        // nothing to compare the changed photo with.
        QTRY_VERIFY(!window->document()->session().front.photo->sha256.isEmpty());
        const QString session = dir.filePath("changed.kalvora");
        QVERIFY(window->sessionFiles()->saveTo(session));
        // Same name and same size, 80 by 100, with the pixels mirrored: the contents alone give
        // the change away.
        writePhoto("front.png", testPhoto(80, 100).mirrored(true, false));
        action("NewAction")->trigger();
        answers = {1}; // keep it
        QVERIFY(window->sessionFiles()->open(session));
        // The question comes once the file has been hashed again, which may be after `open` has
        // returned, so it is awaited.
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("изменилось после сохранения сеанса"), qPrintable(asked[0]));
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 80);
    }

    void aCleanCloseRemovesTheRecoveryFile() {
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        // The file has to exist first; otherwise its absence after the close would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(window->autosave()->recovery().fileName()),
                                 2500);
        answers = {1}; // don't save
        QVERIFY(window->close());
        QVERIFY(!QFileInfo::exists(window->autosave()->recovery().fileName()));
    }

    void aPhotoThatIsNoFileIsToldForWhatItIs() {
        const QString pipe = dir.filePath("pipe.png");
        // Opening a pipe for reading blocks until someone writes to it, and here nobody does. The
        // program has to look at the kind of file before opening it, or this test hangs.
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        answers = {1}; // without the photo
        QVERIFY(window->sessionFiles()->open(sessionWithPhoto(pipe, {}, {80, 100})));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("нельзя открыть: это именованный канал"), qPrintable(asked[0]));
        QCOMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 0);
    }

    // Each row runs the test of the same name once, with its own `init` and `cleanup`.
    void aBadSessionIsRefusedAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("not JSON") << QByteArray("\x89PNG garbage");
        QTest::newRow("newer version")
            << QByteArray("{\"format\": \"kalvora-session\", \"version\": 7}");
        // The first half of a valid session, as an interrupted copy would leave it: it begins
        // correctly and breaks off before the JSON closes.
        QTest::newRow("half a session") << [] {
            const QByteArray whole = sessionToJson(Session::blank(), {});
            return whole.left(whole.size() / 2);
        }();
    }

    void aBadSessionIsRefusedAndChangesNothing() {
        QFETCH(QByteArray, contents);
        // Unsaved work made beforehand, so that a session loaded in part, or a document reset
        // before the file was read, would show in the checks at the end.
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        QFile file(dir.filePath("bad.kalvora"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closed before the window reads it, so that buffered bytes are on disk.
        file.close();
        QVERIFY(!window->sessionFiles()->open(file.fileName()));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].startsWith("Не удалось открыть сеанс"), qPrintable(warnings[0]));
        QCOMPARE(marker(15)->position(), (TPointF{150, 200}));
        QVERIFY(window->document()->fileName().isEmpty());
        QVERIFY(window->document()->isModified());
    }

    void aSessionDroppedOnTheWindowOpens() {
        makeWork();
        const QString session = dir.filePath("dropped.kalvora");
        QVERIFY(window->sessionFiles()->saveTo(session));
        action("NewAction")->trigger();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(session)});
        // The drop is preceded by a drag enter, as on a real desktop, where a window that does not
        // accept the enter gets no drop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &drop);
        // The name and the positions are in place as soon as the drop is handled; the photos are
        // left out because they may still be loading.
        QCOMPARE(window->document()->fileName(), session);
        QCOMPARE(marker(108)->position(), (TPointF{60.125f, 150.75f}));
        // Named on the command line, too.
        action("NewAction")->trigger();
        window->openPhotos({session});
        QCOMPARE(window->document()->fileName(), session);
    }

    void autosaveWritesAPrivateRecoveryFileThatASaveRemoves() {
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        const QString recovery = window->autosave()->recovery().fileName();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recovery), 2500);
        QVERIFY(!QFileInfo(recovery).permissions().testFlag(QFileDevice::ReadOther));
        // Without the execute permission on the folder, other users cannot reach the files in it,
        // whatever the permissions of the files themselves.
        QVERIFY(!QFileInfo(QFileInfo(recovery).absolutePath())
                     .permissions()
                     .testFlag(QFileDevice::ExeOther));
        QVERIFY(window->sessionFiles()->saveTo(dir.filePath("saved.kalvora")));
        QVERIFY(!QFileInfo::exists(recovery));
    }

    void aKilledWindowsWorkIsOfferedBackOnTheNextStart() {
        // The program itself, in a process of its own, with a photo and a moved point.
        QProcess program;
        program.setProgram(KALVORA_EXECUTABLE);
        program.setArguments({writePhoto("killed.png", testPhoto(80, 100))});
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        QVERIFY(program.waitForStarted());
        // The child process inherits this one's environment, so both work out the same recovery
        // folder.
        const QDir folder(RecoveryFile::defaultFolder());
        // Starting a whole program and waiting for its autosave takes longer than in the other
        // tests, hence 15 seconds instead of 2.5.
        QTRY_VERIFY_WITH_TIMEOUT(!folder.entryList({"*.kalvora"}, QDir::Files).isEmpty(), 15000);
        const QString recovery = folder.filePath(folder.entryList({"*.kalvora"}).value(0));
        // On Unix this is SIGKILL, which a process cannot catch, so none of its own cleanup can
        // remove the file.
        program.kill(); // no clean exit
        QVERIFY(program.waitForFinished());
        QVERIFY(QFileInfo::exists(recovery));

        answers = {0}; // Restore
        window->sessionFiles()->offerRecovery();
        QCOMPARE(asked.size(), 1);
        // The work was never saved under a name, so the question shows the placeholder for unnamed
        // work beside its time.
        QVERIFY2(asked[0].contains("несохранённая работа от") && asked[0].contains("«без имени»"),
                 qPrintable(asked[0]));
        QTRY_COMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 80);
        QVERIFY(window->document()->isModified());
        // Now this window's own work, kept until it is saved.
        QVERIFY(!QFileInfo::exists(recovery));
        QVERIFY(QFileInfo::exists(window->autosave()->recovery().fileName()));
    }

    void twoWindowsKeepTheirOwnRecoveryFiles() {
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(window->autosave()->recovery().fileName()),
                                 2500);
        // The first window's file byte for byte, to be compared after the second window has come
        // and gone.
        const QByteArray mine = [this] {
            QFile f(window->autosave()->recovery().fileName());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // A second window starts while the first has unsaved work: nothing to offer, and its
        // clean close leaves the first one's work alone.
        {
            TTipuNustatymas second;
            second.setDialogs(testDialogs());
            // The first window's file is in the folder at this moment. Both windows belong to one
            // process, so the process number alone cannot tell whose work it is.
            second.sessionFiles()->offerRecovery();
            QVERIFY(asked.isEmpty());
            second.show();
            second.findChild<SelectionPoint*>("SelectionPoint3")->setState(MarkerState::Placed);
            // Writes at once instead of waiting for the autosave timer, so the next line can look
            // for the file without a QTRY.
            second.autosave()->writeNow();
            QVERIFY(QFileInfo::exists(second.autosave()->recovery().fileName()));
            answers = {1}; // do not save
            QVERIFY(second.close());
            QVERIFY(!QFileInfo::exists(second.autosave()->recovery().fileName()));
        }
        QFile f(window->autosave()->recovery().fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), mine);
    }

    void aSaveOnAFullDiskSaysSoAndKeepsTheOldFileAndTheModifiedMark() {
        makeWork();
        const QString file = dir.filePath("anna.kalvora");
        QVERIFY(window->sessionFiles()->saveTo(file));
        const QByteArray saved = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        {
            // Holds for this block alone, so the reading and the checks after it run without the
            // limit. A session with this much work does not fit in 512 bytes, so the write fails
            // as on a full disk.
            const FileSizeLimit full(512);
            action("SaveAction")->trigger();
        }
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains("Прежний файл не тронут"), qPrintable(warnings[0]));
        QVERIFY(window->document()->isModified());
        QVERIFY(window->windowTitle().contains("[*]"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old file is whole, not cut at 512 bytes, so a failed save cannot have been writing
        // into it directly.
        QCOMPARE(f.readAll(), saved);
    }

    void notesTooLongForASessionAreRefusedWhenSaving() {
        // 5,242,880 letters of one byte each in UTF-8, so the notes alone pass the limit whatever
        // else the session holds.
        subjectToEnter = {"A-1", "Анна", QString(5 * 1024 * 1024, 'n'), {}, {}};
        action("SubjectAction")->trigger();
        QVERIFY(!window->sessionFiles()->saveTo(dir.filePath("long.kalvora")));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains("сократите заметки"), qPrintable(warnings[0]));
        QVERIFY(!QFileInfo::exists(dir.filePath("long.kalvora")));
        QVERIFY(window->document()->isModified());
    }

    void exportsAndTheReportComeFromTheMenu() {
        makeWork();
        answer = true;
        window->Button2Click();
        waitForRunEnd();
        fileToChoose = dir.filePath("study.csv");
        action("ExportMeasurementsAction")->trigger();
        // The second export to the same file must add its row under the first without repeating
        // the header: 1 + 2 = 3 line ends.
        action("ExportMeasurementsAction")->trigger();
        QFile table(fileToChoose);
        QVERIFY(table.open(QIODevice::ReadOnly));
        QCOMPARE(table.readAll().count('\n'), 3); // one header, a row per export
        fileToChoose = dir.filePath("points.csv");
        action("ExportLandmarksAction")->trigger();
        QVERIFY(QFileInfo::exists(fileToChoose));
        // One chosen name gives two files, one per view, with `_front` or `_side` put before the
        // suffix.
        fileToChoose = dir.filePath("anna.tps");
        action("ExportTpsAction")->trigger();
        QVERIFY(QFileInfo::exists(dir.filePath("anna_front.tps")));
        QVERIFY(QFileInfo::exists(dir.filePath("anna_side.tps")));
        fileToChoose = dir.filePath("report");
        action("ExportPdfAction")->trigger();
        QVERIFY(QFileInfo(dir.filePath("report.pdf")).size() > 1000);
        QVERIFY(warnings.isEmpty());
        action("PrintAction")->trigger();
        QVERIFY(!printed.isNull());
        // The heading's dark letters on the page.
        int ink = 0;
        // Scans 22 rows of 360 pixels, 7,920 in all, and each dark one adds 1. More than 200 means
        // that letters were drawn; a blank page gives 0. Moving the heading in the layout means
        // moving this box too.
        for (int y = 36; y < 58; ++y)
            for (int x = 40; x < 400; ++x)
                ink += printed.pixelColor(x, y).lightness() < 100;
        QVERIFY2(ink > 200, qPrintable(QString("%1 dark pixels in the heading").arg(ink)));
    }

    void theReportHoldsTheSubjectEveryCaptionAndTheWinner() {
        makeWork();
        fileToChoose = dir.filePath("anna.pdf");
        action("ExportPdfAction")->trigger();
        QProcess text;
        // The dash sends the text to standard output instead of a file.
        text.start("pdftotext", {fileToChoose, "-"});
        QVERIFY2(text.waitForFinished(20000), "pdftotext (package poppler-utils) did not run");
        // Line breaks and runs of spaces become single spaces, so a caption that wraps on the page
        // still matches.
        const QString page = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY(page.contains("Анна Петрова"));
        QVERIFY(page.contains("A-17"));
        // Every caption of both tabs, the two-line ones as one.
        const auto captions = [](const auto& table) {
            QStringList all;
            for (const layout::LabelPlace& place : table) {
                const QString caption = QString::fromUtf8(place.text).simplified();
                if (place.line == layout::CaptionLine::Second)
                    all.back() += " " + caption;
                else
                    all << caption;
            }
            return all;
        };
        for (const QString& caption :
             captions(layout::FrontCaptions) + captions(layout::SideCaptions))
            QVERIFY2(page.contains(caption), qPrintable(caption));
        // Worked out here from the same landmarks the report had. No run was started in the
        // window, so the report has to evaluate the session by itself.
        const Evaluation e = evaluate(window->document()->session().frontLandmarks(),
                                      window->document()->session().sideLandmarks(), ".");
        QVERIFY(e.ranking);
        // Built from pointer and length, which does not rely on a terminating zero after the name.
        QVERIFY(page.contains(QString::fromUtf8(e.ranking->front().genotype.data(),
                                                qsizetype(e.ranking->front().genotype.size())) +
                              " ✔ определён"));
    }

    void ctrlCOnTheGridCopiesTheSevenRows() {
        answer = true;
        child<QPushButton>("Button2")->click();
        waitForRunEnd();
        auto* grid = child<ResultGrid>("StringGrid1");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // Empty parts are skipped so that a line break after the last row does not count as an
        // eighth line.
        const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 7);
        // Columns are separated by tabs, so the copy falls into cells when pasted into a
        // spreadsheet.
        QCOMPARE(lines[0], QString("1\tКестора\t93.75"));
        QCOMPARE(lines[1], QString("2\tПердама\t62.63")); // as the grid shows it
    }
};

// Supplies `main` with a QApplication, which the widgets need. The moc output is included below
// because the class, with its Q_OBJECT, is declared in this source file and not in a header.
QTEST_MAIN(SessionWindowTest)
#include "SessionWindowTest.moc"
