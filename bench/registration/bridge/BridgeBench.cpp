// The page bridge against a bare prompt() round trip. The page times its own loop of calls with
// performance.now(); each benchmark pass runs one batch of calls, and the manual time is the
// page's measured time, so the figures are microseconds per call.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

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

void RunBatches(benchmark::State& state, QWebEnginePage& page, const QString& call) {
    LoadPage(page);
    while (state.KeepRunningBatch(kBatch)) {
        const double seconds = TimeBatch(page, call);
        if (seconds < 0) {
            state.SkipWithError("the page's loop failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_BarePrompt(benchmark::State& state) {
    BarePromptPage page;
    RunBatches(state, page, QStringLiteral("prompt('x', 'Version')"));
}

void BM_BridgeVersion(benchmark::State& state) {
    registration::BridgePage page(
        Files().system.toStdString(),
        [](registration::BridgePage::CallKind, const std::string& text, std::string& result, std::string*) {
            result = text == "Version" ? "7.30" : "";
            return true;
        });
    RunBatches(state, page, QStringLiteral("window.external.ExGetAny('Version')"));
}

BENCHMARK(BM_BarePrompt)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeVersion)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
