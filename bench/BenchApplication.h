// The main of the benchmark programs that need a Qt application.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace benchsupport {

/// Runs the benchmarks the command line names, with a fresh App (QApplication, QGuiApplication, ...)
/// that lives until they are done and goes before the program's static objects do. Headless
/// (offscreen) unless QT_QPA_PLATFORM says otherwise.
template <class App>
int RunWithApplication(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
