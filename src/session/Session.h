#pragma once

#include "FileError.h"
#include "SafeFile.h"
#include "landmarks/Landmarks.h"
#include "measure/Scale.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <variant>
#include <vector>

namespace kalvora {

/** What the user has done with a marker. */
enum class MarkerState {
    Sample,    ///< never moved: it stands on the sample face
    Estimated, ///< put on the photo by the program, for the user to check
    Placed,    ///< moved or confirmed by the user
    ToCheck,   ///< put on the photo by the program where it could not see well: checked first
};

/** One landmark as a session keeps it. */
struct LandmarkRecord {
    TPointF units;                 ///< the position that is measured, in rectangle units
    std::optional<QPointF> pixels; ///< on the upright photo, centre of the top-left pixel at
                                   ///< (0.5, 0.5); none when the marker is off the photo
    MarkerState state = MarkerState::Sample;
    /** How uncertain its place is: the standard deviation of its placement on x and on y, in
     *  units; 0 on the sample face. */
    double sigma = 0;
    /** Where automatic placement found it and how sure it was (units); none for a landmark the
     *  program never placed. The check weighs the user's answer against it. */
    std::optional<TPointF> found = std::nullopt;
    double foundSigma = 0;
    bool foundToCheck = false; ///< placement could not see it well
    /** Kept by the user where the program's evidence says it is not: no result it decides is
     *  called sure. */
    bool disputed = false;
    friend bool operator==(const LandmarkRecord&, const LandmarkRecord&) = default;
};

/** The placement uncertainty a landmark is given when nothing better is known, as for a session
 *  written before uncertainties were kept: none on the sample face, half a unit (half a screen
 *  pixel at 100 %) for a placed one, 2 units for an estimated one, 4 for one to check. */
double defaultSigma(MarkerState state);
/** Put on the photo by the program and not yet confirmed by the user. */
inline bool awaitsCheck(MarkerState state) {
    return state == MarkerState::Estimated || state == MarkerState::ToCheck;
}
/** The least uncertainty a point placed by hand has, however close it was looked at: two
 *  careful looks at one landmark put it up to half a unit apart (the landmark is not drawn more
 *  sharply than that), so a check cannot know it closer than about 0.2 unit. */
inline constexpr double VerifiedSigma = 0.2;
/** Placed by the user at a view scale (screen pixels a unit): half a screen pixel, in units, but
 *  not below VerifiedSigma. */
double placedSigma(double viewScale);
/** How close the guided check shows a point, screen pixels a unit at least: a point placed or
 *  confirmed there is as sure as a check makes it. */
inline constexpr double CheckViewScale = 8;
/** Placed or confirmed by the user at CheckViewScale or closer. */
bool isVerified(const LandmarkRecord& landmark);

/** The photo of a view: where it is, what it was, how large it stands upright. */
struct PhotoRecord {
    QString path;      ///< absolute
    QByteArray sha256; ///< hex
    QSize size;        ///< pixels, upright
    friend bool operator==(const PhotoRecord&, const PhotoRecord&) = default;
};

/** One view of the face: its photo, the photo's turn and mirroring, its landmarks. */
struct ViewRecord {
    std::optional<PhotoRecord> photo;
    int angle = 0;
    bool mirrored = false;
    std::vector<LandmarkRecord> landmarks;
    std::optional<ScaleSetting> scale; ///< how the photo's millimetres were set; none, not set
    /** A profile's front line as automatic placement found it, units, from the top of the head
     *  down; empty where none was found. */
    std::vector<TPointF> silhouette;
    friend bool operator==(const ViewRecord&, const ViewRecord&) = default;
};

struct Subject {
    QString id;
    QString name;
    QString notes;
    QDateTime created;
    QDateTime modified;
    friend bool operator==(const Subject&, const Subject&) = default;
};

/** Everything a user saves: the subject, both views, and the last result for readers that do
 *  not evaluate (the program itself always measures again). */
struct Session {
    Subject subject;
    ViewRecord front;
    ViewRecord side;
    QJsonObject result;
    /** What a reader left out of the file, and why (a scale that gives no millimetres): told to
     *  the user, never written. */
    std::vector<SessionError> leftOut;

    /** A session of the sample faces, nothing opened. */
    static Session blank();
    FrontLandmarks frontLandmarks() const;
    SideLandmarks sideLandmarks() const;
    friend bool operator==(const Session&, const Session&) = default;
};

inline constexpr int SessionVersion = 1;
inline constexpr const char* SessionSuffix = "kalvora";
/** Session files are small; anything larger is no session. Every reader takes sessions up to
 *  this size, and no session larger is written. */
inline constexpr qint64 MaxSessionBytes = 4 * 1024 * 1024;
/** The most points of a profile's front line a session keeps (one a unit of the rectangle's
 *  height is plenty). */
inline constexpr int MaxSilhouettePoints = 2000;
/** The longest texts of a subject that can be typed: whatever they hold, a session stays well
 *  under MaxSessionBytes (a character takes at most six bytes in JSON). */
inline constexpr int MaxSubjectNotesLength = 100'000;
inline constexpr int MaxSubjectFieldLength = 1'000;

/** The session as its file holds it: UTF-8 JSON. Photo paths are written relative to the
 *  session file's folder when they lie in it or below, absolute otherwise. */
QByteArray sessionToJson(const Session& session, const QString& sessionFile);

/** Reads a session file's contents, all or nothing. */
std::variant<Session, SessionError> sessionFromJson(const QByteArray& json,
                                                    const QString& sessionFile);

/** Where the first number in JSON text stands that JSON does not allow but Qt's reader takes
 *  ("1.", "1.e2", "01", "+1", ".5"); none when every number is strict. Strings are skipped. */
std::optional<qsizetype> firstLaxNumber(const QByteArray& json);

/** Whether [begin, end) is a number as JSON writes it: an optional minus, a whole part without
 *  leading zeros, a fraction with at least one digit, an exponent with at least one digit. */
bool isJsonNumber(const char* begin, const char* end);

/** Whether JSON data is a session (rather than a landmark document). */
bool looksLikeSession(const QJsonObject& root);

/** Reads a session from a file, refusing what is larger than `maxBytes` or no regular file;
 *  `identity`, when given, gets what the file was as it was read. */
std::variant<Session, SessionError> readSessionFile(const QString& fileName,
                                                    FileIdentity* identity = nullptr,
                                                    qint64 maxBytes = MaxSessionBytes);

/** Writes a session atomically: the old file stays whole when anything fails. Created readable
 *  by its owner only. A session larger than `maxBytes` is refused. `identity`, when given, gets
 *  what the file is once written. Returns the reason on failure, in Russian and English. */
std::optional<SessionError> writeSessionFile(const Session& session, const QString& fileName,
                                             FileIdentity* identity = nullptr,
                                             qint64 maxBytes = MaxSessionBytes);

/** Writes bytes as a file whole, as writeSessionFile does. */
std::optional<SessionError> writeWholeFile(const QByteArray& data, const QString& fileName,
                                           FileIdentity* identity,
                                           AtomicFile::Links links = AtomicFile::Links::Follow);

/** "sample", "estimated", "placed": a state as files write it. */
const char* markerStateId(MarkerState state);
/** The state a session names by its id; none for a name it does not know. */
std::optional<MarkerState> markerStateFromId(const QString& id);

/** The SHA-256 of a file, in hex; empty when it cannot be read (or is no regular file), or
 *  once `cancelled` is set: a photo of gigabytes takes seconds. */
QByteArray fileSha256(const QString& fileName, const std::atomic_bool* cancelled = nullptr);

/** The double nearest the shortest decimal text of a float: written out, it reads "17.47"
 *  rather than "17.470001220703125", and it still converts back to the same float. */
double shortestDouble(float value);

/** The landmarks kept against the program's evidence, front first ("S8"). */
QStringList disputedLandmarks(const Session& session);

/** The marker name of landmark n of a view ("P16", "S8"). */
QString landmarkId(bool front, int number);

} // namespace kalvora
