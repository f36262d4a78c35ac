/*
 * Builds the table row of a subject from a session, from an unreadable session file or from a pair
 * of photos, and converts rows to JSON and back. A session's row is derived afresh: its markers
 * are counted to give the state, its landmarks are evaluated and compared with the kept result,
 * and certainty is worked out only once a marker has left the sample face. The JSON form carries a
 * version, and reading refuses a row whose version differs.
 */
#include "StudyRow.h"

#include "genotype/Evaluation.h"
#include "session/CertaintyText.h"
#include "session/Result.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace kalvora {

namespace {

// Tidies the recorded path as text, without looking at the disk; a view with no photo gives an
// empty string.
QString absolute(const std::optional<PhotoRecord>& photo) {
    return photo ? QDir::cleanPath(photo->path) : QString();
}

/** Whether the numbers of a kept result (measurements and grades) are those the landmarks give
 *  now; texts are left aside, as they follow the language the result was shown in. */
bool sameNumbers(const QJsonObject& kept, const QJsonObject& now) {
    // Goes by the keys of the new result: a number the kept one lacks counts as a difference,
    // while extra keys in the kept one are ignored.
    for (const char* part : {"measurements", "grades"}) {
        const QJsonObject a = kept.value(part).toObject(), b = now.value(part).toObject();
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!it->isString() && a.value(it.key()) != *it)
                return false;
    }
    return true;
}

StudyResult resultState(const Session& session, const Evaluation& evaluation) {
    // Tested first, as an empty result compared with fresh numbers would pass for a stale one.
    if (session.result.isEmpty())
        return StudyResult::None;
    // The decimal separator affects texts, which the comparison skips, so a session written with a
    // comma can still be Current.
    return sameNumbers(session.result, resultToJson(evaluation, ".", scalesOf(session)))
               ? StudyResult::Current
               : StudyResult::Stale;
}

// The length is passed because a string_view need not end in a null character.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

StudyRow summariseSession(const Session& session, const QString& sessionFile) {
    const QFileInfo file(sessionFile);
    StudyRow row;
    // The name comes from the file, not from the subject's id, so that the row's key matches the
    // one its photos' names give.
    row.name = file.completeBaseName();
    row.session = file.absoluteFilePath();
    row.front = absolute(session.front.photo);
    row.side = absolute(session.side.photo);
    row.subjectId = session.subject.id;
    row.subjectName = session.subject.name;
    row.date = session.subject.modified.isValid() ? session.subject.modified : file.lastModified();
    bool onPhotos = false;
    for (const ViewRecord* view : {&session.front, &session.side})
        for (const LandmarkRecord& l : view->landmarks) {
            // Each comparison adds 0 or 1. Sample markers enter no count.
            row.placed += l.state == MarkerState::Placed;
            row.estimated += l.state == MarkerState::Estimated;
            row.toCheck += l.state == MarkerState::ToCheck;
            onPhotos = onPhotos || l.state != MarkerState::Sample;
        }
    // With 40 markers placed and 2 to check the row is AutoPlaced; once those 2 are confirmed the
    // sum is 0 and it becomes Checked.
    row.state = !onPhotos                         ? StudyState::Blank
                : row.estimated + row.toCheck > 0 ? StudyState::AutoPlaced
                                                  : StudyState::Checked;
    const Scales scales = scalesOf(session);
    row.hasScale = scales.front || scales.side;
    const Evaluation evaluation = evaluate(session.frontLandmarks(), session.sideLandmarks(), ".");
    row.result = resultState(session, evaluation);
    if (!evaluation.error.empty())
        row.errorEnglish = row.error = QString::fromStdString(evaluation.error);
    // The result state and any error are already set by now; winner, share and categories stay
    // empty and sure stays false.
    if (!onPhotos)
        return row; // the sample faces' result says nothing of this subject
    const Certainty certainty = certaintyOf(session);
    // Without a winner the share stays unset, which also keeps unsure() false.
    if (!certainty.winner.empty()) {
        row.winner = text(certainty.winner);
        row.winnerShare = certainty.winnerShare;
    }
    // An unmeasured grade still adds its -1, so that positions in categories keep matching the
    // order of the grades. It is not listed as uncertain.
    for (const GradeCertainty& g : certainty.grades) {
        if (g.measured && g.share < SureFrom)
            row.uncertainGrades << text(g.name);
        row.categories << (g.measured ? g.shown : -1);
    }
    row.sure = isSureResult(certainty);
    return row;
}

StudyRow unreadableSession(const QString& sessionFile, const SessionError& reason) {
    const QFileInfo file(sessionFile);
    StudyRow row;
    row.name = file.completeBaseName();
    row.session = file.absoluteFilePath();
    row.date = file.lastModified();
    row.state = StudyState::Unreadable;
    row.error = reason.shown;
    row.errorEnglish = reason.english;
    return row;
}

// The state is left at its default, NoSession, and the date is that of the newer photo.
StudyRow photoPairRow(const QString& name, const QString& front, const QString& side) {
    StudyRow row;
    row.name = name;
    row.front = QFileInfo(front).absoluteFilePath();
    row.side = QFileInfo(side).absoluteFilePath();
    row.date = std::max(QFileInfo(front).lastModified(), QFileInfo(side).lastModified());
    return row;
}

namespace {

// Raise this when a key changes meaning or the enumerators of StudyState or StudyResult are
// reordered, as those are stored as plain numbers.
constexpr int RowVersion = 1;

} // namespace

QJsonObject studyRowToJson(const StudyRow& r) {
    // A missing share is written as null, which keeps it distinct from a share of 0 when read
    // back.
    return {{"version", RowVersion},
            {"name", r.name},
            {"session", r.session},
            {"front", r.front},
            {"side", r.side},
            {"id", r.subjectId},
            {"subject", r.subjectName},
            {"date", r.date.toMSecsSinceEpoch()},
            {"placed", r.placed},
            {"estimated", r.estimated},
            {"tocheck", r.toCheck},
            {"winner", r.winner},
            {"share", r.winnerShare ? QJsonValue(*r.winnerShare) : QJsonValue()},
            {"uncertain", QJsonArray::fromStringList(r.uncertainGrades)},
            {"categories",
             QJsonArray::fromVariantList(QVariantList(r.categories.begin(), r.categories.end()))},
            {"sure", r.sure},
            {"scale", r.hasScale},
            {"state", int(r.state)},
            {"result", int(r.result)},
            {"error", r.error},
            {"english", r.errorEnglish}};
}

std::optional<StudyRow> studyRowFromJson(const QJsonObject& j) {
    // An object without a version reads as 0 and is refused too. Past this check, a missing field
    // falls back to an empty or zero value.
    if (j.value("version").toInt() != RowVersion)
        return std::nullopt;
    StudyRow r;
    r.name = j.value("name").toString();
    r.session = j.value("session").toString();
    r.front = j.value("front").toString();
    r.side = j.value("side").toString();
    r.subjectId = j.value("id").toString();
    r.subjectName = j.value("subject").toString();
    r.date = QDateTime::fromMSecsSinceEpoch(qint64(j.value("date").toDouble()));
    r.placed = j.value("placed").toInt();
    r.estimated = j.value("estimated").toInt();
    r.toCheck = j.value("tocheck").toInt();
    r.winner = j.value("winner").toString();
    if (j.value("share").isDouble())
        r.winnerShare = j.value("share").toDouble();
    for (const QJsonValue& g : j.value("uncertain").toArray())
        r.uncertainGrades << g.toString();
    // An entry that is not a whole number becomes -1, the code for an unmade grade, and so keeps
    // its place.
    for (const QJsonValue& c : j.value("categories").toArray())
        r.categories << c.toInt(-1);
    r.sure = j.value("sure").toBool();
    r.hasScale = j.value("scale").toBool();
    // Clamped before the cast so that the value is a real enumerator: 9 becomes Failed (5) and -1
    // becomes NoSession (0). Failed here and Stale below must stay last in their enums for these
    // bounds to hold.
    r.state = StudyState(std::clamp(j.value("state").toInt(), 0, int(StudyState::Failed)));
    r.result = StudyResult(std::clamp(j.value("result").toInt(), 0, int(StudyResult::Stale)));
    r.error = j.value("error").toString();
    r.errorEnglish = j.value("english").toString();
    return r;
}

} // namespace kalvora
