// kalvora-cli measure and sample.

#include "Cli.h"
#include "Commands.h"
#include "Io.h"
#include "Readers.h"

#include "genotype/Evaluation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace kalvora::cli {

// Goes through the options first, so a wrong one is refused before any input is read; then reads
// the face, evaluates it and prints the JSON. Options and the file may come in any order, and
// where an option is repeated the last one counts.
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
            // The text after the equals sign; `--locale=` is 9 characters long.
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
    // QLocale falls back to C for a name it does not know, so C under another name means the name
    // was not understood.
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
    // Parts left out are told on `err`, and the run goes on with the rest.
    tellLeftOut(err, std::get<Face>(face).leftOut);
    const FrontLandmarks& front = std::get<Face>(face).front;
    const SideLandmarks& side = std::get<Face>(face).side;
    auto sigmas = std::get<Face>(face).sigmas;
    // One value for both views replaces what the input says: with `--sigma 0.5` a document's own
    // front_sigma no longer counts.
    if (everySigma) {
        sigmas.emplace();
        sigmas->first.fill(*everySigma);
        sigmas->second.fill(*everySigma);
    }

    // Taken once and given to both calls below, so that they work with the same decimal mark.
    const std::string separator = locale.decimalPoint().toStdString();
    const Evaluation evaluation = evaluate(front, side, separator);
    QJsonObject result = resultToJson(evaluation, separator, std::get<Face>(face).scales);
    if (sigmas)
        result.insert("certainty",
                      certaintyToJson(certainty(front, side, sigmas->first, sigmas->second)));
    // Points the user kept where the program finds them elsewhere: the result stands on them.
    if (!std::get<Face>(face).disputed.isEmpty())
        result.insert("disputed", QJsonArray::fromStringList(std::get<Face>(face).disputed));
    if (!writeAll(out, QJsonDocument(result).toJson(QJsonDocument::Indented)))
        return outputLost(err, out);
    // The JSON is already written by now; a missing ranking changes the exit code alone.
    return evaluation.ranking ? Success : NoRanking;
}

int sample(const QStringList& args, QIODevice&, QIODevice& out, QIODevice& err) {
    if (!args.isEmpty()) {
        writeLine(err, QString("sample takes no arguments (got %1)").arg(quoted(args.join(' '))));
        return BadInput;
    }
    // The keys and the [x, y] pairs are those `readPoints` looks for, so the edited output can be
    // given back to `measure`.
    const QJsonObject root{{"front", pointsToJson(frontSamplePositions())},
                           {"side", pointsToJson(sideSamplePositions())}};
    if (!writeAll(out, QJsonDocument(root).toJson(QJsonDocument::Compact) + '\n'))
        return outputLost(err, out);
    return Success;
}

} // namespace kalvora::cli
