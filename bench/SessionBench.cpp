// Sessions and batches: saving and opening a session file, and a study of many faces through
// kalvora-cli batch, against the evaluation itself in the same run.

#include "cli/Cli.h"
#include "genotype/Evaluation.h"
#include "session/Session.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace kalvora;

namespace {

Session workedSession() {
    Session session = Session::blank();
    session.subject = {"A-17", "Анна Петрова", "вторая встреча", QDateTime::currentDateTime(),
                       QDateTime::currentDateTime()};
    for (std::size_t i = 0; i < session.front.landmarks.size(); ++i) {
        session.front.landmarks[i].units = {10.25f + float(i) * 7.37f, 20.5f + float(i) * 5.11f};
        session.front.landmarks[i].pixels = QPointF(12.5 + double(i), 30.75 + double(i));
        session.front.landmarks[i].state = MarkerState::Placed;
    }
    return session;
}

// The landmarks of a session to its file, atomically (photos are not read again).
void BM_SaveSession(benchmark::State& state) {
    const QString file = QDir::temp().filePath("kalvora-bench.kalvora");
    const Session session = workedSession();
    for (auto _ : state)
        if (writeSessionFile(session, file))
            state.SkipWithError("cannot write");
}
BENCHMARK(BM_SaveSession)->Unit(benchmark::kMicrosecond);

void BM_OpenSession(benchmark::State& state) {
    const QString file = QDir::temp().filePath("kalvora-bench.kalvora");
    writeSessionFile(workedSession(), file);
    for (auto _ : state) {
        auto read = readSessionFile(file);
        if (!std::holds_alternative<Session>(read))
            state.SkipWithError("cannot read");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_OpenSession)->Unit(benchmark::kMicrosecond);

void BM_Evaluate(benchmark::State& state) {
    const FrontLandmarks front = frontSamplePositions();
    const SideLandmarks side = sideSamplePositions();
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluate(front, side, "."));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Evaluate)->Unit(benchmark::kMicrosecond);

enum class Uncertainty { None, ClearFaces, NearBoundaries };

/** N landmark documents as JSON Lines, a chin of its own for each face. With uncertainty, each
 *  says its landmarks are half a unit unsure, as placement's documents do: faces moved clear of
 *  every category boundary, or the sample face itself, whose grades sit near theirs. */
QString studyFile(qint64 count, Uncertainty uncertainty) {
    const QString input = QDir::temp().filePath(
        QString("kalvora-bench-%1-%2.jsonl").arg(count).arg(int(uncertainty)));
    if (QFile::exists(input))
        return input;
    FrontLandmarks frontPoints = frontSamplePositions();
    SideLandmarks sidePoints = sideSamplePositions();
    if (uncertainty == Uncertainty::ClearFaces) {
        sidePoints[6].X -= 4; // a plain hump, a nasal bone and a jaw that lean, a chin forward
        frontPoints[17].X += 6;
        frontPoints[21].X += 6;
        sidePoints[13].X += 3;
    }
    QJsonArray front, side, frontSigma, sideSigma;
    for (const TPointF& p : frontPoints) {
        front.append(QJsonArray{p.X, p.Y});
        frontSigma.append(0.5);
    }
    for (const TPointF& p : sidePoints) {
        side.append(QJsonArray{p.X, p.Y});
        sideSigma.append(0.5);
    }
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    for (qint64 i = 0; i < count; ++i) {
        front[3] = QJsonArray{421, 250 + double(i % 100) / 4}; // a chin for each face
        QJsonObject face{{"front", front}, {"side", side}};
        if (uncertainty != Uncertainty::None) {
            face["front_sigma"] = frontSigma;
            face["side_sigma"] = sideSigma;
        }
        file.write(QJsonDocument(face).toJson(QJsonDocument::Compact) + '\n');
    }
    return input;
}

void runBatch(benchmark::State& state, const QString& input) {
    const QString table = QDir::temp().filePath("kalvora-bench-batch.csv");
    QByteArray none;
    QBuffer in(&none), out(&none), err(&none);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        QFile::remove(table);
        if (cli::run({"batch", "--jsonl", input, "--csv", table}, in, out, err) != cli::Success)
            state.SkipWithError("the batch failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A study of N faces as JSON Lines to a measurements table, on every core.
void BM_Batch(benchmark::State& state) {
    runBatch(state, studyFile(state.range(0), Uncertainty::None));
}
BENCHMARK(BM_Batch)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with how sure each face is: documents that say how uncertain their landmarks are.
void BM_BatchCertainty(benchmark::State& state) {
    runBatch(state, studyFile(state.range(0), state.range(1) ? Uncertainty::NearBoundaries
                                                             : Uncertainty::ClearFaces));
}
BENCHMARK(BM_BatchCertainty)
    ->ArgNames({"faces", "nearBoundaries"})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
