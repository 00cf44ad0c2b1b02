// sane_stress <rounds> <seconds a round may take>: rounds of scans on SANE's test backend (the
// configuration in SANE_CONFIG_DIR). A round is a scanner session from state 0 back to state 0
// (SANE started, test:0 opened, closed, SANE ended) with three scans on the open device: the
// backend's reads ending well, cancelled and jammed, each followed by sane_cancel as after every
// scan. Now and then the test backend's cancel or read waits for ever on its reader thread (which
// was cancelled while it held a lock of the C library): the helper is then killed at the step's
// time limit (shortened here) and the round ends there, "rescued".
// Exit code 0 when every scan gave its code and at most half of the rounds needed a rescue (on a
// loaded machine a cancel may also just be slow); 1 and a line on standard error otherwise; 3 and
// a line when a round did not end in time (a hang). The number of rescued rounds goes to
// standard output.
#include <unistd.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "capture/scanner/SaneOptions.h"
#include "capture/scanner/SaneSession.h"

namespace {

using StressClock = std::chrono::steady_clock;

struct StressScan {
    const char* readStatus;
    int code;
};

constexpr StressScan kStressScans[] = {
    {"Default", 0},
    {"SANE_STATUS_CANCELLED", 3},
    {"SANE_STATUS_JAMMED", 32774},
};

/// One round; the first scan that did not give its code, or null. Rescued when the helper was
/// killed on the way (whatever the scan then gave).
const StressScan* StressRound(int& code, QSize& size, bool& rescued) {
    capture::SaneSession session(capture::LibSane());
    session.TwainSetShowUI(false);
    const bool opened = session.TwainSelectSource("test:0") && session.TwainOpenSource() == 0;
    for (const StressScan& scan : kStressScans) {
        code = -2;  // the device did not open or the read status could not be set
        const SANE_Int index =
            opened ? capture::FindSaneOption(session.Sane(), session.Handle(), "read-return-value") : -1;
        QImage picture;
        if (index > 0 && capture::SetSaneOption(session.Sane(), session.Handle(), index,
                                                QString::fromLatin1(scan.readStatus)) == SANE_STATUS_GOOD)
            code = session.TwainAcquire(picture);
        size = picture.size();
        if ((rescued = capture::LibSane().HelperPid() == 0)) break;
        if (code != scan.code || (code == 0 && size != QSize(157, 196))) return &scan;
    }
    session.TwainClose();
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
    const int limitSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
    // Every step well within the round's limit: one step runs into its limit at most, as the
    // helper is gone after it.
    capture::SaneHelperIF::Limits limits;
    limits.startMs = limits.listMs = limits.openMs = limits.optionMs = 10000;
    limits.scanMs = 5000;
    limits.cancelMs = limits.endMs = 2000;
    capture::LibSane().SetTimeLimits(limits);

    std::atomic<int> round{0};
    std::atomic<StressClock::rep> roundStart{StressClock::now().time_since_epoch().count()};
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const StressClock::time_point started{StressClock::duration(roundStart.load())};
            if (StressClock::now() - started > std::chrono::seconds(limitSeconds)) {
                std::fprintf(stderr, "sane_stress %d: round %d did not end within %d s\n", static_cast<int>(::getpid()),
                             round.load(), limitSeconds);
                std::fflush(stderr);
                ::_exit(3);
            }
        }
    });
    int result = 0;
    int rescues = 0;
    for (int i = 1; i <= rounds && result == 0; ++i) {
        round = i;
        roundStart = StressClock::now().time_since_epoch().count();
        int code = 0;
        QSize size;
        bool rescued = false;
        if (const StressScan* failed = StressRound(code, size, rescued)) {
            std::fprintf(stderr, "sane_stress: round %d, %s: code %d (%dx%d), expected %d\n", i, failed->readStatus,
                         code, size.width(), size.height(), failed->code);
            result = 1;
        }
        rescues += rescued;
    }
    finished = true;
    watchdog.join();
    std::printf("sane_stress %d: %d rounds, %d rescued\n", static_cast<int>(::getpid()), rounds, rescues);
    if (result == 0 && rescues > rounds / 2) {
        std::fprintf(stderr, "sane_stress: %d of %d rounds needed a rescue\n", rescues, rounds);
        result = 1;
    }
    return result;
}
