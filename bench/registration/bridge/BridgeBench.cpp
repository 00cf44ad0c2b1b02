// The page bridge against a bare prompt() round trip, in one run: one page answers both, the
// bridge's calls through the bridge and any other prompt() at once with its default text, and one
// loop in the page alternates groups of bare and bridge calls (which goes first alternates), each
// group timed with performance.now(). Bare and bridge calls then take turns within milliseconds on
// the same page and process, so a machine whose load changes weighs on both alike. bare_us and
// bridge_us are the medians of the iterations' time per call, ratio the median of the iterations'
// bridge / bare. The manual time is the page's measured time of all the calls.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantList>
#include <algorithm>
#include <vector>

#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"

namespace {

constexpr int kGroup = 10;   // calls of one kind in a row
constexpr int kRounds = 20;  // groups of each kind an iteration

// The bridge page that also answers a prompt() which is not a bridge call, at once with its
// default text, as a page doing nothing else would.
class BridgeAndBarePage : public registration::BridgePage {
public:
    using BridgePage::BridgePage;

protected:
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                          QString* result) override {
        if (msg != QLatin1String("bare")) return BridgePage::javaScriptPrompt(origin, msg, defaultValue, result);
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

struct Times {
    double bareSeconds = -1;
    double bridgeSeconds = -1;
};

// One loop in the page: kRounds groups of kGroup bare calls and as many of bridge calls, taking
// turns (BareFirst: which opens each pair of groups); the time of each kind in seconds.
Times TimeRounds(QWebEnginePage& page, bool bareFirst) {
    const QString script = QStringLiteral(
                               "(function () { var bare = 0, bridge = 0, t0, i, r;"
                               " function bareGroup() { t0 = performance.now();"
                               "  for (i = 0; i < %1; i++) prompt('bare', 'Version');"
                               "  bare += performance.now() - t0; }"
                               " function bridgeGroup() { t0 = performance.now();"
                               "  for (i = 0; i < %1; i++) window.external.ExGetAny('Version');"
                               "  bridge += performance.now() - t0; }"
                               " for (r = 0; r < %2; r++) {"
                               "  if ((r % 2 == 0) == %3) { bareGroup(); bridgeGroup(); }"
                               "  else { bridgeGroup(); bareGroup(); } }"
                               " return [bare, bridge]; })()")
                               .arg(kGroup)
                               .arg(kRounds)
                               .arg(bareFirst ? QStringLiteral("true") : QStringLiteral("false"));
    bool done = false;
    Times times;
    page.runJavaScript(script, [&](const QVariant& v) {
        const QVariantList both = v.toList();
        if (both.size() == 2) times = {both[0].toDouble() / 1000.0, both[1].toDouble() / 1000.0};
        done = true;
    });
    Wait([&] { return done; });
    return times;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_BridgeAgainstBare(benchmark::State& state) {
    BridgeAndBarePage page(Files().system.toStdString(), [](registration::BridgePage::CallKind, const std::string& text,
                                                            std::string& result, std::string*) {
        result = text == "Version" ? "7.30" : "";
        return true;
    });
    LoadPage(page);
    constexpr int kCalls = kGroup * kRounds;
    std::vector<double> bareUs, bridgeUs, ratios;
    for (auto _ : state) {
        const Times times = TimeRounds(page, ratios.size() % 2 == 0);
        if (times.bareSeconds <= 0 || times.bridgeSeconds <= 0) {
            state.SkipWithError("the page's loop failed");
            break;
        }
        state.SetIterationTime(times.bareSeconds + times.bridgeSeconds);
        bareUs.push_back(times.bareSeconds * 1e6 / kCalls);
        bridgeUs.push_back(times.bridgeSeconds * 1e6 / kCalls);
        ratios.push_back(times.bridgeSeconds / times.bareSeconds);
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
