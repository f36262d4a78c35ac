#include "Cli.h"

#include "genotype/Evaluation.h"
#include "measure/Numbers.h"

#include <QFile>
#include <QFileDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <optional>

namespace kalvora::cli {

namespace {

const char* const Usage =
    "usage: kalvora-cli measure [FILE|-] [--locale NAME] | kalvora-cli sample\n";

} // namespace

QString quoted(const QString& text) {
    QString result = "'";
    for (const QChar c : text) {
        if (c == '\'' || c == '\\')
            result += QString("\\") + c;
        else if (c == '\n')
            result += "\\n";
        else if (c == '\t')
            result += "\\t";
        else if (c == '\r')
            result += "\\r";
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            result += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
        else
            result += c;
    }
    return result + "'";
}

namespace {

/** A fault in the input, told as one line of text. */
struct InputError {
    QString message;
};

void writeLine(QIODevice& device, const QString& line) {
    device.write((line + '\n').toUtf8());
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

template <std::size_t N> QJsonArray pointsToJson(const std::array<TPointF, N>& points) {
    QJsonArray array;
    for (const TPointF& p : points)
        array.append(QJsonArray{p.X, p.Y});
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
            error = QString("%1: input larger than 1 MiB; a landmark document is under 10 KB")
                        .arg(source);
            return std::nullopt;
        }
    }
    return data;
}

std::optional<QByteArray> readInput(const QString& file, QIODevice& in, QString& error) {
    if (file == "-")
        return readBounded(in, "standard input", error);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QString("cannot read %1: %2").arg(quoted(file), f.errorString());
        return std::nullopt;
    }
    return readBounded(f, quoted(file), error);
}

float coordinate(const QJsonValue& value, const QString& where, char axis, float max) {
    const double v = value.toDouble(std::nan(""));
    if (!value.isDouble() || !std::isfinite(v) || v < 0 || v > max)
        throw InputError{QString("%1: %2 must be a number from 0 to %3")
                             .arg(where)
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
        const QString where = QString("%1[%2]").arg(key).arg(i);
        const QJsonValue pair = array.at(static_cast<qsizetype>(i));
        if (!pair.isArray() || pair.toArray().size() != 2)
            throw InputError{QString("%1: expected an [x, y] pair of numbers").arg(where)};
        points[i] = {coordinate(pair.toArray().at(0), where, 'x', RectangleMaxX),
                     coordinate(pair.toArray().at(1), where, 'y', RectangleMaxY)};
    }
    return points;
}

QJsonValue optionalNumber(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject gradesToJson(const Evaluation& e) {
    const FrontGrades& f = e.front.grades;
    const SideGrades& s = e.side.grades;
    return {{"tKD", optionalNumber(s.tKD)},
            {"tKP", optionalNumber(s.tKP)},
            {"tND", optionalNumber(s.tND)},
            {"tNP", f.tNP},
            {"tVS", optionalNumber(f.tVS)},
            {"tAPz", optionalNumber(f.tAPz)},
            {"tAI", f.tAI},
            {"tSD", optionalNumber(s.tSD)}};
}

QJsonValue rankingToJson(const std::optional<Ranking>& ranking, std::string_view separator) {
    if (!ranking)
        return QJsonValue::Null;
    QJsonArray rows;
    for (const RankedGenotype& row : *ranking)
        rows.append(
            QJsonObject{{"place", row.place},
                        {"genotype", QString::fromUtf8(row.genotype.data(), row.genotype.size())},
                        {"score", row.score},
                        {"text", QString::fromStdString(plainText(row.score, separator))}});
    return rows;
}

QJsonObject evaluationToJson(const Evaluation& e, std::string_view separator) {
    QJsonObject labels;
    for (const LabelText& label : e.labels)
        labels.insert(QString::fromUtf8(label.name.data(), label.name.size()),
                      QString::fromStdString(label.text));
    return {{"labels", labels},
            {"grades", gradesToJson(e)},
            {"ranking", rankingToJson(e.ranking, separator)},
            {"banner", QString::fromStdString(e.banner)},
            {"error", e.error.empty() ? QJsonValue(QJsonValue::Null)
                                      : QJsonValue(QString::fromStdString(e.error))}};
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
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--locale") {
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
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        writeLine(err, QString("%1: invalid JSON at offset %2: %3")
                           .arg(source)
                           .arg(parseError.offset)
                           .arg(parseError.errorString()));
        return BadInput;
    }
    if (!document.isObject()) {
        writeLine(err, QString("%1: expected an object with \"front\" and \"side\"").arg(source));
        return BadInput;
    }

    FrontLandmarks front;
    SideLandmarks side;
    try {
        front = readPoints<FrontLandmarkCount>(document.object(), "front");
        side = readPoints<SideLandmarkCount>(document.object(), "side");
    } catch (const InputError& e) {
        writeLine(err, e.message);
        return BadInput;
    }

    const std::string separator = locale.decimalPoint().toStdString();
    const Evaluation evaluation = evaluate(front, side, separator);
    if (!writeAll(
            out,
            QJsonDocument(evaluationToJson(evaluation, separator)).toJson(QJsonDocument::Indented)))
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

} // namespace

int run(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err) {
    const QString command = arguments.value(0);
    const QStringList rest = arguments.mid(1);
    if (command == "measure")
        return measure(rest, in, out, err);
    if (command == "sample")
        return sample(rest, out, err);
    if (command == "--help" || command == "-h" || command == "help")
        return writeAll(out, Usage) ? Success : outputLost(err, out);
    if (command.isEmpty())
        err.write(Usage);
    else
        writeLine(err, QString("unknown command %1; the commands are measure and sample")
                           .arg(quoted(command)));
    return BadInput;
}

} // namespace kalvora::cli
