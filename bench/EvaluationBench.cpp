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

// How sure one face's result is: 4000 draws of both views, every landmark half a unit unsure.
void BM_Certainty(benchmark::State& state) {
    const auto front = kalvora::frontSamplePositions();
    const auto side = kalvora::sideSamplePositions();
    kalvora::FrontSigmas frontSigma;
    kalvora::SideSigmas sideSigma;
    frontSigma.fill(0.5);
    sideSigma.fill(0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(kalvora::certainty(front, side, frontSigma, sideSigma));
}
BENCHMARK(BM_Certainty)->Unit(benchmark::kMillisecond);

// What decides it: the same draws again with each landmark exact in turn, 1000 of them.
void BM_DecisivePoints(benchmark::State& state) {
    const auto front = kalvora::frontSamplePositions();
    const auto side = kalvora::sideSamplePositions();
    kalvora::FrontSigmas frontSigma;
    kalvora::SideSigmas sideSigma;
    frontSigma.fill(0.5);
    sideSigma.fill(0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(kalvora::decisivePoints(front, side, frontSigma, sideSigma));
}
BENCHMARK(BM_DecisivePoints)->Unit(benchmark::kMillisecond);

} // namespace
