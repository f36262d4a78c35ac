#pragma once

#include "session/Session.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace kalvora {

/** Where a subject of a study stands. */
enum class StudyState {
    NoSession,  ///< a pair of photos, nothing placed yet
    Blank,      ///< a session whose markers all stand on the sample faces
    AutoPlaced, ///< points put by the program wait for the user's check
    Checked,    ///< every point on the photos placed or confirmed by the user
    Unreadable, ///< the session cannot be read: `error` says why
    Failed,     ///< automatic placement could not place the pair: `error` says why
};

/** Whether a session's kept result is that of its landmarks as they stand. */
enum class StudyResult {
    None,    ///< the session keeps no result
    Current, ///< the landmarks give the result it keeps
    Stale,   ///< the landmarks were moved after it was determined
};

/** One subject of a study as its table shows it: all of it read from the subject's session (or
 *  from its photos' names), nothing else. */
struct StudyRow {
    QString name;    ///< what the files share: "anna" for anna.kalvora, anna_front.jpg …
    QString session; ///< the session file, absolute; empty while there is none
    QString front;   ///< the photos, absolute; empty where there is none
    QString side;
    QString subjectId;
    QString subjectName;
    QDateTime date; ///< the session's last change, or the newer photo's
    int placed = 0; ///< landmarks of both views placed or confirmed by the user
    int estimated = 0;
    int toCheck = 0;
    QString winner;                    ///< the winner's display text; empty without a ranking
    std::optional<double> winnerShare; ///< of the certainty's draws, those it wins
    QStringList uncertainGrades;       ///< grades less than SureFrom sure, GradeTable order
    /** Each grade's category code (GradeTable order; -1 unmade); empty while nothing of the
     *  face is measured. */
    QList<int> categories;
    bool sure = false;     ///< the winner and every measured grade SureFrom sure
    bool hasScale = false; ///< either view has a scale that gives millimetres
    StudyState state = StudyState::NoSession;
    StudyResult result = StudyResult::None;
    QString error;        ///< why the row has no result, in the window's language
    QString errorEnglish; ///< the same for the command line

    /** The row's key within its study: the same subject keeps it when its session is written. */
    QString key() const { return name.toCaseFolded(); }
    /** A result that could be another: measured, and not sure. */
    bool unsure() const { return winnerShare && !sure; }
    friend bool operator==(const StudyRow&, const StudyRow&) = default;
};

/** A session's row: its subject, photos, markers, winner and how sure it is, its state. */
StudyRow summariseSession(const Session& session, const QString& sessionFile);

/** The row of a session that cannot be read. */
StudyRow unreadableSession(const QString& sessionFile, const SessionError& reason);

/** The row of a pair of photos not yet in a session. */
StudyRow photoPairRow(const QString& name, const QString& front, const QString& side);

/** A row as the study index keeps it, and back; none for what is no row of this version. */
QJsonObject studyRowToJson(const StudyRow& row);
std::optional<StudyRow> studyRowFromJson(const QJsonObject& json);

} // namespace kalvora
