// What the benchmark programs share: the cache folder that keeps their fixtures out of the build
// folder (which may be read-only or shared), and the machine's load.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace benchsupport {

/// The folder Name inside the benchmarks' cache folder, made when missing, ending in "/". The cache
/// folder is $ORVANTA_BENCH_CACHE, else orvanta-bench in the user's cache folder ($XDG_CACHE_HOME,
/// else ~/.cache, else the temporary folder). Exits the program when it cannot be made.
inline std::string CacheFolder(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path root;
    if (const char* cache = std::getenv("ORVANTA_BENCH_CACHE"); cache && *cache)
        root = cache;
    else if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        root = fs::path(xdg) / "orvanta-bench";
    else if (const char* home = std::getenv("HOME"); home && *home)
        root = fs::path(home) / ".cache" / "orvanta-bench";
    else
        root = fs::temp_directory_path() / "orvanta-bench";
    const fs::path folder = root / name;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "bench: the cache folder %s cannot be made: %s\n", folder.c_str(),
                     error.message().c_str());
        std::exit(1);
    }
    return folder.string() + "/";
}

/// The machine's load average over the last minute (/proc/loadavg); -1 when it cannot be read.
inline double MachineLoad() {
    std::ifstream file("/proc/loadavg");
    double load = -1;
    return file >> load ? load : -1;
}

}  // namespace benchsupport
