// kalvora-cli study.

#include "Cli.h"
#include "Commands.h"
#include "Io.h"

#include "genotype/Columns.h"
#include "study/Study.h"
#include "study/StudyIndex.h"
#include "study/StudyPlacement.h"

#include <QElapsedTimer>
#include <QFileDevice>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

namespace kalvora::cli {

namespace {

const char* stateId(StudyState state) {
    switch (state) {
    case StudyState::NoSession:
        return "no-session";
    case StudyState::Blank:
        return "blank";
    case StudyState::AutoPlaced:
        return "placed-automatically";
    case StudyState::Checked:
        return "checked";
    case StudyState::Unreadable:
        return "unreadable";
    case StudyState::Failed:
        return "not-placed";
    }
    return "";
}

const char* resultId(StudyResult result) {
    switch (result) {
    case StudyResult::None:
        return "none";
    case StudyResult::Current:
        return "current";
    case StudyResult::Stale:
        return "stale";
    }
    return "";
}

// An empty text becomes a default QJsonValue, which is JSON null, so a reader can tell "nothing
// there" from a text without testing for "".
QJsonValue orNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : text;
}

/** A subject as one JSON line: what the study table shows of it. */
QByteArray rowLine(const StudyRow& r) {
    // The lookup gets this named copy, which lives to the end of the function, so the view it
    // returns can still be read below whichever string it points into.
    const std::string winner = r.winner.toStdString();
    const std::string_view id = genotypeLatinName(winner);
    const QJsonObject line{
        {"subject", r.name},
        {"session", orNull(r.session)},
        {"front", orNull(r.front)},
        {"side", orNull(r.side)},
        {"id", r.subjectId},
        {"name", r.subjectName},
        {"state", stateId(r.state)},
        {"result", resultId(r.result)},
        {"placed", r.placed},
        {"estimated", r.estimated},
        {"to_check", r.toCheck},
        {"winner", r.winner.isEmpty()
                       ? QJsonValue()
                       : QJsonValue(QString::fromUtf8(id.data(), qsizetype(id.size())))},
        {"winner_certainty", r.winnerShare ? QJsonValue(*r.winnerShare) : QJsonValue()},
        {"sure", r.sure},
        {"uncertain_grades", QJsonArray::fromStringList(r.uncertainGrades)},
        {"scale", r.hasScale},
        {"error", orNull(r.errorEnglish)}};
    // Compact output has no line breaks of its own, so the newline added here ends exactly one
    // object.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

// A device that is no QFileDevice, such as a buffer, counts as no terminal. A negative handle is
// ruled out before isatty() sees it.
bool isTerminal(const QIODevice& device) {
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && file->handle() >= 0 && ::isatty(file->handle());
}

// Scales the time spent by the pairs left over the pairs done: 30000 ms for 3 of 10 gives 30000 *
// 7 / 3 / 1000 = 70 s, which rounds up to "about 2 min left". With nothing done there is no rate
// to go by, and the division would be by zero, so the text is empty.
QString timeLeft(qint64 elapsedMs, int done, int total) {
    if (done == 0)
        return {};
    const qint64 seconds = elapsedMs * (total - done) / done / 1000;
    return seconds >= 60 ? QString(", about %1 min left").arg((seconds + 59) / 60)
                         : QString(", about %1 s left").arg(seconds);
}

} // namespace

/** Lists a study folder's subjects, one JSON line each; with --place, first places every pair of
 *  photos that has no session yet and writes its session beside the photos. */
int study(const QStringList& args, QIODevice&, QIODevice& out, QIODevice& err) {
    const bool placing = args.size() == 2 && args[1] == "--place";
    if (args.isEmpty() || (args.size() == 2 && !placing) || args.size() > 2) {
        writeLine(err, "study needs a folder, and maybe --place");
        return BadInput;
    }
    if (!QFileInfo(args[0]).isDir()) {
        writeLine(err, QString("%1 is no folder").arg(quoted(args[0])));
        return BadInput;
    }
    const Study study = readStudy(args[0], StudyIndex::defaultFile());
    if (!placing) {
        for (const StudyRow& row : study.rows)
            if (!writeAll(out, rowLine(row)))
                return outputLost(err, out);
        return Success;
    }

    // Copies of the rows to place. Subjects with a session, and those whose state is anything else
    // but NoSession, are passed over.
    std::vector<StudyRow> pairs;
    for (const StudyRow& row : study.rows)
        if (row.state == StudyState::NoSession)
            pairs.push_back(row);
    // A person at a terminal sees a progress line and the failures; a program reads JSON Lines.
    const bool terminal = isTerminal(out);
    const int total = int(pairs.size());
    int done = 0, failed = 0;
    // Once nobody reads the outcomes (the pipe closed), no further pair is begun.
    std::atomic_bool lost{false};
    QElapsedTimer clock;
    clock.start();
    // The counts are taken before `lost` is looked at, so an outcome that arrives after the output
    // has failed is still counted, though no longer written.
    placeStudyPairs(pairs, ".", &lost, [&](const StudyRow& row) {
        ++done;
        failed += row.state == StudyState::Failed;
        if (lost)
            return;
        if (!terminal) {
            lost = !writeAll(out, rowLine(row));
            return;
        }
        // "\r" goes back to the start of the line and "\033[K" clears it, so each progress text
        // replaces the last. A failure takes the place of the progress line and ends in a newline,
        // which leaves it standing while the progress goes on beneath it.
        QString text = QString("\r\033[K%1 of %2 pairs placed").arg(done).arg(total);
        if (row.state == StudyState::Failed)
            text = QString("\r\033[K%1: %2\n")
                       .arg(quoted(row.name), escapedControls(row.errorEnglish)) +
                   text;
        text += QString(", %1 failed").arg(failed) + timeLeft(clock.elapsed(), done, total);
        lost = !writeAll(out, text.toUtf8());
    });
    // The progress line has no newline of its own; one is written here so that what follows starts
    // on a fresh line. A program reading JSON Lines gets nothing extra.
    if (terminal && !lost)
        lost = !writeAll(out, total == 0 ? QByteArray("no pairs without a session\n")
                                         : QByteArray("\n"));
    // Lost output is reported ahead of failed pairs, since the reader did not get the full list of
    // outcomes.
    if (lost)
        return outputLost(err, out);
    return failed > 0 ? SomeFailed : Success;
}

} // namespace kalvora::cli
