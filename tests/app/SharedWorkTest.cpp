// When the user's work meets another writer: a second window on the same session, a session
// changed on disk while it is open, windows killed with their work unsaved (in a PID namespace,
// with a linked data folder, near the size limit), and many left works at once.

#include "SessionFiles.h"
#include "WindowHarness.h"
#include "document/Autosave.h"
#include "session/Recovery.h"
#include "session/Session.h"

#include <QAction>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

using namespace kalvora;
using namespace kalvora::test;

class SharedWorkTest : public WindowHarness {
    Q_OBJECT

    QAction* action(const char* name) const { return child<QAction>(name); }

    QByteArray contents(const QString& fileName) const {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /** A saved session of the sample face with a subject, open in the window. */
    QString savedSession(const QString& name = "anna.kalvora") {
        subjectToEnter = {"A-1", "Анна", {}, {}, {}};
        action("SubjectAction")->trigger();
        const QString file = dir.filePath(name);
        if (!window->sessionFiles()->saveTo(file))
            qFatal("cannot save the session");
        return file;
    }

    /** A second window of this process, answering the same dialogs. */
    std::unique_ptr<TTipuNustatymas> secondWindow() {
        auto second = std::make_unique<TTipuNustatymas>();
        second->setDialogs(testDialogs());
        return second;
    }

private slots:
    void init() {
        setUpWindow();
        QDir(RecoveryFile::defaultFolder()).removeRecursively();
    }
    void cleanup() { tearDownWindow(); }

    void aSessionOpenInAnotherWindowIsOpenedReadOnlyOrAsACopy() {
        const QString file = savedSession();
        const QByteArray saved = contents(file);

        auto second = secondWindow();
        answers = {0}; // read only
        QVERIFY(second->sessionFiles()->open(file));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("уже открыт в другом окне") &&
                     asked[0].contains(QString::number(QCoreApplication::applicationPid())),
                 qPrintable(asked[0]));
        QVERIFY(second->document()->isReadOnly());
        QVERIFY(second->windowTitle().contains("только чтение"));
        // Its edit is saved under another name, never over the first window's file.
        Subject renamed = second->document()->subject();
        renamed.name = "Борис";
        second->document()->setSubject(renamed);
        fileToChoose = dir.filePath("boris.kalvora");
        QVERIFY(second->sessionFiles()->save());
        QCOMPARE(second->document()->fileName(), dir.filePath("boris.kalvora"));
        QCOMPARE(contents(file), saved);
        // Nor may it take the first window's file by name.
        QVERIFY(!second->sessionFiles()->saveTo(file));
        QVERIFY2(warnings.value(0).contains("открыт в другом окне"), qPrintable(warnings.value(0)));
        QCOMPARE(contents(file), saved);

        asked.clear();
        answers = {1}; // a copy: new work, unsaved
        QVERIFY(second->sessionFiles()->open(file));
        QVERIFY(second->document()->fileName().isEmpty());
        QVERIFY(second->document()->isModified());
        QCOMPARE(second->document()->subject().name, QString("Анна"));
        second->sessionFiles()->newDocument();

        // Once the first window has closed the file, it opens as usual.
        answers = {1}; // do not save
        window->sessionFiles()->newDocument();
        asked.clear();
        QVERIFY(second->sessionFiles()->open(file));
        QVERIFY(asked.isEmpty());
        QVERIFY(!second->document()->isReadOnly());
    }

    void aSessionChangedOnDiskIsAskedAboutBeforeASave_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("rewritten in place") << true;
        QTest::newRow("replaced by rename") << false;
    }
    void aSessionChangedOnDiskIsAskedAboutBeforeASave() {
        QFETCH(bool, inPlace);
        const QString file = savedSession();
        // Another program (a sync client, another computer) writes the file meanwhile.
        Session theirs = window->document()->session();
        theirs.subject.id = "B-2";
        if (inPlace) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(sessionToJson(theirs, file));
        } else {
            QVERIFY(!writeSessionFile(theirs, file).has_value());
        }
        const QByteArray onDisk = contents(file);
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});

        answers = {3}; // cancel
        QVERIFY(!window->sessionFiles()->save());
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("изменён на диске"), qPrintable(asked[0]));
        QCOMPARE(contents(file), onDisk);
        QVERIFY(window->document()->isModified());

        answers = {2}; // take what is on disk
        QVERIFY(!window->sessionFiles()->save());
        QCOMPARE(window->document()->subject().id, QString("B-2"));
        QVERIFY(!window->document()->isModified());

        // Saved over only when the user says so; a save after that asks nothing.
        dragMarker("Rectangle1", "SelectionPoint15", {160, 210});
        theirs.subject.id = "C-3";
        QVERIFY(!writeSessionFile(theirs, file).has_value());
        asked.clear();
        answers = {0};
        QVERIFY(window->sessionFiles()->save());
        QCOMPARE(asked.size(), 1);
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        QVERIFY(window->sessionFiles()->save());
        QCOMPARE(asked.size(), 1);
    }

    void manyLeftWorksAreOfferedInOneQuestion() {
        // Thirty windows that died with their work: each left a file.
        for (int i = 0; i < 30; ++i) {
            RecoveryFile dead;
            Session work = Session::blank();
            work.subject.name = QString("Субъект %1").arg(i);
            QVERIFY(!dead.write(work, {}).has_value());
            QFile touch(dead.fileName());
            QVERIFY(touch.open(QIODevice::ReadWrite));
            touch.setFileTime(QDateTime::currentDateTime().addSecs(i - 60),
                              QFileDevice::FileModificationTime);
        }
        answers = {0}; // restore all
        window->sessionFiles()->offerRecovery();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].contains("(30,") && asked[0].contains("«Субъект 29»") &&
                     asked[0].contains("…и ещё 22"),
                 qPrintable(asked[0]));
        // The newest here, every other in a window of its own.
        QCOMPARE(window->document()->subject().name, QString("Субъект 29"));
        QCOMPARE(restoredElsewhere.size(), 29);
        auto other = secondWindow();
        other->sessionFiles()->restoreFrom(restoredElsewhere[0]);
        QCOMPARE(other->document()->subject().name, QString("Субъект 28"));
        QVERIFY(other->document()->isModified());
    }

    void chosenLeftWorksAreRestoredAndTheRestKept() {
        for (int i = 0; i < 3; ++i) {
            RecoveryFile dead;
            Session work = Session::blank();
            work.subject.name = QString("Субъект %1").arg(i);
            QVERIFY(!dead.write(work, {}).has_value());
        }
        answers = {1}; // choose
        ticked = QList<int>{1};
        window->sessionFiles()->offerRecovery();
        QCOMPARE(listed.size(), 3);
        QVERIFY(window->document()->isModified());
        QVERIFY(restoredElsewhere.isEmpty());
        // The two not chosen wait for the next start.
        RecoveryFile next;
        QCOMPARE(next.leftBehind().work.size(), std::size_t(2));
    }

    void aSessionNearTheSizeLimitEditedAndKilledIsRecovered() {
        Session big = Session::blank();
        big.subject.name = "Большой";
        big.subject.notes = QString(int(MaxSessionBytes) - 30000, 'n');
        const QString file = dir.filePath("big.kalvora");
        QVERIFY(!writeSessionFile(big, file).has_value());
        QVERIFY(window->sessionFiles()->open(file));
        // Enough of an edit to pass the limit a save takes.
        Subject more = window->document()->subject();
        more.notes += QString(40000, 'e');
        window->document()->setSubject(more);
        window->autosave()->writeNow();
        QVERIFY(QFileInfo::exists(window->autosave()->recovery().fileName()));
        tearDownWindow(); // killed: destroyed without a close

        setUpWindow();
        answers = {0};
        window->sessionFiles()->offerRecovery();
        QCOMPARE(window->document()->subject().notes, more.notes);
        QVERIFY2(warnings.value(0).contains("сократите заметки"), qPrintable(warnings.value(0)));
    }

    void aWindowKilledInAPidNamespaceIsOfferedBack() {
        if (::geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
            QSKIP("a PID namespace needs root and unshare");
        // A sandbox may forbid new namespaces even to root.
        if (QProcess::execute("unshare", {"--pid", "--fork", "--mount-proc", "true"}) != 0)
            QSKIP("this machine makes no PID namespaces");
        // Every program started this way runs as process 1 of its namespace, as the one after
        // it will.
        QProcess program;
        program.setProgram("unshare");
        program.setArguments({"--pid", "--fork", "--mount-proc", "--kill-child", KALVORA_EXECUTABLE,
                              writePhoto("killed.png", testPhoto(80, 100))});
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        QVERIFY(program.waitForStarted());
        const QDir folder(RecoveryFile::defaultFolder());
        QTRY_VERIFY_WITH_TIMEOUT(!folder.entryList({"*.kalvora"}, QDir::Files).isEmpty(), 20000);
        program.kill();
        QVERIFY(program.waitForFinished());
        // The lock says process 1: no sign of life.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                RecoveryFile probe;
                return probe.leftBehind().work.size() == 1;
            }(),
            5000);
        answers = {0};
        window->sessionFiles()->offerRecovery();
        QCOMPARE(asked.size(), 1);
        QTRY_COMPARE(child<PhotoFrame>("Image1")->bitmapWidth(), 80);
    }

    void aLinkedDataFolderIsAutosavedAndOffered() {
        // ~/.local/share/Kalvora is a link to a folder of the user's own, as dotfile managers
        // make it.
        QTemporaryDir real;
        const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
        QDir(data + "/Kalvora").removeRecursively();
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::link(real.path(), data + "/Kalvora"));
        dragMarker("Rectangle1", "SelectionPoint15", {150, 200});
        const QString recovery = window->autosave()->recovery().fileName();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recovery), 2500);
        QVERIFY(QDir(real.path() + "/recovery").entryList({"*.kalvora"}).size() == 1);
        tearDownWindow();
        setUpWindow();
        answers = {0};
        window->sessionFiles()->offerRecovery();
        QCOMPARE(asked.size(), 1);
        QFile::remove(data + "/Kalvora");
    }
};

QTEST_MAIN(SharedWorkTest)
#include "SharedWorkTest.moc"
