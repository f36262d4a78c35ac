// kalvora-cli check: the guided check replayed with a simulated user.

#include "cli/Cli.h"
#include "session/Session.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace kalvora::cli {
namespace {

// What one run of the command left behind. A line of output that is not a JSON object is kept as
// an empty object, so lines.size() still counts it and the checks on its keys then fail.
struct Replay {
    int exitCode = 0;
    std::vector<QJsonObject> lines;
    QByteArray err;
};

// Runs the command inside the test process on in-memory buffers. "check" is put in front, so args
// hold only what follows the command's name; standard input is empty and ends at once.
Replay replay(const QStringList& args) {
    QByteArray inData, outData, errData;
    QBuffer in(&inData), out(&outData), err(&errData);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    Replay r;
    r.exitCode = run(QStringList{"check"} + args, in, out, err);
    // Splitting text that ends in a line break leaves an empty piece at the end. Skipping empty
    // pieces makes the last element the last line printed, which the tests read as the summary.
    for (const QByteArray& line : outData.split('\n'))
        if (!line.isEmpty())
            r.lines.push_back(QJsonDocument::fromJson(line).object());
    r.err = errData;
    return r;
}

QJsonArray samplePoints(const std::vector<TPointF>& points) {
    QJsonArray array;
    for (const TPointF& p : points)
        array.append(QJsonArray{p.X, p.Y});
    return array;
}

template <typename Points> std::vector<TPointF> asVector(const Points& points) {
    return {points.begin(), points.end()};
}

// Returns void because ASSERT_TRUE leaves by a plain return. A failed open therefore ends this
// helper but not the caller. The file is closed on return, so the command can read it at once.
void write(const QString& file, const QJsonObject& object) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(object).toJson());
}

class CheckReplay : public ::testing::Test {
protected:
    CheckReplay() : app(argc, argv) {
        // The work: both views as placement prints them, every point 3 units unsure; the
        // truth: the same face with the brow ridge and the chin elsewhere, one point unknown.
        QJsonArray sigmas;
        for (int i = 0; i < 17; ++i)
            sigmas.append(3);
        QJsonArray frontSigmas;
        for (int i = 0; i < 28; ++i)
            frontSigmas.append(3);
        write(dir.filePath("work.json"), {{"front", samplePoints(asVector(frontSamplePositions()))},
                                          {"side", samplePoints(asVector(sideSamplePositions()))},
                                          {"front_state", "estimated"},
                                          {"front_sigma", frontSigmas},
                                          {"side_state", "estimated"},
                                          {"side_sigma", sigmas},
                                          {"side_tocheck", QJsonArray{1}}});
        // S numbers count from one, so side[2] is S3 and side[14] is S15. S3 ends up sqrt(6² +
        // 2²), about 6.3 units, from where the work has it and S15 ends up 5 units off, both far
        // beyond the half unit at which the tests expect a move.
        std::vector<TPointF> side = asVector(sideSamplePositions());
        truthBrow = {side[2].X - 6, side[2].Y + 2};
        side[2] = truthBrow;
        side[14].Y += 5;
        QJsonArray sideTruth = samplePoints(side);
        sideTruth[10] = QJsonValue::Null; // S11 unknown: taken as it stands
        write(dir.filePath("ref.json"),
              {{"front", samplePoints(asVector(frontSamplePositions()))}, {"side", sideTruth}});
    }

    // QCoreApplication refers to argc and argv for as long as it lives, so they are declared
    // before app: members are built in this order and destroyed in reverse. The array holds the 17
    // characters of the name and the closing zero.
    int argc = 1;
    char name[18] = "kalvora_cli_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app;
    QTemporaryDir dir;
    TPointF truthBrow;
};

TEST_F(CheckReplay, ACarefulUserMovesWhatIsOffAndTheLastLineSaysHowItEnded) {
    const QString out = dir.filePath("checked.kalvora");
    const Replay r =
        replay({dir.filePath("work.json"), "--answers", dir.filePath("ref.json"), "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_GE(r.lines.size(), 2u);
    const QJsonObject last = r.lines.back();
    EXPECT_TRUE(QStringList({"sure", "unsure"}).contains(last["ended"].toString()));
    // With five steps there are six lines, the last being the summary, and six actions: the start
    // and the five steps.
    EXPECT_EQ(last["actions"].toInt(), int(r.lines.size())); // the start, then one a step
    EXPECT_LE(last["alternatives"].toArray().size(), 2);
    EXPECT_EQ(last["grades"].toArray().size(), 8);
    bool movedBrow = false;
    // The last line is the summary and has no action. Writing i + 1 < size keeps the unsigned
    // arithmetic from wrapping round when there are no lines.
    for (std::size_t i = 0; i + 1 < r.lines.size(); ++i) {
        const QJsonObject& step = r.lines[i];
        EXPECT_TRUE(
            QStringList({"moved", "confirmed", "kept"}).contains(step["action"].toString()));
        EXPECT_TRUE(step.contains("winner") && step.contains("winner_certainty"));
        // Moved only where the truth is more than half a unit away.
        if (step["action"] == "moved") {
            EXPECT_GT(step["distance"].toDouble(), 0.5);
        }
        if (step["action"] == "confirmed" && step["distance"].isDouble()) {
            EXPECT_LE(step["distance"].toDouble(), 0.5);
        }
        // Gathered over all steps, since the test does not fix at which step S3 comes up.
        movedBrow |= step["point"] == "S3" && step["action"] == "moved";
    }
    EXPECT_TRUE(movedBrow);
    // The checked work, saved: the brow where the truth has it, placed by the user.
    const auto saved = readSessionFile(out);
    ASSERT_TRUE(std::holds_alternative<Session>(saved));
    const LandmarkRecord& brow = std::get<Session>(saved).side.landmarks[2];
    EXPECT_EQ(brow.state, MarkerState::Placed);
    // The tolerance leaves room for rounding on the way through two JSON files; the move itself
    // was 6 units in X.
    EXPECT_NEAR(brow.units.X, truthBrow.X, 1e-3);
    EXPECT_TRUE(brow.found.has_value()); // and where the program had found it
}

// Uses the same work and truth as the careful user, with S3 about 6.3 units off. That no step
// moves anything is therefore due to --hurried and not to a lack of differences.
TEST_F(CheckReplay, AHurriedUserOnlyConfirms) {
    const Replay r =
        replay({dir.filePath("work.json"), "--answers", dir.filePath("ref.json"), "--hurried"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (std::size_t i = 0; i + 1 < r.lines.size(); ++i)
        EXPECT_NE(r.lines[i]["action"], "moved");
    EXPECT_FALSE(r.lines.back()["ended"].toString().isEmpty());
}

// Each run has one thing wrong: no --answers, answers with empty arrays in place of 28 and 17
// points, a work file that does not exist, and an unknown option. No step may be printed before
// the refusal.
TEST_F(CheckReplay, BadArgumentsAndAnswersAreOneLineAndExit2) {
    write(dir.filePath("short.json"), {{"front", QJsonArray{}}, {"side", QJsonArray{}}});
    for (const QStringList& args :
         {QStringList{dir.filePath("work.json")},
          QStringList{dir.filePath("work.json"), "--answers", dir.filePath("short.json")},
          QStringList{dir.filePath("none.json"), "--answers", dir.filePath("ref.json")},
          QStringList{dir.filePath("work.json"), "--answers", dir.filePath("ref.json"), "--x"}}) {
        const Replay r = replay(args);
        EXPECT_EQ(r.exitCode, BadInput) << args.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.lines.empty());
    }
}

} // namespace
} // namespace kalvora::cli
