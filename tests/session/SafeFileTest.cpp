// Writing the user's files: whole or not at all on a full disk, never through a link someone
// else made or onto a device, keeping an existing file's mode, and private folders whatever the
// umask. A full disk is a file-size limit here (RLIMIT_FSIZE): a write past it fails with EFBIG
// just as one past the end of the disk fails with ENOSPC, and any user may set it.

#include "session/SafeFile.h"
#include "session/Exports.h"
#include "session/FileLock.h"
#include "session/Process.h"
#include "session/Recovery.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

#include <functional>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvora {
namespace {

using test::FileSizeLimit;

// Gives a marker text when the file cannot be opened, so a comparison with the expected contents
// fails visibly and a missing file is never taken for an empty one.
QByteArray contents(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Truncates and rewrites in place, following a link if the name is one. An ASSERT in a helper
// leaves only the helper: the calling test is marked failed but goes on.
void put(const QString& fileName, const QByteArray& data) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

/** A session worth 100 KB: long notes. */
Session largeSession() {
    Session session = Session::blank();
    session.subject.id = "A-1";
    // Each 'n' takes one byte in the file, so the notes alone pass the 4096-byte limit of the
    // full-disk test many times over.
    session.subject.notes = QString(100'000, 'n');
    return session;
}

// One way of writing, run against the full disk. The test puts old contents under each name in
// `files` first, so `write` has to replace or extend them, and the list must name exactly what it
// touches.
struct Writer {
    const char* what;
    /** Writes over the existing files in `dir`; the reason when it failed. */
    std::function<std::optional<SessionError>(const QDir& dir)> write;
    QStringList files; ///< what it writes, each there before with old contents
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Writer; without it a failing case would be shown as raw bytes.
void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.what;
}

class OnAFullDisk : public testing::TestWithParam<Writer> {};

// Old contents are put down, the write runs under the size limit, and the checks follow once the
// limit is lifted: a reason is given, the old bytes are all there, and the folder holds as many
// files as before, hidden ones included.
TEST_P(OnAFullDisk, AWriteFailsWithAReasonAndTheOldFilesStayWhole) {
    QTemporaryDir dir;
    const Writer& writer = GetParam();
    // Starts with the real table header so that the study table case finds a table to add rows to;
    // for the other writers it is only old bytes that must survive.
    const QByteArray old = measurementsCsvHeader() + "old,contents\r\n";
    for (const QString& name : writer.files)
        put(dir.filePath(name), old);
    std::optional<SessionError> failure;
    {
        // The limit covers this block alone. 4096 bytes let a five-byte file through and stop one
        // of 50,000, which the two-file case relies on.
        const FileSizeLimit full(4096);
        failure = writer.write(QDir(dir.path()));
    }
    ASSERT_TRUE(failure.has_value());
    // The system's text for EFBIG: it shows that the write failed on the limit and not for some
    // other reason, such as a bad path.
    EXPECT_TRUE(failure->english.contains("File too large")) << failure->english.toStdString();
    EXPECT_FALSE(failure->shown.isEmpty());
    for (const QString& name : writer.files)
        EXPECT_EQ(contents(dir.filePath(name)), old) << name.toStdString();
    // Nothing half-written is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), writer.files.size());
}

INSTANTIATE_TEST_SUITE_P(
    Writers, OnAFullDisk,
    testing::Values(
        Writer{"a session saved",
               [](const QDir& d) {
                   return writeSessionFile(largeSession(), d.filePath("anna.kalvora"));
               },
               {"anna.kalvora"}},
        Writer{"a file written whole",
               [](const QDir& d) {
                   return writePrivateFile(d.filePath("points.csv"), QByteArray(50'000, 'x'));
               },
               {"points.csv"}},
        Writer{"rows added to a study table",
               [](const QDir& d) {
                   // The rows come from a callback that is handed the table's columns; this one
                   // ignores them, since only the amount, 50,000 bytes, matters here.
                   return appendMeasurementsCsv(d.filePath("study.csv"), [](TableColumns) {
                       return QByteArray(50'000, 'r');
                   });
               },
               {"study.csv"}},
        Writer{"two TPS files, the second too large",
               [](const QDir& d) {
                   // The first file fits the limit by itself and the second does not. As both must
                   // keep their old contents, the first may not be replaced before the second is
                   // known to be written.
                   return writePrivateFiles({{d.filePath("a_front.tps"), "small"},
                                             {d.filePath("a_side.tps"), QByteArray(50'000, 's')}});
               },
               {"a_front.tps", "a_side.tps"}}));

TEST(SafeFile, ReplacingAFileKeepsItsModeAndANewFileIsTheOwnersAlone) {
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared.csv");
    put(shared, "old");
    // Set by chmod because the mode `put` leaves depends on the umask. 0664 also differs from the
    // 0600 of a new file, so a mode that was not carried over would show.
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 0664), 0);
    ASSERT_FALSE(writePrivateFile(shared, "new").has_value());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(shared).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds and keeps the permissions with the
    // setuid, setgid and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(contents(shared), "new");

    const QString fresh = dir.filePath("fresh.csv");
    ASSERT_FALSE(writePrivateFile(fresh, "new").has_value());
    ASSERT_EQ(stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// One kind of thing an export's name may stand for. `make` sets it up in an empty folder and may
// return a name outside it, as the device case does.
struct Target {
    const char* what;
    /** Makes the target in `dir` and returns its name. */
    std::function<QString(const QDir& dir)> make;
    bool refused;
    // Compared only when `refused` is true; the accepted cases leave it empty.
    const char* reason; ///< in the English message
};
void PrintTo(const Target& t, std::ostream* os) {
    *os << t.what;
}

class WriteTargets : public testing::TestWithParam<Target> {};

// Accepted targets end at the early return. For refused ones the message must name the kind of
// target, so a failure for another reason does not pass.
TEST_P(WriteTargets, AreWrittenOrRefusedByTheRule) {
    QTemporaryDir dir;
    const Target& target = GetParam();
    const QString name = target.make(QDir(dir.path()));
    const auto failure = writePrivateFile(name, "export");
    if (!target.refused) {
        // The message after << is evaluated only when the expectation fails, that is, when there
        // is a failure to read it from.
        EXPECT_FALSE(failure.has_value()) << failure->english.toStdString();
        return;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->english.contains(target.reason)) << failure->english.toStdString();
    // Matters for the link to nothing: opening such a link for creation would make `victim` at its
    // far end.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("victim"))); // nothing made where a link points
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteTargets,
    testing::Values(Target{"a new file", [](const QDir& d) { return d.filePath("new.csv"); }, false,
                           ""},
                    Target{"the user's own link to a file",
                           [](const QDir& d) {
                               // The link's target exists and both belong to the user running the
                               // test, which is what sets this case apart from the dangling link
                               // below.
                               put(d.filePath("real.csv"), "old");
                               QFile::link(d.filePath("real.csv"), d.filePath("link.csv"));
                               return d.filePath("link.csv");
                           },
                           false, ""},
                    Target{"a link to nothing",
                           [](const QDir& d) {
                               // The first argument is what the link points to, the second the
                               // link itself; `victim` is deliberately not created.
                               QFile::link(d.filePath("victim"), d.filePath("dangling.csv"));
                               return d.filePath("dangling.csv");
                           },
                           true, "link to a file that does not exist"},
                    Target{"a folder",
                           [](const QDir& d) {
                               d.mkdir("folder.csv");
                               return d.filePath("folder.csv");
                           },
                           true, "it is a folder"},
                    Target{"a named pipe",
                           [](const QDir& d) {
                               // Opening a pipe for writing normally blocks until someone reads
                               // it, so a writer that did not look at the kind of file first could
                               // hang here.
                               mkfifo(QFile::encodeName(d.filePath("pipe.csv")).constData(), 0600);
                               return d.filePath("pipe.csv");
                           },
                           true, "it is a named pipe"},
                    Target{"a device", [](const QDir&) { return QString("/dev/null"); }, true,
                           "it is a device"}));

TEST(SafeFile, ALinkSomeoneElseMadeIsNeverFollowed) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a link that belongs to another user";
    // The shared-folder attack: another user's link where an export is about to be written.
    QTemporaryDir dir;
    put(dir.filePath("precious"), "root's own");
    const QByteArray link = QFile::encodeName(dir.filePath("report.pdf"));
    ASSERT_EQ(symlink(QFile::encodeName(dir.filePath("precious")).constData(), link.constData()),
              0);
    // lchown changes the owner of the link itself; chown would follow it and give `precious` away
    // instead. The link is made as root first and handed over afterwards.
    ASSERT_EQ(lchown(link.constData(), 65534, 65534), 0);
    const auto failure = writePrivateFile(dir.filePath("report.pdf"), "export");
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->english.contains("belongs to another user"));
    // The message alone would not prove that nothing was written: the file behind the link must
    // still hold its old bytes.
    EXPECT_EQ(contents(dir.filePath("precious")), "root's own");
}

// Every file the program makes by any path (a PDF, a picture Qt saves, a library's own file), not
// only the safe writer's: the process's umask keeps group and others out, whatever it was.
TEST(SafeFile, TheProcessKeepsGroupAndOthersOutOfEveryFileItMakes) {
    QTemporaryDir dir;
    // Each starting umask lets group or others keep some access, so a restrictive setting
    // inherited from the shell cannot make the test pass by itself.
    for (const mode_t loose : {mode_t(0), mode_t(022), mode_t(002)}) {
        const mode_t saved = umask(loose);
        protectUsersFiles();
        // A new name for each round, since the umask acts only when a file is created and
        // reopening an old one would keep its mode. The number is printed in decimal: 022 gives
        // plain-18.txt.
        const QString name = dir.filePath(QString("plain-%1.txt").arg(loose));
        {
            QFile plain(name);
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
            plain.write("x");
        }
        // The umask can be read only by setting it, so this one call both fetches the value
        // protectUsersFiles left and puts back the one saved above.
        const mode_t now = umask(saved);
        // Bits are added and none cleared: 022 | 077 is 077, and so it is for the other two
        // values.
        EXPECT_EQ(now, mode_t(loose | 077)) << loose;
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(name).constData(), &st), 0);
        // Qt creates a plain file asking for 0666; with the umask at 077 that leaves 0600.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << loose;
    }
}

TEST(SafeFile, FoldersAreTheOwnersAloneWhateverTheUmask) {
    QTemporaryDir dir;
    // With a umask of 0 nothing is taken away from the modes asked for, so private folders can
    // come only from the code under test.
    const mode_t saved = umask(0);
    const bool made = makePrivateFolder(dir.filePath("data/Kalvora/recovery"));
    RecoveryFile recovery(dir.filePath("share/Kalvora/recovery"));
    const auto failure = recovery.write(Session::blank(), {});
    // Put back before the first ASSERT: the umask belongs to the whole process, and an early
    // return would leave it at 0 for the tests that follow.
    umask(saved);
    ASSERT_TRUE(made);
    ASSERT_FALSE(failure.has_value()) << failure->english.toStdString();
    // Parents made on the way count too, not just the last folder: a readable data/Kalvora would
    // show others what lies in it.
    for (const char* folder : {"data", "data/Kalvora", "data/Kalvora/recovery", "share/Kalvora",
                               "share/Kalvora/recovery"}) {
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(dir.filePath(folder)).constData(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(recovery.fileName()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Follows one piece of work through three windows: held by the first while it runs, offered to the
// second once the first is gone, hidden from the third, then taken over and removed. Each step
// depends on the state the one before left on disk.
TEST(Recovery, ALiveWindowsWorkIsNeverOfferedAndLeftWorkIsOfferedOnce) {
    QTemporaryDir dir;
    Session work = Session::blank();
    work.subject.name = "Анна";
    // On the heap so that the test can end this window halfway, while the others live on to the
    // end of the test.
    auto first = std::make_unique<RecoveryFile>(dir.path());
    ASSERT_FALSE(first->write(work, "/study/anna.kalvora").has_value());
    RecoveryFile second(dir.path());
    EXPECT_TRUE(second.leftBehind().work.empty()); // the first window still runs

    // The name has to be taken now, as the object is gone after the reset.
    const QString firstFile = first->fileName();
    first.reset(); // ended without closing: its work stays
    // Kept in a variable on purpose: the third window must not see the work while this list holds
    // it.
    std::vector<LeftWork> left = second.leftBehind().work;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].fileName, firstFile);
    // What the list shows comes from the file's first line.
    EXPECT_EQ(left[0].origin, "/study/anna.kalvora");
    EXPECT_EQ(left[0].subjectName, "Анна");
    const auto read = left[0].read();
    ASSERT_TRUE(std::holds_alternative<Session>(read));
    EXPECT_EQ(std::get<Session>(read), work);
    // While it is offered here, a third window does not see it.
    RecoveryFile third(dir.path());
    EXPECT_TRUE(third.leftBehind().work.empty());

    // Taken over: it is now the second window's own, kept until that one saves.
    ASSERT_TRUE(second.adopt(left[0]));
    // Adopting moves the work from the dead window's name to the second window's own, so it exists
    // once and cannot be offered twice.
    EXPECT_FALSE(QFileInfo::exists(firstFile));
    EXPECT_TRUE(QFileInfo::exists(second.fileName()));
    EXPECT_TRUE(third.leftBehind().work.empty());
    second.remove();
    EXPECT_FALSE(QFileInfo::exists(second.fileName()));
}

/** What may stand where a dead window's lock is. */
struct DamagedLock {
    // Becomes part of the test's name through the generator at the end of the suite, so it may
    // hold only letters, digits and underscores.
    const char* name;
    std::function<void(const QString& lockFile)> make;
};
void PrintTo(const DamagedLock& d, std::ostream* os) {
    *os << d.name;
}
class DamagedLocks : public testing::TestWithParam<DamagedLock> {};

// A window writes its work and ends; its lock is then replaced by something that proves no living
// owner. The next window must offer the work as readable in every case.
TEST_P(DamagedLocks, AreTheLocksOfDeadWindowsAndTheirWorkIsOffered) {
    QTemporaryDir dir;
    QString left;
    {
        RecoveryFile dead(dir.path());
        ASSERT_FALSE(dead.write(Session::blank(), {}).has_value());
        left = dead.fileName();
    }
    // The result is not checked: what counts is that the name is free for `make`, whether a lock
    // was still there or not.
    QFile::remove(left + ".lock");
    GetParam().make(left + ".lock");
    RecoveryFile next(dir.path());
    const LeftBehind found = next.leftBehind();
    ASSERT_EQ(found.work.size(), 1u);
    EXPECT_EQ(found.work[0].fileName, left);
    EXPECT_FALSE(found.work[0].unreadable.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedLocks,
    testing::Values(
        DamagedLock{"empty", [](const QString& f) { put(f, ""); }},
        DamagedLock{"garbage", [](const QString& f) { put(f, "\x01\xff not a lock"); }},
        DamagedLock{"folder", [](const QString& f) { QDir().mkpath(f); }},
        DamagedLock{"anotherMachine",
                    [](const QString& f) { put(f, "host=elsewhere\npid=1\nuser=x\n"); }},
        // A PID namespace starts every program with the same process id: a lock naming this
        // very process is no sign that its window lives.
        DamagedLock{"thisProcessId",
                    [](const QString& f) {
                        // Host and process id both name a process that is running, this test
                        // itself, so a check that only asks whether the process exists would take
                        // the dead window for a live one.
                        put(f,
                            QString("host=%1\npid=%2\n").arg(hostName()).arg(::getpid()).toUtf8());
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recovery, ALinkInPlaceOfARecoveryFileIsSetAsideAndWhatItLeadsToIsUntouched) {
    QTemporaryDir dir, elsewhere;
    const QString session = QDir(elsewhere.path()).filePath("anna.kalvora");
    Session anna = Session::blank();
    anna.subject.name = "Анна";
    ASSERT_FALSE(writeSessionFile(anna, session).has_value());
    const QByteArray before = contents(session);
    // Shaped like a recovery file's name, so the scan of the folder picks the link up as a
    // candidate instead of passing over it.
    const QString link = QDir(dir.path()).filePath("session-1-20261216000000000-1.kalvora");
    ASSERT_TRUE(QFile::link(session, link));

    RecoveryFile window(dir.path());
    const LeftBehind found = window.leftBehind();
    EXPECT_TRUE(found.work.empty());
    ASSERT_EQ(found.setAside.size(), 1);
    EXPECT_TRUE(found.setAside[0].contains("ссылка")) << found.setAside[0].toStdString();
    // isSymLink looks at the link itself, whereas an exists check would follow it to the session.
    // With the next line it shows that the link was renamed, neither deleted nor copied.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(link + ".set-aside").isSymLink());
    // And the window's own file is never written through a link put in its place.
    ASSERT_TRUE(QFile::link(session, window.fileName()));
    ASSERT_FALSE(window.write(Session::blank(), {}).has_value());
    // The write succeeds by putting a regular file in the link's place; the session it pointed to
    // keeps its bytes, as the next line checks.
    EXPECT_FALSE(QFileInfo(window.fileName()).isSymLink());
    EXPECT_EQ(contents(session), before);
}

// The counterpart of the link test above: a link in place of a recovery file is set aside, but one
// in the path of the folder is the user's own arrangement and is followed.
TEST(Recovery, TheUsersOwnLinkedFolderIsWrittenAndOffered) {
    QTemporaryDir home, real;
    // A dotfile manager's link: ~/.local/share/Kalvora -> a folder of the user's elsewhere.
    ASSERT_TRUE(QDir().mkpath(QDir(home.path()).filePath("share")));
    const QString linked = QDir(home.path()).filePath("share/Kalvora");
    ASSERT_TRUE(QFile::link(real.path(), linked));
    const QString folder = linked + "/recovery";
    QString written;
    {
        RecoveryFile window(folder);
        ASSERT_FALSE(window.write(Session::blank(), {}).has_value());
        written = window.fileName();
    }
    // Looks through the real folder, not the link, to show that the file went where the link leads
    // and that the link was not replaced by a new folder.
    EXPECT_TRUE(
        QFileInfo::exists(QDir(real.path()).filePath("recovery/" + QFileInfo(written).fileName())));
    RecoveryFile next(folder);
    EXPECT_EQ(next.leftBehind().work.size(), 1u);
}

TEST(Recovery, WorkLargerThanASessionIsKeptAndReadBack) {
    QTemporaryDir dir;
    Session big = Session::blank();
    // The two lines together give MaxSessionBytes + 4000 characters, so the notes alone exceed
    // what a saved session may hold. Recovery must still take them, or the work would be lost in a
    // crash.
    big.subject.notes = QString(int(MaxSessionBytes) - 1000, 'n'); // with an edit, over 4 MiB
    big.subject.notes += QString(5000, 'e');
    QString written;
    {
        RecoveryFile window(dir.path());
        ASSERT_FALSE(window.write(big, "/study/big.kalvora").has_value());
        written = window.fileName();
    }
    RecoveryFile next(dir.path());
    const LeftBehind found = next.leftBehind();
    ASSERT_EQ(found.work.size(), 1u);
    const auto read = found.work[0].read();
    ASSERT_TRUE(std::holds_alternative<Session>(read));
    EXPECT_EQ(std::get<Session>(read).subject.notes, big.subject.notes);
}

TEST(Recovery, AnOlderVersionsFileIsOfferedWithItsSubjectAndOrigin) {
    QTemporaryDir dir;
    Session old = Session::blank();
    old.subject.id = "A-9";
    // The older form keeps the origin inside the session's result, and the file is written by
    // writeSessionFile, so the list has to be filled from the session itself.
    old.result.insert("recoveryOf", "/study/a9.kalvora");
    ASSERT_FALSE(
        writeSessionFile(old, QDir(dir.path()).filePath("session-7-20250101000000000-1.kalvora"))
            .has_value());
    RecoveryFile window(dir.path());
    const LeftBehind found = window.leftBehind();
    ASSERT_EQ(found.work.size(), 1u);
    EXPECT_EQ(found.work[0].subjectId, "A-9");
    EXPECT_EQ(found.work[0].origin, "/study/a9.kalvora");
    const auto read = found.work[0].read();
    ASSERT_TRUE(std::holds_alternative<Session>(read));
    // The key serves recovery only; read() takes it out so that it does not travel on into the
    // session the user saves.
    EXPECT_FALSE(std::get<Session>(read).result.contains("recoveryOf"));
}

TEST(SafeFile, ATemporaryFileIsSweptOnlyWhenOursAndItsWriterIsGone) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // The three names differ in one respect each: this one carries the program's mark and nobody
    // holds it, the next is locked, and the last lacks the "kalvora-" before "part".
    const QString dead = folder.filePath(".anna.kalvora.kalvora-part-Ab12Cd");
    const QString live = folder.filePath(".bob.kalvora.kalvora-part-Xy34Zw");
    const QString notOurs = folder.filePath(".anna.kalvora.part-Ab12Cd");
    for (const QString& f : {dead, live, notOurs})
        put(f, "half");
    // A writer still at work holds its file's lock.
    QFile holder(live);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    // A flock belongs to the open file, not to the process, so the sweep meets it as a conflict
    // even from within this same process. `holder` must stay open until the checks are done.
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX), 0);
    // Nothing calls the sweep directly: it happens as part of writing a file into the folder.
    ASSERT_FALSE(writePrivateFile(folder.filePath("anna.kalvora"), "new").has_value());
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
}

// `saved` keeps describing the first write throughout, as no later write is given it to fill. Each
// step changes the file in another way and compares it with that same record.
TEST(SafeFile, ASessionChangedOnDiskIsToldFromOneWrittenAgainUnchanged) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("anna.kalvora");
    FileIdentity saved;
    ASSERT_FALSE(writeSessionFile(Session::blank(), file, &saved).has_value());
    EXPECT_FALSE(changedOnDisk(file, saved));
    // The same bytes again (a sync client's copy): no change to lose.
    const QByteArray same = contents(file);
    ASSERT_FALSE(writePrivateFile(file, same).has_value());
    EXPECT_FALSE(changedOnDisk(file, saved));
    // Rewritten in place (same size, same inode), and replaced by rename.
    QByteArray other = same;
    // Changes one byte and never the length: a space becomes a tab, anything else a space. A
    // comparison by size alone would miss it.
    other[other.size() / 2] = other[other.size() / 2] == ' ' ? '\t' : ' ';
    {
        QFile f(file);
        // ReadWrite does not truncate, so the bytes are overwritten from the start in the same
        // file; WriteOnly alone would empty it first.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(other);
    }
    EXPECT_TRUE(changedOnDisk(file, saved));
    Session renamed = Session::blank();
    renamed.subject.name = "Другой";
    ASSERT_FALSE(writeSessionFile(renamed, file).has_value());
    EXPECT_TRUE(changedOnDisk(file, saved));
    // A file that is gone has nothing to lose.
    QFile::remove(file);
    EXPECT_FALSE(changedOnDisk(file, saved));
}

TEST(SessionSize, WhatIsWrittenOpensAgainAndTooLargeIsRefusedAtSaving) {
    QTemporaryDir dir;
    // The longest notes that can be typed, of the characters that take most room in JSON.
    Session longest = Session::blank();
    longest.subject.notes = QString(MaxSubjectNotesLength, QChar(1));
    longest.subject.name = QString(MaxSubjectFieldLength, QChar(2));
    longest.subject.id = QString(MaxSubjectFieldLength, QChar(3));
    const QString file = dir.filePath("long.kalvora");
    ASSERT_FALSE(writeSessionFile(longest, file).has_value());
    const auto read = readSessionFile(file);
    ASSERT_TRUE(std::holds_alternative<Session>(read))
        << std::get<SessionError>(read).english.toStdString();
    EXPECT_EQ(std::get<Session>(read).subject.notes, longest.subject.notes);

    // More than a session may hold is refused when saved, not when opened again.
    Session huge = Session::blank();
    // 5,242,880 characters of one byte each. Set directly on the session, they bypass any length
    // limit on typing and leave the check to the writer.
    huge.subject.notes = QString(5 * 1024 * 1024, 'n');
    put(file, "kept");
    const auto failure = writeSessionFile(huge, file);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->english.contains("larger than a session can be"));
    // The refusal has to come before the file is touched, or a session too large to save would
    // cost the user the last good copy.
    EXPECT_EQ(contents(file), "kept");
}

// The first character decides: = + - @, tab or carriage return puts an apostrophe in front and
// quotes round the field, with inner quotes doubled. A minus inside "A-17" changes nothing.
TEST(Exports, CellsASpreadsheetWouldRunAreKeptAsText) {
    for (const auto& [text, field] : std::vector<std::pair<QString, QByteArray>>{
             {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
             {"+1", "\"'+1\""},
             {"-2+3", "\"'-2+3\""},
             {"@SUM(A1)", "\"'@SUM(A1)\""},
             {"\tA", "\"'\tA\""},
             {"\r=1", "\"'\r=1\""},
             {"A-17", "A-17"},
             {"", ""}})
        EXPECT_EQ(csvField(text), field) << text.toStdString();
    const Session session = Session::blank();
    // The subject's id, name and the file name are typed by people, so each must pass through the
    // same escaping. The null pointer stands for a result without certainty and leaves the last
    // columns empty.
    const QByteArray row = measurementsCsvRow({"=1+1", "@me", "", {}, {}}, "-x.kalvora", nullptr);
    EXPECT_TRUE(row.endsWith(",,,\r\n")) << row.toStdString(); // no certainty, no error
    EXPECT_TRUE(row.startsWith("\"'=1+1\",\"'@me\",\"'-x.kalvora\",")) << row.toStdString();
}

// TPS is read line by line, so a line break inside an id or a photo's name could start a forged
// record. The breaks must go; the text around them may stay within its own line.
TEST(Exports, NoValueCanStartARecordOfItsOwnInATpsFile) {
    ViewRecord view = Session::blank().front;
    view.photo = PhotoRecord{"/photos/evil\r\nLM=1.jpg", "", {100, 100}};
    for (const QString& id : {QString("A-1\nLM=2"), QString("A-1\r\nLM=2\r\n0 0\r\n0 0\r\n"
                                                            "IMAGE=fake.jpg\r\nID=forged")}) {
        const QByteArray tps = tpsText(view, id);
        // LM=, 28 points, IMAGE=, ID=: nothing more.
        EXPECT_EQ(tps.count("\r\n"), 31) << tps.toStdString();
        // Equal counts of \r\n, \n and \r mean that each of them belongs to a pair, so no lone \r
        // or \n slipped through from a value.
        EXPECT_EQ(tps.count('\n'), 31);
        EXPECT_EQ(tps.count('\r'), 31);
        // The genuine LM= opens the text and has no line break before it, so the right count is
        // zero, while the genuine ID= follows a break and counts once.
        EXPECT_EQ(tps.count("\nLM="), 0);
        EXPECT_EQ(tps.count("\nID="), 1);
    }
}

} // namespace
} // namespace kalvora
