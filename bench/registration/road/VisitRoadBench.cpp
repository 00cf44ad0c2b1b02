// The whole road of one registration on a busy site's database (the 1 000 000-history fixture):
// the page's "Done" call through the page commands, the checks, the stored visit, the print field
// list and the badge, timed per visit from the call to its return. p50_ms and p95_ms are one
// visit's.
//
// BM_VisitRoadPdf: the badge (the shipped standard layout) drawn by the print engine into a PDF
// file. BM_VisitRoadCardQueue: the badge printed on the card queue "TestCard" of the private CUPS
// server named by ORVANTA_TEST_CUPS (scripts/peers.sh starts one); the time ends when the job is
// handed to the server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/registration/VisitorFixture.h"
#include "capture/CaptureServices.h"
#include "core/ProgramHome.h"
#include "core/db/OpenQuery.h"
#include "printing/engine/PrintEngine.h"
#include "printing/engine/RenderContext.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageCommands.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visit/GuestWifiHandOff.h"
#include "registration/visit/VisitAlerts.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/EngineBadgePrint.h"
#include "services/ConnectedServices.h"

namespace {

const std::string& Folder() {
    static const std::string folder = benchsupport::CacheFolder("visitroad");
    return folder;
}

// The print engine with the badge drawn into one PDF file (written afresh for each visit) where
// the program would print on its current printer.
class PdfBadgePrint : public registration::EngineBadgePrint {
public:
    PdfBadgePrint(printing::PrintEngine& engine, std::string file) : EngineBadgePrint(engine), m_engine(engine) {
        engine.SetPdfExportSettings("Filename=" + file + "\t");
    }
    std::string GetCurrentPrinterName() override { return "PDF"; }
    bool SelectPrinter(std::string_view) override { return true; }
    bool PrintCardLayout(std::string_view fileName, int, int orientation, double top, double left,
                         double zoom) override {
        return m_engine.PrintCardLayout(fileName, printing::kTargetPdf, orientation, top, left, zoom);
    }

private:
    printing::PrintEngine& m_engine;
};

// The window as the page commands see it, without a window: the visit flow with the stand-in
// services of a program whose capture, I/O, alert and guest Wi-Fi services are not set up.
class BenchHost : public registration::PageHost {
public:
    explicit BenchHost(registration::BadgePrintEngine& print) : m_print(print) {}

    std::string CurrentUrl() override { return {}; }
    bool Navigate(const std::string&) override { return true; }
    void NavigateToUrl(const std::string&) override {}
    void ShowStartPage() override {}
    void ShowStartPageForNextVisitor() override {}
    void StartResultTimer() override {}
    void CloseWindow(bool) override {}
    void AdminLogin(const std::string&) override {}
    bool AdminMode() override { return false; }
    void RestartIdleTimer() override {}
    void SetCaptureRunning(bool) override {}
    bool TakePicture(int, const std::string&, int, int, QImage*) override { return false; }
    bool SaveJpeg(const QImage&, const std::string&, int) override { return false; }
    std::optional<int> CaptureMethod(int) override { return std::nullopt; }
    bool WifiModuleStarted() override { return false; }
    bool ThemePageShowing() override { return true; }
    void StopResultTimer() override {}
    void ShowClassicPage(const std::string&) override {}
    std::string PrintFieldListText() override { return {}; }
    void ShowResultDialog(const std::string&, const std::string&) override {}
    std::optional<std::string> ThemeEditorVersion() override { return std::nullopt; }
    std::string ThemeVersion() override { return "2"; }
    void RunAlarmList() override {}
    void ReaderEvent(const std::string&, std::optional<int>) override {}
    registration::SaveOutcome SavePost(const std::string& fields) override {
        registration::VisitFlowServices flow{m_print, m_capture, m_connected, m_alerts, m_wifi};
        return registration::SavePost(flow, fields);
    }

private:
    registration::BadgePrintEngine& m_print;
    capture::CaptureServicesStandIn m_capture;
    services::ConnectedServicesStandIn m_connected;
    registration::VisitAlertsStandIn m_alerts;
    registration::GuestWifiHandOffStandIn m_wifi;
};

std::string StoredVisits() {
    core::Query query;
    return core::OpenQuery(core::SqlText("select count(*) from [Besokare]"), query, registration::RegConnection(), true)
               ? query.Text(0)
               : std::string("?");
}

// Registers visitors one after another through "Done" on a fresh copy of the fixture, with the
// badge printed on Printer through Print; each call timed on its own.
void RunVisits(benchmark::State& state, registration::BadgePrintEngine& print, const std::string& printer,
               const char* copyName) {
    const std::string copy = Folder() + copyName;
    std::filesystem::copy_file(benchfixture::VisitorFixture(true), copy,
                               std::filesystem::copy_options::overwrite_existing);
    registration::CloseRegConnection();
    registration::State().database = {copy, "", ""};
    registration::State().reg = {};
    registration::State().app = {};
    registration::State().app.printer = printer;
    registration::State().app.layoutFolder = std::string(ORVANTA_SOURCE_DIR) + "/dist/layouts/";
    // The program opens the database at start-up (and adds the host word index to this copy).
    if (!registration::EnsureDbConnection()) {
        state.SkipWithError("no database");
        return;
    }
    const std::string before = StoredVisits();
    BenchHost host(print);
    std::vector<double> ms;
    long n = 0;
    for (auto _ : state) {
        ++n;
        const std::string call = "Done:Namn=Bench Visitor" + std::to_string(n) + ";Foretag=Bench AB;Mottagare=Host " +
                                 std::to_string(n % 1000) + ";MotID=" + std::to_string(1 + n % 1000) + ";";
        std::string result, error;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = registration::DoGetAny(host, call, result, &error);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!ok || !result.empty()) {
            state.SkipWithError(("the visit was not registered: " + result + error).c_str());
            break;
        }
    }
    if (StoredVisits() != std::to_string(std::stol(before) + static_cast<long>(ms.size())))
        state.SkipWithError("a visit was not stored");
    registration::CloseRegConnection();
    std::filesystem::remove(copy);
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double share) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(share * ms.size()))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["max_ms"] = ms.back();
}

void BM_VisitRoadPdf(benchmark::State& state) {
    printing::PrintEngine engine;
    const std::string pdf = Folder() + "visit-road-badge.pdf";
    PdfBadgePrint print(engine, pdf);
    RunVisits(state, print, "PDF", "visit-road-pdf.sqlite");
    if (std::filesystem::file_size(pdf) < 1000) state.SkipWithError("no badge in the PDF file");
}

void BM_VisitRoadCardQueue(benchmark::State& state) {
    const char* server = std::getenv("ORVANTA_TEST_CUPS");
    if (!server || !*server) {
        state.SkipWithError("ORVANTA_TEST_CUPS is not set (scripts/peers.sh start starts a CUPS server)");
        return;
    }
    printing::PrintEngine engine;
    registration::EngineBadgePrint print(engine);
    RunVisits(state, print, "TestCard", "visit-road-cups.sqlite");
}

}  // namespace

BENCHMARK(BM_VisitRoadPdf)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_VisitRoadCardQueue)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The private CUPS server for every libcups client of the run, Qt's print support included.
    if (const char* server = std::getenv("ORVANTA_TEST_CUPS"); server && *server && !std::getenv("CUPS_SERVER")) {
        setenv("CUPS_SERVER", server, 1);
        setenv("CUPS_SERVERROOT", (std::filesystem::path(server).parent_path() / "conf").c_str(), 1);
    }
    QApplication app(argc, argv);
    registration::ScopedRegistrationState state;
    // A program home of the bench's own: no log files, so nothing is logged, and no theme, so the
    // result comes as the welcome dialog, which the bench's window does not show.
    std::filesystem::create_directories(Folder() + "road-home");
    core::SetProgramFolder(Folder() + "road-home/");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
