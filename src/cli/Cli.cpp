#include "Cli.h"

#include "Help.h"

#include "autoplace/AutoPlace.h"
#include "document/Document.h"
#include "genotype/Certainty.h"
#include "genotype/Columns.h"
#include "genotype/Evaluation.h"
#include "measure/Numbers.h"
#include "photo/FrameGeometry.h"
#include "photo/PhotoLoader.h"
#include "session/Exports.h"
#include "session/Result.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

namespace kalvora::cli {

namespace {

/** A fault in the input, told as one line of text. */
struct InputError {
    QString message;
};

/** One line of a message. Whatever of the user's it holds is quoted where it is put in; what
 *  might still slip through (a reason from a library) has its control characters escaped here,
 *  so that a message is always one line and never moves the terminal's cursor. */
void writeLine(QIODevice& device, const QString& line) {
    device.write((escapedControls(line) + '\n').toUtf8());
}

/** Whether everything was written and has left the program (a full disk or a closed output
 *  shows only when the buffer is flushed). */
bool writeAll(QIODevice& device, const QByteArray& data) {
    if (!device.isWritable() || device.write(data) != data.size())
        return false;
    if (auto* file = qobject_cast<QFileDevice*>(&device))
        return file->flush() && file->error() == QFileDevice::NoError;
    return true;
}

QJsonArray pointsToJson(const auto& points) {
    QJsonArray array;
    for (const TPointF& p : points)
        array.append(QJsonArray{shortestDouble(p.X), shortestDouble(p.Y)});
    return array;
}

/** Reads at most MaxInputBytes, refusing more as it arrives rather than after. */
std::optional<QByteArray> readBounded(QIODevice& device, const QString& source, QString& error) {
    QByteArray data;
    while (true) {
        const QByteArray chunk = device.read(64 * 1024); // blocks until data or the end
        if (chunk.isEmpty())
            break;
        data += chunk;
        if (data.size() > MaxInputBytes) {
            error = QString("%1: input larger than 4 MiB; a landmark document is under 10 KB")
                        .arg(source);
            return std::nullopt;
        }
    }
    return data;
}

std::optional<QByteArray> readInput(const QString& file, QIODevice& in, QString& error) {
    if (file == "-")
        return readBounded(in, "standard input", error);
    // Checked before it is opened: opening a named pipe would wait for a writer.
    if (const auto notAFile = checkRegularFile(file)) {
        error = QString("cannot read %1: %2").arg(quoted(file), notAFile->english);
        return std::nullopt;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QString("cannot read %1: %2").arg(quoted(file), f.errorString());
        return std::nullopt;
    }
    return readBounded(f, quoted(file), error);
}

/** Where a pair stands in its document ("front[3]"), made only for a message. */
QString pairName(const QString& key, std::size_t index) {
    return QString("%1[%2]").arg(key).arg(index);
}

float coordinate(const QJsonValue& value, const QString& key, std::size_t index, char axis,
                 float max) {
    const double v = value.toDouble(std::nan(""));
    if (!value.isDouble() || !std::isfinite(v) || v < 0 || v > max)
        throw InputError{QString("%1: %2 must be a number from 0 to %3")
                             .arg(pairName(key, index))
                             .arg(QChar(axis))
                             .arg(static_cast<int>(max))};
    return static_cast<float>(v);
}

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
    return std::nullopt;
}

/** The landmarks a document gives: a landmark document or a session. */
struct Face {
    FrontLandmarks front{};
    SideLandmarks side{};
    Subject subject;
    /** How uncertain each landmark is, where the input says so: a session, or a landmark
     *  document with front_sigma / side_sigma or front_state / side_state. */
    std::optional<std::pair<FrontSigmas, SideSigmas>> sigmas;
    /** The millimetres a unit of each view, where the input says: a session's scales, or a
     *  landmark document's front_mm_per_unit / side_mm_per_unit. */
    Scales scales;
    /** What of a session was left out, and why: one line each for standard error. */
    QStringList leftOut;
};

void tellLeftOut(QIODevice& err, const QStringList& leftOut) {
    for (const QString& line : leftOut)
        writeLine(err, line);
}

/** A landmark document's `VIEW_mm_per_unit`, where it has one. */
std::optional<Scale> readMillimetres(const QJsonObject& root, const QString& view) {
    const QString key = view + "_mm_per_unit";
    if (!root.contains(key))
        return std::nullopt;
    const double perUnit = root.value(key).toDouble(-1);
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
    explicit LandmarkDocumentReader(const QByteArray& data)
        : at(data.constData()), end(data.constData() + data.size()) {}

    std::optional<Face> read() {
        Face face;
        bool front = false, side = false;
        if (!expect('{'))
            return std::nullopt;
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
        if (p == end || !std::isdigit(uchar(*p)) ||
            (*p == '0' && p + 1 < end && std::isdigit(uchar(p[1]))))
            return false;
        double v = 0;
        const auto [stop, error] = std::from_chars(start, end, v);
        if (error != std::errc() || !std::isfinite(v) || v < 0 || v > max)
            return false;
        if (!isJsonNumber(start, stop))
            return false;
        value = static_cast<float>(v);
        at = stop;
        return true;
    }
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

/** Reads a face from JSON text; the error names the source. */
std::variant<Face, QString> readFace(const QByteArray& data, const QString& source,
                                     const QString& sessionFile = {}) {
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
    if (looksLikeSession(document.object())) {
        auto session = sessionFromJson(data, sessionFile);
        if (auto* error = std::get_if<SessionError>(&session))
            return QString("%1: %2").arg(source, error->english);
        const Session& s = std::get<Session>(session);
        QStringList leftOut;
        for (const SessionError& e : s.leftOut)
            leftOut << QString("%1: %2").arg(source, e.english);
        return Face{s.frontLandmarks(), s.sideLandmarks(), s.subject,
                    sigmasOf(s),        scalesOf(s),       leftOut};
    }
    try {
        const QJsonObject root = document.object();
        Face face{readPoints<FrontLandmarkCount>(root, "front"),
                  readPoints<SideLandmarkCount>(root, "side"),
                  {},
                  {},
                  {},
                  {}};
        const auto front = readSigmas<FrontLandmarkCount>(root, "front");
        const auto side = readSigmas<SideLandmarkCount>(root, "side");
        if (front || side)
            face.sigmas = {front.value_or(FrontSigmas{}), side.value_or(SideSigmas{})};
        face.scales = {readMillimetres(root, "front"), readMillimetres(root, "side")};
        return face;
    } catch (const InputError& e) {
        return e.message;
    }
}

int outputLost(QIODevice& err, const QIODevice& out) {
    const QString reason = out.errorString();
    writeLine(err, QString("cannot write the output: %1")
                       .arg(reason.isEmpty() || reason == "Unknown error" ? QString("write failed")
                                                                          : reason));
    return BadInput;
}

int measure(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err) {
    QString file = "-";
    QString localeName = "C";
    bool fileGiven = false;
    std::optional<double> everySigma;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--sigma") {
            bool ok = false;
            const double sigma = i + 1 < args.size() ? args[i + 1].toDouble(&ok) : 0;
            if (!ok || !std::isfinite(sigma) || sigma < 0 || sigma > RectangleMaxX) {
                writeLine(err, "--sigma needs a number of units from 0 to 561, for example 0.5");
                return BadInput;
            }
            everySigma = sigma;
            ++i;
        } else if (a == "--locale") {
            if (i + 1 >= args.size()) {
                writeLine(err, "--locale needs a locale name, for example ru_RU");
                return BadInput;
            }
            localeName = args[++i];
        } else if (a.startsWith("--locale=")) {
            localeName = a.mid(9);
        } else if (a.startsWith("-") && a != "-") {
            writeLine(err, QString("unknown option %1").arg(quoted(a)));
            return BadInput;
        } else if (!fileGiven) {
            file = a;
            fileGiven = true;
        } else {
            writeLine(err, QString("only one input file can be given (got %1 and %2)")
                               .arg(quoted(file), quoted(a)));
            return BadInput;
        }
    }

    const QLocale locale(localeName);
    if (localeName != "C" && locale.language() == QLocale::C) {
        writeLine(err, QString("unknown locale %1").arg(quoted(localeName)));
        return BadInput;
    }

    QString readError;
    const std::optional<QByteArray> data = readInput(file, in, readError);
    if (!data) {
        writeLine(err, readError);
        return BadInput;
    }
    const QString source = file == "-" ? QString("standard input") : quoted(file);
    const auto face = readFace(*data, source, file == "-" ? QString() : file);
    if (const auto* error = std::get_if<QString>(&face)) {
        writeLine(err, *error);
        return BadInput;
    }
    tellLeftOut(err, std::get<Face>(face).leftOut);
    const FrontLandmarks& front = std::get<Face>(face).front;
    const SideLandmarks& side = std::get<Face>(face).side;
    auto sigmas = std::get<Face>(face).sigmas;
    if (everySigma) {
        sigmas.emplace();
        sigmas->first.fill(*everySigma);
        sigmas->second.fill(*everySigma);
    }

    const std::string separator = locale.decimalPoint().toStdString();
    const Evaluation evaluation = evaluate(front, side, separator);
    QJsonObject result = resultToJson(evaluation, separator, std::get<Face>(face).scales);
    if (sigmas)
        result.insert("certainty",
                      certaintyToJson(certainty(front, side, sigmas->first, sigmas->second)));
    if (!writeAll(out, QJsonDocument(result).toJson(QJsonDocument::Indented)))
        return outputLost(err, out);
    return evaluation.ranking ? Success : NoRanking;
}

int sample(const QStringList& args, QIODevice& out, QIODevice& err) {
    if (!args.isEmpty()) {
        writeLine(err, QString("sample takes no arguments (got %1)").arg(quoted(args.join(' '))));
        return BadInput;
    }
    const QJsonObject root{{"front", pointsToJson(frontSamplePositions())},
                           {"side", pointsToJson(sideSamplePositions())}};
    if (!writeAll(out, QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n'))
        return outputLost(err, out);
    return Success;
}

/** A session named on the command line, read whole into a document as the window reads it,
 *  or refused. */
std::optional<Session> readSessionArgument(const QString& file, QIODevice& err) {
    Document document;
    if (const auto error = document.open(file)) {
        writeLine(err, QString("%1: %2").arg(quoted(file), error->english));
        return std::nullopt;
    }
    for (const SessionError& e : document.leftOut())
        writeLine(err, QString("%1: %2").arg(quoted(file), e.english));
    return document.session();
}

int exportSession(const QStringList& args, QIODevice& err) {
    if (args.size() != 3) {
        writeLine(err, "export needs a session and one of --csv FILE, --landmarks-csv FILE, "
                       "--tps DIR, --pdf FILE");
        return BadInput;
    }
    const QString& file = args[0];
    const QString& what = args[1];
    const QString& target = args[2];
    const std::pair<const char*, ExportFormat> formats[] = {
        {"--csv", ExportFormat::Measurements},
        {"--landmarks-csv", ExportFormat::Landmarks},
        {"--tps", ExportFormat::Tps},
        {"--pdf", ExportFormat::Pdf}};
    const auto format = std::find_if(std::begin(formats), std::end(formats),
                                     [&what](const auto& f) { return what == f.first; });
    if (format == std::end(formats)) {
        writeLine(err, QString("unknown export %1").arg(quoted(what)));
        return BadInput;
    }
    if (format->second == ExportFormat::Tps && !QFileInfo(target).isDir()) {
        writeLine(err, QString("%1 is no folder").arg(quoted(target)));
        return BadInput;
    }
    const std::optional<Session> session = readSessionArgument(file, err);
    if (!session)
        return BadInput;
    // TPS files go into the folder, named after the session.
    const QString where = format->second == ExportFormat::Tps
                              ? QDir(target).filePath(QFileInfo(file).completeBaseName())
                              : target;
    if (const auto failure =
            kalvora::exportSession(*session, file, format->second, where, pdfWriter)) {
        writeLine(err, failure->english);
        return BadInput;
    }
    return Success;
}

/** Where a batch writes its table: standard output, or a CSV file that new rows are added to.
 *  The rows are collected beside the file and added to it, under its lock, only when the whole
 *  batch has been written: other writers' rows stay, and a kill leaves the table as it was. */
class BatchTable {
public:
    explicit BatchTable(QIODevice& out) : device(&out) {}

    /** Starts a table file: a new one gets the header, an existing one must have one of this
     *  program's, and gets its rows in its own columns. */
    std::optional<SessionError> openFile(const QString& fileName) {
        file = std::make_unique<TableAppend>(fileName);
        return file->open();
    }
    TableColumns columns() const { return file ? file->columns() : TableColumns{}; }
    bool writeHeader() { return device->write(measurementsCsvHeader()) >= 0; }
    bool write(const QByteArray& row) {
        if (file) {
            file->write(row);
            return file->good();
        }
        return device->write(row) == row.size();
    }
    /** Tells why the table could not be written, and fails. */
    int lost(QIODevice& err) {
        if (!file)
            return outputLost(err, *device);
        const auto failure = file->commit();
        writeLine(err, failure ? failure->english + "; the table is as it was"
                               : QString("cannot write the table"));
        return BadInput;
    }
    /** Adds the rows to the table, or flushes standard output; false when that failed. */
    bool finish(QIODevice& err) {
        if (file) {
            if (const auto failure = file->commit()) {
                writeLine(err, failure->english + "; the table is as it was");
                return false;
            }
            return true;
        }
        if (!writeAll(*device, {})) {
            outputLost(err, *device);
            return false;
        }
        return true;
    }

private:
    QIODevice* device;
    std::unique_ptr<TableAppend> file;
};

int batch(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err) {
    QStringList files; // and the names the table gives them
    QStringList sources;
    QStringList emptyFolders;
    QString csv;
    QString jsonl;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--csv" || a == "--jsonl") {
            if (i + 1 >= args.size()) {
                writeLine(err, QString("%1 needs a file name").arg(a));
                return BadInput;
            }
            (a == "--csv" ? csv : jsonl) = args[++i];
        } else if (a.startsWith("-")) {
            writeLine(err, QString("unknown option %1").arg(quoted(a)));
            return BadInput;
        } else if (QFileInfo(a).isDir()) {
            // Every entry with a fitting name, whatever it is: what cannot be read (a pipe, a
            // link to nowhere, a loop of links) gets a row that says why, never silence.
            const QDir folder(a);
            const QStringList names = folder.entryList(
                {"*.kalvora", "*.json"}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                QDir::Name);
            for (const QString& name : names) {
                files << folder.filePath(name);
                sources << name;
            }
            if (names.isEmpty())
                emptyFolders << a;
        } else {
            files << a;
            sources << a;
        }
    }
    if (!jsonl.isEmpty() && !files.isEmpty()) {
        writeLine(err, "give either files and folders or --jsonl, not both");
        return BadInput;
    }
    if (jsonl.isEmpty() && files.isEmpty()) {
        writeLine(err, emptyFolders.isEmpty()
                           ? QString("batch needs files, a folder or --jsonl FILE")
                           : QString("%1 holds no .kalvora or .json files")
                                 .arg(quoted(emptyFolders.join(", "))));
        return BadInput;
    }
    // JSON Lines come from a file or a pipe (standard input as "-"); a device such as /dev/zero
    // or a folder is refused before it is read.
    QFile linesFile(jsonl);
    QIODevice* lines = jsonl == "-" ? &in : &linesFile;
    if (!jsonl.isEmpty() && jsonl != "-") {
        struct stat st {};
        const bool stream = ::stat(QFile::encodeName(jsonl).constData(), &st) == 0 &&
                            (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
        if (!stream) {
            const auto notAFile = checkRegularFile(jsonl);
            writeLine(err, QString("cannot read %1: %2")
                               .arg(quoted(jsonl), notAFile ? notAFile->english
                                                            : QString("not a file or a pipe")));
            return BadInput;
        }
        if (!linesFile.open(QIODevice::ReadOnly)) {
            writeLine(err,
                      QString("cannot read %1: %2").arg(quoted(jsonl), linesFile.errorString()));
            return BadInput;
        }
    }

    BatchTable table(out);
    if (!csv.isEmpty()) {
        if (const auto error = table.openFile(csv)) {
            writeLine(err, error->english);
            return BadInput;
        }
    } else if (!table.writeHeader()) {
        return outputLost(err, out);
    }

    // Progress only for a person watching a terminal.
    const auto* errFile = qobject_cast<QFileDevice*>(&err);
    const bool progress = errFile && errFile->handle() >= 0 && ::isatty(errFile->handle());
    const QString jsonlName =
        jsonl == "-" ? QString("standard input") : QFileInfo(jsonl).fileName();
    QByteArray lineBuffer(MaxInputBytes + 2, Qt::Uninitialized);
    std::size_t done = 0, failed = 0, unranked = 0;
    int lineNumber = 0;
    // One input at a time, read, measured and written before the next, whatever the count.
    while (true) {
        QString source, sessionFile, readError;
        QByteArray data;
        if (!jsonl.isEmpty()) {
            // Read until the end, not while data happens to wait: a pipe has none buffered
            // before its first line arrives.
            const qint64 length = lines->readLine(lineBuffer.data(), lineBuffer.size());
            if (length <= 0)
                break;
            ++lineNumber;
            source = QString("%1:%2").arg(jsonlName).arg(lineNumber);
            const bool cut = length == lineBuffer.size() - 1 && lineBuffer[length - 1] != '\n';
            data = QByteArray(lineBuffer.constData(), length).trimmed();
            if (cut) {
                // The rest of an overlong line, in pieces, to find where the next one begins.
                qint64 piece = length;
                while (piece == lineBuffer.size() - 1 && lineBuffer[piece - 1] != '\n')
                    piece = lines->readLine(lineBuffer.data(), lineBuffer.size());
                readError = QString("%1: input larger than 4 MiB; a landmark document is under "
                                    "10 KB")
                                .arg(source);
            } else if (data.isEmpty()) {
                continue;
            }
        } else {
            if (done == std::size_t(files.size()))
                break;
            source = sources[qsizetype(done)];
            sessionFile = files[qsizetype(done)];
            QFile file(sessionFile);
            if (const auto notAFile = checkRegularFile(sessionFile))
                readError = QString("%1: cannot read: %2").arg(quoted(source), notAFile->english);
            else if (!file.open(QIODevice::ReadOnly))
                readError = QString("%1: cannot read: %2").arg(quoted(source), file.errorString());
            else if (const auto read = readBounded(file, quoted(source), readError))
                data = *read;
        }
        const auto face = readError.isEmpty() ? readFace(data, quoted(source), sessionFile)
                                              : std::variant<Face, QString>(readError);
        QByteArray row;
        if (const auto* error = std::get_if<QString>(&face)) {
            ++failed;
            row = measurementsCsvRow({}, source, nullptr, nullptr, *error, table.columns());
        } else {
            const Face& f = std::get<Face>(face);
            tellLeftOut(err, f.leftOut);
            const Evaluation e = evaluateMeasurements(f.front, f.side);
            if (!e.ranking) {
                ++failed;
                ++unranked;
            }
            // How sure, where the input says how uncertain its landmarks are (a session does).
            const std::optional<Certainty> sure =
                f.sigmas
                    ? std::optional(certainty(f.front, f.side, f.sigmas->first, f.sigmas->second))
                    : std::nullopt;
            row = measurementsCsvRow(f.subject, source, &e, sure ? &*sure : nullptr, {},
                                     table.columns(), f.scales);
        }
        if (!table.write(row))
            return table.lost(err);
        ++done;
        if (progress && done % 256 == 0) {
            err.write(QString("\r%1 done").arg(done).toUtf8());
            qobject_cast<QFileDevice*>(&err)->flush();
        }
    }
    if (progress)
        err.write(QString("\r%1 done, %2 failed\n").arg(done).arg(failed).toUtf8());
    if (done == 0) {
        writeLine(err, QString("%1 holds no landmark document or session")
                           .arg(jsonl == "-" ? QString("standard input") : quoted(jsonl)));
        return BadInput;
    }
    if (!table.finish(err))
        return BadInput;
    // The same fault as measure tells it: faces read but with no ranking are not bad input.
    if (failed == done)
        return unranked == done ? NoRanking : BadInput;
    return failed > 0 ? SomeFailed : Success;
}

/** Places one view's landmarks of a photo as the window would in the landmark rectangle, and
 *  prints a landmark document: the placed view's points with their photo pixels, the other view
 *  on its sample face. A profile that looks the other way is placed on the photo mirrored, as
 *  the window's «Поворот» shows it, and the document says so. */
int place(const QStringList& args, QIODevice& out, QIODevice& err) {
    if (args.size() != 3 || args[1] != "--view" || (args[2] != "front" && args[2] != "side")) {
        writeLine(err, "place needs a photo and --view front or --view side");
        return BadInput;
    }
    const bool front = args[2] == "front";
    const PlacedView view = front ? PlacedView::Front : PlacedView::Side;
    const LoadedPhoto photo = loadPhoto(args[0], placementPixels(view));
    if (photo.image.isNull()) {
        writeLine(err, QString("%1: the photo cannot be opened").arg(quoted(args[0])));
        return BadInput;
    }
    FrameGeometry frame{{8, 8, 257, 321}, photo.pictureSize};
    AutoPlacement placed = autoPlace(photo.image, frame, view);
    if (placed.outcome == AutoPlacement::Outcome::FacesOtherWay) {
        frame.mirrored = true;
        placed = autoPlace(photo.image, frame, view);
    }
    using Outcome = AutoPlacement::Outcome;
    switch (placed.outcome) {
    case Outcome::Placed:
        break;
    case Outcome::NoFace:
    case Outcome::NoHead:
    case Outcome::NotFront:
    case Outcome::NotProfile:
        writeLine(err, QString("%1: %2").arg(quoted(args[0]), placed.detail));
        return NoRanking;
    default:
        writeLine(err, placed.detail);
        return BadInput;
    }
    QJsonArray pixels, sigmas, toCheck;
    for (const QPointF& p : placed.pixels)
        pixels.append(QJsonArray{p.x(), p.y()});
    for (double sigma : placed.sigmas)
        sigmas.append(sigma);
    for (std::size_t i = 0; i < placed.toCheck.size(); ++i)
        if (placed.toCheck[i])
            toCheck.append(int(i) + 1);
    const QString name = front ? "front" : "side";
    QJsonObject document{{name, pointsToJson(placed.units)},
                         {front ? "side" : "front", front ? pointsToJson(sideSamplePositions())
                                                          : pointsToJson(frontSamplePositions())},
                         {name + "_pixels", pixels},
                         {name + "_state", "estimated"},
                         {name + "_sigma", sigmas},
                         {name + "_tocheck", toCheck}};
    if (placed.faces > 1)
        document.insert("faces", placed.faces);
    if (frame.mirrored)
        document.insert(name + "_mirrored", true);
    if (!writeAll(out, QJsonDocument(document).toJson(QJsonDocument::Indented)))
        return outputLost(err, out);
    return Success;
}

} // namespace

ReportWriter pdfWriter;

int run(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err) {
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    const auto print = [&out, &err](const QString& text) {
        return writeAll(out, text.toUtf8()) ? Success : outputLost(err, out);
    };
    if (command == "--help" || command == "-h" || command == "help") {
        if (const auto help = commandHelp(rest.value(0)); help && command == "help")
            return print(*help);
        return print(fullUsage());
    }
    if (command == "--version")
        return print(versionText());
    if (const auto help = commandHelp(command);
        help && (rest.contains("--help") || rest.contains("-h")))
        return print(*help);
    if (command == "measure")
        return measure(rest, in, out, err);
    if (command == "sample")
        return sample(rest, out, err);
    if (command == "export")
        return exportSession(rest, err);
    if (command == "batch")
        return batch(rest, in, out, err);
    if (command == "place")
        return place(rest, out, err);
    if (command.isEmpty())
        writeLine(err, QString("usage: kalvora-cli COMMAND [ARGUMENTS...]; the commands are %1 "
                               "(kalvora-cli --help)")
                           .arg(commandList()));
    else
        writeLine(err, QString("unknown command %1; the commands are %2 (kalvora-cli --help)")
                           .arg(quoted(command), commandList()));
    return BadInput;
}

} // namespace kalvora::cli
