/*
 * Turns a session into JSON text and back, and carries that text to and from the disk. When
 * reading, the file's type and size are checked first, then the spelling of its numbers, its JSON,
 * its format and version, and last the subject and the two views. The helpers that check a field
 * throw on the first fault, and sessionFromJson turns that into an error value, so a caller gets a
 * whole session or a reason. When writing, the text is built in memory, measured and handed to
 * AtomicFile. Writer and reader of a field must change together, since both spell its key and its
 * form.
 */
#include "Session.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <set>

#include <sys/stat.h>

namespace kalvora {

namespace {

// Written to the "format" key and compared by looksLikeSession. A file with another value there is
// refused, so changing this text would shut out the sessions already saved.
constexpr const char* FormatName = "kalvora-session";

} // namespace

// The text that stands for a state in the file, so a changed spelling would make saved sessions
// unreadable. The return after the switch answers for a value outside the four cases.
const char* markerStateId(MarkerState state) {
    switch (state) {
    case MarkerState::Sample:
        return "sample";
    case MarkerState::Estimated:
        return "estimated";
    case MarkerState::Placed:
        return "placed";
    case MarkerState::ToCheck:
        return "tocheck";
    }
    return "sample";
}

// Tries each state against markerStateId, so the spelling is kept in one place. A new state must
// be added to this list too, or it would be written but refused on reading. The match is exact:
// "tocheck" is found, "ToCheck" is not.
std::optional<MarkerState> markerStateFromId(const QString& id) {
    for (MarkerState state :
         {MarkerState::Sample, MarkerState::Estimated, MarkerState::Placed, MarkerState::ToCheck})
        if (id == markerStateId(state))
            return state;
    return std::nullopt;
}

namespace {

/** A fault in a session file, thrown while reading and caught once. */
struct Fault {
    // Both wordings of the fault, English first, as it is handed to the caller by sessionFromJson.
    SessionError error;
};
// Leaves the reading at once with both wordings. To be called only beneath the try block of
// sessionFromJson, where Fault is caught. Being noreturn, it lets stateFromJson end without a
// value and lets the checks be followed by code that relies on them.
[[noreturn]] void fail(const QString& english, const QString& russian) {
    throw Fault{{english, russian}};
}

QJsonValue number(double value) {
    return QJsonValue(value);
}

/** A landmark coordinate as the shortest decimal that reads back as the same float. */
QJsonValue coordinate(float value) {
    return QJsonValue(shortestDouble(value));
}

// Gives the [x, y] form that rectanglePoint and scaleFromJson read back.
QJsonValue pointToJson(TPointF p) {
    return QJsonArray{coordinate(p.X), coordinate(p.Y)};
}

QJsonValue landmarkToJson(const QString& id, const LandmarkRecord& l) {
    // A float written as the double it is reads back as the same float, bit for bit.
    QJsonObject object{
        {"id", id},
        {"x", coordinate(l.units.X)},
        {"y", coordinate(l.units.Y)},
        {"px", l.pixels ? number(l.pixels->x()) : QJsonValue(QJsonValue::Null)},
        {"py", l.pixels ? number(l.pixels->y()) : QJsonValue(QJsonValue::Null)},
        {"state", markerStateId(l.state)},
        {"sigma", number(l.sigma)},
    };
    // The program's own evidence, where it placed the point; and the user's word against it.
    if (l.found) {
        // The place and its sigma are written together because the reader refuses "found" without
        // a valid "found_sigma". The flag after them is written only when true, as its absence
        // reads as false.
        object.insert("found", pointToJson(*l.found));
        object.insert("found_sigma", number(l.foundSigma));
        if (l.foundToCheck)
            object.insert("found_tocheck", true);
    }
    // Left out when false; landmarksFromJson takes a missing key for false.
    if (l.disputed)
        object.insert("disputed", true);
    return object;
}

// A photo in the session's folder or below it is stored relative, so that the folder can be moved
// as a whole. For /a/b/s.json, the photo /a/b/img/p.jpg becomes img/p.jpg, while /a/c/p.jpg would
// be ../c/p.jpg and is stored absolute. photoFromJson does the reverse.
QString relativeOrAbsolute(const QString& path, const QString& sessionFile) {
    // Without a session file there is no folder to measure from.
    if (sessionFile.isEmpty())
        return QFileInfo(path).absoluteFilePath();
    const QDir folder = QFileInfo(sessionFile).absoluteDir();
    const QString relative = folder.relativeFilePath(QFileInfo(path).absoluteFilePath());
    // The slash in the first test matters: a folder whose name merely begins with two dots is
    // still inside and stays relative. The last test covers a photo on another drive, for which Qt
    // gives back an absolute path.
    return relative.startsWith("../") || relative == ".." || QDir::isAbsolutePath(relative)
               ? QFileInfo(path).absoluteFilePath()
               : relative;
}

// Writes one view. The parts a view may lack (silhouette, scale) are left out rather than written
// empty, and the reader takes a missing key for "none"; the photo is written as null instead.
QJsonValue viewToJson(const ViewRecord& view, bool front, const QString& sessionFile) {
    QJsonArray landmarks;
    // The number in an id is the record's place in the list plus one, so reordering the records
    // would rename the points.
    for (std::size_t i = 0; i < view.landmarks.size(); ++i)
        landmarks.append(landmarkToJson(landmarkId(front, int(i) + 1), view.landmarks[i]));
    QJsonObject object{
        {"photo", view.photo ? QJsonValue(QJsonObject{
                                   {"path", relativeOrAbsolute(view.photo->path, sessionFile)},
                                   {"sha256", QString::fromLatin1(view.photo->sha256)},
                                   {"width", view.photo->size.width()},
                                   {"height", view.photo->size.height()},
                               })
                             : QJsonValue(QJsonValue::Null)},
        {"angle", view.angle},
        {"landmarks", landmarks},
    };
    // Only the side view has this key; on reading, a front view is held unmirrored whatever its
    // file says.
    if (!front)
        object.insert("mirrored", view.mirrored);
    if (!view.silhouette.empty()) {
        QJsonArray line;
        for (const TPointF& p : view.silhouette)
            line.append(pointToJson(p));
        object.insert("silhouette", line);
    }
    // Points and sigmas go into two arrays of their own, matched by index. The reader refuses the
    // scale when their lengths differ.
    if (view.scale) {
        QJsonArray points, sigmas;
        for (const TPointF& p : view.scale->points)
            points.append(QJsonArray{coordinate(p.X), coordinate(p.Y)});
        for (double sigma : view.scale->sigmas)
            sigmas.append(number(sigma));
        // The source's id is passed with its length, so the conversion does not depend on a
        // closing zero byte.
        object.insert(
            "scale",
            QJsonObject{{"source",
                         QString::fromLatin1(scaleSourceId(view.scale->source).data(),
                                             qsizetype(scaleSourceId(view.scale->source).size()))},
                        {"points", points},
                        {"sigmas", sigmas},
                        {"millimetres", number(view.scale->millimetres)},
                        {"spread", number(view.scale->spreadMm)}});
    }
    return object;
}

// --- Reading -----------------------------------------------------------------------------------

QString viewName(bool front) {
    // Also the key of the view in the file, not only its name in messages: viewFromJson looks the
    // view up by it.
    return front ? "front" : "side";
}
QString viewNameRu(bool front) {
    return front ? QCoreApplication::translate("kalvora::session", "передней фото")
                 : QCoreApplication::translate("kalvora::session", "боковой фото");
}

/** [x, y] inside the landmark rectangle; none for anything else. */
std::optional<TPointF> rectanglePoint(const QJsonValue& value) {
    const QJsonArray p = value.toArray();
    // A missing value, a text, a null or an array of another length ends here, so the reads below
    // get two real numbers.
    if (!value.isArray() || p.size() != 2 || !p.at(0).isDouble() || !p.at(1).isDouble())
        return std::nullopt;
    const double x = p.at(0).toDouble(), y = p.at(1).toDouble();
    // Written as the negation of what is allowed, so a value that compares with nothing (NaN) is
    // refused too. The edges belong to the rectangle. The range is checked on the doubles, before
    // they are narrowed to float.
    if (!(x >= 0 && x <= RectangleMaxX && y >= 0 && y <= RectangleMaxY))
        return std::nullopt;
    return TPointF{float(x), float(y)};
}

/** A field of a landmark, named for the window as the file names it ("точка P4, поле sigma"). */
QString fieldRu(const QString& landmark, const char* field) {
    return QCoreApplication::translate("kalvora::session", "%1, поле %2").arg(landmark, field);
}

// A missing key fails here as well as a text or a null, because an undefined value is not a
// double. Fields that may be absent must therefore be tested before the call. The range is left to
// the caller.
double finiteNumber(const QJsonValue& value, const QString& where, const QString& whereRu) {
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        fail(QString("%1 must be a number").arg(where),
             QCoreApplication::translate("kalvora::session", "%1 — не число").arg(whereRu));
    return value.toDouble();
}

// Missing and null both give an empty text; a value of another type is a fault rather than being
// turned into text.
QString optionalText(const QJsonObject& object, const char* key, const QString& where) {
    if (!object.contains(key) || object.value(key).isNull())
        return {};
    if (!object.value(key).isString())
        fail(QString("%1.%2 must be a text").arg(where, key),
             QCoreApplication::translate("kalvora::session", "поле %1.%2 должно быть текстом")
                 .arg(where, key));
    return object.value(key).toString();
}

// An absent, null or empty time gives an invalid QDateTime, which sessionToJson writes as null, so
// "not known" survives a save and a reopening. A text that is there but cannot be parsed is a
// fault.
QDateTime optionalTime(const QJsonObject& object, const char* key) {
    const QString text = optionalText(object, key, "subject");
    if (text.isEmpty())
        return {};
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        fail(QString("subject.%1 is no ISO 8601 time").arg(key),
             QCoreApplication::translate("kalvora::session", "время subject.%1 записано неверно")
                 .arg(key));
    return time;
}

// A value that is no text becomes an empty string, matches no state and fails, so the state is a
// required field.
MarkerState stateFromJson(const QJsonValue& value, const QString& where, const QString& whereRu) {
    if (const std::optional<MarkerState> state = markerStateFromId(value.toString()))
        return *state;
    fail(QString("%1: state must be sample, estimated, tocheck or placed").arg(where),
         QCoreApplication::translate("kalvora::session", "%1: неизвестное состояние точки")
             .arg(whereRu));
}

/** A photo's hash: hexadecimal digits, or nothing (empty or missing) when it was not known. */
QByteArray sha256FromJson(const QJsonValue& value, const QString& where, const QString& whereRu) {
    // Only a missing key is let through here. A null goes on to the check below and is refused,
    // unlike a null photo or a null scale.
    if (value.isUndefined())
        return {};
    // The star lets an empty text pass, which is what the writer stores for a photo whose hash is
    // not known. Being static, the pattern is compiled once.
    static const QRegularExpression hex("^[0-9a-fA-F]*$");
    if (!value.isString() || !hex.match(value.toString()).hasMatch())
        fail(where + ".sha256 must be a text of hexadecimal digits",
             whereRu + QCoreApplication::translate("kalvora::session",
                                                   ": контрольная сумма записана неверно"));
    return value.toString().toLatin1();
}

// A null or missing photo is a view without a photo and no fault; once the object is there, its
// path and its size are required. Whether the photo exists on disk is not looked at here.
std::optional<PhotoRecord> photoFromJson(const QJsonValue& value, bool front,
                                         const QString& sessionFile) {
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    const QString where = viewName(front) + ".photo";
    const QString whereRu =
        QCoreApplication::translate("kalvora::session", "фото ") + viewNameRu(front);
    if (!value.isObject())
        fail(where + " must be an object or null",
             whereRu + QCoreApplication::translate("kalvora::session", " записано неверно"));
    const QJsonObject object = value.toObject();
    PhotoRecord photo;
    const QString path = object.value("path").toString();
    if (path.isEmpty())
        fail(where + ".path is missing",
             whereRu + QCoreApplication::translate("kalvora::session", ": не указан путь"));
    // A relative path is resolved against the session's folder: img/p.jpg in /a/b/s.json becomes
    // /a/b/img/p.jpg. With no session file it stays relative and is only tidied.
    photo.path = QDir::isAbsolutePath(path) || sessionFile.isEmpty()
                     ? QDir::cleanPath(path)
                     : QDir::cleanPath(QFileInfo(sessionFile).absoluteDir().filePath(path));
    photo.sha256 = sha256FromJson(object.value("sha256"), where, whereRu);
    const double width = finiteNumber(object.value("width"), where + ".width", whereRu);
    const double height = finiteNumber(object.value("height"), where + ".height", whereRu);
    // The upper bound keeps the casts to int below within range, and the comparison with floor
    // refuses fractions such as 640.5 that a cast would silently cut.
    if (width < 1 || height < 1 || width > 1e6 || height > 1e6 || width != std::floor(width) ||
        height != std::floor(height))
        fail(where + ": width and height must be whole numbers of pixels",
             whereRu + QCoreApplication::translate("kalvora::session", ": неверный размер"));
    photo.size = QSize(int(width), int(height));
    return photo;
}

// Reads exactly N landmarks in whatever order the file has them. The length is N, each id must lie
// in 1 to N and none may repeat, so every slot of the result is filled once and no default record
// is left among them.
template <std::size_t N>
std::vector<LandmarkRecord> landmarksFromJson(const QJsonValue& value, bool front) {
    const QString where = viewName(front) + ".landmarks";
    const QString whereRu =
        QCoreApplication::translate("kalvora::session", "точки ") + viewNameRu(front);
    if (!value.isArray() || value.toArray().size() != static_cast<qsizetype>(N))
        fail(QString("%1 must be an array of %2 landmarks").arg(where).arg(N),
             QCoreApplication::translate("kalvora::session", "%1: нужно %2 точек")
                 .arg(whereRu)
                 .arg(N));
    std::vector<LandmarkRecord> landmarks(N);
    // Numbers already read. Without it, a repeated id would overwrite its slot and leave another
    // one empty, though the length was right.
    std::set<int> seen;
    for (const QJsonValue& item : value.toArray()) {
        const QJsonObject object = item.toObject();
        const QString id = object.value("id").toString();
        const QChar letter = front ? 'P' : 'S';
        bool ok = false;
        // The letter is cut off and the rest read as a number. Comparing the id with landmarkId
        // afterwards refuses other spellings of the same number: "P04" reads as 4, but the id of 4
        // is "P4".
        const int number = id.startsWith(letter) ? id.mid(1).toInt(&ok) : 0;
        if (!item.isObject() || !ok || number < 1 || number > int(N) ||
            id != landmarkId(front, number))
            fail(QString("%1: unknown landmark id %2").arg(where, quoted(id.left(20))),
                 QCoreApplication::translate("kalvora::session", "%1: неизвестная точка «%2»")
                     .arg(whereRu, escapedControls(id.left(20))));
        if (!seen.insert(number).second)
            fail(QString("%1: landmark %2 appears twice").arg(where, id),
                 QCoreApplication::translate("kalvora::session", "%1: точка %2 записана дважды")
                     .arg(whereRu, id));
        const QString at = where + "." + id;
        const QString atRu = QCoreApplication::translate("kalvora::session", "точка %1").arg(id);
        // Stored by the number in the id, not by the place in the array.
        LandmarkRecord& l = landmarks[std::size_t(number - 1)];
        const double x = finiteNumber(object.value("x"), at + ".x", atRu);
        const double y = finiteNumber(object.value("y"), at + ".y", atRu);
        if (x < 0 || x > RectangleMaxX || y < 0 || y > RectangleMaxY)
            fail(QString("%1: x must be from 0 to 561 and y from 0 to 377").arg(at),
                 QCoreApplication::translate("kalvora::session", "%1 лежит вне прямоугольника")
                     .arg(atRu));
        l.units = {static_cast<float>(x), static_cast<float>(y)};
        // Either both are given or neither. When one is there, both go through finiteNumber, which
        // fails on the one that is missing, so half a pixel position is not accepted.
        const QJsonValue px = object.value("px"), py = object.value("py");
        if (!(px.isNull() || px.isUndefined()) || !(py.isNull() || py.isUndefined()))
            l.pixels = QPointF(finiteNumber(px, at + ".px", fieldRu(atRu, "px")),
                               finiteNumber(py, at + ".py", fieldRu(atRu, "py")));
        l.state = stateFromJson(object.value("state"), at, atRu);
        // Sessions written before uncertainties were kept have none: the state's default.
        const QJsonValue sigma = object.value("sigma");
        // Only a missing key gets the default, and it depends on the state, so the state must be
        // read first. A null is refused by finiteNumber.
        l.sigma = sigma.isUndefined() ? defaultSigma(l.state)
                                      : finiteNumber(sigma, at + ".sigma", fieldRu(atRu, "sigma"));
        if (l.sigma < 0 || l.sigma > RectangleMaxX)
            fail(QString("%1.sigma must be a number from 0 to 561").arg(at),
                 QCoreApplication::translate("kalvora::session",
                                             "%1: неопределённость записана неверно")
                     .arg(atRu));
        // What the program found is optional, but when it is there its place, its sigma and its
        // flag are checked as one.
        if (object.contains("found")) {
            const std::optional<TPointF> found = rectanglePoint(object.value("found"));
            // The -1 stands for a missing value or one that is no number; it lies outside the
            // range tested next, so it needs no check of its own.
            const double sigma = object.value("found_sigma").toDouble(-1);
            if (!found || !(sigma >= 0 && sigma <= RectangleMaxX) ||
                (object.contains("found_tocheck") && !object.value("found_tocheck").isBool()))
                fail(QString("%1.found must be [x, y] in the rectangle with a found_sigma from 0 "
                             "to 561")
                         .arg(at),
                     QCoreApplication::translate("kalvora::session",
                                                 "%1: место, найденное программой, записано "
                                                 "неверно")
                         .arg(atRu));
            l.found = found;
            l.foundSigma = sigma;
            l.foundToCheck = object.value("found_tocheck").toBool(false);
        }
        // The type is checked apart from the value, since toBool would quietly turn a text or a
        // number into false.
        if (object.contains("disputed") && !object.value("disputed").isBool())
            fail(QString("%1.disputed must be true or false").arg(at),
                 QCoreApplication::translate("kalvora::session", "%1: спорность записана неверно")
                     .arg(atRu));
        l.disputed = object.value("disputed").toBool(false);
    }
    return landmarks;
}

/** A view's scale, where the session has one (sessions from before scales have none). */
std::optional<ScaleSetting> scaleFromJson(const QJsonObject& view, bool front) {
    // Null counts as absent. Anything else must be a complete and valid setting, or the whole
    // session is refused; a setting that is well formed but gives no usable scale is dealt with
    // later, in leaveOutFaultyScales.
    if (!view.contains("scale") || view.value("scale").isNull())
        return std::nullopt;
    const QString where = viewName(front) + ".scale";
    const QString whereRu =
        QCoreApplication::translate("kalvora::session", "масштаб %1").arg(viewNameRu(front));
    // Does not return, because fail throws. The code after each call relies on this: the source is
    // taken out of its optional without another test.
    const auto bad = [&](const QString& what) {
        fail(QString("%1: %2").arg(where, what),
             QCoreApplication::translate("kalvora::session", "%1 записан неверно").arg(whereRu));
    };
    // A value that is no object becomes an empty one here; the isObject test below then refuses
    // it.
    const QJsonObject object = view.value("scale").toObject();
    ScaleSetting scale;
    const std::optional<ScaleSource> source =
        scaleSourceFromId(object.value("source").toString().toStdString());
    // The front's own scale cannot be taken from the front, so that source is accepted for the
    // side view only.
    if (!view.value("scale").isObject() || !source || (front && *source == ScaleSource::Front))
        bad(front ? "source must be iris or ruler" : "source must be iris, ruler or front");
    scale.source = *source;
    const QJsonArray points = object.value("points").toArray();
    const QJsonArray sigmas = object.value("sigmas").toArray();
    // The number of points depends on the source, so the source has to be known first. Equal
    // lengths let the loop below use one index for both arrays.
    if (!validMarkerCount(scale.source, std::size_t(points.size())) ||
        sigmas.size() != points.size())
        bad("points must be 2 (4 for both irises; none for the front's), each with a sigma");
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QJsonArray p = points.at(i).toArray();
        // Reading past the end of a JSON array gives an undefined value, which turns into -1 and
        // fails the range test. So an array that is too short is harmless here, and its length can
        // be tested along with the rest.
        const double x = p.at(0).toDouble(-1), y = p.at(1).toDouble(-1);
        const double sigma = sigmas.at(i).toDouble(-1);
        if (p.size() != 2 || !(x >= 0 && x <= RectangleMaxX && y >= 0 && y <= RectangleMaxY) ||
            !(sigma >= 0 && sigma <= RectangleMaxX))
            bad("points must be [x, y] in the rectangle, sigmas from 0 to 561");
        scale.points.push_back({float(x), float(y)});
        scale.sigmas.push_back(sigma);
    }
    scale.millimetres = object.value("millimetres").toDouble(-1);
    scale.spreadMm = object.value("spread").toDouble(-1);
    // The spread must stay below the length itself, so that length minus spread is still above
    // zero: for 10 mm, a spread of 9.5 passes and 10 is refused. Missing values are -1 and fail.
    if (!(scale.millimetres > 0 && scale.millimetres <= 10'000) ||
        !(scale.spreadMm >= 0 && scale.spreadMm < scale.millimetres))
        bad("millimetres must be more than 0 and at most 10000, and spread from 0 to less than "
            "that");
    return scale;
}

/** A profile's front line, where the session keeps one. */
std::vector<TPointF> silhouetteFromJson(const QJsonObject& view, bool front) {
    std::vector<TPointF> line;
    // Only a missing key means no line. A null is no array and is refused below, while an empty
    // array gives an empty line.
    if (!view.contains("silhouette"))
        return line;
    const QJsonArray points = view.value("silhouette").toArray();
    const auto bad = [front] {
        fail(QString("%1.silhouette must be at most %2 points [x, y] in the rectangle")
                 .arg(viewName(front))
                 .arg(MaxSilhouettePoints),
             QCoreApplication::translate("kalvora::session", "контур профиля записан неверно"));
    };
    // The length is tested before the loop, so an overlong list is turned down without reading its
    // points.
    if (!view.value("silhouette").isArray() || points.size() > MaxSilhouettePoints)
        bad();
    for (const QJsonValue& value : points) {
        const std::optional<TPointF> p = rectanglePoint(value);
        // The call throws, so the optional holds a point when it is taken out below.
        if (!p)
            bad();
        line.push_back(*p);
    }
    return line;
}

// Both views must be there as objects, even for a session without photos. The fields are read in
// turn and the first fault ends the reading of the whole file. N is the number of landmarks this
// view must have.
template <std::size_t N>
ViewRecord viewFromJson(const QJsonObject& root, bool front, const QString& sessionFile) {
    const QString key = viewName(front);
    if (!root.value(key).isObject())
        fail(QString("%1 is missing").arg(key),
             QCoreApplication::translate("kalvora::session", "нет данных %1")
                 .arg(viewNameRu(front)));
    const QJsonObject object = root.value(key).toObject();
    ViewRecord view;
    view.photo = photoFromJson(object.value("photo"), front, sessionFile);
    // A missing angle means no correction. One that is given must be a whole number within the
    // bounds below, so the cast to int loses nothing: 3.5 and 21 are refused.
    const double angle = object.contains("angle")
                             ? finiteNumber(object.value("angle"), key + ".angle",
                                            QCoreApplication::translate("kalvora::session", "угол"))
                             : 0;
    if (angle != std::floor(angle) || angle < -20 || angle > 20)
        fail(key + ".angle must be a whole number from -20 to 20",
             QCoreApplication::translate("kalvora::session",
                                         "угол коррекции лица должен быть целым от -20 до 20"));
    view.angle = int(angle);
    if (object.contains("mirrored") && !object.value("mirrored").isBool())
        fail(key + ".mirrored must be true or false",
             QCoreApplication::translate("kalvora::session", "отражение записано неверно"));
    // A front view may carry the key, and its type is still checked above, but its value is
    // dropped.
    view.mirrored = !front && object.value("mirrored").toBool();
    view.landmarks = landmarksFromJson<N>(object.value("landmarks"), front);
    view.scale = scaleFromJson(object, front);
    view.silhouette = silhouetteFromJson(object, front);
    return view;
}

/** A scale that gives no millimetres opens as no scale, with a word of why: the rest of the work
 *  is not lost for it. */
void leaveOutFaultyScales(Session& session) {
    // Worked out once, before the loop, because the loop may reset the front's setting. Both views
    // are so judged against the same front scale.
    const std::optional<Scale> front =
        session.front.scale ? scaleOf(*session.front.scale) : std::nullopt;
    for (const bool isFront : {true, false}) {
        std::optional<ScaleSetting>& scale = isFront ? session.front.scale : session.side.scale;
        if (!scale)
            continue;
        const ScaleFault fault = scaleFault(*scale, front);
        if (fault == ScaleFault::None)
            continue;
        // The reason is kept in the session for the caller to show. sessionToJson does not write
        // this list, so it tells of one opening only.
        session.leftOut.push_back(
            {QString("%1.scale left out: %2").arg(viewName(isFront), scaleFaultEnglish(fault)),
             QCoreApplication::translate("kalvora::session", "масштаб %1 не открыт: %2")
                 .arg(viewNameRu(isFront),
                      QCoreApplication::translate("kalvora::Scale", scaleFaultShown(fault)))});
        scale.reset();
    }
}

// One record for each row of the table, at the row's sample place, with no pixel position and in
// the Sample state. The fields not named here keep their defaults.
template <std::size_t N>
std::vector<LandmarkRecord> sampleRecords(const std::array<LandmarkInfo, N>& table) {
    std::vector<LandmarkRecord> records;
    for (const LandmarkInfo& info : table)
        records.push_back({info.sample, std::nullopt, MarkerState::Sample});
    return records;
}

// Copies the positions into an array of fixed size. A list that is too short leaves the remaining
// points value-initialised, and records beyond N are ignored, so neither case reads out of bounds.
template <std::size_t N>
std::array<TPointF, N> positions(const std::vector<LandmarkRecord>& records) {
    std::array<TPointF, N> points{};
    for (std::size_t i = 0; i < N && i < records.size(); ++i)
        points[i] = records[i].units;
    return points;
}

} // namespace

// Used for landmarks whose file gives no sigma. A sample has 0, an estimate 2 and a point to check
// 4, while a placed point gets what placing it at a view scale of 1 would give.
double defaultSigma(MarkerState state) {
    switch (state) {
    case MarkerState::Sample:
        return 0;
    case MarkerState::Placed:
        return placedSigma(1);
    case MarkerState::Estimated:
        return 2;
    case MarkerState::ToCheck:
        return 4;
    }
    return 0;
}

// The sigma shrinks as the view is enlarged, but not below VerifiedSigma: a viewScale of 1 gives
// 0.5 and 2 gives 0.25, each unless VerifiedSigma is larger. viewScale must be above zero, since
// the division by 0 gives infinity and max would return it.
double placedSigma(double viewScale) {
    return std::max(0.5 / viewScale, VerifiedSigma);
}

// A point counts as verified when it was placed with a sigma no larger than placing at
// CheckViewScale gives. The small allowance keeps a point at exactly that limit from failing
// through rounding.
bool isVerified(const LandmarkRecord& l) {
    return l.state == MarkerState::Placed && l.sigma <= placedSigma(CheckViewScale) + 1e-9;
}

// Goes through text: to_chars writes the fewest digits that still name this float, and those
// digits are read as a double. For 0.1f the text is "0.1" and the result 0.1, where a plain
// conversion would give 0.10000000149011612 and put all those digits in the file.
double shortestDouble(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    // Begins as the plain conversion, which from_chars leaves in place if it cannot read the text.
    double result = value;
    std::from_chars(text, end, result);
    return result;
}

// Numbers count from 1, so callers with an index add one: index 3 of the front view is "P4". The
// reader compares ids with this exact form.
QString landmarkId(bool front, int number) {
    return QString("%1%2").arg(front ? 'P' : 'S').arg(number);
}

// A new session already has a record for every row of both tables, in table order, so that it can
// be written and opened again before anything is placed.
Session Session::blank() {
    Session session;
    session.front.landmarks = sampleRecords(FrontLandmarkTable);
    session.side.landmarks = sampleRecords(SideLandmarkTable);
    return session;
}

FrontLandmarks Session::frontLandmarks() const {
    return positions<FrontLandmarkCount>(front.landmarks);
}

SideLandmarks Session::sideLandmarks() const {
    return positions<SideLandmarkCount>(side.landmarks);
}

// The name of the session file decides how photo paths are written, so the text belongs to that
// place: saving into another folder needs a new call, not a copy of the old text. The version
// written is the current one, whatever version the session was read from.
QByteArray sessionToJson(const Session& session, const QString& sessionFile) {
    // An unknown time is written as null, which optionalTime reads back as unknown.
    const auto time = [](const QDateTime& t) {
        return t.isValid() ? QJsonValue(t.toString(Qt::ISODateWithMs))
                           : QJsonValue(QJsonValue::Null);
    };
    const QJsonObject root{
        {"format", FormatName},
        {"version", SessionVersion},
        {"subject", QJsonObject{{"id", session.subject.id},
                                {"name", session.subject.name},
                                {"notes", session.subject.notes},
                                {"created", time(session.subject.created)},
                                {"modified", time(session.subject.modified)}}},
        {"front", viewToJson(session.front, true, sessionFile)},
        {"side", viewToJson(session.side, false, sessionFile)},
        {"result", session.result},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Follows the JSON grammar from left to right: a sign, a whole part, a fraction, an exponent. True
// only if the entire range is used up; an empty range is no number.
bool isJsonNumber(const char* begin, const char* end) {
    const char* p = begin;
    // Moves past a run of digits and tells whether there was at least one.
    const auto digits = [&p, end] {
        const char* from = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        return p > from;
    };
    if (p < end && *p == '-')
        ++p;
    // A leading zero must stand alone. In "01" only the 0 is taken, the 1 fits nothing that
    // follows, and the last comparison fails.
    if (p < end && *p == '0')
        ++p;
    else if (!digits())
        return false;
    // The point is stepped over inside the condition, then at least one digit is demanded: "1.5"
    // passes, "1." does not.
    if (p < end && *p == '.' && (++p, !digits()))
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (!digits())
            return false;
    }
    return p == end;
}

// Looks through the text for a number written otherwise than JSON allows and gives its offset, or
// nothing. In "[1, 01]" the answer is 4. It runs before Qt's parser, so that what counts as a
// number does not depend on how strict the parser is; other faults are left to the parser.
std::optional<qsizetype> firstLaxNumber(const QByteArray& json) {
    const char* begin = json.constData();
    const char* end = begin + json.size();
    const auto numberChar = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    for (const char* p = begin; p < end; ++p) {
        // Digits and signs inside a text are no numbers, so it is skipped whole. A backslash takes
        // the next character with it, or an escaped quote would seem to end the text.
        if (*p == '"') { // a string: to its closing quote, past escapes
            for (++p; p < end && *p != '"'; ++p)
                if (*p == '\\')
                    ++p;
            continue;
        }
        // A character after a letter or digit does not start a number. This passes over the "e"
        // that ends "true" and "false", which would otherwise be reported.
        if (!numberChar(*p) || (p > begin && (std::isalnum(uchar(p[-1])))))
            continue;
        const char* start = p;
        // Takes the whole run of characters that can occur in a number, so "1-2" is judged as one
        // piece and refused.
        while (p < end && numberChar(*p))
            ++p;
        if (!isJsonNumber(start, p))
            return qsizetype(start - begin);
        // The loop steps forward once more. Without the step back, the character after the number
        // would be missed, and if it were a quote, the text behind it would be read as if outside
        // a string.
        --p;
    }
    return std::nullopt;
}

// Looks at the format alone, not at the version or the contents, so a true answer does not mean
// that the session can be read.
bool looksLikeSession(const QJsonObject& root) {
    return root.value("format").toString() == FormatName;
}

// The checks go from the outside in. The version comes before the contents, so that a file from a
// newer program is reported as such and not as faulty in some field this program does not know.
// sessionFile is used only to resolve relative photo paths; the text comes from json.
std::variant<Session, SessionError> sessionFromJson(const QByteArray& json,
                                                    const QString& sessionFile) {
    try {
        if (const auto lax = firstLaxNumber(json))
            fail(QString("invalid JSON at offset %1: a number as JSON does not write it").arg(*lax),
                 QCoreApplication::translate("kalvora::session",
                                             "файл повреждён или обрезан: это не JSON"));
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            fail(QString("invalid JSON at offset %1: %2")
                     .arg(parseError.offset)
                     .arg(parseError.errorString()),
                 QCoreApplication::translate("kalvora::session",
                                             "файл повреждён или обрезан: это не JSON"));
        if (!document.isObject() || !looksLikeSession(document.object()))
            fail("not a Kalvora session (\"format\" must be \"kalvora-session\")",
                 QCoreApplication::translate("kalvora::session", "это не файл сеанса программы"));
        const QJsonObject root = document.object();
        const QJsonValue version = root.value("version");
        // Kept as a double throughout, so a huge version is compared as it is and cannot overflow
        // an int before it is found too new.
        if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) ||
            version.toDouble() < 1)
            fail("\"version\" must be a whole number",
                 QCoreApplication::translate("kalvora::session", "версия файла записана неверно"));
        if (version.toDouble() > SessionVersion)
            fail(QString("version %1 is newer than this program reads (%2)")
                     .arg(version.toDouble())
                     .arg(SessionVersion),
                 QCoreApplication::translate(
                     "kalvora::session",
                     "файл записан более новой версией программы (формат %1, эта версия "
                     "читает %2)")
                     .arg(version.toDouble())
                     .arg(SessionVersion));
        Session session;
        if (root.contains("subject") && !root.value("subject").isObject())
            fail("subject must be an object",
                 QCoreApplication::translate("kalvora::session",
                                             "данные субъекта записаны неверно"));
        // A missing subject gives an empty object, and with it empty texts and unknown times.
        const QJsonObject subject = root.value("subject").toObject();
        session.subject.id = optionalText(subject, "id", "subject");
        session.subject.name = optionalText(subject, "name", "subject");
        session.subject.notes = optionalText(subject, "notes", "subject");
        session.subject.created = optionalTime(subject, "created");
        session.subject.modified = optionalTime(subject, "modified");
        session.front = viewFromJson<FrontLandmarkCount>(root, true, sessionFile);
        session.side = viewFromJson<SideLandmarkCount>(root, false, sessionFile);
        // The stored result is taken over unchecked in its fields; a missing one, or one that is
        // no object, becomes empty without a fault.
        session.result = root.value("result").toObject();
        // Must follow the reading of both views, because the side's scale is judged with the
        // front's.
        leaveOutFaultyScales(session);
        return session;
    } catch (const Fault& fault) {
        return fault.error;
    }
}

// Sets the identity only when a session was read and the file could be described; otherwise the
// caller's value stays as it was. The caller may pass null when it does not need one.
std::variant<Session, SessionError> readSessionFile(const QString& fileName, FileIdentity* identity,
                                                    qint64 maxBytes) {
    if (const auto notAFile = checkRegularFile(fileName))
        return SessionError{QString("cannot read %1: %2").arg(quoted(fileName), notAFile->english),
                            notAFile->shown};
    const auto tooLarge = [&fileName, maxBytes] {
        const qint64 mib = maxBytes / (1024 * 1024);
        return SessionError{
            QString("%1 is larger than a session can be (%2 MiB)").arg(quoted(fileName)).arg(mib),
            QCoreApplication::translate("kalvora::session", "файл слишком велик для сеанса")};
    };
    // Turns a large file away before any of it is loaded.
    if (QFileInfo(fileName).size() > maxBytes)
        return tooLarge();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return SessionError{
            QString("cannot read %1: %2").arg(quoted(fileName), file.errorString()),
            QCoreApplication::translate("kalvora::session", "нет прав на чтение файла")};
    struct stat st {};
    // Asks the open file and not its name, so the description fits the data read below even if
    // another file takes the name meanwhile. It is taken before the reading.
    const bool known = ::fstat(file.handle(), &st) == 0;
    // One byte more than allowed, so that a file of exactly maxBytes passes while a longer one
    // shows itself without being read to its end.
    const QByteArray data = file.read(maxBytes + 1);
    if (data.size() > maxBytes) // it grew while being read
        return tooLarge();
    auto session = sessionFromJson(data, fileName);
    if (identity && known && std::holds_alternative<Session>(session))
        *identity = identityOf(st, data);
    return session;
}

// The calls must come in this order: open, write, commit. A failed write shows up in the answer of
// commit, which is why the result of write is not tested here.
std::optional<SessionError> writeWholeFile(const QByteArray& data, const QString& fileName,
                                           FileIdentity* identity, AtomicFile::Links links) {
    AtomicFile out(fileName, links);
    if (auto failure = out.open())
        return failure;
    out.write(data);
    if (auto failure = out.commit())
        return failure;
    // The identity comes from the file as it was completed, not from a later look at the name,
    // which could already lead to another program's file. It is set only after a successful
    // commit.
    if (identity && out.completedFile())
        *identity = identityOf(*out.completedFile(), data);
    return std::nullopt;
}

// The session is turned into text for this very file name, since photo paths depend on it, and
// measured before the disk is touched. A session that is too large leaves the existing file alone.
std::optional<SessionError> writeSessionFile(const Session& session, const QString& fileName,
                                             FileIdentity* identity, qint64 maxBytes) {
    const QByteArray json = sessionToJson(session, fileName);
    // What is written must open again: every reader takes sessions up to this size.
    if (json.size() > maxBytes)
        return SessionError{
            QString("cannot write %1: the session would be larger than a session can be (4 MiB); "
                    "shorten the subject's notes")
                .arg(quoted(fileName)),
            QCoreApplication::translate("kalvora::session",
                                        "сеанс получился бы больше 4 МиБ, допустимых для сеанса: "
                                        "сократите заметки о субъекте")};
    return writeWholeFile(json, fileName, identity);
}

// Reads piece by piece, so memory use does not grow with the file. An empty answer means no hash:
// not a regular file, not readable, a failed read or a cancelled one. An empty file still has a
// hash, so the two cannot be confused.
QByteArray fileSha256(const QString& fileName, const std::atomic_bool* cancelled) {
    QFile file(fileName);
    // checkRegularFile gives a reason when something is wrong, so a value here means refusal. It
    // stands first so that a pipe is turned away before the open, which could block.
    if (checkRegularFile(fileName) || !file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Left unfilled because only the bytes just read are hashed.
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    while (true) {
        // Looked at once per piece, so cancelling takes effect after at most one more read of 1
        // MiB.
        if (cancelled && cancelled->load())
            return {};
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0)
            return {};
        if (read == 0)
            break;
        // The length is the number of bytes read, not the size of the buffer: the last piece is
        // usually shorter, and what lies behind it is left from the piece before.
        hash.addData(QByteArrayView(chunk.constData(), read));
    }
    return hash.result().toHex();
}

// Lists the front's points first, then the side's, each in the order of their numbers, for example
// P3, P7, S1. Empty when nothing is disputed.
QStringList disputedLandmarks(const Session& session) {
    QStringList names;
    for (const bool front : {true, false}) {
        const ViewRecord& view = front ? session.front : session.side;
        for (std::size_t i = 0; i < view.landmarks.size(); ++i)
            if (view.landmarks[i].disputed)
                names << landmarkId(front, int(i) + 1);
    }
    return names;
}

} // namespace kalvora
