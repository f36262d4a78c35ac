/*
 * Turns JSON text into a `Face`, or a session file into a `Session`, with a one-line reason on
 * failure. `readFace` tries a quick reader for plain landmark documents and falls back to Qt's
 * JSON reader, which takes sessions and documents with more keys and tells where a fault is. The
 * helpers for landmark documents throw `InputError`; `readFace` catches it and returns the
 * message, so no such exception leaves it. `readSessionArgument` goes its own way, through a
 * `Document` for files and straight from the text for streams.
 */
#include "Readers.h"

#include "Cli.h"
#include "Io.h"
#include "document/Document.h"
#include "measure/Scale.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <charconv>
#include <cmath>

namespace kalvora::cli {

namespace {

/** Where a pair stands in its document ("front[3]"), made only for a message. */
QString pairName(const QString& key, std::size_t index) {
    return QString("%1[%2]").arg(key).arg(index);
}

// Returns one checked coordinate or throws. With `max` 561, the number 561 passes and 561.5 gives
// "front[3]: x must be a number from 0 to 561"; a number in quotes is refused as well, since it is
// a JSON string.
float coordinate(const QJsonValue& value, const QString& key, std::size_t index, char axis,
                 float max) {
    const double v = value.toDouble(std::nan(""));
    if (!value.isDouble() || !std::isfinite(v) || v < 0 || v > max)
        throw InputError{QString("%1: %2 must be a number from 0 to %3")
                             .arg(pairName(key, index))
                             .arg(QChar(axis))
                             .arg(static_cast<int>(max))};
    // Narrowed to float after the range check, which is made on the full double.
    return static_cast<float>(v);
}

// Reads the N pairs under `key`, in order, and throws at the first thing wrong, so a view is taken
// whole or not at all. N is the view's landmark count, and a shorter or longer array is refused.
template <std::size_t N>
std::array<TPointF, N> readPoints(const QJsonObject& root, const QString& key) {
    if (!root.contains(key))
        throw InputError{QString("%1: missing; expected %2 [x, y] pairs").arg(key).arg(N)};
    const QJsonValue value = root.value(key);
    if (!value.isArray() || value.toArray().size() != static_cast<qsizetype>(N)) {
        const QString got =
            value.isArray() ? QString::number(value.toArray().size()) : QString("no array");
        throw InputError{
            QString("%1: expected an array of %2 [x, y] pairs, got %3").arg(key).arg(N).arg(got)};
    }
    const QJsonArray array = value.toArray();
    std::array<TPointF, N> points{};
    for (std::size_t i = 0; i < N; ++i) {
        const QJsonValue pair = array.at(static_cast<qsizetype>(i));
        const QJsonArray xy = pair.toArray();
        if (!pair.isArray() || xy.size() != 2)
            throw InputError{
                QString("%1: expected an [x, y] pair of numbers").arg(pairName(key, i))};
        points[i] = {coordinate(xy.at(0), key, i, 'x', RectangleMaxX),
                     coordinate(xy.at(1), key, i, 'y', RectangleMaxY)};
    }
    return points;
}

/** How uncertain a view's landmarks are, where a landmark document says: `front_sigma` (a
 *  number of units for each landmark), or `front_state` (the same state for all of them, as
 *  `place` writes it: each gets that state's usual uncertainty). */
template <std::size_t N>
std::optional<std::array<double, N>> readSigmas(const QJsonObject& root, const QString& view) {
    const QString key = view + "_sigma";
    const QString stateKey = view + "_state";
    std::array<double, N> sigmas{};
    // The list wins over the state: where it is there, the function ends inside this block, and
    // the state is not even looked at.
    if (root.contains(key)) {
        const QJsonArray array = root.value(key).toArray();
        const auto bad = [&key] {
            return InputError{
                QString("%1: expected an array of %2 numbers from 0 to 561").arg(key).arg(N)};
        };
        if (!root.value(key).isArray() || array.size() != qsizetype(N))
            throw bad();
        for (std::size_t i = 0; i < N; ++i) {
            const QJsonValue v = array.at(qsizetype(i));
            if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < 0 ||
                v.toDouble() > RectangleMaxX)
                throw bad();
            sigmas[i] = v.toDouble();
        }
        return sigmas;
    }
    if (root.contains(stateKey)) {
        if (const auto state = markerStateFromId(root.value(stateKey).toString())) {
            sigmas.fill(defaultSigma(*state));
            return sigmas;
        }
        throw InputError{
            QString("%1: expected \"sample\", \"estimated\", \"tocheck\" or \"placed\"")
                .arg(stateKey)};
    }
    // None means that the document says nothing about this view, which is not the same as an
    // uncertainty of zero.
    return std::nullopt;
}

/** A landmark document's `VIEW_mm_per_unit`, where it has one. */
std::optional<Scale> readMillimetres(const QJsonObject& root, const QString& view) {
    const QString key = view + "_mm_per_unit";
    if (!root.contains(key))
        return std::nullopt;
    const double perUnit = root.value(key).toDouble(-1);
    // Written as "not inside the range" so that a NaN, which fails both comparisons, would be
    // refused too.
    if (!root.value(key).isDouble() || !(perUnit >= MinMmPerUnit && perUnit <= MaxMmPerUnit))
        throw InputError{
            QString("%1: expected a number of millimetres a unit from 0.01 to 100").arg(key)};
    return Scale{perUnit, 0, ScaleSource::Given, 0};
}

/** A quick reader for the common case of a batch: exactly {"front": [[x, y]…], "side": […]}
 *  with valid numbers. Anything else, including every fault, goes to the full reader, which
 *  says what is wrong; what this one accepts, that one reads to the same numbers. */
class LandmarkDocumentReader {
public:
    // Keeps two pointers into `data` and copies nothing, so the bytes have to outlive the reader.
    explicit LandmarkDocumentReader(const QByteArray& data)
        : at(data.constData()), end(data.constData() + data.size()) {}

    // Returns none instead of a reason, and `readFace` then starts over with the full reader. The
    // Face it returns has landmarks alone; its other fields stay as they are by default.
    std::optional<Face> read() {
        Face face;
        bool front = false, side = false;
        if (!expect('{'))
            return std::nullopt;
        // Two rounds for two keys, which may come in either order; the comma is asked for before
        // the second.
        for (int key = 0; key < 2; ++key) {
            if (key == 1 && !expect(','))
                return std::nullopt;
            if (match("\"front\"") && !front && expect(':') && points(face.front))
                front = true;
            else if (match("\"side\"") && !side && expect(':') && points(face.side))
                side = true;
            else
                return std::nullopt;
        }
        if (!expect('}'))
            return std::nullopt;
        // Blanks after the closing brace are fine, such as the newline `sample` prints at the end;
        // other text there is not.
        skipSpace();
        return at == end ? std::optional<Face>(face) : std::nullopt;
    }

private:
    void skipSpace() {
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
            ++at;
    }
    bool expect(char c) {
        skipSpace();
        if (at == end || *at != c)
            return false;
        ++at;
        return true;
    }
    // The length is compared first, so the view made from `at` stays inside the input. On a
    // mismatch `at` has moved past blanks at most.
    bool match(std::string_view text) {
        skipSpace();
        if (std::size_t(end - at) < text.size() || std::string_view(at, text.size()) != text)
            return false;
        at += text.size();
        return true;
    }
    /** A JSON number, in range; its text must be strict JSON. */
    bool number(float& value, float max) {
        skipSpace();
        const char* start = at;
        const char* p = at;
        if (p < end && *p == '-')
            ++p;
        // from_chars would also take `inf`, `nan` and `.5`; asking for a digit after the optional
        // minus sign stops these, and the second test stops `01`. The cast keeps isdigit defined
        // for bytes above 127.
        if (p == end || !std::isdigit(uchar(*p)) ||
            (*p == '0' && p + 1 < end && std::isdigit(uchar(p[1]))))
            return false;
        double v = 0;
        const auto [stop, error] = std::from_chars(start, end, v);
        // `-5` is read and then refused by its range, while `-0` passes, as it is not less than 0.
        if (error != std::errc() || !std::isfinite(v) || v < 0 || v > max)
            return false;
        // from_chars takes `1.` as 1 and JSON does not, so the text up to `stop` is tested too.
        if (!isJsonNumber(start, stop))
            return false;
        value = static_cast<float>(v);
        at = stop;
        return true;
    }
    // Blanks may stand between the parts, as `expect` and `number` skip them. `out` is filled as
    // it goes, so after a false it can hold a part of the points.
    template <std::size_t N> bool points(std::array<TPointF, N>& out) {
        if (!expect('['))
            return false;
        for (std::size_t i = 0; i < N; ++i) {
            if ((i > 0 && !expect(',')) || !expect('[') || !number(out[i].X, RectangleMaxX) ||
                !expect(',') || !number(out[i].Y, RectangleMaxY) || !expect(']'))
                return false;
        }
        return expect(']');
    }

    const char* at;
    const char* end;
};

} // namespace

void tellLeftOut(QIODevice& err, const QStringList& leftOut) {
    for (const QString& line : leftOut)
        writeLine(err, line);
}

/** Reads a face from JSON text; the error names the source. */
std::variant<Face, QString> readFace(const QByteArray& data, const QString& source,
                                     const QString& sessionFile) {
    if (auto face = LandmarkDocumentReader(data).read())
        return *face;
    // Qt's reader also takes numbers JSON does not allow ("1.", "1.e2"): refused here, as the
    // quick reader refuses them.
    if (const auto lax = firstLaxNumber(data))
        return QString("%1: invalid JSON at offset %2: a number as JSON does not write it")
            .arg(source)
            .arg(*lax);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QString("%1: invalid JSON at offset %2: %3")
            .arg(source)
            .arg(parseError.offset)
            .arg(parseError.errorString());
    if (!document.isObject())
        return QString("%1: expected an object with \"front\" and \"side\"").arg(source);
    // A session is told by its content, not by a file name, so it is recognised on standard input
    // too.
    if (looksLikeSession(document.object())) {
        auto session = sessionFromJson(data, sessionFile);
        if (auto* error = std::get_if<SessionError>(&session))
            return QString("%1: %2").arg(source, error->english);
        const Session& s = std::get<Session>(session);
        // Parts the session reader dropped do not refuse the session; they travel with the face,
        // the source's name in front, for `tellLeftOut`.
        QStringList leftOut;
        for (const SessionError& e : s.leftOut)
            leftOut << QString("%1: %2").arg(source, e.english);
        return Face{s.frontLandmarks(), s.sideLandmarks(), s.subject, sigmasOf(s),
                    scalesOf(s),        leftOut,           disputedLandmarks(s)};
    }
    try {
        const QJsonObject root = document.object();
        Face face{readPoints<FrontLandmarkCount>(root, "front"),
                  readPoints<SideLandmarkCount>(root, "side"),
                  {},
                  {},
                  {},
                  {},
                  {}};
        const auto front = readSigmas<FrontLandmarkCount>(root, "front");
        const auto side = readSigmas<SideLandmarkCount>(root, "side");
        // With front_sigma given and nothing for the side, the side's 17 values are 0. With
        // neither, `sigmas` stays empty, and `measure` then adds a certainty only if --sigma is
        // given.
        if (front || side)
            face.sigmas = {front.value_or(FrontSigmas{}), side.value_or(SideSigmas{})};
        face.scales = {readMillimetres(root, "front"), readMillimetres(root, "side")};
        return face;
    } catch (const InputError& e) {
        return e.message;
    }
}

/** A session named on the command line, read whole into a document as the window reads it,
 *  or refused. */
std::optional<Session> readSessionArgument(const QString& file, QIODevice& err) {
    if (isStream(file)) {
        // A session from a pipe: read to its end, as standard input is.
        QString error;
        // Not opened: `readInput` turns to this device for `-` alone.
        QFile none;
        const std::optional<QByteArray> data = readInput(file, none, error);
        if (!data) {
            writeLine(err, error);
            return std::nullopt;
        }
        auto read = sessionFromJson(*data, QString());
        if (auto* fault = std::get_if<SessionError>(&read)) {
            writeLine(err, QString("%1: %2").arg(quoted(file), fault->english));
            return std::nullopt;
        }
        for (const SessionError& e : std::get<Session>(read).leftOut)
            writeLine(err, QString("%1: %2").arg(quoted(file), e.english));
        return std::get<Session>(std::move(read));
    }
    Document document;
    if (const auto error = document.open(file)) {
        writeLine(err, QString("%1: %2").arg(quoted(file), error->english));
        return std::nullopt;
    }
    // What was left out is told after a successful open, and the session is still returned.
    for (const SessionError& e : document.leftOut())
        writeLine(err, QString("%1: %2").arg(quoted(file), e.english));
    return document.session();
}

} // namespace kalvora::cli
