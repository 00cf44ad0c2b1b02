// Reading and writing a record against the plain string search it is built around. Each benchmark
// times the routine and its baseline in the same run and reports routine time / baseline time as
// the counter "ratio"; Arg is the number of items of the record (about 20 bytes each).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/ParamStrings.h"

namespace {

std::string MakeRecord(int items) {
    std::string text;
    for (int i = 0; i < items; ++i) text += "field" + std::to_string(i) + "=some value " + std::to_string(i * 7) + "\t";
    return text;
}

// Runs routine and baseline in batches, alternating, and sets the ratio of their times.
template <typename Routine, typename Baseline>
void TimePair(benchmark::State& state, Routine routine, Baseline baseline) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 64;
    Clock::duration routineTime{}, baselineTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(routine());
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(baseline());
        const auto t2 = Clock::now();
        routineTime += t1 - t0;
        baselineTime += t2 - t1;
    }
    state.counters["ratio"] = static_cast<double>(routineTime.count()) / static_cast<double>(baselineTime.count());
    state.counters["routine_ns"] = benchmark::Counter(
        std::chrono::duration<double, std::nano>(routineTime).count() / kBatch, benchmark::Counter::kAvgIterations);
    state.counters["baseline_ns"] = benchmark::Counter(
        std::chrono::duration<double, std::nano>(baselineTime).count() / kBatch, benchmark::Counter::kAvgIterations);
}

// GetTabbedParam of the last name, asked in another letter case, against std::string::find of
// TAB + name + "=".
void BM_TabbedParamGet(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const std::string text = MakeRecord(items);
    const std::string asked = "FIELD" + std::to_string(items - 1);
    const std::string stored = "field" + std::to_string(items - 1);
    TimePair(
        state, [&] { return core::GetTabbedParam(asked, text); }, [&] { return text.find("\t" + stored + "="); });
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_TabbedParamGet)->Arg(40)->Arg(400);

// In-place SetTabbedParam of the last name against find plus rebuilding the string.
void BM_TabbedParamSet(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const std::string text = MakeRecord(items);
    const std::string name = "field" + std::to_string(items - 1);
    const std::string value = "new value";
    TimePair(
        state, [&] { return core::SetTabbedParam(name, value, text); },
        [&] {
            const std::size_t pos = text.find("\t" + name + "=");
            const std::size_t end = text.find('\t', pos + 1);
            return text.substr(0, pos + 1) + name + "=" + value + text.substr(end);
        });
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_TabbedParamSet)->Arg(40)->Arg(400);

}  // namespace
