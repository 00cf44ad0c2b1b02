// Opening a layout of 500 objects (300 texts, 200 shapes) in the layout editor's window, shown:
// the file read, the objects made one line at a time under the progress window, and the design
// surface shown. The layout file is written into the benchmarks' cache folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <fstream>
#include <string>

#include "bench/BenchSupport.h"
#include "layouteditor/ui/LayoutEditorWindow.h"

namespace {

std::string FiveHundredObjects() {
    const std::string file = benchsupport::CacheFolder("layouteditor") + "open-500.qxa";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "typcsz\tver4.11\twid85,60\thei54,00\t\r\n";
    for (int i = 0; i < 500; ++i) {
        const std::string at = "\tlft" + std::to_string(1 + i % 40 * 2) + "\ttop" + std::to_string(1 + i / 40 * 4);
        if (i % 5 < 3)
            out << "typftx" << at << "\twid18\thei4\tfnmDejaVu Sans\tfsp8\tfst0\tdatText " << i << "\t\r\n";
        else
            out << "typshp" << at << "\twid6\thei3\tbcl16777215\tpcl0\tknd" << i % 6 << "\t\r\n";
    }
    return out.good() ? file : std::string();
}

void BM_OpenLayout500(benchmark::State& state) {
    const std::string file = FiveHundredObjects();
    layouteditor::LayoutEditorWindow window;
    window.show();
    for (auto _ : state) {
        if (file.empty() || !window.OpenLayoutFile(file) || window.Document().Objects().size() != 500) {
            state.SkipWithError("the layout did not open with its 500 objects");
            break;
        }
    }
}
BENCHMARK(BM_OpenLayout500)->Unit(benchmark::kMillisecond);

}  // namespace
