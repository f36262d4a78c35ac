#include "genotype/Certainty.h"
#include "genotype/Evaluation.h"

#include <benchmark/benchmark.h>

namespace {

// One whole determination: 45 landmarks to label texts, grades, ranking and banner.
void BM_Evaluate(benchmark::State& state) {
    const auto front = kalvora::frontSamplePositions();
    const auto side = kalvora::sideSamplePositions();
    for (auto _ : state)
        benchmark::DoNotOptimize(kalvora::evaluate(front, side, "."));
}
BENCHMARK(BM_Evaluate);

// The same face graded in numbers alone, as each draw of the certainty grades it.
void BM_EvaluateNumbers(benchmark::State& state) {
    const auto front = kalvora::frontSamplePositions();
    const auto side = kalvora::sideSamplePositions();
    for (auto _ : state)
        benchmark::DoNotOptimize(kalvora::evaluateNumbers(front, side));
}
BENCHMARK(BM_EvaluateNumbers);

/** Every landmark of both views equally unsure, `sigma` units. */
struct Sigmas {
    kalvora::FrontSigmas front;
    kalvora::SideSigmas side;
};
Sigmas everywhere(double sigma) {
    Sigmas s;
    s.front.fill(sigma);
    s.side.fill(sigma);
    return s;
}

// How sure one face's result is, every landmark half a unit unsure: the sample face has grades
// near their boundaries (as many draws as allowed); moved clear of them, it needs the fewest.
void BM_Certainty(benchmark::State& state) {
    auto front = kalvora::frontSamplePositions();
    auto side = kalvora::sideSamplePositions();
    if (state.range(0) == 0) { // a plain hump, a nasal bone and a jaw that lean, a chin forward
        side[6].X -= 4;
        front[17].X += 6;
        front[21].X += 6;
        side[13].X += 3;
    }
    const Sigmas sigma = everywhere(0.5);
    int draws = 0;
    for (auto _ : state)
        draws = kalvora::certainty(front, side, sigma.front, sigma.side).draws;
    state.counters["draws"] = draws;
}
BENCHMARK(BM_Certainty)->ArgName("nearBoundary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What decides it: the same draws again with each landmark exact in turn, 1000 of them.
void BM_DecisivePoints(benchmark::State& state) {
    const auto front = kalvora::frontSamplePositions();
    const auto side = kalvora::sideSamplePositions();
    const Sigmas sigma = everywhere(0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(kalvora::decisivePoints(front, side, sigma.front, sigma.side));
}
BENCHMARK(BM_DecisivePoints)->Unit(benchmark::kMillisecond);

// One step of the guided check on one core, as the window's pool works it out after Enter: the
// certainty, the points that decide it, and the certainty every point at its finest would give.
// The sample face, its points as sure as automatic placement leaves them (2 units; nearBoundary
// as in BM_Certainty).
void BM_CheckStep(benchmark::State& state) {
    const auto front = kalvora::frontSamplePositions();
    const auto side = kalvora::sideSamplePositions();
    const Sigmas placed = everywhere(2);
    const Sigmas finest = everywhere(0.1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kalvora::certainty(front, side, placed.front, placed.side));
        benchmark::DoNotOptimize(kalvora::decisivePoints(front, side, placed.front, placed.side));
        benchmark::DoNotOptimize(kalvora::certainty(front, side, finest.front, finest.side));
    }
}
BENCHMARK(BM_CheckStep)->Unit(benchmark::kMillisecond);

} // namespace
