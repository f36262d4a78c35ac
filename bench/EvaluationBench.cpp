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

} // namespace
