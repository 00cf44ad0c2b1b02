// Cost of a serial reader's noise in the reader framer: BM_ReaderNoise feeds noise that never
// completes a reading (no start or stop mark in it) in 64-byte chunks, as a port at 115 200 baud
// hands it over, from 64 kB to 4 MB. Bytes per second stay flat over the sizes when each chunk
// costs only its own bytes; the old framer searched its whole buffer on every chunk.
#include <benchmark/benchmark.h>

#include <string>

#include "capture/readers/ReaderFramer.h"

namespace {

void BM_ReaderNoise(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    constexpr std::size_t kChunk = 64;
    const std::string pattern = "0123456789ABCDF";
    std::string noise;
    for (std::size_t i = 0; i < kChunk + pattern.size(); ++i) noise += pattern[i % pattern.size()];
    const capture::ReaderInterface definition =
        capture::ParseReaderInterface("M", "Type=Generic Mag\nStart=%\nStop=#13,\nStartID=;\nStopID=?\n");
    for (auto _ : state) {
        capture::ReaderFramer framer(definition, nullptr);
        for (std::size_t sent = 0; sent < size; sent += kChunk)
            benchmark::DoNotOptimize(framer.Feed(noise.substr(sent % pattern.size(), kChunk)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ReaderNoise)->RangeMultiplier(8)->Range(64 << 10, 4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
