// Several writers at one table, as real processes: every row each of them reported is there,
// and nothing of theirs is left beside it, however they end.

#include "session/Exports.h"
#include "session/FileLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <csignal>

namespace kalvora {
namespace {

// A file that can't be opened reads the same as an empty one, so two equal results don't show by
// themselves that the file exists.
QByteArray contents(const QString& fileName) {
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/** A session of the sample face, as kalvora-cli reads it. */
QString writeSession(const QDir& dir, const QString& name) {
    QProcess sample;
    sample.start(KALVORA_CLI, {"sample"});
    EXPECT_TRUE(sample.waitForFinished());
    QProcess make;
    make.start("python3", {KALVORA_MAKE_SESSION, "/dev/stdin", dir.filePath(name)});
    // The script reads its standard input through /dev/stdin, so the write channel has to be
    // closed after the sample is written. Without that end of input the script could keep reading
    // until waitForFinished gives up.
    make.waitForStarted();
    make.write(sample.readAllStandardOutput());
    make.closeWriteChannel();
    EXPECT_TRUE(make.waitForFinished());
    EXPECT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    return dir.filePath(name);
}

// Counts line ends, so header plus 20 rows is 21 - 1 = 20. A second header would count as a row,
// and a missing or empty table gives -1.
int rowsOf(const QString& table) {
    return int(contents(table).count("\r\n")) - 1; // less the header
}

/** What is left in the folder besides what the test made. */
QStringList leftovers(const QDir& dir, const QStringList& made) {
    // Hidden files are listed because a part file's name can start with a dot. Subfolders aren't,
    // so "many" and its copies never count as leftovers. A name in `made` that doesn't exist is
    // simply ignored.
    QStringList left =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : made)
        left.removeAll(name);
    return left;
}

/** A folder "many" of 2000 copies of a session: a batch long enough to be caught at work. */
QString manyCopies(const QDir& dir, const QString& session) {
    dir.mkdir("many");
    for (int i = 0; i < 2000; ++i)
        QFile::copy(session, dir.filePath(QString("many/s%1.kalvora").arg(i)));
    return dir.filePath("many");
}

// The caller owns the process. Destroying a QProcess that still runs kills it, so a failed ASSERT
// leaves no child behind.
std::unique_ptr<QProcess> startCli(const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    // Only standard output is passed on to the test's own; standard error stays readable for the
    // failure messages.
    process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process->start(KALVORA_CLI, args);
    return process;
}

/** A batch of `folder` into `table`, started and caught at work: once its rows are being
 *  collected beside the table (a file besides `made` stands in the folder). */
std::unique_ptr<QProcess> batchAtWork(const QDir& dir, const QString& folder, const QString& table,
                                      const QStringList& made) {
    auto batch = startCli({"batch", folder, "--csv", table});
    batch->waitForStarted();
    // Polls for up to 500 * 10 ms, about 5 seconds, and then returns the batch even if no file
    // appeared, so callers check leftovers themselves. A table that already exists must be in
    // `made`, or the wait ends at once.
    for (int i = 0; i < 500 && leftovers(dir, made).isEmpty(); ++i)
        QThread::msleep(10);
    return batch;
}

TEST(ConcurrentWriters, SixteenExportsAndThisProcessAppendingAtOnceKeepEveryRow) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString session = writeSession(dir, "anna.kalvora");
    const QString table = dir.filePath("study.csv");
    std::vector<std::unique_ptr<QProcess>> writers;
    // All are started before any is waited for, so that their writes can overlap.
    for (int i = 0; i < 16; ++i)
        writers.push_back(startCli({"export", session, "--csv", table}));
    // The window's export goes through the same function, in its own process.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(appendMeasurementsCsv(table, [](TableColumns) {
                         // The marker tells this process's rows from the exported ones when they
                         // are counted below. A returned value means failure.
                         return QByteArray("window,,,\r\n");
                     }).has_value());
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->waitForFinished(60000));
        EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }
    // 16 exports and 4 appends from here, under a single header.
    EXPECT_EQ(rowsOf(table), 20);
    EXPECT_EQ(contents(table).count("window,,,"), 4);
    EXPECT_EQ(leftovers(dir, {"anna.kalvora", "study.csv"}), QStringList());
}

TEST(ConcurrentWriters, BatchesAtOnceAddAllTheirRows) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString session = writeSession(dir, "anna.kalvora");
    for (int b = 0; b < 3; ++b) {
        dir.mkdir(QString("b%1").arg(b));
        for (int i = 0; i < 20; ++i)
            QFile::copy(session, dir.filePath(QString("b%1/s%2.kalvora").arg(b).arg(i)));
    }
    const QString table = dir.filePath("batch.csv");
    std::vector<std::unique_ptr<QProcess>> batches;
    for (int b = 0; b < 3; ++b)
        batches.push_back(startCli({"batch", dir.filePath(QString("b%1").arg(b)), "--csv", table}));
    for (auto& batch : batches) {
        ASSERT_TRUE(batch->waitForFinished(60000));
        EXPECT_EQ(batch->exitCode(), 0) << batch->readAllStandardError().toStdString();
    }
    // 3 folders of 20 sessions each, again with one header among them.
    EXPECT_EQ(rowsOf(table), 60);
}

TEST(ConcurrentWriters, AWriterThatCannotGetTheLockAddsNothingAndSaysSo) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString table = dir.filePath("study.csv");
    ASSERT_FALSE(appendMeasurementsCsv(table, [](TableColumns) { return QByteArray("a\r\n"); }));
    const QByteArray before = contents(table);
    // Held until the test ends, so the commit below can't get the lock at any point.
    FileLock held(lockFileFor(table));
    ASSERT_EQ(held.tryLock(), FileLock::Outcome::Locked);
    TableAppend late(table);
    // Opening and writing succeed while the lock is held elsewhere; the refusal comes only from
    // commit.
    ASSERT_FALSE(late.open().has_value());
    late.write("b\r\n");
    const auto failure = late.commit(300);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->english.contains("another program")) << failure->english.toStdString();
    EXPECT_EQ(contents(table), before);
}

TEST(ConcurrentWriters, ASignalToABatchLeavesTheTableWholeAndNothingBesideIt) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString session = writeSession(dir, "anna.kalvora");
    const QString many = manyCopies(dir, session);
    const QString table = dir.filePath("batch.csv");
    // Gives the table content before the batches, so the comparison with `before` is against real
    // rows.
    auto first = startCli({"export", session, "--csv", table});
    ASSERT_TRUE(first->waitForFinished());
    const QByteArray before = contents(table);

    // Each round must leave the table as it was, so the second signal starts from the same state
    // as the first.
    for (const int signal : {SIGTERM, SIGINT}) {
        auto batch = batchAtWork(dir, many, table, {"anna.kalvora", "batch.csv"});
        // Shows the batch had begun collecting; otherwise an unchanged table would prove little.
        ASSERT_FALSE(leftovers(dir, {"anna.kalvora", "batch.csv"}).isEmpty());
        ::kill(pid_t(batch->processId()), signal);
        ASSERT_TRUE(batch->waitForFinished());
        // A process that dies of an unhandled signal reports CrashExit, so the batch has to catch
        // the signal and exit by itself, with 128 + 15 = 143 for SIGTERM and 128 + 2 = 130 for
        // SIGINT.
        EXPECT_EQ(batch->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(batch->exitCode(), 128 + signal);
        EXPECT_EQ(contents(table), before);
        EXPECT_EQ(leftovers(dir, {"anna.kalvora", "batch.csv"}), QStringList());
    }
}

TEST(ConcurrentWriters, WhatAKilledWriterLeftIsSweptByTheNextWriteThere) {
    QTemporaryDir temp;
    const QDir dir(temp.path());
    const QString session = writeSession(dir, "anna.kalvora");
    const QString many = manyCopies(dir, session);
    const QString table = dir.filePath("batch.csv");
    auto batch = batchAtWork(dir, many, table, {"anna.kalvora"});
    batch->kill(); // SIGKILL: nothing of its own runs
    ASSERT_TRUE(batch->waitForFinished());
    // There must be something to sweep, or the check at the end would pass without any sweeping.
    ASSERT_FALSE(leftovers(dir, {"anna.kalvora"}).isEmpty());
    // Files beside it that look alike but are not ours stay.
    for (const char* name : {".notes.txt.kalvora-part-1234567", "study.kalvora-part-ABCDEF"}) {
        QFile other(dir.filePath(name));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    // Writes to a different table in the same folder, so the sweep has to reach what was left by a
    // writer of batch.csv.
    auto next = startCli({"export", session, "--csv", dir.filePath("other.csv")});
    ASSERT_TRUE(next->waitForFinished());
    // The list is exact and in name order. As batch.csv isn't in it, the killed batch must not
    // have created its table either.
    EXPECT_EQ(leftovers(dir, {"anna.kalvora", "other.csv"}),
              QStringList({".notes.txt.kalvora-part-1234567", "study.kalvora-part-ABCDEF"}));
}

} // namespace
} // namespace kalvora
