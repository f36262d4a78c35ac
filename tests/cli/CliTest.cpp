/*
 * Runs the command line's entry point inside the test process, with memory buffers as its streams,
 * and checks the exit code, the output and the error line of each command. Most inputs start from
 * what the sample command prints: it is measured as it is, spoilt at one point or in its text, or
 * written to files and pipes for the other commands; session files come from a blank session.
 * Results of one command are often fed to the next, so the formats are checked against each other
 * as well. Some tests change the environment or limit file sizes, which affects the whole process.
 */
#include "cli/Cli.h"
#include "autoplace/AutoPlace.h"
#include "genotype/Columns.h"
#include "session/Session.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include "SampleFace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "support/FileSizeLimit.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kalvora::cli {
namespace {

using test::FileSizeLimit;

// What one run gave back. json() parses the output anew at each call and gives an empty object
// when it is not a JSON object, so a failed run shows up as failed comparisons and not as a crash.
struct Outcome {
    int exitCode;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

// args hold the command and its options, without a program name. The input is copied because
// QBuffer needs an array it may change; outData and errData are filled through the buffers by the
// time run returns.
Outcome runWith(const QStringList& args, const QByteArray& input = {}) {
    QByteArray inData = input, outData, errData;
    QBuffer in(&inData), out(&outData), err(&errData);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int code = run(args, in, out, err);
    return {code, outData, errData};
}

// Calls the sample command each time, so a fault there shows in nearly every test that measures;
// SamplePrintsTheTemplate checks the command by itself.
QByteArray sampleInput() {
    return runWith({"sample"}).out;
}

// Gives the sample document with one point replaced by any JSON value, valid or not. The index
// counts from zero, so front 3 is P4, and must lie inside the array. The result is indented over
// several lines, unlike compact JSON, and the NaN case depends on that layout.
QByteArray withPoint(const char* key, int index, const QJsonValue& point) {
    QJsonObject root = QJsonDocument::fromJson(sampleInput()).object();
    QJsonArray points = root[key].toArray();
    points[index] = point;
    root[key] = points;
    return QJsonDocument(root).toJson();
}

// Labels are compared as the texts shown, grades and scores as numbers. 93.75 is exact in binary,
// so comparing the doubles for equality holds.
TEST(Cli, SampleThroughMeasureGivesTheSampleTexts) {
    const Outcome o = runWith({"measure"}, sampleInput());
    ASSERT_EQ(o.exitCode, Success) << o.err.toStdString();
    EXPECT_TRUE(o.err.isEmpty());
    const QJsonObject json = o.json();
    const QJsonObject labels = json["labels"].toObject();
    EXPECT_EQ(labels.size(), 61);
    EXPECT_EQ(labels["Label33"].toString(), "216");
    EXPECT_EQ(labels["Label142"].toString(), "10.19%");
    EXPECT_EQ(labels["Label59"].toString(), "32");
    EXPECT_EQ(labels["Label134"].toString(), "531.50");
    EXPECT_EQ(labels["Label139"].toString(), QString::fromUtf8("Средняя"));
    EXPECT_EQ(json["grades"].toObject()["tKP"].toDouble(), 3);
    EXPECT_EQ(json["grades"].toObject()["tAPz"].toDouble(), 3);
    const QJsonArray ranking = json["ranking"].toArray();
    ASSERT_EQ(ranking.size(), 7);
    EXPECT_EQ(ranking[0].toObject()["place"].toInt(), 1);
    EXPECT_EQ(ranking[0].toObject()["genotype"].toString(), QString::fromUtf8("Кестора"));
    EXPECT_EQ(ranking[0].toObject()["score"].toDouble(), 93.75);
    EXPECT_EQ(ranking[0].toObject()["text"].toString(), "93.75");
    EXPECT_TRUE(
        json["banner"].toString().startsWith(QString::fromUtf8("Определен генотип Кестора")));
    EXPECT_TRUE(json["error"].isNull());
}

// The file name "-" stands for standard input. The locale changes the decimal sign in the texts:
// 10.19% becomes 10,19% and 93.75 becomes 93,75.
TEST(Cli, LocaleOptionFormatsAsTheWindowWould) {
    const Outcome o = runWith({"measure", "-", "--locale", "ru_RU"}, sampleInput());
    ASSERT_EQ(o.exitCode, Success);
    const QJsonObject labels = o.json()["labels"].toObject();
    EXPECT_EQ(labels["Label142"].toString(), "10,19%");
    EXPECT_EQ(labels["Label62"].toString(), "42,54");
    EXPECT_EQ(o.json()["ranking"].toArray()[0].toObject()["text"].toString(), "93,75");
}

TEST(Cli, ReadsAFile) {
    QTemporaryDir dir;
    QFile file(dir.filePath("face.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sampleInput());
    // Closed before the run: until then part of the document may still be in QFile's buffer, and
    // the command would read a file cut short.
    file.close();
    EXPECT_EQ(runWith({"measure", file.fileName()}).exitCode, Success);
}

// Moves P4 to (421, 76), level with P3 at (420, 76). The head length, 216 in the sample, becomes 0
// although the points are still one unit apart in x. The document itself is valid, so the output
// is printed in full, with null and a dash where no value exists, and only the exit code and the
// error field tell of the failure.
TEST(Cli, ZeroHeadLengthPrintsTheResultAndExits3) {
    const Outcome o = runWith({"measure"}, withPoint("front", 3, QJsonArray{421, 76}));
    EXPECT_EQ(o.exitCode, NoRanking);
    const QJsonObject json = o.json();
    EXPECT_TRUE(json["ranking"].isNull());
    EXPECT_TRUE(json["grades"].toObject()["tVS"].isNull());
    EXPECT_EQ(json["labels"].toObject()["Label36"].toString(), QString::fromUtf8("—"));
    EXPECT_TRUE(json["banner"].toString().startsWith(
        QString::fromUtf8("Определение невозможно: длина головы равна нулю")));
    EXPECT_FALSE(json["error"].toString().isEmpty());
}

// One refused run and a part of the message it must give. From here on the plain name BadInput
// means this type, which hides the exit code of the same name; the tests below therefore write
// ExitCode::BadInput.
struct BadInput {
    const char* what;
    QStringList args;
    QByteArray input;
    const char* message;
};
// GoogleTest finds this by the argument's namespace, so it has to stay beside BadInput. Failures
// then show the case's description in place of a dump of the struct's bytes.
void PrintTo(const BadInput& b, std::ostream* os) {
    *os << b.what;
}

class CliBadInput : public testing::TestWithParam<BadInput> {};

// Exactly one line break in the error text means one complete line: none missing at the end, and
// none let in from a file name or an option. The empty output means nothing was printed before the
// fault was found.
TEST_P(CliBadInput, ExitsWith2AndOneLineSayingWhere) {
    const auto& b = GetParam();
    const Outcome o = runWith(b.args, b.input);
    EXPECT_EQ(o.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
    EXPECT_TRUE(o.err.contains(b.message)) << o.err.toStdString();
    EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
}

// Cases that edit the sample's text need that text to be there: if "[356,89]" or the indented pair
// of the NaN case is not found, replace() changes nothing and the input stays valid. The megabytes
// case is 800,000 pairs of 6 bytes, 4,800,000 bytes, more than the 4,194,304 of 4 MiB. Indices in
// the messages count from zero, so side[16] is the last of 17 points.
std::vector<BadInput> badInputs() {
    const QStringList measure{"measure"};
    return {
        {"unreadable file",
         {"measure", "/nonexistent/face.json"},
         {},
         "cannot read '/nonexistent/face.json'"},
        {"invalid JSON", measure, "{\"front\": [", "invalid JSON"},
        {"empty input", measure, "", "invalid JSON"},
        {"not an object", measure, "[1, 2]", "expected an object"},
        {"missing key", measure, "{\"side\": []}", "front: missing"},
        {"wrong count", measure, "{\"front\": [[1, 2]], \"side\": []}",
         "front: expected an array of 28"},
        {"not a pair", measure, withPoint("side", 2, QJsonArray{1}),
         "side[2]: expected an [x, y] pair"},
        {"not a number", measure, withPoint("front", 3, QJsonArray{1, "a"}),
         "front[3]: y must be a number from 0 to 377"},
        {"NaN", measure,
         QByteArray(withPoint("front", 0, QJsonArray{1, 2}))
             .replace("[\n            1,\n            2\n        ]", "[NaN, 2]"),
         "invalid JSON"},
        {"a point with no digits after it", measure,
         QByteArray(sampleInput()).replace("[356,89]", "[356.,89]"), "invalid JSON at offset"},
        {"an exponent after a bare point", measure,
         QByteArray(sampleInput()).replace("[356,89]", "[3.56e2,1.e2]"), "invalid JSON at offset"},
        {"a leading zero", measure, QByteArray(sampleInput()).replace("[356,89]", "[0356,89]"),
         "invalid JSON at offset"},
        {"infinity", measure, QByteArray(sampleInput()).replace("[356,89]", "[1e999,89]"),
         "invalid JSON"},
        {"x too large", measure, withPoint("front", 5, QJsonArray{561.5, 2}),
         "front[5]: x must be a number from 0 to 561"},
        {"negative y", measure, withPoint("side", 16, QJsonArray{3, -0.1}),
         "side[16]: y must be a number from 0 to 377"},
        {"unknown option", {"measure", "--fast"}, {}, "unknown option '--fast'"},
        {"unknown locale",
         {"measure", "--locale", "xx_QQ"},
         sampleInput(),
         "unknown locale 'xx_QQ'"},
        {"unknown command", {"frobnicate"}, {}, "unknown command 'frobnicate'"},
        {"no command", {}, {}, "usage: kalvora-cli COMMAND"},
        {"an empty command", {""}, {}, "usage: kalvora-cli COMMAND"},
        {"a line break in a file name",
         {"measure", "/nonexistent/a\nb.json"},
         {},
         "cannot read '/nonexistent/a\\nb.json'"},
        {"a line break in a locale",
         {"measure", "--locale", "ru\n_RU"},
         sampleInput(),
         "unknown locale 'ru\\n_RU'"},
        {"a control character in a command", {"me\x1b[2Jasure"}, {}, "'me\\u001b[2Jasure'"},
        {"a device, never read", {"measure", "/dev/zero"}, {}, "not a regular file but a device"},
        {"a folder", {"measure", "/"}, {}, "not a regular file but a folder"},
        {"megabytes of pairs", measure,
         "{\"front\": [" + QByteArray("[1,1],").repeated(800'000) + "[1,1]]}",
         "standard input: input larger than 4 MiB"},
    };
}

// GoogleTest calls badInputs() when it registers the tests, before the first one runs, so the
// sample command is already run at that point to build the inputs.
INSTANTIATE_TEST_SUITE_P(Cases, CliBadInput, testing::ValuesIn(badInputs()));

// The input is valid for both commands, so the only thing that can fail is the writing: a QFile
// that is not open refuses each write. The failure shares its exit code with bad input.
TEST(Cli, OutputThatCannotBeWrittenIsAFailure) {
    for (const QStringList& args : {QStringList{"sample"}, QStringList{"measure"}}) {
        QByteArray inData = sampleInput(), errData;
        QBuffer in(&inData), err(&errData);
        QFile out; // never opened: nothing can be written
        in.open(QIODevice::ReadOnly);
        err.open(QIODevice::WriteOnly);
        EXPECT_EQ(run(args, in, out, err), ExitCode::BadInput);
        EXPECT_TRUE(errData.startsWith("cannot write the output")) << errData.toStdString();
        EXPECT_EQ(errData.count('\n'), 1);
    }
}

/** A session file of the sample faces, as the window writes it. */
QString writeSession(const QTemporaryDir& dir, const QString& name, const QString& subjectId) {
    // A blank session already holds the landmarks of the sample faces, so measuring it gives the
    // sample's results, such as a front head length of 216.
    Session session = Session::blank();
    session.subject.id = subjectId;
    const QString file = dir.filePath(name);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    // writeSessionFile gives back an error or nothing.
    EXPECT_FALSE(writeSessionFile(session, file).has_value());
    return file;
}

TEST(Cli, MeasuresASessionAndNamesEveryMeasurement) {
    QTemporaryDir dir;
    const Outcome o = runWith({"measure", writeSession(dir, "s.kalvora", "A-1")});
    ASSERT_EQ(o.exitCode, Success) << o.err.toStdString();
    const QJsonObject json = o.json();
    EXPECT_EQ(json["labels"].toObject()["Label33"].toString(), "216");
    const QJsonObject measurements = json["measurements"].toObject();
    EXPECT_EQ(measurements["head_length_front_units"].toDouble(), 216);
    EXPECT_EQ(measurements["head_length_side_units"].toDouble(), 165);
    EXPECT_EQ(measurements["winner"].toString(), "Kestora");
    EXPECT_EQ(measurements["score_kestora"].toDouble(), 93.75);
    // The size must equal both lists of column names together, so a measurement left out or added
    // without its column is noticed. Both sides are cast to one signed type for the comparison.
    EXPECT_EQ(qsizetype(measurements.size()),
              qsizetype(measurementColumnNames().size() + millimetreColumnNames().size()));
    // A session without a scale: every millimetre twin is there, and null.
    EXPECT_TRUE(measurements["head_length_front_mm"].isNull());
    EXPECT_TRUE(measurements["front_mm_per_unit"].isNull());
}

// Both ways of giving a scale come to 0.5 mm a unit, so 216 units are 108 mm each time. A power of
// two keeps the products exact, which is why the results can be compared for equality.
TEST(Cli, GivesMillimetresWhereAScaleIsSet) {
    // In a landmark document: the millimetres a unit of each view.
    QJsonObject root = QJsonDocument::fromJson(sampleInput()).object();
    root["front_mm_per_unit"] = 0.5;
    const QJsonObject given =
        runWith({"measure"}, QJsonDocument(root).toJson()).json()["measurements"].toObject();
    EXPECT_EQ(given["head_length_front_mm"].toDouble(), 108);
    EXPECT_EQ(given["head_length_front_units"].toDouble(), 216); // the units stay
    EXPECT_EQ(given["front_scale_source"].toString(), "given");
    // Only the front has a scale here. It must not spill over to the side, which in a session
    // takes the front's scale only when told to.
    EXPECT_TRUE(given["head_length_side_mm"].isNull());
    EXPECT_TRUE(given["nose_area_side_mm2"].isNull());

    // In a session: a ruler of 100 mm across 200 units on the front, the side taking it.
    QTemporaryDir dir;
    Session session = Session::blank();
    // The markers stand at x 30 and x 230, 200 units apart for 100 mm, so 0.5 mm a unit. The
    // side's head length becomes 165 × 0.5 = 82.5 mm, and an area is multiplied by 0.5 × 0.5, a
    // quarter.
    session.front.scale = ScaleSetting{ScaleSource::Ruler, {{30, 300}, {230, 300}}, {0, 0}, 100, 0};
    session.side.scale = ScaleSetting{ScaleSource::Front, {}, {}, 1, 0};
    const QString file = dir.filePath("scaled.kalvora");
    ASSERT_FALSE(writeSessionFile(session, file).has_value());
    const QJsonObject read = runWith({"measure", file}).json()["measurements"].toObject();
    EXPECT_EQ(read["head_length_front_mm"].toDouble(), 108);
    EXPECT_EQ(read["head_length_side_mm"].toDouble(), 82.5);
    EXPECT_EQ(read["nose_area_side_mm2"].toDouble(), read["nose_area_side_units2"].toDouble() / 4);
    EXPECT_EQ(read["side_scale_source"].toString(), "front");

    // Besides zero, a negative number and a text, three positive numbers are refused: the scale
    // has to lie in a range, with 0.5 inside and 0.009 and 100.5 outside. The error begins with
    // the key, so the user sees which value is meant.
    for (const QJsonValue& bad : {QJsonValue(0), QJsonValue(-1), QJsonValue("0.5"),
                                  QJsonValue(1e-300), QJsonValue(0.009), QJsonValue(100.5)}) {
        root["front_mm_per_unit"] = bad;
        const Outcome o = runWith({"measure"}, QJsonDocument(root).toJson());
        EXPECT_EQ(o.exitCode, ExitCode::BadInput);
        EXPECT_TRUE(o.err.startsWith("front_mm_per_unit: expected a number"))
            << o.err.toStdString();
    }
}

TEST(Cli, ASessionsScaleThatGivesNoMillimetresIsToldAndTheRestMeasured) {
    QTemporaryDir dir;
    Session session = Session::blank();
    // Ruler markers a denormal apart: no millimetres, and no scale of 1e51 mm either.
    session.front.scale =
        ScaleSetting{ScaleSource::Ruler, {{30, 300}, {30 + 1e-45f, 300}}, {0, 0}, 100, 0};
    const QString file = dir.filePath("denormal.kalvora");
    ASSERT_FALSE(writeSessionFile(session, file).has_value());
    // A scale in a session that gives no millimetres is a notice, not a failure: the exit code
    // stays Success with one line on standard error, and the millimetres are null. A bad scale in
    // a landmark document, by contrast, is refused.
    const Outcome o = runWith({"measure", file});
    EXPECT_EQ(o.exitCode, Success);
    EXPECT_TRUE(o.json()["measurements"].toObject()["head_length_front_mm"].isNull());
    EXPECT_TRUE(o.err.contains("front.scale left out: its markers are closer than 1 unit"))
        << o.err.toStdString();
    EXPECT_EQ(o.err.count('\n'), 1);
}

TEST(Cli, ExportsASessionToEachFormat) {
    QTemporaryDir dir;
    const QString session = writeSession(dir, "anna.kalvora", "A-17");
    const QString table = dir.filePath("study.csv");
    EXPECT_EQ(runWith({"export", session, "--csv", table}).exitCode, Success);
    // The second export to the same table adds a row and no second header, and a session already
    // in the table is not merged with its earlier row.
    EXPECT_EQ(runWith({"export", session, "--csv", table}).exitCode, Success);
    QFile csv(table);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // header, two rows, the end
    // A row starts with the subject's id, an empty field, the file's name without its folder, and
    // then the measurements, of which the front head length comes first.
    EXPECT_TRUE(lines[1].startsWith("A-17,,anna.kalvora,216,"));

    EXPECT_EQ(runWith({"export", session, "--landmarks-csv", dir.filePath("l.csv")}).exitCode,
              Success);
    // --tps takes a folder, and the two file names are made from the session's: anna.kalvora gives
    // anna_front.tps and anna_side.tps.
    EXPECT_EQ(runWith({"export", session, "--tps", dir.path()}).exitCode, Success);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("anna_front.tps")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("anna_side.tps")));

    // The landmark table written above serves as a file that exists and can be read but is no
    // session.
    const Outcome notASession = runWith({"export", dir.filePath("l.csv"), "--tps", dir.path()});
    EXPECT_EQ(notASession.exitCode, ExitCode::BadInput);
    EXPECT_EQ(notASession.err.count('\n'), 1);
}

TEST(Cli, BatchWritesARowPerInputAndTellsHowItWent) {
    QTemporaryDir dir;
    writeSession(dir, "a.kalvora", "A");
    writeSession(dir, "b.kalvora", "B");
    QFile landmarks(dir.filePath("c.json"));
    ASSERT_TRUE(landmarks.open(QIODevice::WriteOnly));
    landmarks.write(sampleInput());
    landmarks.close();

    // A folder is read in order of file names, and sessions and landmark documents may be mixed.
    // The header and three inputs make four lines. A landmark document carries no subject id, so
    // its row starts with two empty fields.
    const Outcome all = runWith({"batch", dir.path()});
    EXPECT_EQ(all.exitCode, Success) << all.err.toStdString();
    const QList<QByteArray> lines = all.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith("A,,a.kalvora,216,"));
    EXPECT_TRUE(lines[3].startsWith(",,c.json,216,"));

    QFile broken(dir.filePath("d.kalvora"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("{\"format\": \"kalvora-session\", \"version\": 9}");
    broken.close();
    // The failed input still gets a row, with the reason in it: header, a, b, c and d make five
    // line breaks. The table lies in the folder being read, but its .csv name keeps it from being
    // taken as an input.
    const Outcome some = runWith({"batch", dir.path(), "--csv", dir.filePath("out.csv")});
    EXPECT_EQ(some.exitCode, SomeFailed);
    QFile out(dir.filePath("out.csv"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray table = out.readAll();
    EXPECT_EQ(table.count('\n'), 5);
    EXPECT_TRUE(table.contains("d.kalvora")) << table.toStdString();
    EXPECT_TRUE(table.contains("newer than this program reads"));

    QFile lines2(dir.filePath("faces.jsonl"));
    ASSERT_TRUE(lines2.open(QIODevice::WriteOnly));
    // Two lines that are no landmark documents and an empty one. With no input usable the exit
    // code is BadInput; SomeFailed needs at least one that succeeded.
    lines2.write("not json\n\n[1]\n");
    lines2.close();
    EXPECT_EQ(runWith({"batch", "--jsonl", dir.filePath("faces.jsonl")}).exitCode,
              ExitCode::BadInput);
    EXPECT_EQ(runWith({"batch"}).exitCode, ExitCode::BadInput);

    // An endless line is one failed input; the next line is read as usual.
    QFile mixed(dir.filePath("mixed.jsonl"));
    ASSERT_TRUE(mixed.open(QIODevice::WriteOnly));
    // The first line is 5 MiB of spaces before its "{}", over the limit of 4 MiB. simplified()
    // turns the line breaks of the sample into spaces, so that the whole document is one line, as
    // the format needs.
    mixed.write(QByteArray(5 * 1024 * 1024, ' ') + "{}\n" + sampleInput().simplified() + "\n");
    mixed.close();
    const Outcome partly = runWith({"batch", "--jsonl", dir.filePath("mixed.jsonl")});
    EXPECT_EQ(partly.exitCode, SomeFailed);
    const QList<QByteArray> rows = partly.out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[1].contains("input larger than 4 MiB")) << rows[1].left(200).toStdString();
    // A row from such a file is named by file and line, counted from one. That the number is 2
    // shows that the rest of the long line was skipped and not read as further lines.
    EXPECT_TRUE(rows[2].startsWith(",,mixed.jsonl:2,216,")) << rows[2].left(80).toStdString();
}

TEST(Cli, PlacesTheFrontOfAPortraitAsEstimatedLandmarks) {
    if (!QFileInfo::exists(KALVORA_FACE_MODEL) ||
        !QFileInfo::exists(KALVORA_TEST_PHOTOS "/grace_hopper.jpg"))
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    const Outcome placed =
        runWith({"place", KALVORA_TEST_PHOTOS "/grace_hopper.jpg", "--view", "front"});
    ASSERT_EQ(placed.exitCode, Success) << placed.err.toStdString();
    const QJsonObject json = placed.json();
    const QJsonArray front = json["front"].toArray();
    ASSERT_EQ(front.size(), 28);
    // Inside the photo frame (8..265 x 8..329), where a drag would put them.
    for (const QJsonValue& p : front) {
        // The frame starts at 8 and is 257 wide and 321 high: 8 + 257 = 265 and 8 + 321 = 329. The
        // comparisons are strict, so a point pinned to the edge fails too.
        EXPECT_GT(p.toArray()[0].toDouble(), 8);
        EXPECT_LT(p.toArray()[0].toDouble(), 265);
        EXPECT_GT(p.toArray()[1].toDouble(), 8);
        EXPECT_LT(p.toArray()[1].toDouble(), 329);
    }
    EXPECT_EQ(json["front_pixels"].toArray().size(), 28);
    // How uncertain each point is, and which to check: the hairline under her cap, twice as
    // uncertain as it would be seen.
    EXPECT_EQ(json["front_tocheck"].toArray(), (QJsonArray{1, 2, 3}));
    const QJsonArray sigma = json["front_sigma"].toArray();
    ASSERT_EQ(sigma.size(), 28);
    EXPECT_GT(sigma[0].toDouble(), 4 * sigma[8].toDouble()); // P1 against the eye corner P9
    // What it prints is a landmark document, and the measurement says how sure it is.
    const Outcome measured = runWith({"measure"}, placed.out);
    EXPECT_EQ(measured.exitCode, Success);
    EXPECT_TRUE(measured.json().contains("certainty"));

    QTemporaryDir dir;
    QImage grey(300, 300, QImage::Format_RGB32);
    grey.fill(Qt::gray);
    ASSERT_TRUE(grey.save(dir.filePath("wall.png")));
    // A picture that can be read but shows no face ends with NoRanking, while a view that does not
    // exist is BadInput. A script can tell the two apart by the exit code alone.
    const Outcome none = runWith({"place", dir.filePath("wall.png"), "--view", "front"});
    EXPECT_EQ(none.exitCode, NoRanking);
    EXPECT_TRUE(none.err.contains("no face found"));
    EXPECT_EQ(runWith({"place", dir.filePath("wall.png"), "--view", "top"}).exitCode,
              ExitCode::BadInput);
}

TEST(Cli, PlacesTheSideOfAProfileLookingEitherWay) {
    QTemporaryDir dir;
    // The sample profile, looking right: the command places it on the photo mirrored, as the
    // window's «Поворот» would show it, and says so.
    const QImage drawn = sampleface::sidePicture(QSize(530, 642));
    ASSERT_TRUE(drawn.mirrored(true, false).save(dir.filePath("right.png")));
    const Outcome placed = runWith({"place", dir.filePath("right.png"), "--view", "side"});
    ASSERT_EQ(placed.exitCode, Success) << placed.err.toStdString();
    const QJsonObject json = placed.json();
    EXPECT_EQ(json["side"].toArray().size(), 17);
    EXPECT_EQ(json["side_pixels"].toArray().size(), 17);
    // The view that was not placed is in the output as well, so that the result is a complete
    // document, which measure accepts below.
    EXPECT_EQ(json["front"].toArray().size(), 28);
    EXPECT_TRUE(json["side_mirrored"].toBool());
    // The nose tip S8 lies on the photo's right side, the mirrored frame's left.
    EXPECT_GT(json["side_pixels"].toArray()[7].toArray()[0].toDouble(), 530 * 0.8);
    EXPECT_LT(json["side"].toArray()[7].toArray()[0].toDouble(), 8 + 257 * 0.2);
    EXPECT_EQ(runWith({"measure"}, placed.out).exitCode, Success);

    QImage wall(300, 300, QImage::Format_RGB32);
    wall.fill(Qt::gray);
    ASSERT_TRUE(wall.save(dir.filePath("wall.png")));
    const Outcome none = runWith({"place", dir.filePath("wall.png"), "--view", "side"});
    EXPECT_EQ(none.exitCode, NoRanking);
    EXPECT_TRUE(none.err.contains("no head found")) << none.err.toStdString();
}

TEST(Cli, PlaceRefusesAPhotoOfTheOtherView) {
    if (!QFileInfo::exists(KALVORA_FACE_MODEL) ||
        !QFileInfo::exists(KALVORA_TEST_PHOTOS "/grace_hopper.jpg"))
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(sampleface::sidePicture(QSize(530, 642)).save(dir.filePath("profile.png")));
    const struct {
        QString photo, view, says;
    } cases[] = {
        {dir.filePath("profile.png"), "front", "the photo shows a profile, not a front view"},
        {KALVORA_TEST_PHOTOS "/grace_hopper.jpg", "side", "the photo shows no head in profile"},
    };
    // Each photo does show a head, only from the wrong direction for the view asked for. The
    // output has to stay empty, so that a command reading it does not get points placed on the
    // wrong view.
    for (const auto& c : cases) {
        const Outcome refused = runWith({"place", c.photo, "--view", c.view});
        EXPECT_EQ(refused.exitCode, NoRanking) << c.view.toStdString();
        EXPECT_TRUE(refused.err.contains(c.says.toUtf8())) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
    }
}

TEST(Cli, HelpAndVersionFollowTheConventions) {
    const QStringList commands{"measure", "sample", "export", "batch", "place", "check"};
    for (const QStringList& asks :
         {QStringList{"--help"}, QStringList{"-h"}, QStringList{"help"}}) {
        const Outcome help = runWith(asks);
        EXPECT_EQ(help.exitCode, Success);
        EXPECT_TRUE(help.err.isEmpty());
        EXPECT_TRUE(help.out.startsWith("Usage: kalvora-cli COMMAND"));
        // The line break and two spaces before the name find the command's own entry in the list,
        // not a mention of it somewhere in the text.
        for (const QString& c : commands)
            EXPECT_TRUE(help.out.contains(("\n  " + c).toUtf8())) << c.toStdString();
        for (const char* part : {"Exit status:", "KALVORA_FACE_MODEL", "--sigma UNITS", "--jsonl"})
            EXPECT_TRUE(help.out.contains(part)) << part;
    }
    const Outcome version = runWith({"--version"});
    EXPECT_EQ(version.exitCode, Success);
    EXPECT_EQ(version.out, QByteArray("kalvora-cli " KALVORA_VERSION "\n"));
    // Each command's own help, however asked, and nothing done.
    for (const QString& c : commands)
        for (const QStringList& asks :
             {QStringList{c, "--help"}, QStringList{c, "-h"}, QStringList{"help", c}}) {
            // Help is printed without reading an input, although these commands need one
            // otherwise: no file is named and standard input is empty.
            const Outcome help = runWith(asks);
            EXPECT_EQ(help.exitCode, Success) << asks.join(' ').toStdString();
            EXPECT_TRUE(help.out.startsWith(("Usage: kalvora-cli " + c).toUtf8()))
                << help.out.toStdString();
        }
    // No command: a line of usage, on standard error, as a fault; an unknown one names them all.
    const Outcome none = runWith({});
    EXPECT_EQ(none.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.contains("measure, sample, export, batch, place, check and study"));
    const Outcome unknown = runWith({"--frobnicate"});
    EXPECT_EQ(unknown.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(unknown.err.contains("measure, sample, export, batch, place, check and study"));
}

TEST(Cli, SamplePrintsTheTemplate) {
    const Outcome o = runWith({"sample"});
    EXPECT_EQ(o.exitCode, Success);
    const QJsonObject json = o.json();
    EXPECT_EQ(json["front"].toArray().size(), 28);
    EXPECT_EQ(json["side"].toArray().size(), 17);
    // The test of a zero head length builds on this point: it puts P4 at the same y of 76.
    EXPECT_EQ(json["front"].toArray()[2].toArray(), (QJsonArray{420, 76}));
}

// A file that cannot be opened gives a text of its own and not an empty array, so a file that has
// vanished is not taken for one that is empty.
QByteArray contents(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(Cli, AnExportOrBatchThatFillsTheDiskFailsAndKeepsTheOldFiles) {
    QTemporaryDir dir;
    const QString session = writeSession(dir, "anna.kalvora", "A-17");
    const QString table = dir.filePath("study.csv");
    ASSERT_EQ(runWith({"export", session, "--csv", table}).exitCode, Success);
    const QByteArray studyBefore = contents(table);
    const QString points = dir.filePath("points.csv");
    ASSERT_EQ(runWith({"export", session, "--landmarks-csv", points}).exitCode, Success);
    const QByteArray pointsBefore = contents(points);
    QFile faces(dir.filePath("faces.jsonl"));
    ASSERT_TRUE(faces.open(QIODevice::WriteOnly));
    // Twenty faces on a line each. The file has to be written before the size limit below applies,
    // since the limit would cut it short as well.
    for (int i = 0; i < 20; ++i)
        faces.write(sampleInput().simplified() + "\n");
    faces.close();

    // The limit lasts until the end of the test, so everything after it may only read. A write
    // that goes beyond it fails with "File too large", which stands in for a full disk without
    // filling one.
    const FileSizeLimit full(512); // less than any of these files
    for (const QStringList& args :
         {QStringList{"export", session, "--csv", table},
          QStringList{"export", session, "--landmarks-csv", points},
          QStringList{"batch", "--jsonl", faces.fileName(), "--csv", table}}) {
        const Outcome o = runWith(args);
        EXPECT_EQ(o.exitCode, ExitCode::BadInput) << args.join(' ').toStdString();
        EXPECT_TRUE(o.err.contains("File too large")) << o.err.toStdString();
        EXPECT_EQ(o.err.count('\n'), 1);
    }
    // Compared byte for byte: a failed run may neither empty the old file nor leave part of a new
    // row at its end.
    EXPECT_EQ(contents(table), studyBefore);
    EXPECT_EQ(contents(points), pointsBefore);
}

TEST(Cli, TheTwoTpsFilesAreWrittenBothOrNeither) {
    QTemporaryDir dir;
    const QString session = writeSession(dir, "anna.kalvora", "A-17");
    {
        // The inner block lifts the limit before the folder is looked at. No file may be left
        // behind, not even an empty or a partly written one.
        const FileSizeLimit full(64); // room for neither
        EXPECT_EQ(runWith({"export", session, "--tps", dir.path()}).exitCode, ExitCode::BadInput);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("anna_front.tps")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("anna_side.tps")));
}

/** Writes `data` into a named pipe from another thread, as another program would. */
std::thread writeInto(const QString& fifo, QByteArray data) {
    // Opening a named pipe for writing waits until someone opens it for reading, so doing it in
    // the test's own thread would stop before the command could start. The thread owns copies of
    // the name and the data, and the caller has to join it.
    return std::thread([fifo, data = std::move(data)] {
        QFile pipe(fifo);
        if (pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            pipe.write(data);
    });
}

TEST(Cli, ANamedPipeAndADescriptorAreReadAsStandardInputIs) {
    QTemporaryDir dir;
    const QString session = writeSession(dir, "a.kalvora", "A");
    QFile sessionFile(session);
    ASSERT_TRUE(sessionFile.open(QIODevice::ReadOnly));
    const QByteArray sessionData = sessionFile.readAll();
    const QString fifo = dir.filePath("pipe");
    // The pipe itself holds no data between runs, so one pipe serves all the cases, each with a
    // new writer.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QStringList args;
        QByteArray written;
        const char* expected; ///< in the output
    } cases[] = {
        {{"measure", fifo}, sampleInput(), "\"measurements\""},
        {{"batch", fifo}, sessionData, "A,,"},
        {{"export", fifo, "--csv", dir.filePath("out.csv")}, sessionData, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // The writer is started first, because run does not return until it has read to the end of
        // the pipe. Joining afterwards makes sure this writer has closed it before the next case
        // opens it again; if run refused the pipe without opening it, join would wait for ever.
        std::thread writer = writeInto(fifo, c.written);
        const Outcome o = runWith(c.args);
        writer.join();
        EXPECT_EQ(o.exitCode, ExitCode::Success) << o.err.toStdString();
        EXPECT_TRUE(o.out.contains(c.expected)) << o.out.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("out.csv")));
    // More than 4 MiB through a pipe is refused as from standard input, as it arrives (the
    // writer then meets a closed pipe: a failed write here, not a signal).
    std::signal(SIGPIPE, SIG_IGN);
    // 5 MiB against the limit of 4 MiB. The command stops reading early and closes its end, which
    // lets the writer finish and join return.
    std::thread flood = writeInto(fifo, QByteArray(5 * 1024 * 1024, ' '));
    const Outcome large = runWith({"measure", fifo});
    flood.join();
    EXPECT_EQ(large.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(large.err.contains("input larger than 4 MiB")) << large.err.toStdString();
    // /dev/fd/N reads what the descriptor reads; devices, folders and sockets stay refused.
    QFile opened(session);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // The number means this file only while it is open, so opened has to live until the run is
    // over. The run can use it because it takes place in the same process.
    const Outcome byDescriptor = runWith({"batch", QString("/dev/fd/%1").arg(opened.handle())});
    EXPECT_EQ(byDescriptor.exitCode, ExitCode::Success) << byDescriptor.err.toStdString();
    for (const char* refused : {"/dev/zero", "/", "/dev/null"}) {
        const Outcome o = runWith({"measure", refused});
        EXPECT_EQ(o.exitCode, ExitCode::BadInput) << refused;
        EXPECT_TRUE(o.err.contains("not a regular file")) << o.err.toStdString();
    }
}

TEST(Cli, APipeFoundInAFolderIsNeverWaitedOnAndEverySkippedEntryGetsARow) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("b.kalvora");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeSession(dir, "a.kalvora", "A");
    // The first argument is the target, the second the link's own name: loop.json points to
    // itself, and dangling.json on the next line to a file that does not exist.
    QFile::link(dir.filePath("loop.json"), dir.filePath("loop.json"));
    QFile::link(dir.filePath("gone"), dir.filePath("dangling.json"));
    // No one writes into this pipe, so opening it to read would hang the test. A pipe named on the
    // command line is read, as in the test before, but one merely found in a folder gets a row
    // with the reason.
    const Outcome folder = runWith({"batch", dir.path()});
    EXPECT_EQ(folder.exitCode, SomeFailed);
    const QList<QByteArray> rows = folder.out.trimmed().split('\n');
    // The header and four entries in order of their names: a, b, dangling and loop. Only the first
    // can be measured, so the exit code is SomeFailed.
    ASSERT_EQ(rows.size(), 5) << folder.out.toStdString();
    EXPECT_TRUE(rows[1].startsWith("A,,a.kalvora,216,"));
    EXPECT_TRUE(rows[2].startsWith(",,b.kalvora,") && rows[2].contains("named pipe"));
    EXPECT_TRUE(rows[3].startsWith(",,dangling.json,") && rows[3].contains("no such file"));
    EXPECT_TRUE(rows[4].startsWith(",,loop.json,") && rows[4].contains("loop of symbolic links"));

    QTemporaryDir empty;
    const Outcome none = runWith({"batch", empty.path()});
    EXPECT_EQ(none.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(none.err.contains("holds no .kalvora or .json files")) << none.err.toStdString();
    const Outcome zeros = runWith({"batch", "--jsonl", "/dev/zero"});
    EXPECT_EQ(zeros.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(zeros.err.contains("/dev/zero") && zeros.err.contains("device"))
        << zeros.err.toStdString();
    // Empty lines are passed over and not counted as failed inputs. With nothing else there, the
    // run fails for having no document at all.
    const Outcome blank = runWith({"batch", "--jsonl", "-"}, "\n\n");
    EXPECT_EQ(blank.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(blank.err.contains("standard input holds no landmark document"))
        << blank.err.toStdString();
    // The sample twice in a row on standard input gives the header and two rows.
    const Outcome piped = runWith({"batch", "--jsonl", "-"}, sampleInput() + sampleInput());
    EXPECT_EQ(piped.exitCode, Success) << piped.err.toStdString();
    EXPECT_EQ(piped.out.trimmed().split('\n').size(), 3);
}

TEST(Cli, AnExportNeverOverwritesTheSessionOrItsPhoto) {
    QTemporaryDir dir;
    Session work = Session::blank();
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(Qt::white);
    ASSERT_TRUE(photo.save(dir.filePath("front.png")));
    work.front.photo = PhotoRecord{dir.filePath("front.png"), "", {40, 40}};
    const QString session = dir.filePath("anna.kalvora");
    ASSERT_FALSE(writeSessionFile(work, session).has_value());
    // A link with another name and ending, leading to the session. Comparing the paths as text
    // would let it through; the target has to be recognised as the same file.
    QFile::link(session, dir.filePath("alias.csv"));
    const QByteArray sessionBefore = contents(session);
    const QByteArray photoBefore = contents(dir.filePath("front.png"));
    // Each kind of export aims at a file its own input needs: the session by name, by way of the
    // link, or the photo the session refers to. The refusal has to come before the target is
    // opened, as opening it for writing could already empty it.
    for (const auto& [what, target] :
         std::vector<std::pair<QString, QString>>{{"--landmarks-csv", session},
                                                  {"--pdf", session},
                                                  {"--csv", session},
                                                  {"--landmarks-csv", dir.filePath("alias.csv")},
                                                  {"--pdf", dir.filePath("front.png")}}) {
        const Outcome o = runWith({"export", session, what, target});
        EXPECT_EQ(o.exitCode, ExitCode::BadInput) << what.toStdString();
        EXPECT_TRUE(o.err.contains("choose another file")) << o.err.toStdString();
    }
    EXPECT_EQ(contents(session), sessionBefore);
    EXPECT_EQ(contents(dir.filePath("front.png")), photoBefore);
}

TEST(Cli, PlacementOnAThinStripOrWithABrokenModelSaysSoAndNeverCrashes) {
    QTemporaryDir dir;
    // Extreme shapes in both directions. Fitted to the frame's width of 257 units, a photo of
    // 20000 × 8 would be only about 0.1 units high, so a size rounded to whole pixels can become
    // zero.
    for (const QSize size : {QSize(20000, 8), QSize(8, 20000), QSize(20000, 20), QSize(30000, 8)}) {
        QImage strip(size, QImage::Format_RGB32);
        strip.fill(Qt::darkGray);
        const QString file =
            dir.filePath(QString("strip-%1x%2.png").arg(size.width()).arg(size.height()));
        ASSERT_TRUE(strip.save(file));
        for (const char* view : {"front", "side"}) {
            const Outcome o = runWith({"place", file, "--view", view});
            EXPECT_EQ(o.exitCode, NoRanking) << file.toStdString() << " " << view;
            EXPECT_TRUE(
                o.err.contains(QString(view) == "front" ? "no face found" : "no head found"))
                << o.err.toStdString();
        }
    }
    if (!QFileInfo::exists(KALVORA_TEST_PHOTOS "/grace_hopper.jpg") ||
        !QFileInfo::exists(KALVORA_FACE_MODEL))
        GTEST_SKIP() << "the face model or the test portrait is not installed";
    // A model that is a folder, cut short, or full of numbers that are none: the reason, never a
    // crash and never "not installed".
    QFile model(KALVORA_FACE_MODEL);
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    const QByteArray bytes = model.readAll();
    QFile cut(dir.filePath("cut.tflite"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first half of the real model begins like a valid one, so it is a different case from the
    // folder, which is not a regular file to begin with.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    for (const auto& [file, reason] : std::vector<std::pair<QString, const char*>>{
             {dir.path(), "not a regular file"}, {cut.fileName(), "cannot be read"}}) {
        // run works in this process and sees the variable set here. It is removed right after the
        // run, before the checks, so that later runs do not meet the broken model.
        qputenv("KALVORA_FACE_MODEL", QFile::encodeName(file));
        const Outcome o =
            runWith({"place", KALVORA_TEST_PHOTOS "/grace_hopper.jpg", "--view", "front"});
        qunsetenv("KALVORA_FACE_MODEL");
        // A model that cannot be used counts as bad input, not as a photo without a face, which
        // would be NoRanking.
        EXPECT_EQ(o.exitCode, ExitCode::BadInput);
        EXPECT_TRUE(o.err.contains(reason)) << o.err.toStdString();
    }
}

TEST(Cli, AProfileIsMirroredAtMostOnce) {
    // Whatever the photo, a frame that mirrors it turns the answer round: exactly one of the
    // two ways asks for mirroring, so that mirroring never has to be asked for again. A photo
    // refused (the portraits: faces from the front) is refused both ways.
    std::vector<QImage> photos{sampleface::sidePicture(QSize(530, 642)),
                               sampleface::sidePicture(QSize(530, 642)).mirrored(true, false)};
    for (const char* name : {"grace_hopper.jpg", "astronaut.png"})
        if (QImage portrait(QString(KALVORA_TEST_PHOTOS "/") + name); !portrait.isNull())
            photos.push_back(portrait.scaled(400, 400, Qt::KeepAspectRatio)); // the hardest
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const QImage& photo = photos[i];
        FrameGeometry frame{{8, 8, 257, 321}, photo.size()};
        const AutoPlacement asItStands = autoPlace(photo, frame, PlacedView::Side);
        frame.mirrored = true;
        const AutoPlacement mirrored = autoPlace(photo, frame, PlacedView::Side);
        using O = AutoPlacement::Outcome;
        // A refusal has to be the same both ways: if only one direction were refused, the advice
        // to mirror could lead from one failure to another.
        if (asItStands.outcome == O::NoHead || asItStands.outcome == O::NotProfile) {
            EXPECT_EQ(mirrored.outcome, asItStands.outcome) << "photo " << i; // either way
            continue;
        }
        // Comparing two bools with != is true when exactly one of them is. Both asking to be
        // turned would send the caller back and forth without end; neither asking would mean that
        // the direction is not told apart.
        EXPECT_TRUE((asItStands.outcome == O::FacesOtherWay) !=
                    (mirrored.outcome == O::FacesOtherWay))
            << "photo " << i;
    }
}

TEST(Cli, NothingOfTheUsersReachesTheTerminalRaw) {
    // Line breaks, escape sequences and text-direction overrides in ids and file names: every
    // message stays one line, with none of them in it.
    QTemporaryDir dir;
    QJsonObject root = QJsonDocument::fromJson(sessionToJson(Session::blank(), {})).object();
    QJsonObject front = root["front"].toObject();
    QJsonArray landmarks = front["landmarks"].toArray();
    QJsonObject first = landmarks[0].toObject();
    first["id"] = QString("P1\n\u001b[2J\u202e");
    // Values taken out of a QJsonObject or QJsonArray are copies. The changed landmark has to be
    // put back level by level, into the array, the view and then the root, or the file would keep
    // the old id.
    landmarks[0] = first;
    front["landmarks"] = landmarks;
    root["front"] = front;
    QFile spoilt(dir.filePath("spoilt.kalvora"));
    ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly));
    spoilt.write(QJsonDocument(root).toJson());
    spoilt.close();
    const QString evil = dir.filePath("a\nb\u001b[2J\u202etxt.csv");
    QFile other(evil);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The file's columns are not those of the export's table, so the export is refused with a
    // message about this file, whose name holds the characters in question.
    other.write("name,age\r\n");
    other.close();
    const QString session = writeSession(dir, "s.kalvora", "A");
    // Each run has to fail in a way that brings the text into the message: an id inside a session,
    // the name of an existing table, and the names of a missing file, folder and list of faces.
    for (const QStringList& args :
         {QStringList{"measure", spoilt.fileName()}, QStringList{"export", session, "--csv", evil},
          QStringList{"measure", dir.filePath("missing\n\u001b[2J.json")},
          QStringList{"export", session, "--landmarks-csv", dir.filePath("no\u202e/dir\n/x.csv")},
          QStringList{"batch", "--jsonl", dir.filePath("gone\r\u2066.jsonl")}}) {
        const Outcome o = runWith(args);
        EXPECT_EQ(o.exitCode, ExitCode::BadInput) << o.err.toStdString();
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
        EXPECT_FALSE(o.err.contains('\x1b')) << o.err.toStdString();
        EXPECT_FALSE(o.err.contains('\r')) << o.err.toStdString();
        // The first character turns the direction of the text after it and the second starts a
        // stretch of its own direction; either could make a message read differently from what it
        // says. They are looked for as UTF-8, since the error output is bytes.
        for (const char* turn : {"\u202e", "\u2066"})
            EXPECT_FALSE(o.err.contains(QString(turn).toUtf8())) << o.err.toStdString();
    }
}

TEST(Cli, BatchRefusesATableOfOtherColumnsAndCountsFacesWithoutARanking) {
    QTemporaryDir dir;
    const QString other = dir.filePath("other.csv");
    QFile table(other);
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("name,age\r\nx,1\r\n");
    table.close();
    const QString face = dir.filePath("face.json");
    QFile faceFile(face);
    ASSERT_TRUE(faceFile.open(QIODevice::WriteOnly));
    faceFile.write(sampleInput());
    faceFile.close();
    const Outcome refused = runWith({"batch", face, "--csv", other});
    EXPECT_EQ(refused.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(refused.err.contains("other columns")) << refused.err.toStdString();
    // The table is refused as a whole: no row is added, and the old header is not replaced.
    EXPECT_EQ(contents(other), "name,age\r\nx,1\r\n");

    // A face whose head length is zero has no ranking: a failed input, as the README says.
    QJsonObject zero = QJsonDocument::fromJson(sampleInput()).object();
    QJsonArray side = zero["side"].toArray();
    // The side's head length, 165 in the sample, becomes 0. A zero length in either view is enough
    // to leave the face without a ranking.
    side[14] = side[0]; // S15 on S1
    zero["side"] = side;
    QFile zeroFile(dir.filePath("zero.json"));
    ASSERT_TRUE(zeroFile.open(QIODevice::WriteOnly));
    zeroFile.write(QJsonDocument(zero).toJson());
    zeroFile.close();
    ASSERT_EQ(runWith({"measure", zeroFile.fileName()}).exitCode, NoRanking);
    // One face is measured and one is not, hence SomeFailed. When the only input fails, as below,
    // batch gives the code that measure gives for the same file.
    EXPECT_EQ(runWith({"batch", face, zeroFile.fileName()}).exitCode, SomeFailed);
    // The same fault gives the same exit code whichever command meets it.
    EXPECT_EQ(runWith({"batch", zeroFile.fileName()}).exitCode, NoRanking);
}

TEST(Cli, APlacedProfileTurnsWithItsPhoto) {
    // A profile photographed askew, stood upright by «Коррекция лица»: the points land on the
    // head as the turned photo shows it, where they land on the same head photographed upright.
    const QImage upright = sampleface::sidePicture(QSize(530, 642));
    // The colour of the background near a corner. It fills the triangles that turning leaves
    // empty, so that no edges appear there which could be taken for part of the head.
    const QRgb paper = upright.pixel(2, 2);
    QTransform tilt; // the photo of the same head, 15 degrees askew
    // QTransform applies the step added last first: the centre is moved to the origin, the picture
    // is turned there, and the centre is moved back. Without the two moves it would turn about its
    // top left corner.
    tilt.translate(upright.width() / 2.0, upright.height() / 2.0);
    tilt.rotate(-15);
    tilt.translate(-upright.width() / 2.0, -upright.height() / 2.0);
    const QRectF bounds = tilt.mapRect(QRectF(upright.rect()));
    // Multiplied on the right, so this shift comes after the turning and brings the top left of
    // the turned picture's bounds to (0, 0). The bounds of 530 × 642 turned by 15 degrees are
    // about 678 × 757, the size of the new image.
    tilt *= QTransform::fromTranslate(-bounds.x(), -bounds.y());
    QImage askew(bounds.size().toSize(), QImage::Format_RGB32);
    askew.fill(paper);
    {
        // The block ends the painter, and with it the drawing, before the image is used.
        QPainter painter(&askew);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(tilt);
        painter.drawImage(0, 0, upright);
    }
    const AutoPlacement straight =
        autoPlace(upright, FrameGeometry{{8, 8, 257, 321}, upright.size()}, PlacedView::Side);
    ASSERT_EQ(straight.outcome, AutoPlacement::Outcome::Placed) << straight.detail.toStdString();
    FrameGeometry turned{{8, 8, 257, 321}, askew.size()};
    // The frame turns by +15 what the photo was turned by -15, so the head stands upright in it
    // again.
    turned.angle = 15;
    const AutoPlacement placed = autoPlace(askew, turned, PlacedView::Side);
    ASSERT_EQ(placed.outcome, AutoPlacement::Outcome::Placed) << placed.detail.toStdString();
    double worst = 0;
    for (std::size_t i = 0; i < 17; ++i) {
        // The point found in the upright photo is taken to its place in the askew photo by tilt,
        // and from there into the turned frame. The second placement's units should come out at
        // the same spot, so this compares two placements and not a placement with hand-set points.
        const QPointF expected = turned.toUnits(tilt.map(straight.pixels[i]));
        worst = std::max(
            worst, std::hypot(placed.units[i].X - expected.x(), placed.units[i].Y - expected.y()));
    }
    // The limit is for the worst of the 17 points, not their mean, so a single point that strays
    // fails the test.
    EXPECT_LT(worst, 2.0) << "units";
}

TEST(Cli, MeasureTellsHowSureWhenTheInputSaysHowUncertain) {
    const QJsonObject plain = runWith({"measure"}, sampleInput()).json();
    EXPECT_FALSE(plain.contains("certainty")); // nothing said of uncertainty: nothing told

    // The sample face moved a hair (no measurement changes): both views count as measured.
    QJsonObject measured = QJsonDocument::fromJson(sampleInput()).object();
    for (const char* view : {"front", "side"}) {
        QJsonArray points = measured[view].toArray();
        // A hundredth of a unit is enough, because a view that equals the sample exactly counts as
        // not measured. Only the first point of each view is moved.
        points[0] = QJsonArray{points[0].toArray()[0].toDouble() + 0.01, points[0].toArray()[1]};
        measured[view] = points;
    }
    // With a sigma of 0 each draw gives the same face, so all shares are exactly 1 and the low and
    // high ends of a score range coincide at 93.75.
    const Outcome exact = runWith({"measure", "--sigma", "0"}, QJsonDocument(measured).toJson());
    ASSERT_EQ(exact.exitCode, Success) << exact.err.toStdString();
    const QJsonObject sure = exact.json()["certainty"].toObject();
    EXPECT_EQ(sure["draws"].toInt(), 400); // no draw disagrees: as few as tell it to a point
    EXPECT_EQ(sure["winner"].toDouble(), 1.0);
    EXPECT_EQ(sure["grades"].toObject().keys(), exact.json()["grades"].toObject().keys());
    for (const QJsonValue share : sure["grades"].toObject())
        EXPECT_EQ(share.toDouble(), 1.0);
    EXPECT_EQ(sure["scores"].toObject()["Кестора"].toArray(), (QJsonArray{93.75, 93.75}));
    // Every genotype in machine output has its stable English id beside its shown name.
    const QJsonObject first = exact.json()["ranking"].toArray()[0].toObject();
    EXPECT_EQ(first["id"].toString(), "Kestora");
    EXPECT_EQ(first["genotype"].toString(), "Кестора");
    EXPECT_EQ(sure["winnerId"].toString(), "Kestora");
    EXPECT_EQ(exact.json()["measurements"].toObject()["winner"].toString(), "Kestora");
    const QJsonObject range = sure["genotypes"].toArray()[0].toObject();
    EXPECT_EQ(range["id"].toString(), "Kestora");
    EXPECT_EQ(range["genotype"].toString(), "Кестора");
    EXPECT_EQ(range["low"].toDouble(), 93.75);
    EXPECT_EQ(sure["genotypes"].toArray().size(), 7);

    EXPECT_EQ(sure["unmeasured"].toArray(), QJsonArray{});
    // The winner itself is the one entry, as no draw gave another result.
    EXPECT_EQ(sure["alternatives"].toArray().size(), 1);
    EXPECT_EQ(sure["boundaries"].toArray(), QJsonArray{});

    // Per landmark: a quarter unit everywhere, one landmark far less sure.
    QJsonObject root = measured;
    QJsonArray frontSigma, sideSigma;
    for (int i = 0; i < 28; ++i)
        frontSigma.append(0.25);
    // Index 6 is S7. At 3 units it is twelve times as uncertain as the others, so a grade that
    // depends on it should waver while a grade from the front, tVS, stays at 1.
    for (int i = 0; i < 17; ++i)
        sideSigma.append(i == 6 ? 3.0 : 0.25); // S7, the nose bone
    root["front_sigma"] = frontSigma;
    root["side_sigma"] = sideSigma;
    const QJsonObject unsure = runWith({"measure"}, QJsonDocument(root).toJson()).json();
    const QJsonObject grades = unsure["certainty"].toObject()["grades"].toObject();
    EXPECT_LT(grades["tND"].toDouble(), 0.9);
    EXPECT_EQ(grades["tVS"].toDouble(), 1.0);
    // The unsure grade is told with how near its boundary it stands, and what the result could be.
    const QJsonArray boundaries = unsure["certainty"].toObject()["boundaries"].toArray();
    ASSERT_FALSE(boundaries.isEmpty());
    EXPECT_EQ(boundaries[0].toObject()["grade"].toString(), "tND");
    EXPECT_GE(boundaries[0].toObject()["units"].toDouble(), 0.0);
    // A result that only few draws gave is left out: whatever is listed has a share of at least 5
    // %.
    for (const QJsonValue a : unsure["certainty"].toObject()["alternatives"].toArray())
        EXPECT_GE(a.toObject()["share"].toDouble(), 0.05);

    // A view left on the sample face, as `place` leaves the other one: it is said to be
    // unmeasured, and none of its grades is reported as sure.
    QJsonObject frontOnly = measured;
    // Puts the side back to exactly the sample's points, undoing the small move made above, so
    // that only the front counts as measured.
    frontOnly["side"] = QJsonDocument::fromJson(sampleInput()).object()["side"];
    frontOnly["front_sigma"] = frontSigma;
    const QJsonObject half = runWith({"measure"}, QJsonDocument(frontOnly).toJson()).json();
    const QJsonObject halfSure = half["certainty"].toObject();
    EXPECT_EQ(halfSure["unmeasured"].toArray(), QJsonArray{"side"});
    // Null and not a low share: these grades come from the side, about which nothing is known,
    // while tVS from the front keeps its share of 1.
    for (const char* grade : {"tKD", "tKP", "tND", "tSD"})
        EXPECT_TRUE(halfSure["grades"].toObject()[grade].isNull()) << grade;
    EXPECT_EQ(halfSure["grades"].toObject()["tVS"].toDouble(), 1.0);

    // Two numbers for 17 points. The array has to match the view's number of points; it is not
    // filled up or repeated.
    root["side_sigma"] = QJsonArray{1, 2};
    const Outcome bad = runWith({"measure"}, QJsonDocument(root).toJson());
    EXPECT_EQ(bad.exitCode, ExitCode::BadInput);
    EXPECT_TRUE(bad.err.contains("side_sigma: expected an array of 17 numbers"))
        << bad.err.toStdString();
    EXPECT_EQ(runWith({"measure", "--sigma", "-1"}, sampleInput()).exitCode, ExitCode::BadInput);
}

TEST(Cli, BatchTellsHowSureEachSessionIs) {
    QTemporaryDir dir;
    writeSession(dir, "a.kalvora", "A");
    QFile landmarks(dir.filePath("b.json"));
    ASSERT_TRUE(landmarks.open(QIODevice::WriteOnly));
    landmarks.write(sampleInput());
    landmarks.close();
    const Outcome o = runWith({"batch", dir.path()});
    ASSERT_EQ(o.exitCode, Success) << o.err.toStdString();
    const QList<QByteArray> rows = o.out.trimmed().split('\n');
    ASSERT_EQ(rows.size(), 3);
    // The table's lines end in CR and LF, and splitting at the line break leaves the CR in place.
    // It is removed by trimmed() before the fields are split.
    EXPECT_TRUE(rows[0].endsWith("winner_certainty,uncertain_grades,error\r"));
    const QList<QByteArray> names = rows[0].trimmed().split(',');
    // Looks a field up by its column's name, so the test does not depend on the order of columns.
    // A name that is not in the header gives an empty text, just as an empty field does. Splitting
    // at commas works because no field here contains one.
    const auto value = [&](int row, const char* name) {
        return rows[row].trimmed().split(',').value(names.indexOf(name));
    };
    for (int row : {1, 2}) {
        // As many commas as the header has, so each row fills every column even when the last ones
        // are empty.
        EXPECT_EQ(rows[row].trimmed().count(','), names.size() - 1);
        EXPECT_EQ(value(row, "winner"), "Kestora");
        EXPECT_EQ(value(row, "head_length_front_mm"), ""); // no scale
    }
    EXPECT_EQ(value(1, "winner_certainty"), "1"); // a session
    EXPECT_EQ(value(2, "winner_certainty"), "");  // no sigma
}

TEST(CliStudy, ListsAFolderAndPlacesItsPairsAsJsonLines) {
    QTemporaryDir folder, cache;
    // Points the cache folder at a temporary one, so that the run neither finds nor leaves
    // anything in the user's own. It is unset at the end of the test.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    ASSERT_TRUE(
        QFile::copy(KALVORA_TEST_PHOTOS "/grace_hopper.jpg", folder.filePath("a_front.jpg")));
    ASSERT_TRUE(sampleface::sidePicture(QSize(530, 642)).save(folder.filePath("a_side.png")));
    // The pairs are named in two ways, _front and _side for subject a, -1 and -2 for subject b.
    // Both photos of b show the same face from the front, so its second one cannot be placed as a
    // side view.
    ASSERT_TRUE(QFile::copy(KALVORA_TEST_PHOTOS "/astronaut.png", folder.filePath("b-1.png")));
    ASSERT_TRUE(QFile::copy(KALVORA_TEST_PHOTOS "/astronaut.png", folder.filePath("b-2.png")));
    const auto lines = [](const QByteArray& out) {
        std::vector<QJsonObject> objects;
        for (const QByteArray& line : out.trimmed().split('\n'))
            objects.push_back(QJsonDocument::fromJson(line).object());
        return objects;
    };
    // Without --place the folder is only listed: one line for each subject, not for each photo,
    // and no session is made.
    const Outcome listed = runWith({"study", folder.path()});
    EXPECT_EQ(listed.exitCode, Success);
    const auto before = lines(listed.out);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0]["subject"].toString(), "a");
    EXPECT_EQ(before[0]["state"].toString(), "no-session");

    const Outcome placed = runWith({"study", folder.path(), "--place"});
    EXPECT_EQ(placed.exitCode, SomeFailed); // b's second photo shows no profile
    auto outcomes = lines(placed.out);
    ASSERT_EQ(outcomes.size(), 2u);
    // The lines are sorted by subject first, so the test does not depend on the order in which the
    // placements finish.
    std::sort(outcomes.begin(), outcomes.end(), [](const QJsonObject& x, const QJsonObject& y) {
        return x["subject"].toString() < y["subject"].toString();
    });
    EXPECT_EQ(outcomes[0]["state"].toString(), "placed-automatically");
    EXPECT_TRUE(outcomes[0]["winner_certainty"].isDouble());
    // The session is written beside the photos under the subject's name. The next check but three
    // uses it as a path that exists but is no folder.
    EXPECT_TRUE(QFile::exists(folder.filePath("a.kalvora")));
    EXPECT_EQ(outcomes[1]["state"].toString(), "not-placed");
    // The error names the photo at fault, since a subject has two and the front one may be good.
    EXPECT_TRUE(outcomes[1]["error"].toString().startsWith("side photo"));

    const QStringList notAFolder{"study", folder.filePath("a.kalvora")};
    const QStringList unknownOption{"study", folder.path(), "--dry"};
    EXPECT_EQ(runWith(notAFolder).exitCode, ExitCode::BadInput);
    EXPECT_EQ(runWith(unknownOption).exitCode, ExitCode::BadInput);
    qunsetenv("XDG_CACHE_HOME");
}

} // namespace
} // namespace kalvora::cli
