// Benchmarks of the helper library. Each benchmark file adds its own BENCHMARK()s.
#include <benchmark/benchmark.h>

#include "core/TextCompare.h"

static void BM_IsSameText(benchmark::State& state) {
    const std::string a(200, 'a'), b(200, 'A');
    for (auto _ : state) benchmark::DoNotOptimize(core::IsSameText(a, b));
}
BENCHMARK(BM_IsSameText);
