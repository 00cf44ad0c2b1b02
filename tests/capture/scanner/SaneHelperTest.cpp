/*
 * Runs scanner listings and scans through a separate helper process and checks the outcome when
 * that process is killed, stopped, silent, endlessly sending, claiming huge sizes or absent. Small
 * guard types change the shared time limits and the environment and put them back on destruction,
 * so each has to exist before the helper it concerns is started. A capture call returns only when
 * the scan has ended, so timers and modal-dialog handlers are armed beforehand and act from the
 * event loop that runs inside it. Afterwards the tests compare the picture, the recorded message
 * boxes, the session state and the list of child processes. The message format and a parallel
 * stress run are tested on their own.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "capture/DefaultCaptureServices.h"
#include "capture/scanner/SaneOptions.h"
#include "capture/scanner/SaneWire.h"
#include "capture/scanner/ScannerCapture.h"
#include "core/ProgramHome.h"
#include "core/qt/QtText.h"
#include "core/ui/StatusWindow.h"
#include "tests/capture/scanner/ScannerTestSupport.h"
#include "tests/capture/video/VideoTestSupport.h"
#include "tests/core/ui/UiTestSupport.h"

namespace {

// Every test of this program runs the helper the build made, unless the environment names one.
const bool kSaneHelperFromTheBuild = setenv("ORVANTA_SANE_HELPER", ORVANTA_SANE_HELPER_PATH, 0) == 0;

// Tab-separated settings. The TwainUI=0 part keeps the scanner's dialog closed; a row that wants
// the dialog leaves that part out.
const std::string kScanNoDialog = "TwainDriver=test:0\tTwainUI=0";
// The number is 32768 plus the SANE status: 32768 + 9 = 32777. The text is in an 8-bit code page,
// where \xE4 is one character, so it has to be compared with text in that same encoding.
const char* const kScanFailed32777 = "Misslyckades att h\xE4mta bild. (fel 32777)";  // SANE_STATUS_IO_ERROR

/// The processes whose parent is this one, zombies included.
std::vector<pid_t> ChildProcesses() {
    std::vector<pid_t> children;
    std::error_code ec;
    // With an error code passed in, a /proc that cannot be opened gives an empty listing instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The second field of stat is the program name in parentheses, and it may itself hold
        // spaces and parentheses. Searching for the last one keeps the fields after it aligned:
        // "12 (a) b) S 7" yields state S and parent 7.
        const auto afterName = stat.rfind(')');
        // A process that ended between the listing and the read leaves an empty text, which is
        // skipped here.
        if (afterName == std::string::npos) continue;
        std::istringstream fields(stat.substr(afterName + 1));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        // A child that was killed but not yet waited for still has its /proc entry, so an empty
        // result means that the children were reaped as well as ended.
        if (parent == ::getpid()) children.push_back(std::stoi(name));
    }
    return children;
}

/// Other time limits for the program's SANE while it lives.
class SaneLimits {
public:
    // The old limits are saved in the initializer list, before the body replaces them. Nested
    // objects therefore unwind correctly, the innermost first.
    explicit SaneLimits(const capture::SaneHelperIF::Limits& limits) : m_previous(capture::LibSane().TimeLimits()) {
        capture::LibSane().SetTimeLimits(limits);
    }
    ~SaneLimits() { capture::LibSane().SetTimeLimits(m_previous); }

private:
    capture::SaneHelperIF::Limits m_previous;
};

/// Another helper program while it lives.
class SaneHelperProgram {
public:
    // The path in force is read before the variable is overwritten, and is kept as a string of its
    // own because setenv may invalidate the old value.
    explicit SaneHelperProgram(const char* path) : m_previous(capture::SaneHelperIF::HelperPath()) {
        setenv("ORVANTA_SANE_HELPER", path, 1);
    }
    ~SaneHelperProgram() { setenv("ORVANTA_SANE_HELPER", m_previous.c_str(), 1); }

private:
    std::string m_previous;
};

// The inner block is what separates the two halves of the test: when it closes, the real helper
// and the normal limits are back, and the same service must then list both test scanners.
TEST(SaneHelper, SettingsDialogListsWhileAHelperDoesNotAnswer) {
    // A "helper" that never answers: its start runs into the limit while the status shows and
    // the window answers; the list then has no scanner and nothing is left running.
    ASSERT_TRUE(kSaneHelperFromTheBuild);
    videotest::Cameras cameras(false);
    capture::DefaultCaptureServices service;
    service.Video().SetGrabberFactory(cameras.GrabberFactory());
    std::vector<std::string> scannerEntries;
    std::string status;  // what a timer saw in the status window: the event loop ran while it listed
    {
        const SaneHelperProgram silent("/bin/sleep");
        capture::SaneHelperIF::Limits limits;
        // Long enough for the 50 ms ticker to fire about thirty times while the start is being
        // waited for, and short enough to keep the test quick.
        limits.startMs = 1500;
        const SaneLimits shortLimits(limits);
        QTimer ticker;
        // Text is stored only while the status window is visible, so the last text seen survives
        // the window's closing and can be compared after the block.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (QDialog* window = core::StatusWindow(); window && window->isVisible())
                status = core::QStringToCp(uitest::Child<QLabel>(window, "laMsg")->text());
        });
        ticker.start(50);
        // Armed before the call below, which blocks in the dialog until this handler rejects it.
        // The rejection is also why that call returns false.
        uitest::WhenModal([&](QWidget* dialog) {
            const auto* methods = uitest::Child<QComboBox>(dialog, "cbFotoMetod");
            for (int i = 0; i < methods->count(); ++i)
                if (methods->itemText(i).startsWith(QStringLiteral("Skanner")))
                    scannerEntries.push_back(methods->itemText(i).toStdString());
            static_cast<QDialog*>(dialog)->reject();
        });
        EXPECT_FALSE(service.ShowImportImageSettings(false, false, false));
    }
    EXPECT_EQ(scannerEntries, std::vector<std::string>{"Skanner - Standard"});
    EXPECT_EQ(status, "Letar efter anslutna enheter...");
    EXPECT_EQ(service.Scanner().State(), 0);
    // Giving up on the start has to end the process too; a timeout that merely stopped waiting
    // would leave it in this list.
    EXPECT_EQ(ChildProcesses(), std::vector<pid_t>{});

    std::string list;
    service.Routes().getTwainSourceList(list);
    EXPECT_EQ(list, "test:0\ttest:1\t");
}

// The two signals reach different failure paths. A killed helper is gone, while a stopped one
// stays alive and silent, so that only the time limit can reveal it. Both must give the same
// message and leave the same session usable.
TEST(SaneHelper, HelperKilledOrStoppedMidScanFailsTheScanAndTheNextOneWorks) {
    struct Row {
        const char* name;
        int signal;
    };
    for (const Row& row : {Row{"killed", SIGKILL}, Row{"stopped: no answer in time", SIGSTOP}}) {
        SCOPED_TRACE(row.name);
        uitest::Responder boxes(core::IDOK);
        // Declared outside the inner block so that the second scan reuses the session whose first
        // scan failed.
        capture::SaneSession session(capture::LibSane());
        {
            // A scan of about 2 s: 23 reads of 4 KiB, 100 ms each.
            QTemporaryDir folder;
            USE_OWN_SANE_CONFIG(folder, {{"read-limit", "true"},
                                         {"read-limit-size", "4096"},
                                         {"read-delay", "true"},
                                         {"read-delay-duration", "100000"}});
            capture::SaneHelperIF::Limits limits;
            // Ten times the 100 ms delay of a single read, so a healthy scan stays within it,
            // while a helper stopped at 300 ms is given up long before the 2 s scan would have
            // finished.
            limits.scanMs = 1000;
            const SaneLimits shortLimits(limits);
            ASSERT_TRUE(session.TwainSelectSource("test:0"));
            ASSERT_EQ(session.TwainOpenSource(), 0);
            // The source must be open by now, since the pid is that of the helper serving it.
            const pid_t helper = capture::LibSane().HelperPid();
            // This has to stop the test: kill with pid 0 signals the whole process group, the test
            // program included, and a pid of -1 nearly every process of the user.
            ASSERT_GT(helper, 0);
            int ticks = 0;
            QTimer ticker;
            QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
            ticker.start(20);
            // The pid is captured by value, so the signal goes to the helper that was running when
            // the scan began. At 300 ms the scan is under way, with well over a second of reads
            // left.
            QTimer::singleShot(300, [helper, &row] { ::kill(helper, row.signal); });
            QImage picture;
            // The session is already open on test:0, so no source name is passed; the capture
            // after the block starts from a closed session and names one.
            EXPECT_FALSE(capture::CaptureFromTwain(session, "", false, picture));
            EXPECT_TRUE(picture.isNull());
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].text, kScanFailed32777);
            EXPECT_EQ(session.State(), 0);
            EXPECT_GT(ticks, 0) << "the window waited without its event loop";
            // In the SIGSTOP row this shows that the helper was really ended: a merely abandoned
            // one would still be listed as a stopped child.
            EXPECT_EQ(ChildProcesses(), std::vector<pid_t>{});
        }
        QImage picture;
        EXPECT_TRUE(capture::CaptureFromTwain(session, "test:0", false, picture));
        EXPECT_EQ(picture.size(), QSize(157, 196));
        EXPECT_EQ(session.State(), 0);
    }
}

// Each row leaves the route by another exit: success, cancelling, a read error, and no scanner to
// open. The clean-up checked at the end is the same for them all.
TEST(SaneHelper, NothingLeftRunningAfterTheRoute) {
    struct Row {
        const char* name;
        std::string readStatus;
        std::string backends;
        std::string settings;
        bool cancelInDialog;
        bool taken;
    };
    const Row rows[] = {
        {"a picture", "Default", "test\n", kScanNoDialog, false, true},
        {"Avbryt in the scanner's dialog", "Default", "test\n", "TwainDriver=test:0", true, false},
        {"a jammed read", "SANE_STATUS_JAMMED", "test\n", kScanNoDialog, false, false},
        {"no scanner", "Default", "", kScanNoDialog, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        // An empty backend list leaves SANE with no driver to load, which makes the "no scanner"
        // row; the jammed row instead has the test backend return that status from its reads.
        USE_OWN_SANE_CONFIG(folder, row.readStatus, row.backends);
        capture::DefaultCaptureServices service;
        uitest::Responder boxes(core::IDOK);
        // Armed only for the row that opens the dialog.
        if (row.cancelInDialog)
            uitest::WhenModal([](QWidget* dialog) { uitest::Child<QPushButton>(dialog, "btCancel")->click(); });
        QImage picture;
        EXPECT_EQ(service.GetImageByMethod(2, row.settings, &picture, 0), row.taken);
        // Cancelling counts as a scan that gave no picture, so it shows one box just as the errors
        // do.
        EXPECT_EQ(boxes.requests.size(), row.taken ? 0u : 1u);
        EXPECT_EQ(service.Scanner().State(), 0);
        // Two views of the same fact: the pid the program keeps for its helper, and what the
        // kernel still lists. A forgotten pid with a live process would pass the first and fail
        // the second.
        EXPECT_EQ(capture::LibSane().HelperPid(), 0);
        EXPECT_EQ(ChildProcesses(), std::vector<pid_t>{});
    }
}

/// A fake helper answering as ORVANTA_FAKE_SANE says while it lives.
class FakeSaneHelper {
public:
    // The mode travels in the environment, which the helper inherits when it starts; setting it
    // later would not reach a running one. On destruction the mode is removed first, then the
    // member restores the earlier helper path.
    explicit FakeSaneHelper(const char* mode) : m_program(ORVANTA_FAKE_SANE_HELPER_PATH) {
        setenv("ORVANTA_FAKE_SANE", mode, 1);
    }
    ~FakeSaneHelper() { unsetenv("ORVANTA_FAKE_SANE"); }

private:
    SaneHelperProgram m_program;
};

/// The most memory this process has held so far (bytes).
long long PeakMemory() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is a high-water mark that does not fall when memory is
    // freed, so the difference of two readings shows only growth beyond the earlier peak.
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// Runs a small scanning program as a process of its own, because the folder searched depends on
// where the running executable lies. Its exit code, output and log are then compared with the row.
TEST(SaneHelper, FoundBesideTheProgramInFoldersWithoutDots) {
    // The program and its helper copied into a folder whose names hold no dot (as build/orvanta
    // and /opt/orvanta/orvanta are), started without ORVANTA_SANE_HELPER, as a site runs it.
    struct Row {
        const char* name;
        bool helperBeside;
        int exitCode;
        const char* size;
        std::string logged;
        std::string box;
    };
    testsupport::TempDir top;
    const std::string folder = top.file("Orvanta kiosk/orvanta");
    std::filesystem::create_directories(folder);
    // The temporary folder's own path is part of the name, so a dot in it would defeat the purpose
    // of the test.
    ASSERT_EQ(folder.find('.'), std::string::npos) << folder;
    const Row rows[] = {
        {"the helper beside it scans", true, 0, "157x196",
         "Scanner: scanner program " + folder + "/orvanta_sane started", ""},
        {"no helper beside it: said so, path and reason logged", false, 1, "0x0",
         "Scanner: the scanner program " + folder + "/orvanta_sane cannot be started: No such file or directory",
         "Skannerprogrammet (orvanta_sane) saknas."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removing a file that is not there is no error, so the first row passes too. For the
        // second row it takes away the helper that the first one copied.
        std::filesystem::remove(folder + "/orvanta_sane");
        // Overwriting is needed from the second row on, when the program is already in the folder.
        std::filesystem::copy_file(ORVANTA_SANE_SCAN_ONCE_PATH, folder + "/orvanta",
                                   std::filesystem::copy_options::overwrite_existing);
        if (row.helperBeside) std::filesystem::copy_file(ORVANTA_SANE_HELPER_PATH, folder + "/orvanta_sane");
        // The log starts empty for each row, so a line written by the row before cannot satisfy
        // the search below.
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + "/log.txt", ""));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The constant at the top of the tests put this variable into the environment of the test
        // process, and a copy of that environment would lead the program straight to the build's
        // helper instead of the one beside it.
        environment.remove(QStringLiteral("ORVANTA_SANE_HELPER"));
        environment.remove(QStringLiteral("ORVANTA_HOME"));
        program.setProcessEnvironment(environment);
        program.start(QString::fromStdString(folder + "/orvanta"), {});
        ASSERT_TRUE(program.waitForFinished(120000)) << "the program did not end";
        EXPECT_EQ(program.exitCode(), row.exitCode) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.readAllStandardOutput().trimmed().toStdString(), row.size);
        const std::string log = testsupport::ReadFileBytes(folder + "/log.txt");
        EXPECT_NE(log.find(row.logged), std::string::npos) << log;
        // An empty text is found in any log, so searching for it would prove nothing.
        if (!row.box.empty()) {
            EXPECT_NE(log.find(row.box), std::string::npos) << log;
        }
    }
}

TEST(SaneHelper, ProgramFoundBesideTheRunningExecutable) {
    std::string path;
    {
        const SaneHelperProgram none("");
        // Read while the override is in place, because its destructor puts the earlier path back
        // at the end of the block.
        path = capture::SaneHelperIF::HelperPath();
    }
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    // The + 1 keeps the slash: "/a/b/tests" gives "/a/b/", to which the helper's name is appended.
    EXPECT_EQ(path, self.substr(0, self.rfind('/') + 1) + "orvanta_sane");
    EXPECT_EQ(core::ExecutableDiskFolder(), self.substr(0, self.rfind('/') + 1));
}

TEST(SaneHelper, AHelperThatNeverStopsSendingNeitherHoldsTheWindowNorTheScan) {
    // The fake scanner sends 16 bytes every 5 ms for ever: each message would restart the wait
    // for the next one, so only the limit of the whole scan ends it.
    const FakeSaneHelper drip("drip");
    uitest::Responder boxes(core::IDOK);
    capture::SaneHelperIF::Limits limits;
    // With a message every 5 ms this limit on silence is never reached, which leaves the 3000 ms
    // limit on the whole scan to end it.
    limits.scanMs = 1000;
    limits.scanWholeMs = 3000;
    const SaneLimits shortLimits(limits);
    capture::SaneSession session(capture::LibSane());
    QElapsedTimer clock;
    qint64 lastTick = 0, longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    // Each tick measures the time since the one before. A blocked event loop delays the next tick,
    // so the longest gap is the longest time the window could not react.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        ++ticks;
    });
    // Should the scan not end, the helper is killed well after its limit, so the test ends too.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        // The pid is asked for when the timer fires, and a value of 0 is not passed to kill, where
        // it would mean the whole process group.
        if (capture::LibSane().HelperPid() > 0) ::kill(capture::LibSane().HelperPid(), SIGKILL);
    });
    QImage picture;
    clock.start();
    ticker.start(20);
    guard.start(60000);
    EXPECT_FALSE(capture::CaptureFromTwain(session, "fake:0", false, picture));
    const qint64 took = clock.elapsed();
    ticker.stop();
    // The stretch from the last tick to the return counts as well; without it, a block at the very
    // end would go unnoticed, and with no tick at all the gap is the whole scan.
    longestGap = std::max(longestGap, took - lastTick);
    EXPECT_GE(took, 3000);
    // Kept below the guard's 60 s, so a scan that only ended because the guard killed the helper
    // still fails here.
    EXPECT_LT(took, 30000) << "the scan's limit did not end it";
    EXPECT_LT(longestGap, 1000) << "the window's events stood still for " << longestGap << " ms";
    // A generous floor: a 3000 ms scan needs 15 ticks, where a 20 ms timer would ideally give
    // about 150.
    EXPECT_GE(ticks, took / 200) << ticks << " timer ticks in " << took << " ms";
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, kScanFailed32777);
    EXPECT_EQ(session.State(), 0);
    EXPECT_EQ(ChildProcesses(), std::vector<pid_t>{});
}

TEST(SaneHelper, SizesPastEveryBoundAreNotAllocated) {
    // An option claiming 2 GiB and a frame of 2^31 - 1 pixels each way: the scanner's dialog
    // opens and the scan fails, without the memory they claim.
    const FakeSaneHelper oversize("oversize");
    uitest::Responder boxes(core::IDOK);
    capture::SaneSession session(capture::LibSane());
    // Taken before the scan, since the peak also holds whatever earlier tests used.
    const long long peakBefore = PeakMemory();
    bool dialogShown = false;
    uitest::WhenModal([&](QWidget* dialog) {
        dialogShown = true;
        uitest::Child<QPushButton>(dialog, "btScan")->click();
    });
    QElapsedTimer clock;
    clock.start();
    QImage picture;
    // Here the dialog is requested, so the oversized option is read and laid out before the
    // handler presses the scan button and the frame's size arrives.
    EXPECT_FALSE(capture::CaptureFromTwain(session, "fake:0", true, picture));
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_TRUE(dialogShown);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "Misslyckades att h\xE4mta bild. (fel 32772)");  // SANE_STATUS_INVAL
    EXPECT_LT(PeakMemory() - peakBefore, 256LL * 1024 * 1024);
    EXPECT_EQ(session.State(), 0);

    // The descriptor as the program reads it: the option stays, inactive and without a size.
    namespace wire = capture::sanewire;
    SANE_Option_Descriptor claimed{};
    claimed.name = "oversize";
    claimed.type = SANE_TYPE_STRING;
    claimed.cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    // The largest positive value, a negative one and the first value past the bound, so the edge
    // itself is tested and not only the extremes.
    for (const SANE_Int size : {SANE_Int{INT32_MAX}, SANE_Int{-5}, capture::kMaxSaneOptionSize + 1}) {
        SCOPED_TRACE(size);
        claimed.size = size;
        wire::Out out;
        wire::PutDescriptor(out, claimed);
        wire::In in(out.bytes);
        const auto copy = wire::DescriptorCopy::Read(in);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Descriptor().size, 0);
        // The capabilities written above do not include the inactive flag, so it must have been
        // added on the way through the wire format.
        EXPECT_FALSE(SANE_OPTION_IS_ACTIVE(copy->Descriptor().cap));
        EXPECT_FALSE(capture::IsSimpleSaneOption(copy->Descriptor()));
    }
}

TEST(SaneWire, MessagesArriveWholeOrAreRefused) {
    namespace wire = capture::sanewire;
    const std::string message = wire::Pack(wire::kData, "abc");
    std::string received;
    unsigned char kind = 0;
    std::string payload;
    for (char byte : message) {
        // Checked before each byte is added, so every incomplete beginning is tried, from the
        // empty buffer to the message lacking its last byte.
        EXPECT_EQ(wire::TakeMessage(received, kind, payload), wire::Take::kNotYet);
        received.push_back(byte);
    }
    // Two messages now lie in one buffer, as when a single read returns both. Taking the first
    // must remove exactly its own bytes, or the second would not parse.
    received += wire::Pack(wire::kReply, "");
    ASSERT_EQ(wire::TakeMessage(received, kind, payload), wire::Take::kTaken);
    EXPECT_EQ(kind, wire::kData);
    EXPECT_EQ(payload, "abc");
    ASSERT_EQ(wire::TakeMessage(received, kind, payload), wire::Take::kTaken);
    EXPECT_EQ(kind, wire::kReply);
    // An empty payload is valid although a length of zero is refused below, so the length counts
    // more than the payload.
    EXPECT_EQ(payload, "");
    EXPECT_TRUE(received.empty());

    // A length of nothing, or past the limit, breaks the line before any of it is awaited.
    for (const std::string& broken : {std::string("\0\0\0\0", 4), std::string("\x01\x00\x40\x00", 4)}) {
        // The explicit size of 4 keeps the zero bytes, which would otherwise end the text at once.
        // Read low byte first, the second length is 0x400001, one more than 4 MiB.
        std::string buffer = broken;
        EXPECT_EQ(wire::TakeMessage(buffer, kind, payload), wire::Take::kBroken);
    }
    // A text longer than what is left fails the reader instead of reading past the payload.
    wire::In in(
        std::string_view("\x10\x00\x00\x00"
                         "ab",
                         6));
    // The length in front says 16 while two bytes follow. The reader answers with an empty text
    // and remembers the failure, so Ok has to be asked to tell this from a text that is really
    // empty.
    EXPECT_EQ(in.Text(), "");
    EXPECT_FALSE(in.Ok());
}

TEST(SaneStress, EightProgramsOfAHundredRoundsEnd) {
    // Each program bounds its rounds itself (exit code 3 for a round that hangs); the whole is
    // bounded here as well.
    constexpr int kPrograms = 8;
    constexpr int kWholeMs = 200000;
    // Held by pointer because a QProcess can be neither copied nor moved when the vector grows.
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < kPrograms; ++i) {
        auto& program = programs.emplace_back(std::make_unique<QProcess>());
        // Standard output goes straight through to the test's own, while standard error is kept
        // for the failure message below.
        program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program->start(QStringLiteral(ORVANTA_SANE_STRESS_PATH), {QStringLiteral("100"), QStringLiteral("30")});
        ASSERT_TRUE(program->waitForStarted(10000));
    }
    QElapsedTimer clock;
    clock.start();
    for (auto& program : programs) {
        // All programs share one time budget: if the first takes 150 s, the second has 50 s left.
        // The floor of 0 matters because a negative value makes waitForFinished wait without
        // limit.
        const int left = std::max(0, kWholeMs - static_cast<int>(clock.elapsed()));
        if (!program->waitForFinished(left)) {
            ADD_FAILURE() << "a stress program did not end within " << kWholeMs / 1000 << " s";
            program->kill();
            // Waits for the killed process to be collected before its QProcess is destroyed.
            program->waitForFinished(5000);
            continue;
        }
        // Checked besides the exit code, which means nothing after a crash.
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().toStdString();
    }
}

}  // namespace
