// One fuzz target: a function that takes any bytes and must neither crash nor hang on them.
//
//   ORVANTA_FUZZ_TARGET(name) { ...use data and size...; return 0; }
//
// Built for libFuzzer (ORVANTA_LIBFUZZER), the body is the program's LLVMFuzzerTestOneInput; built
// with the normal compiler, it is registered under its name with the corpus replayer
// (FuzzReplayMain.cpp), which runs every file of a corpus through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace fuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

/// Adds a target to the replayer's table; true (for a static initialiser).
bool RegisterTarget(const char* name, TargetFunction function);
/// The target called Name; null when there is none.
TargetFunction FindTarget(std::string_view name);

/// A folder of this process's own, made at first use and removed at exit (files the targets
/// need, such as an INI file or a package to open).
const std::string& ScratchFolder();
/// Writes Bytes to Name in the scratch folder and gives the file's path.
std::string WriteScratchFile(std::string_view name, std::string_view bytes);

/// The input split at the first byte Separator: before it, and after it ("" when absent).
std::pair<std::string_view, std::string_view> SplitInput(std::string_view input, char separator);

}  // namespace fuzz

#ifdef ORVANTA_LIBFUZZER
#define ORVANTA_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#else
#define ORVANTA_FUZZ_TARGET(name)                                                                      \
    static int name##_target(const std::uint8_t* data, std::size_t size);                              \
    [[maybe_unused]] static const bool name##_registered = fuzz::RegisterTarget(#name, name##_target); \
    static int name##_target(const std::uint8_t* data, std::size_t size)
#endif
