// The module's single stopwatch, in milliseconds of a 64-bit steady clock (never goes back, does
// not wrap). Each copy of the library (the program, the pad plug-in) has its own stopwatch.
#pragma once

#include <cstdint>

namespace core {

/// Stores the steady clock's current milliseconds in the stopwatch and returns them.
std::int64_t StartStopwatch();
/// Milliseconds from the stored count to now.
std::int64_t StopwatchElapsed();

}  // namespace core
