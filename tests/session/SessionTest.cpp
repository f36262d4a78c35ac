/*
 * Builds one session rich in awkward values and sends it through the JSON session file and the
 * text exports. Reading yields either a Session or a SessionError, while writing and appending
 * yield an optional that holds something only on failure, so an empty optional means success. The
 * refusal cases all start from the same valid JSON and spoil it, which makes studySession the
 * shared ground of most tests here: changing its values can move the golden files and the
 * landmarks that single cases pick by index. The export tests compare whole byte strings, first
 * with stored files and then with tables that grow by appending.
 */
#include "session/Session.h"
#include "session/Exports.h"
#include "session/Result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kalvora {
namespace {

/** A session with every kind of value a user makes: fractional positions, pixels and none,
 *  all three states, turns, mirroring, a subject with line breaks and commas. */
Session studySession(const QString& photoFolder) {
    // Later tests depend on particular indexes of this session: front landmark 1 is Placed, front
    // landmark 2 carries a found position, and side landmark 7 is disputed. Keep those three true
    // when changing the loops below.
    Session session = Session::blank();
    // The quotes, comma and line break force both JSON escaping and CSV quoting. The second time
    // ends in .250, so a writer that dropped milliseconds would fail the comparison after reading
    // back.
    session.subject = {"A-17", "Анна, \"Аня\" Петрова", "left-handed\nsecond visit",
                       QDateTime::fromString("2026-12-01T10:15:00.000Z", Qt::ISODateWithMs),
                       QDateTime::fromString("2026-12-02T08:00:30.250Z", Qt::ISODateWithMs)};
    // The hash text "ab12" is searched for literally by the photo hash cases further down. With
    // another value here their replacement would find nothing and leave the JSON valid.
    session.front.photo = PhotoRecord{QDir(photoFolder).filePath("front.jpg"), "ab12", {512, 600}};
    session.front.angle = -7;
    session.side.photo = PhotoRecord{QDir(photoFolder).filePath("side.heic"), "cd34", {600, 800}};
    session.side.mirrored = true;
    // The index picks the state: 1 and 4 become Placed, 2 becomes Estimated, 5 becomes ToCheck,
    // and 0 and 3 are skipped. Every state the loop assigns therefore occurs within the first six
    // landmarks.
    for (std::size_t i = 0; i < session.front.landmarks.size(); ++i) {
        LandmarkRecord& l = session.front.landmarks[i];
        if (i % 3 == 0)
            continue; // stays on the sample face
        // Steps such as 7.37 have no exact binary form, so the sums use the full precision of a
        // float. A writer that printed too few digits would not give the same bits back.
        l.units = {10.1f + float(i) * 7.37f, 20.3f + float(i) * 5.11f};
        l.pixels = QPointF(12.5 + double(i) * 13.25, 30.75 + double(i) * 9.5);
        l.state = i % 3 == 1   ? MarkerState::Placed
                  : i % 6 == 5 ? MarkerState::ToCheck
                               : MarkerState::Estimated;
        // Where automatic placement found it, how sure, and whether it could see it.
        if (l.state != MarkerState::Placed || i % 4 == 0) {
            // Reached by every Estimated or ToCheck landmark, and by Placed ones whose index
            // divides by 4. Index 4 is thus Placed and still has a found position, while index 1
            // is Placed without one.
            l.found = TPointF{l.units.X + 1.25f, l.units.Y - 0.5f};
            // Eighths are exact in binary, so index 2 gets exactly 1.75.
            l.foundSigma = 1.5 + double(i) / 8;
            l.foundToCheck = l.state == MarkerState::ToCheck;
        }
    }
    for (std::size_t i = 0; i < session.side.landmarks.size(); ++i) {
        LandmarkRecord& l = session.side.landmarks[i];
        // The first y, 376.99, lies close to the lower edge and must be accepted; the case
        // "outside the rectangle" uses 377.5 and must be refused. Together they hold the limit
        // between those two values.
        l.units = {0.1f + float(i) * 13.3f, 376.99f - float(i) * 11.1f};
        l.pixels = QPointF(100.0 / 3.0 + double(i), 0.5 + double(i) * 40);
        l.state = MarkerState::Placed;
    }
    session.side.landmarks[7].disputed = true; // kept against the program's evidence
    // The x values run from 300.5 down to 290 and start again every seven points, while y climbs
    // from 60.25 to 255.25. The outline is therefore not sorted by x, and its order has to survive
    // the file.
    for (int k = 0; k < 40; ++k)
        session.side.silhouette.push_back({300.5f - float(k % 7) * 1.75f, 60.25f + float(k) * 5});
    // A ruler of 100 mm across 200 units on the front; the side takes the front's.
    session.front.scale =
        ScaleSetting{ScaleSource::Ruler, {{30, 300}, {230, 300}}, {0.25, 0.5}, 100, 0};
    // The side has no markers of its own, so its scale stands or falls with the front's. The test
    // of scales that are left out relies on this link.
    session.side.scale = ScaleSetting{ScaleSource::Front, {}, {}, 1, 0};
    return session;
}

TEST(SessionFile, ReadsBackWhatItWroteBitForBit) {
    // The folder and all in it are removed when dir goes out of scope, also when an assertion ends
    // the test early.
    QTemporaryDir dir;
    const QString file = dir.filePath("anna.kalvora");
    const Session written = studySession(dir.path());
    ASSERT_FALSE(writeSessionFile(written, file).has_value());
    const auto read = readSessionFile(file);
    // This has to be an ASSERT: going on with an error in the variant would make std::get<Session>
    // throw. The streamed message is evaluated only on failure, when the SessionError is really
    // there.
    ASSERT_TRUE(std::holds_alternative<Session>(read))
        << std::get<SessionError>(read).english.toStdString();
    EXPECT_EQ(std::get<Session>(read), written); // floats compared exactly
    // A session names a person: its file is its owner's alone.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking with the group and other bits leaves the owner's bits out of the comparison, so it
    // holds whatever the owner may do beyond reading.
    EXPECT_EQ(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(file).permissions().testFlag(QFileDevice::ReadOwner));
}

TEST(SessionFile, ASessionWrittenBeforeUncertaintiesOpensWithTheStatesDefaults) {
    Session written = studySession("/photos");
    // 0.125 is exact in binary and set by hand, to show that a stored sigma wins over the default
    // for the state.
    written.front.landmarks[1].sigma = 0.125;
    // The second argument is the place of the session file, which decides how photo paths are
    // written. Here the JSON stays in memory.
    const QByteArray json = sessionToJson(written, "/study/s.kalvora");
    const Session read = std::get<Session>(sessionFromJson(json, "/study/s.kalvora"));
    EXPECT_EQ(read.front.landmarks[1].sigma, 0.125); // kept as written
    // Without "sigma" keys, as earlier versions wrote it.
    const QByteArray withoutSigma =
        QString::fromUtf8(json).remove(QRegularExpression(",\\s*\"sigma\": [0-9.e-]+")).toUtf8();
    // Guards the pattern above, which expects a comma before the key and one space after the
    // colon. Taking the comma along keeps the JSON valid, and the opening quote right before the
    // word keeps "found_sigma" from matching. Should the writer's layout change, the test stops
    // here instead of failing for an unclear reason.
    ASSERT_FALSE(withoutSigma.contains("\"sigma\""));
    const Session older = std::get<Session>(sessionFromJson(withoutSigma, "/study/s.kalvora"));
    for (const auto* view : {&older.front, &older.side})
        for (const LandmarkRecord& l : view->landmarks)
            EXPECT_EQ(l.sigma, defaultSigma(l.state));
}

TEST(SessionFile, PhotoPathsAreRelativeBesideOrBelowAndAbsoluteElsewhere) {
    QTemporaryDir dir;
    Session session = Session::blank();
    // No photo is created at either path: writing and reading the JSON must work on paths alone.
    session.front.photo = PhotoRecord{QDir(dir.path()).filePath("photos/front.jpg"), "", {10, 10}};
    session.side.photo = PhotoRecord{"/elsewhere/side.jpg", "", {10, 10}};
    const QString file = dir.filePath("s.kalvora");
    // Parsed as plain JSON rather than with sessionFromJson, because reading resolves the path
    // again and would hide how it was stored.
    const QJsonObject root = QJsonDocument::fromJson(sessionToJson(session, file)).object();
    EXPECT_EQ(root["front"].toObject()["photo"].toObject()["path"].toString(), "photos/front.jpg");
    EXPECT_EQ(root["side"].toObject()["photo"].toObject()["path"].toString(),
              "/elsewhere/side.jpg");
    const Session read = std::get<Session>(sessionFromJson(sessionToJson(session, file), file));
    // The stored "photos/front.jpg" is joined to the folder of the session file, which gives back
    // the absolute path the session began with.
    EXPECT_EQ(read.front.photo->path, session.front.photo->path);
}

TEST(SessionFile, AFailedSaveSaysWhyAndLeavesNothingBehind) {
    QTemporaryDir dir;
    // None of the parent folders exist, so the save fails unless the writer creates them, which it
    // must not do silently.
    const QString file = dir.filePath("no/such/folder/s.kalvora");
    const auto failure = writeSessionFile(Session::blank(), file);
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

// One way to break a valid session: a label for failure messages and a function that takes the
// good JSON and returns the bad.
struct BadSession {
    const char* what;
    std::function<QByteArray(QByteArray)> spoil;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct, which has no stream operator, would show up as raw bytes.
void PrintTo(const BadSession& b, std::ostream* os) {
    *os << b.what;
}

// Parses, lets the caller change the root object, and serialises again. The result is always
// well-formed JSON, so a refusal must come from what the fields say and not from the parser.
QByteArray edited(const QByteArray& json, const std::function<void(QJsonObject&)>& edit) {
    QJsonObject root = QJsonDocument::fromJson(json).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Returns a copy, as Qt's JSON values are value types. Changing it has no effect on root until
// setLandmark puts it back.
QJsonObject landmark(const QJsonObject& root, const char* view, int index) {
    return root[view].toObject()["landmarks"].toArray()[index].toObject();
}

// Copies out each level, changes the innermost and assigns back from the inside out. Leaving out
// one of the assignments would lose the edit without any error. The index must already exist in
// the array.
void setLandmark(QJsonObject& root, const char* view, int index, const QJsonObject& value) {
    QJsonObject v = root[view].toObject();
    QJsonArray landmarks = v["landmarks"].toArray();
    landmarks[index] = value;
    v["landmarks"] = landmarks;
    root[view] = v;
}

/** The session with its scale of one view edited. */
QByteArray scaleEdited(const QByteArray& json, const char* view,
                       const std::function<void(QJsonObject&)>& edit) {
    // Follows the same copy and assign-back path as setLandmark, one level less deep. If the view
    // had no scale, the edit would begin from an empty object.
    return edited(json, [&](QJsonObject& root) {
        QJsonObject v = root[view].toObject();
        QJsonObject scale = v["scale"].toObject();
        edit(scale);
        v["scale"] = scale;
        root[view] = v;
    });
}

class SessionFileRefuses : public testing::TestWithParam<BadSession> {};

TEST_P(SessionFileRefuses, ItCleanlyWithAReasonInBothLanguages) {
    const QByteArray good = sessionToJson(studySession("/photos"), "/study/s.kalvora");
    // If a spoiler matches nothing, bad equals good, which reads as a Session, so the next
    // assertion fails. A case that has gone stale therefore cannot pass unnoticed.
    const QByteArray bad = GetParam().spoil(good);
    const auto read = sessionFromJson(bad, "/study/s.kalvora");
    ASSERT_TRUE(std::holds_alternative<SessionError>(read));
    const SessionError& error = std::get<SessionError>(read);
    EXPECT_FALSE(error.english.isEmpty());
    EXPECT_FALSE(error.shown.isEmpty());
    // The English reason has to fit on one line, also when the offending input holds line breaks.
    EXPECT_FALSE(error.english.contains('\n'));
}

// The first three cases damage the bytes and end up in front of the parser; most of the others
// keep the JSON well-formed and break a rule of the format. The hash cases replace text and so
// depend on the writer putting one space after the colon.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SessionFileRefuses,
    testing::Values(
        BadSession{"corrupt",
                   [](QByteArray j) { return j.replace(100, 40, QByteArray(40, '\x01')); }},
        BadSession{"truncated", [](QByteArray j) { return j.left(j.size() / 2); }},
        BadSession{"not JSON", [](QByteArray) { return QByteArray("photo of a cat"); }},
        BadSession{
            "not a session",
            [](QByteArray j) { return edited(j, [](QJsonObject& r) { r["format"] = "x"; }); }},
        BadSession{
            "newer version",
            [](QByteArray j) { return edited(j, [](QJsonObject& r) { r["version"] = 2; }); }},
        BadSession{
            "missing view",
            [](QByteArray j) { return edited(j, [](QJsonObject& r) { r.remove("side"); }); }},
        BadSession{"landmarks of the wrong type",
                   [](QByteArray j) {
                       // A string where an array belongs. Reading it as an empty array would lose
                       // the landmarks without a word, so the type must be checked first.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject f = r["front"].toObject();
                           f["landmarks"] = "none";
                           r["front"] = f;
                       });
                   }},
        BadSession{"a coordinate that is text",
                   [](QByteArray j) {
                       // The text "12" looks like a number but must not be converted.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject l = landmark(r, "front", 4);
                           l["x"] = "12";
                           setLandmark(r, "front", 4, l);
                       });
                   }},
        BadSession{"infinity",
                   [](QByteArray j) {
                       const qsizetype at = j.indexOf("\"x\": ");
                       return j.insert(at + 5, "1e999").replace(at + 10, 0, "");
                   }},
        BadSession{"outside the rectangle",
                   [](QByteArray j) {
                       // Just past the lower edge, where the fixture's own 376.99 is still
                       // accepted.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject l = landmark(r, "side", 3);
                           l["y"] = 377.5;
                           setLandmark(r, "side", 3, l);
                       });
                   }},
        BadSession{"a landmark twice",
                   [](QByteArray j) {
                       // Ids count from one while indexes count from zero, so index 0 is already
                       // P1. Giving index 1 the same id makes a duplicate and also leaves P2
                       // missing.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject l = landmark(r, "front", 1);
                           l["id"] = "P1";
                           setLandmark(r, "front", 1, l);
                       });
                   }},
        BadSession{"an unknown state",
                   [](QByteArray j) {
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject l = landmark(r, "front", 1);
                           l["state"] = "guessed";
                           setLandmark(r, "front", 1, l);
                       });
                   }},
        BadSession{
            "a photo hash that is null",
            [](QByteArray j) { return j.replace("\"sha256\": \"ab12\"", "\"sha256\": null"); }},
        BadSession{
            "a photo hash that is true",
            [](QByteArray j) { return j.replace("\"sha256\": \"ab12\"", "\"sha256\": true"); }},
        BadSession{"a photo hash that is a number",
                   [](QByteArray j) { return j.replace("\"sha256\": \"ab12\"", "\"sha256\": 0"); }},
        BadSession{
            "a photo hash that is an array",
            [](QByteArray j) { return j.replace("\"sha256\": \"ab12\"", "\"sha256\": []"); }},
        BadSession{"a front scale taken from the front",
                   [](QByteArray j) {
                       // The front would be taking its scale from itself, which gives no length to
                       // start from. The same source is valid on the side.
                       return scaleEdited(j, "front",
                                          [](QJsonObject& s) { s["source"] = "front"; });
                   }},
        BadSession{"a scale of no known source",
                   [](QByteArray j) {
                       return scaleEdited(j, "side", [](QJsonObject& s) { s["source"] = "given"; });
                   }},
        BadSession{"a ruler with one end",
                   [](QByteArray j) {
                       // Both arrays are cut to one entry, so their lengths still agree and the
                       // refusal has to come from the missing second end.
                       return scaleEdited(j, "front", [](QJsonObject& s) {
                           s["points"] = QJsonArray{QJsonArray{1, 2}};
                           s["sigmas"] = QJsonArray{0.5};
                       });
                   }},
        BadSession{"a scale marker outside the rectangle",
                   [](QByteArray j) {
                       // The first marker is fine and the second has a negative x, so checking the
                       // first marker alone would not be enough.
                       return scaleEdited(j, "front", [](QJsonObject& s) {
                           s["points"] = QJsonArray{QJsonArray{1, 2}, QJsonArray{-5, 2}};
                       });
                   }},
        BadSession{"a known length of no millimetres",
                   [](QByteArray j) {
                       // Zero millimetres over any distance gives a scale of zero, which would
                       // turn every length into nothing.
                       return scaleEdited(j, "front", [](QJsonObject& s) { s["millimetres"] = 0; });
                   }},
        BadSession{"a scale that is a number",
                   [](QByteArray j) {
                       // A bare 0.5 is the fixture's own millimetres per unit, yet a scale must be
                       // an object with its source and markers.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject f = r["front"].toObject();
                           f["scale"] = 0.5;
                           r["front"] = f;
                       });
                   }},
        BadSession{"where placement found a point, outside the rectangle",
                   [](QByteArray j) {
                       // Index 2 is Estimated and has a found position already, so this changes a
                       // present field. Its own x and y stay valid, which shows that the found
                       // point is checked separately.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject l = landmark(r, "front", 2);
                           l["found"] = QJsonArray{600, 2};
                           setLandmark(r, "front", 2, l);
                       });
                   }},
        BadSession{"where placement found a point, without its uncertainty",
                   [](QByteArray j) {
                       // A found position and its sigma belong together: with one removed, the
                       // reader must refuse and not fill in a value.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject l = landmark(r, "front", 2);
                           l.remove("found_sigma");
                           setLandmark(r, "front", 2, l);
                       });
                   }},
        BadSession{"disputed as text",
                   [](QByteArray j) {
                       // Side landmark 7 is the one the fixture marks as disputed, so a valid true
                       // is replaced here by text.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject l = landmark(r, "side", 7);
                           l["disputed"] = "yes";
                           setLandmark(r, "side", 7, l);
                       });
                   }},
        BadSession{"a silhouette point off the rectangle",
                   [](QByteArray j) {
                       // The first point is valid and the second has a y of 900, so the check has
                       // to reach past the start of the list.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject s = r["side"].toObject();
                           s["silhouette"] = QJsonArray{QJsonArray{1, 2}, QJsonArray{1, 900}};
                           r["side"] = s;
                       });
                   }},
        BadSession{"an angle out of range", [](QByteArray j) {
                       // The fixture's angle of -7 is accepted, while 45 is beyond the limit and
                       // must be refused rather than clamped.
                       return edited(j, [](QJsonObject& r) {
                           QJsonObject f = r["front"].toObject();
                           f["angle"] = 45;
                           r["front"] = f;
                       });
                   }}));

// These scales are well-formed, unlike the refused ones, but no usable scale follows from them.
// The session still opens, without them, and leftOut carries one entry for each scale dropped.
TEST(SessionFile, AScaleThatGivesNoMillimetresIsLeftOutWithItsReasonAndTheRestOpens) {
    const QByteArray good = sessionToJson(studySession("/photos"), "/study/s.kalvora");
    const struct {
        const char* what;
        QByteArray json;
        const char* english;
    } cases[] = {
        {"ruler markers a denormal apart",
         scaleEdited(good, "front",
                     [](QJsonObject& s) {
                         // Adding 1e-45 to 30 is lost in double rounding, so both markers have the
                         // same position and the distance between them is zero. Dividing by it
                         // would give no finite scale.
                         s["points"] = QJsonArray{QJsonArray{30, 300}, QJsonArray{30 + 1e-45, 300}};
                     }),
         "front.scale left out: its markers are closer than 1 unit"},
        {"a ruler of a kilometre over two units",
         scaleEdited(good, "front",
                     [](QJsonObject& s) {
                         // The markers are 2 units apart, so 10000 mm gives 5000 mm a unit, far
                         // above the limit of 100.
                         s["points"] = QJsonArray{QJsonArray{30, 300}, QJsonArray{32, 300}};
                         s["millimetres"] = 10000;
                     }),
         "front.scale left out: it would be outside 0.01 to 100 mm a unit"},
    };
    for (const auto& c : cases) {
        const auto read = sessionFromJson(c.json, "/study/s.kalvora");
        ASSERT_TRUE(std::holds_alternative<Session>(read)) << c.what;
        const Session& session = std::get<Session>(read);
        EXPECT_FALSE(session.front.scale) << c.what;
        // The side took the front's scale: with none there, it is told too.
        ASSERT_EQ(session.leftOut.size(), 2u) << c.what;
        // The order of leftOut matters: the front's reason comes first, then that of the side
        // which depended on it.
        EXPECT_TRUE(session.leftOut[0].english.startsWith(c.english))
            << session.leftOut[0].english.toStdString();
        EXPECT_TRUE(session.leftOut[1].english.contains("side.scale left out"));
        EXPECT_FALSE(session.side.scale) << c.what;
        // Dropping the scale must leave the landmarks exactly as they were, so they are compared
        // with a freshly built session.
        EXPECT_EQ(session.front.landmarks, studySession("/photos").front.landmarks) << c.what;
        EXPECT_FALSE(scalesOf(session).front) << c.what;
    }
}

TEST(SessionFile, AFieldThatIsNoNumberIsNamedInBothLanguages) {
    const QByteArray good = sessionToJson(studySession("/photos"), "/study/s.kalvora");
    const auto read = sessionFromJson(edited(good,
                                             [](QJsonObject& r) {
                                                 // Index 3 is reported as P4, since ids count from
                                                 // one. The message has to name both the landmark and
                                                 // the field.
                                                 QJsonObject l = landmark(r, "front", 3);
                                                 l["sigma"] = "2";
                                                 setLandmark(r, "front", 3, l);
                                             }),
                                      "/study/s.kalvora");
    ASSERT_TRUE(std::holds_alternative<SessionError>(read));
    EXPECT_TRUE(std::get<SessionError>(read).english.contains("P4.sigma"));
    EXPECT_TRUE(std::get<SessionError>(read).shown.contains("sigma"))
        << std::get<SessionError>(read).shown.toStdString();
}

/** The golden files beside this test: what the exports must write, byte for byte. With
 *  KALVORA_UPDATE_GOLDEN set, the files are written anew instead (read them before committing). */
QByteArray golden(const char* name, const QByteArray& actual) {
    // KALVORA_GOLDEN_DIR is a macro set by the build, so the files are found whatever the working
    // directory is.
    QFile file(QString(KALVORA_GOLDEN_DIR) + "/" + name);
    if (qEnvironmentVariableIsSet("KALVORA_UPDATE_GOLDEN") && file.open(QIODevice::WriteOnly))
        file.write(actual);
    // In update mode this flushes what was written before the file is opened again for reading.
    // The comparison then runs against the new bytes and passes.
    file.close();
    // The message is returned in place of the content, so a missing file shows up as an ordinary
    // mismatch that names it.
    if (!file.open(QIODevice::ReadOnly))
        return "missing golden file " + QByteArray(name);
    return file.readAll();
}

TEST(Exports, MatchTheGoldenFiles) {
    const Session session = studySession("/study/photos");
    const Evaluation e = evaluate(session.frontLandmarks(), session.sideLandmarks(), ".");
    // Passes the actual bytes to golden as well, because in update mode they become the new
    // expected content.
    const auto check = [](const char* name, const QByteArray& actual) {
        EXPECT_EQ(actual, golden(name, actual)) << name;
    };
    const Certainty sure = certaintyOf(session);
    check("measurements.csv",
          measurementsCsvHeader() + measurementsCsvRow(session.subject, "anna.kalvora", &e, &sure,
                                                       {}, {}, scalesOf(session)));
    check("landmarks.csv", landmarksCsv(session));
    check("front.tps", tpsText(session.front, session.subject.id));
    check("side.tps", tpsText(session.side, session.subject.id));
}

TEST(Exports, AStudyTableGrowsByARowPerSubjectAndRefusesAnotherTable) {
    QTemporaryDir dir;
    const QString table = dir.filePath("study.csv");
    const Session session = studySession("/p");
    const Evaluation e = evaluate(session.frontLandmarks(), session.sideLandmarks(), ".");
    const Certainty sure = certaintyOf(session);
    // Appending takes a function and not a finished row, because the columns are known only once
    // the table's own header has been looked at. The lambda refers to the locals above, so it must
    // not outlive this test.
    const auto rows = [&](TableColumns columns) {
        return measurementsCsvRow(session.subject, "a.kalvora", &e, &sure, {}, columns);
    };
    const QByteArray row = rows({});
    // The first append creates the table with its header, the second adds a row alone. The whole
    // content is then one header and two equal rows.
    ASSERT_FALSE(appendMeasurementsCsv(table, rows).has_value());
    ASSERT_FALSE(appendMeasurementsCsv(table, rows).has_value());
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), measurementsCsvHeader() + row + row);
    EXPECT_FALSE(QFileInfo(table).permissions().testFlag(QFileDevice::ReadOther));

    const QString other = dir.filePath("other.csv");
    QFile otherFile(other);
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    // A valid CSV whose header is not that of a measurements table. It is closed before the append
    // so that these bytes are on disk when the header is checked.
    otherFile.write("name,age\r\nx,1\r\n");
    otherFile.close();
    EXPECT_TRUE(appendMeasurementsCsv(other, rows).has_value());
}

TEST(Exports, AnOlderTableKeepsItsColumns) {
    Session session = studySession("/p");
    session.subject.name = "Anna"; // no comma of its own, so that commas count columns
    const Evaluation e = evaluate(session.frontLandmarks(), session.sideLandmarks(), ".");
    const Certainty sure = certaintyOf(session);
    // The front has 0.5 mm a unit with a relative uncertainty of 0.04, which the table shows as 4
    // percent. The side has no scale, so its millimetre columns exist but stay empty.
    const Scales scales{Scale{0.5, 0.04, ScaleSource::Ruler, 100}, std::nullopt};
    const auto rows = [&](TableColumns columns) {
        return measurementsCsvRow(session.subject, "a.kalvora", &e, &sure, {}, columns, scales);
    };
    // Tables as the program wrote them before: without millimetres, and before that without
    // winner_certainty and uncertain_grades too. Each grows in its own columns.
    for (const TableColumns older : {TableColumns{true, false}, TableColumns{false, false}}) {
        QTemporaryDir dir;
        // The table begins with a header and one row in the older columns, built by the same
        // functions that the append uses.
        const QByteArray begun = measurementsCsvHeader(older) + rows(older);
        const QString table = dir.filePath("older.csv");
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(begun);
        file.close();
        ASSERT_FALSE(appendMeasurementsCsv(table, rows).has_value());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray grown = file.readAll();
        EXPECT_EQ(grown, begun + rows(older));
        EXPECT_EQ(grown.split('\n')[2].count(','), grown.split('\n')[0].count(','));
        EXPECT_FALSE(grown.contains("_mm"));
    }
    // A new table has the new columns, filled where there is a scale and empty where not.
    const QByteArray header = measurementsCsvHeader();
    EXPECT_TRUE(header.contains(",winner_certainty,uncertain_grades,error"));
    EXPECT_TRUE(header.contains(",head_length_front_mm,"));
    EXPECT_TRUE(
        header.contains(",front_mm_per_unit,front_scale_source,front_scale_uncertainty_pct,"));
    // Holds only while no value contains a comma, which is why the name was shortened above.
    EXPECT_EQ(header.count(','), rows({}).count(','));
    // Trimming removes the line ending, which would otherwise stick to the last name and the last
    // value.
    const QList<QByteArray> names = header.trimmed().split(',');
    const QList<QByteArray> values = rows({}).trimmed().split(',');
    // Looks up a value by its column name, so that the checks do not depend on column order. The
    // name must exist: indexOf gives -1 otherwise, which is no valid index.
    const auto value = [&](const QByteArray& name) { return values[names.indexOf(name)]; };
    EXPECT_EQ(value("front_mm_per_unit"), "0.5");
    EXPECT_EQ(value("front_scale_source"), "ruler");
    EXPECT_EQ(value("front_scale_uncertainty_pct"), "4");
    EXPECT_EQ(value("head_length_front_mm").toDouble(),
              0.5 * value("head_length_front_units").toDouble());
    EXPECT_EQ(value("side_mm_per_unit"), "");
    EXPECT_EQ(value("head_length_side_mm"), "");
}

// A field is wrapped in quotes when it holds a comma, a quote or a line break, and quotes inside
// it are doubled. Plain text stays bare.
TEST(Exports, FieldsAreQuotedTheRfc4180Way) {
    EXPECT_EQ(csvField("plain"), "plain");
    EXPECT_EQ(csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csvField("two\nlines"), "\"two\nlines\"");
}

} // namespace
} // namespace kalvora
