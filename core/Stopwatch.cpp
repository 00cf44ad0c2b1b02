#include "core/Stopwatch.h"

#include <atomic>
#include <chrono>

namespace core {

namespace {

std::atomic<std::int64_t> g_started{0};

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::int64_t StartStopwatch() {
    const std::int64_t now = SteadyMilliseconds();
    g_started.store(now);
    return now;
}

std::int64_t StopwatchElapsed() { return SteadyMilliseconds() - g_started.load(); }

}  // namespace core
