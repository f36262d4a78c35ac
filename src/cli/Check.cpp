// kalvora-cli check: the window's guided check, replayed with a simulated user.

#include "Cli.h"
#include "Commands.h"
#include "Io.h"
#include "Readers.h"

#include "document/CertaintyModel.h"
#include "document/Document.h"
#include "document/GuidedCheck.h"
#include "genotype/Columns.h"
#include "genotype/Rules.h"
#include "session/CertaintyText.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>

#include <cmath>

namespace kalvora::cli {

namespace {

/** Where each landmark belongs, as the simulated user knows it; none where unknown. */
struct Answers {
    // Both lists are indexed by landmark from 0 and must be full length before at() is called;
    // answerPoints() refuses an array of another length.
    std::vector<std::optional<TPointF>> front;
    std::vector<std::optional<TPointF>> side;
    const std::optional<TPointF>& at(FaceView v, int index) const {
        return (v == FaceView::Front ? front : side)[std::size_t(index)];
    }
};

// Reads one view of the reference. Anything malformed throws InputError, which check() catches and
// reports with the file's name.
std::vector<std::optional<TPointF>> answerPoints(const QJsonObject& root, const QString& key,
                                                 std::size_t count) {
    const QJsonArray array = root.value(key).toArray();
    // toArray() gives an empty array for a missing or wrongly typed value, so the type is tested
    // as well as the length.
    if (!root.value(key).isArray() || std::size_t(array.size()) != count)
        throw InputError{
            QString("%1: expected an array of %2 [x, y] pairs or nulls").arg(key).arg(count)};
    std::vector<std::optional<TPointF>> points;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue item = array.at(i);
        const QJsonArray xy = item.toArray();
        if (item.isNull()) {
            // The empty entry keeps the later points at their own index.
            points.emplace_back();
            continue;
        }
        // The default of -1 lies outside the rectangle, so a missing or non-numeric coordinate
        // fails the range test too.
        const double x = xy.at(0).toDouble(-1), y = xy.at(1).toDouble(-1);
        if (!item.isArray() || xy.size() != 2 || !xy.at(0).isDouble() || !xy.at(1).isDouble() ||
            !(x >= 0 && x <= RectangleMaxX && y >= 0 && y <= RectangleMaxY))
            throw InputError{QString("%1[%2]: expected null or [x, y] with 0 <= x <= 561 and "
                                     "0 <= y <= 377")
                                 .arg(key)
                                 .arg(i)};
        points.push_back(TPointF{float(x), float(y)});
    }
    return points;
}

/** A JSON object from a file, a stream or standard input ("-"), with the bytes it was read
 *  from. */
std::optional<std::pair<QJsonObject, QByteArray>> readObject(const QString& file, QIODevice& in,
                                                             QIODevice& err) {
    QString error;
    // The bytes are returned with the object because readWork() parses them again as a session or
    // a face, and standard input cannot be read twice.
    const std::optional<QByteArray> data = readInput(file, in, error);
    if (!data) {
        writeLine(err, error);
        return std::nullopt;
    }
    QJsonParseError parsed;
    const QJsonDocument json = QJsonDocument::fromJson(*data, &parsed);
    if (parsed.error != QJsonParseError::NoError || !json.isObject()) {
        writeLine(err, QString("%1: not a JSON object").arg(quoted(file)));
        return std::nullopt;
    }
    return std::make_pair(json.object(), *data);
}

/** One view of a landmark document as place prints it: its points as the program found them,
 *  each with its uncertainty and whether it is to check. A view with neither states nor
 *  uncertainties is the user's where it is not the sample face. */
template <std::size_t N>
void viewFromDocument(ViewRecord& view, const QJsonObject& root, FaceView face,
                      const std::array<TPointF, N>& points,
                      const std::optional<std::array<double, N>>& sigmas) {
    const QString name = face == FaceView::Front ? "front" : "side";
    const std::optional<MarkerState> named =
        markerStateFromId(root.value(name + "_state").toString());
    std::vector<bool> toCheck(N);
    // Numbers count from 1: a 3 marks toCheck[2]. Zero, numbers above N and values that are not
    // integers (toInt() gives 0) are ignored.
    for (const QJsonValue& number : root.value(name + "_tocheck").toArray())
        if (const int n = number.toInt(); n >= 1 && n <= int(N))
            toCheck[std::size_t(n - 1)] = true;
    const bool byProgram = named || root.contains(name + "_sigma");
    bool onSample = !byProgram;
    // One point off its sample position is enough for the whole view to count as placed by the
    // user.
    for (std::size_t i = 0; i < N && onSample; ++i)
        onSample = points[i] == Document::samplePosition(face, int(i));
    if (onSample)
        return; // as Session::blank() has it
    for (std::size_t i = 0; i < N; ++i) {
        LandmarkRecord& l = view.landmarks[i];
        l.units = points[i];
        // The first match wins. With no named state, a list of uncertainties and landmark 3 to
        // check, index 2 becomes ToCheck and the others Estimated.
        l.state = toCheck[i]  ? MarkerState::ToCheck
                  : named     ? *named
                  : byProgram ? MarkerState::Estimated
                              : MarkerState::Placed;
        l.sigma = byProgram && sigmas ? (*sigmas)[i] : defaultSigma(l.state);
        if (awaitsCheck(l.state)) {
            // The program put it there: its own evidence.
            l.found = l.units;
            l.foundSigma = l.sigma;
            l.foundToCheck = l.state == MarkerState::ToCheck;
        }
    }
    // A silhouette point that is malformed or outside the rectangle is skipped, not refused, and
    // points beyond MaxSilhouettePoints are dropped.
    if (face == FaceView::Side) {
        view.mirrored = root.value("side_mirrored").toBool(false);
        for (const QJsonValue& p : root.value("side_silhouette").toArray()) {
            const QJsonArray xy = p.toArray();
            const double x = xy.at(0).toDouble(-1), y = xy.at(1).toDouble(-1);
            if (xy.size() == 2 && x >= 0 && x <= RectangleMaxX && y >= 0 && y <= RectangleMaxY &&
                view.silhouette.size() < std::size_t(MaxSilhouettePoints))
                view.silhouette.push_back({float(x), float(y)});
        }
    }
}

/** The work to check: a session, or a landmark document as place prints it. */
std::optional<Session> readWork(const QString& file, QIODevice& in, QIODevice& err) {
    const auto object = readObject(file, in, err);
    if (!object)
        return std::nullopt;
    const auto& [root, data] = *object;
    if (looksLikeSession(root)) {
        // A session in an ordinary file is read afresh by its path. Standard input or a pipe is
        // already used up by readObject(), so its session is parsed from the bytes kept.
        if (file != "-" && !isStream(file))
            return readSessionArgument(file, err); // read as the window reads it
        auto session = sessionFromJson(data, QString());
        if (const auto* fault = std::get_if<SessionError>(&session)) {
            writeLine(err, QString("%1: %2").arg(quoted(file), fault->english));
            return std::nullopt;
        }
        return std::get<Session>(std::move(session));
    }
    const auto read = readFace(data, file == "-" ? QString("standard input") : quoted(file));
    if (const auto* error = std::get_if<QString>(&read)) {
        writeLine(err, *error);
        return std::nullopt;
    }
    const Face& face = std::get<Face>(read);
    // Starts from a blank session so that a view still equal to the sample face, which
    // viewFromDocument() leaves alone, has valid records.
    Session work = Session::blank();
    viewFromDocument(work.front, root, FaceView::Front, face.front,
                     face.sigmas ? std::optional(face.sigmas->first) : std::nullopt);
    viewFromDocument(work.side, root, FaceView::Side, face.side,
                     face.sigmas ? std::optional(face.sigmas->second) : std::nullopt);
    return work;
}

QString latinId(std::string_view genotype) {
    // A string_view need not end in a null character, so its length is passed along.
    const std::string_view id = genotypeLatinName(genotype);
    return QString::fromUtf8(id.data(), qsizetype(id.size()));
}

QJsonValue winnerId(const std::optional<Assessment>& a) {
    return a && !a->certainty.winner.empty() ? QJsonValue(latinId(a->certainty.winner))
                                             : QJsonValue(QJsonValue::Null);
}

// Tests the same condition as winnerId(), so the winner and its share are null together.
QJsonValue winnerShare(const std::optional<Assessment>& a) {
    return a && !a->certainty.winner.empty() ? QJsonValue(a->certainty.winnerShare)
                                             : QJsonValue(QJsonValue::Null);
}

} // namespace

// Replays the guided check in a local event loop: the guide asks for a landmark, answer() edits
// the document, and the next assessment prints that answer as a JSON line. A summary line follows.
// The result is Success however the check ended; only bad input, lost output or a failed save
// changes it.
int check(const QStringList& args, QIODevice& in, QIODevice& out, QIODevice& err) {
    QString workFile, answersFile, outFile;
    bool hurried = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An option given last, without its value, falls through to the unexpected argument error,
        // as does a second work file.
        if (args[i] == "--answers" && i + 1 < args.size())
            answersFile = args[++i];
        else if (args[i] == "--out" && i + 1 < args.size())
            outFile = args[++i];
        else if (args[i] == "--hurried")
            hurried = true;
        else if (workFile.isEmpty() && (!args[i].startsWith("--") || args[i] == "-"))
            workFile = args[i];
        else {
            writeLine(err, QString("check: unexpected argument %1 (kalvora-cli check --help)")
                               .arg(quoted(args[i])));
            return BadInput;
        }
    }
    if (workFile.isEmpty() || answersFile.isEmpty()) {
        writeLine(err, "check needs a session or landmark document and --answers REF");
        return BadInput;
    }
    if (workFile == "-" && answersFile == "-") {
        writeLine(err, "check: only one of FILE and REF can be standard input");
        return BadInput;
    }
    // Work and reference are both read and validated before the check starts, so bad input leaves
    // standard output empty.
    const std::optional<Session> work = readWork(workFile, in, err);
    if (!work)
        return BadInput;
    const auto reference = readObject(answersFile, in, err);
    if (!reference)
        return BadInput;
    Answers answers;
    try {
        answers.front = answerPoints(reference->first, "front", FrontLandmarkCount);
        answers.side = answerPoints(reference->first, "side", SideLandmarkCount);
    } catch (const InputError& e) {
        writeLine(err, QString("%1: %2").arg(quoted(answersFile), e.message));
        return BadInput;
    }

    // The order of these declarations matters: locals are destroyed in reverse, so the guide and
    // the certainty model go before the document and the pool they point to.
    QThreadPool pool;
    Document document;
    document.load(*work, QString());
    CertaintyModel certainty(&document, &pool, nullptr);
    GuidedCheck guide(&document, &certainty, nullptr);
    QEventLoop loop;
    int actions = 1; // «Проверить важные точки»
    bool failedOutput = false;
    std::optional<QJsonObject> step; // the last answer, told once its certainty is known
    const auto print = [&](const QJsonObject& line) {
        // A failed write is remembered, not acted on here; the check runs on and the loss is told
        // once, after the loop.
        failedOutput |= !writeAll(out, QJsonDocument(line).toJson(QJsonDocument::Compact) + "\n");
    };
    // Null where the reference does not know the landmark. A marker at (100, 50) that belongs at
    // (103, 54) gives 5.
    const auto distanceTo = [&](FaceView v, int i) -> QJsonValue {
        const auto& truth = answers.at(v, i);
        if (!truth)
            return QJsonValue::Null;
        const TPointF at = document.position(v, i);
        return std::hypot(double(at.X - truth->X), double(at.Y - truth->Y));
    };
    // Exactly 0.5 still counts as right, and an unknown landmark is never off. A landmark found
    // off therefore has a reference point, which the move below dereferences without a test.
    const auto off = [&](FaceView v, int i) {
        const QJsonValue d = distanceTo(v, i);
        return d.isDouble() && d.toDouble() > 0.5;
    };
    const double checkedSigma = placedSigma(GuidedCheck::CheckScale);
    const auto answer = [&] {
        // This runs from a timer, so the check may have ended since the marker was asked for; then
        // there is nothing to answer.
        const auto asked = guide.current();
        if (!guide.isActive() || !asked)
            return;
        // A copy, since index is changed below when a companion is moved in place of the point
        // asked.
        auto [view, index] = *asked;
        QString action;
        QJsonValue distance = distanceTo(view, index);
        // A careful user moves what is off: the point asked, or else a companion shown with it.
        std::optional<int> wrong;
        // A hurried user never looks for errors, so each point is confirmed, or kept at a second
        // opinion, where it stands.
        if (!hurried) {
            if (off(view, index))
                wrong = index;
            // The point asked comes first; otherwise the companion with the lowest index that is
            // off. Only one landmark is moved for each answer, and companions are not looked at
            // for a second opinion.
            for (int i = 0;
                 !wrong && !guide.asksSecondOpinion() && i < document.landmarkCount(view); ++i)
                if (document.isCheckCompanion(view, i) && off(view, i))
                    wrong = i;
        }
        // A second opinion still moves the point asked when it is off; keep() is for when nothing
        // is to be corrected.
        if (guide.asksSecondOpinion() && !wrong) {
            action = "kept"; // where the user (or, hurried, the program) put it
            guide.keep();
        } else {
            if (wrong) {
                index = *wrong;
                distance = distanceTo(view, index);
                action = "moved";
                // Moves the landmark from where it stands to its reference point, with the same
                // uncertainty a confirmed one gets.
                LandmarkMove move{index,
                                  document.position(view, index),
                                  *answers.at(view, index),
                                  document.state(view, index),
                                  MarkerState::Placed,
                                  checkedSigma};
                document.moveLandmarks(view, "Move", {move});
            } else {
                action = "confirmed";
                document.confirm(view, index, "Confirm", checkedSigma);
            }
        }
        ++actions;
        // Names the landmark acted on, which may be a companion. Its distance was measured before
        // the edit, so for a move it tells how far off the marker was. The winner is added at the
        // next assessment.
        step = QJsonObject{{"view", view == FaceView::Front ? "front" : "side"},
                           {"point", landmarkId(view == FaceView::Front, index + 1)},
                           {"action", action},
                           {"distance", distance}};
    };
    // The certainty of each answer, as it comes; the next point is asked after it.
    QObject::connect(&certainty, &CertaintyModel::assessed, &loop, [&] {
        // An assessment that follows no answer, such as one made before the first, prints nothing.
        if (!step)
            return;
        step->insert("winner", winnerId(certainty.latest()));
        step->insert("winner_certainty", winnerShare(certainty.latest()));
        // Emptying step as it is printed keeps a later assessment from telling the same answer
        // twice.
        print(*std::exchange(step, std::nullopt));
    });
    QObject::connect(&guide, &GuidedCheck::markerWanted, &loop,
                     [&] { QTimer::singleShot(0, &loop, answer); });
    // A check that asks more than any face has points to ask stops, as a user would.
    constexpr int MostActions = 4 * (FrontLandmarkCount + SideLandmarkCount);
    // Slots run in the order they were connected, so the last answer is printed before the check
    // is stopped. The count starts at 1 for starting the check: with 20 landmarks the limit is 80,
    // passed by the 80th answer.
    QObject::connect(&certainty, &CertaintyModel::assessed, &loop, [&] {
        if (guide.isActive() && actions > MostActions)
            guide.stop();
    });
    QObject::connect(&guide, &GuidedCheck::finished, &loop, [&] { loop.quit(); });
    QObject::connect(&guide, &GuidedCheck::stopped, &loop, [&] { loop.quit(); });
    // Started from inside the loop, because a quit() that came before exec() would have no effect
    // and the loop would then wait without end.
    QTimer::singleShot(0, &loop, [&] { guide.start(); });
    loop.exec();
    pool.waitForDone();

    const std::optional<Assessment>& assessment = certainty.latest();
    const std::optional<CheckVerdict> verdict = guide.verdict();
    // A disputed verdict is reported as unsure too; only the statement and the alternatives set it
    // apart.
    const QString ended = !verdict ? "stopped" : *verdict == CheckVerdict::Sure ? "sure" : "unsure";
    QJsonArray alternatives, grades;
    QString statement;
    if (assessment) {
        const Certainty& c = assessment->certainty;
        std::vector<Alternative> named = namedAlternatives(c);
        if (verdict == CheckVerdict::Disputed) {
            // Sure only if the disputed points stand right: otherwise the program's winner.
            const std::string_view otherwise = assessment->disputes.winnerAsFound;
            // Keeps the leading alternative at most, then adds the program's winner if it differs:
            // A and B with C as found become A and C, and with A as found just A.
            named.resize(std::min<std::size_t>(named.size(), 1));
            if (!otherwise.empty() && (named.empty() || named.front().genotype != otherwise)) {
                double share = 0;
                // winShares follows the order of GenotypeTable, so the index found in one serves
                // the other; a genotype not in the table keeps a share of 0.
                for (std::size_t g = 0; g < GenotypeTable.size(); ++g)
                    if (GenotypeTable[g].genotype == otherwise)
                        share = c.winShares[g];
                named.push_back({otherwise, share});
            }
            statement = disputedStatement(c, assessment->disputes);
        } else if (ended != "sure") {
            // A stopped check that has an assessment comes here as well.
            statement = unsureStatement(c, assessment->dependences(), assessment->disputes);
        } else {
            statement = winnerCertaintyText(c);
        }
        for (std::size_t i = 0; i < named.size() && i < 2; ++i)
            alternatives.append(
                QJsonObject{{"id", latinId(named[i].genotype)}, {"share", named[i].share}});
        for (const GradeCertainty& g : c.grades)
            grades.append(QJsonObject{
                {"grade", QString::fromUtf8(g.name.data(), qsizetype(g.name.size()))},
                {"category", g.shown},
                {"share", g.measured ? QJsonValue(g.share) : QJsonValue(QJsonValue::Null)}});
    }
    // Printed even when no assessment was made: the winner fields are then null, the lists empty
    // and the statement blank.
    print(QJsonObject{{"ended", ended},
                      {"actions", actions},
                      {"winner", winnerId(assessment)},
                      {"winner_certainty", winnerShare(assessment)},
                      {"alternatives", alternatives},
                      {"grades", grades},
                      {"disputed", QJsonArray::fromStringList(
                                       assessment ? assessment->disputes.disputed : QStringList())},
                      {"statement", statement}});
    // Lost output ends the command before the save, so --out writes no file in that case.
    if (failedOutput)
        return outputLost(err, out);
    if (!outFile.isEmpty())
        if (const auto error = document.saveTo(outFile)) {
            writeLine(err, QString("%1: %2").arg(quoted(outFile), error->english));
            return BadInput;
        }
    return Success;
}

} // namespace kalvora::cli
