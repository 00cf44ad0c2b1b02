// The page bridge against a bare prompt() round trip, in one run: each iteration times a batch of
// bare calls and a batch of bridge calls on two loaded pages (which goes first alternates), each
// page timing its own loop with performance.now(). A machine whose load changes meanwhile weighs on
// both alike: bare_us and bridge_us are the medians of the batches' time per call, ratio the median
// of the iterations' bridge / bare. The manual time is the page's measured time of both batches.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <vector>

#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"

namespace {

constexpr int kBatch = 200;

// Answers every prompt at once with its default text and does nothing else.
class BarePromptPage : public QWebEnginePage {
protected:
    bool javaScriptPrompt(const QUrl&, const QString&, const QString& defaultValue, QString* result) override {
        *result = defaultValue;
        return true;
    }
};

struct Fixture {
    QTemporaryDir dir;
    QString system;
    QString page;
    Fixture() {
        system = dir.path() + QStringLiteral("/System");
        QDir().mkpath(system);
        page = system + QStringLiteral("/bench.htm");
        QFile file(page);
        file.open(QIODevice::WriteOnly);
        file.write("<html><body>bench</body></html>");
    }
};

Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

template <typename Done>
void Wait(Done done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
}

void LoadPage(QWebEnginePage& page) {
    bool finished = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool) { finished = true; });
    page.load(QUrl::fromLocalFile(Files().page));
    Wait([&] { return finished; });
}

// Runs Call kBatch times in the page; the page's own elapsed time in seconds (-1 on failure).
double TimeBatch(QWebEnginePage& page, const QString& call) {
    const QString script = QStringLiteral(
                               "(function () { var t0 = performance.now(); for (var i = 0; i < %1; i++) { %2; } "
                               "return performance.now() - t0; })()")
                               .arg(kBatch)
                               .arg(call);
    bool done = false;
    double ms = -1;
    page.runJavaScript(script, [&](const QVariant& v) {
        ms = v.isValid() ? v.toDouble() : -1;
        done = true;
    });
    Wait([&] { return done; });
    return ms / 1000.0;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_BridgeAgainstBare(benchmark::State& state) {
    BarePromptPage bare;
    registration::BridgePage bridge(
        Files().system.toStdString(),
        [](registration::BridgePage::CallKind, const std::string& text, std::string& result, std::string*) {
            result = text == "Version" ? "7.30" : "";
            return true;
        });
    LoadPage(bare);
    LoadPage(bridge);
    const QString bareCall = QStringLiteral("prompt('x', 'Version')");
    const QString bridgeCall = QStringLiteral("window.external.ExGetAny('Version')");
    std::vector<double> bareUs, bridgeUs, ratios;
    for (auto _ : state) {
        const bool bareFirst = bareUs.size() % 2 == 0;
        const double first = bareFirst ? TimeBatch(bare, bareCall) : TimeBatch(bridge, bridgeCall);
        const double second = bareFirst ? TimeBatch(bridge, bridgeCall) : TimeBatch(bare, bareCall);
        if (first <= 0 || second <= 0) {
            state.SkipWithError("a page's loop failed");
            break;
        }
        state.SetIterationTime(first + second);
        const double bareSeconds = bareFirst ? first : second, bridgeSeconds = bareFirst ? second : first;
        bareUs.push_back(bareSeconds * 1e6 / kBatch);
        bridgeUs.push_back(bridgeSeconds * 1e6 / kBatch);
        ratios.push_back(bridgeSeconds / bareSeconds);
    }
    state.counters["bare_us"] = Median(bareUs);
    state.counters["bridge_us"] = Median(bridgeUs);
    state.counters["ratio"] = Median(ratios);
}

BENCHMARK(BM_BridgeAgainstBare)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-gpu --disable-background-networking --disable-component-update --disable-sync "
                "--no-first-run --disable-quic");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    registration::ScopedRegistrationState state;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
