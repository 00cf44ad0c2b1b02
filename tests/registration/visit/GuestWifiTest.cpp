// The guest Wi-Fi step of a saved visit against a recording Wi-Fi service and the recording print
// engine: when it applies, the request, the SMS and the ticket on the UI thread, and the worker
// that makes the account off the UI thread and hands the ticket back to it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "registration/RegistrationState.h"
#include "registration/visit/GuestWifi.h"
#include "registration/visit/WifiTicket.h"
#include "services/WorkerThreads.h"
#include "tests/core/RecordingSink.h"
#include "tests/registration/visit/SavePostFakes.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace core::literals;
namespace fs = std::filesystem;

// The Wi-Fi service as the hand-off reaches it; thread-safe, since the worker calls it too.
class WifiServices : public services::ConnectedServicesStandIn {
public:
    // One account creation as it came in. The request is copied on entry, before the service adds
    // ValidTo, so tests see exactly what the hand-off sent. The thread id shows whether the call
    // ran on the UI thread or on a worker.
    struct Create {
        std::string request, settings;
        bool silent;
        std::thread::id thread;
    };
    // One SMS call. The settings are kept beside the data because the message body travels in
    // them, and a test compares that body with the stored settings.
    struct Sms {
        std::string data, settings;
        std::thread::id thread;
    };

    // Tests assign this directly while no worker is running. Once a hand-off may be under way they
    // go through SetSettings(), since a worker can read the value at the same time.
    std::string settings;
    // This and the two answers below are plain values without a lock of their own, so a test sets
    // them before the hand-off that is to use them.
    bool started = true;
    bool createAnswer = true;
    bool smsAnswer = true;

    // Returns a copy made under the lock, so what a caller holds does not change when a test
    // stores new settings afterwards.
    std::string WifiSettings() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return settings;
    }
    // Can be called while a creation is held, because the waiting creation gives up the mutex for
    // as long as it waits.
    void SetSettings(const std::string& value) {
        std::lock_guard<std::mutex> lock(m_mutex);
        settings = value;
    }
    bool WifiModuleStarted() const override { return started; }
    // A fixed password lets the tests compare whole requests and tickets, and search the log for
    // the exact text that must not be there.
    std::string WifiMakePassword() override { return "Abcd1234"; }
    // Plays the controller: notes the call, waits while creations are held, then answers. The
    // request is both input and output, and on success the expiry time is written back into it for
    // the ticket or the SMS.
    bool WifiCreateAccount(std::string& request, bool silent, const std::string& s) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Noted before the wait, so a held creation is already on record, and before ValidTo is
        // added, so the recorded request lacks it.
        m_creates.push_back({request, s, silent, std::this_thread::get_id()});
        // Bounded: a creation that holds the thread that should release it fails the test.
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return !m_held; }))
            ADD_FAILURE() << "an account creation was held for 30 s: nothing released it";
        // The visit carries only the date 2026-03-12. The time 23:59:59 that tickets show as
        // WlanValid therefore has to come from this answer. A failed creation leaves the request
        // as it was.
        if (createAnswer) request = core::SetTabbedParam("ValidTo", "2026-03-12 23:59:59", request);
        m_lastError = createAnswer ? "" : "controller said no";
        return createAnswer;
    }
    // Does not wait for Release(): only account creations are held. A failure leaves the text that
    // the hand-off shows in a message box or writes to the log.
    bool WifiSendSMS(const std::string& data, const std::string& s) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sms.push_back({data, s, std::this_thread::get_id()});
        m_lastError = smsAnswer ? "" : "sms said no";
        return smsAnswer;
    }
    std::string WifiLastError() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastError;
    }
    // Passes the work to the real worker threads instead of running it in place, so the thread
    // tests exercise true concurrency.
    void DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) override {
        services::DoWithThread(std::move(callback), synchronized, delayMs);
    }

    /// Account creations wait inside until Release().
    void Hold() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
    }
    // Wakes all waiting creations, since two workers can be held at once. Calling it with nothing
    // held does no harm, which lets TearDown call it after each test.
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    // Hands out a copy, so a test can look through the calls while a worker may still be adding to
    // them.
    std::vector<Create> Creates() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_creates;
    }
    std::vector<Sms> SmsSent() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sms;
    }

private:
    // Mutable because the const readers lock it as well. It guards the settings, the hold flag,
    // both call lists and the last error.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // The condition the creations wait on. It is changed only under the mutex, so a release cannot
    // slip in between a creation's check and its wait.
    bool m_held = false;
    std::vector<Create> m_creates;
    std::vector<Sms> m_sms;
    std::string m_lastError;
};

// The recording print engine, also noting the thread and the credential lines of each print.
class TicketPrint : public savetest::RecordingPrint {
public:
    // Taken at the moment of printing, because the engine's fields are shared and a following
    // ticket replaces them.
    std::vector<std::string> credentialsAtPrint;  // "<WlanUser>|<WlanPassword>|<WlanValid>|<WlanSSID>|<key>"
    std::vector<std::thread::id> printThreads;
    // The default is the clock's zero point, which lies in the past, so the engine counts as free
    // unless a test sets a later time.
    std::chrono::steady_clock::time_point busyUntil{};

    // Notes the five credential values and the thread, then lets the base class record the call
    // and give its answer. Top comes before left in the parameters, as in the recorded text.
    bool PrintCardLayout(std::string_view fileName, int target, int orientation, double top, double left,
                         double zoom) override {
        std::string line = Field("WlanUser");
        for (const char* name : {"WlanPassword", "WlanValid", "WlanSSID", "WlanSSIDPassword"})
            line += "|" + Field(name);
        credentialsAtPrint.push_back(line);
        printThreads.push_back(std::this_thread::get_id());
        return RecordingPrint::PrintCardLayout(fileName, target, orientation, top, left, zoom);
    }
    // Becomes free by the passing of time alone, so a waiting hand-off needs no second thread to
    // end the busy state.
    bool PrintInProgress() override { return std::chrono::steady_clock::now() < busyUntil; }
    /// The value of the print field line Name, "<none>" without one.
    std::string Field(const std::string& name) const {
        for (const std::string& line : fields)
            if (line.rfind(name + "\t", 0) == 0) return line.substr(name.size() + 1);
        return "<none>";
    }
};

// The item names are deliberately those of a visit record, such as "id" and "FNamn". The request
// spells the latter "Fnamn", so the look-up must not depend on letter case.
const std::string kVisit =
    "id=000123\tFNamn=Eva\tENamn=Ek\tForetag=Acme AB\tMottagare=Bo Berg\tGiltFrom=2026-03-10\tGiltTom=2026-03-12\t"
    "Mobil=070-1234567\t";

// Joins the recording service, the recording engine and the hand-off under test. The engine is
// reached through registration::State(), not passed in, so it has to be registered there before a
// hand-off and taken out before it is destroyed.
class GuestWifiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The program home is shared between tests, so the layout folders are rebuilt from nothing
        // and the log is emptied. Leftover files or lines could otherwise satisfy a check.
        fs::remove_all(Home() + "wifi");
        fs::create_directories(Home() + "wifi/layouts");
        fs::create_directories(Home() + "wifi/ticketdir");
        for (const char* file : {"wifi/layouts/Ticket.qxb", "wifi/layouts/Both.qxb", "wifi/ticketdir/Both.qxb",
                                 "wifi/ticketdir/Special.qxb"})
            testsupport::WriteFileBytes(Home() + file, "");
        testsupport::WriteFileBytes(Home() + "log.txt", "");
        print.base = Home();
        registration::State().SetBadgePrint(&print);
        registration::State().app.layoutFolder = Home() + "wifi/layouts";
        // The starting point for the tests: active, with a ticket shown on the screen through
        // printer "-1". Tests change single items of it. The layout has no extension and no
        // LayoutDir, so it resolves to Ticket.qxb in the layout folder.
        wifi.settings = "Active=1\tSSID=Guests\tSSIDPassword=Net-key42\tLayout=Ticket\tPrinter=-1\tsms.body=Own body\t";
    }
    // The order matters. A held creation is released first, or the wait would run into it. The
    // workers then finish while the service and engine still exist, and only after that is the
    // engine pointer cleared.
    void TearDown() override {
        wifi.Release();
        EXPECT_TRUE(services::WaitForWorkers(30000));
        registration::State().SetBadgePrint(nullptr);
    }
    static std::string Home() { return testsupport::TestProgramHome(); }
    static std::string Log() { return testsupport::ReadFileBytes(Home() + "log.txt"); }

    WifiServices wifi;
    TicketPrint print;
    // Holds on to the service above, so it is declared after it and is destroyed before it.
    registration::ProgramGuestWifi handOff{wifi};
};

using WifiHandOff = GuestWifiFixture;
using WifiHandOffThread = GuestWifiFixture;

// An account needs either WiFi Auto with the module started or a request with Active on, and the
// do-not-create setting stops it in both cases. A ticket follows each account, and also comes
// without one under Always Alert or when only the account was suppressed.
TEST_F(WifiHandOff, WhenGuestWifiApplies) {
    // The last two members are the expected results. Rows with ticket but no account are those
    // where the visitor gets just the network's own details.
    const struct Row {
        const char* name;
        bool started, autoCreate, asked, alwaysAlert, doNotCreate;
        const char* active;
        bool account, ticket;
    } rows[] = {
        {"WiFi Auto with the module started, whatever Active says", true, true, false, false, false, "0", true, true},
        {"WiFi Auto without the module started, not asked", false, true, false, false, false, "1", false, false},
        {"asked, with Active", false, false, true, false, false, "1", true, true},
        {"asked, without Active", true, false, true, false, false, "0", false, false},
        {"Always Alert, not asked: a ticket without an account", true, false, false, true, false, "1", false, true},
        {"Always Alert and do not create account, asked", true, false, true, true, true, "1", false, true},
        {"WiFi Auto and do not create account", true, true, false, false, true, "0", false, true},
        {"nothing asked", true, false, false, false, false, "1", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new service and a new engine for each row keep the counts at 0 or 1, without calls
        // left from the row before.
        WifiServices services;
        services.settings = core::SetTabbedParam("Active", row.active, wifi.settings);
        services.started = row.started;
        TicketPrint ticket;
        registration::State().SetBadgePrint(&ticket);
        registration::MainSettings& app = registration::State().app;
        app.wifiAuto = row.autoCreate;
        app.wifiAlwaysAlert = row.alwaysAlert;
        app.wifiDoNotCreateAccount = row.doNotCreate;
        testsupport::ScopedRecordingSink sink;
        // True for each row, including those where nothing applies: skipping the step is not a
        // failure.
        EXPECT_TRUE(registration::ProgramGuestWifi(services).HandOffGuestWifi(kVisit, row.asked));
        EXPECT_EQ(services.Creates().size(), row.account ? 1u : 0u);
        EXPECT_EQ(ticket.credentialsAtPrint.size(), row.ticket ? 1u : 0u);
        EXPECT_TRUE(sink->boxes.empty());
        // The row's engine is destroyed at the end of this pass, so the pointer goes back to the
        // fixture's engine first.
        registration::State().SetBadgePrint(&print);
    }
}

// Follows one visit through the UI-thread path. Id 000123 becomes "guest000123", the names and
// company form "Eva Ek - Acme AB", and the finished account's values land in the print fields
// before the ticket is printed.
TEST_F(WifiHandOff, RequestOfAVisitAndTheTicketWithItsCredentials) {
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    const auto creates = wifi.Creates();
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].request,
              "username=guest000123\tpassword=Abcd1234\tGiltTom=2026-03-12\tDescription=Eva Ek - Acme AB\t"
              "GiltFrom=2026-03-10\tName=Eva Ek\tFnamn=Eva\tFirstName=Eva\tEnamn=Ek\tLastName=Ek\tCompany=Acme AB\t"
              "Recipient=Bo Berg\t");
    // On the UI thread the account is made with silent off.
    EXPECT_FALSE(creates[0].silent);
    EXPECT_EQ(creates[0].settings, wifi.settings);
    // The third part is the controller's ValidTo, not the visit's plain GiltTom date. The last two
    // parts come from the settings.
    EXPECT_EQ(print.credentialsAtPrint,
              std::vector<std::string>{"guest000123|Abcd1234|2026-03-12 23:59:59|Guests|Net-key42"});
    EXPECT_EQ(print.Calls(), "Print:1:wifi/layouts/Ticket.qxb:0:0:0:100");
}

// Without an account the user, password and validity lines are emptied rather than left as they
// were, so "old-user" from an earlier ticket cannot be printed on this one. Unrelated lines such
// as "Namn" stay.
TEST_F(WifiHandOff, AlwaysAlertWithoutAccountsPrintsOnlyTheNetwork) {
    registration::State().app.wifiAlwaysAlert = true;
    registration::State().app.wifiDoNotCreateAccount = true;
    print.fields = {"WlanUser\told-user", "Namn\tEva Ek"};
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    EXPECT_TRUE(wifi.Creates().empty());
    EXPECT_EQ(print.credentialsAtPrint, std::vector<std::string>{"|||Guests|Net-key42"});
    EXPECT_EQ(print.Field("Namn"), "Eva Ek");
}

// With the SMS method the credentials go out in the visit data and no ticket is printed. The first
// round has no language text and keeps the settings' own body. The second round's language text
// takes its place.
TEST_F(WifiHandOff, SmsWithTheLanguageBody) {
    wifi.settings = core::SetTabbedParam("AlertMethod", "sms", wifi.settings);
    for (const char* languageBody : {"", "Hej<BR>kod {WlanPassword}<br>"}) {
        SCOPED_TRACE(languageBody);
        WifiServices services;
        services.settings = wifi.settings;
        registration::State().language.messageTexts =
            *languageBody ? core::SetTabbedParam("WiFiSMSBody", languageBody, "Other=x\t") : "Other=x\t";
        testsupport::ScopedRecordingSink sink;
        EXPECT_TRUE(registration::ProgramGuestWifi(services).HandOffGuestWifi(kVisit, true));
        const auto sent = services.SmsSent();
        ASSERT_EQ(sent.size(), 1u);
        // Reads one item of the data that was sent. It has the visit's own items, such as Mobil,
        // together with the added names and credentials.
        const auto item = [&](const char* name) { return core::GetTabbedParam(name, sent[0].data); };
        EXPECT_EQ(item("FirstName"), "Eva");
        EXPECT_EQ(item("LastName"), "Ek");
        EXPECT_EQ(item("WlanUser"), "guest000123");
        EXPECT_EQ(item("WlanPassword"), "Abcd1234");
        EXPECT_EQ(item("WlanValid"), "2026-03-12 23:59:59");
        EXPECT_EQ(item("WlanSSID"), "Guests");
        EXPECT_EQ(item("WlanSSIDPassword"), "Net-key42");
        EXPECT_EQ(item("Mobil"), "070-1234567");
        // Both "<BR>" and "<br>" become the byte FF. The placeholder {WlanPassword} is still
        // unfilled here, so filling it in is left to the SMS service.
        EXPECT_EQ(core::GetTabbedParam("sms.body", sent[0].settings),
                  *languageBody ? "Hej\xFFkod {WlanPassword}\xFF" : "Own body");
        // The language body goes only into the copy handed to the service. Were it stored, it
        // would replace the configured body for later visits.
        EXPECT_EQ(core::GetTabbedParam("sms.body", services.WifiSettings()), "Own body");
        EXPECT_TRUE(print.calls.empty());
        EXPECT_TRUE(sink->boxes.empty());
    }
    wifi.smsAnswer = false;
    testsupport::ScopedRecordingSink sink;
    // An SMS that fails still gives true, unlike a failed ticket. The service's own error text is
    // shown in one box.
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    ASSERT_EQ(sink->boxes.size(), 1u);
    EXPECT_EQ(sink->boxes[0].text, "sms said no");
}

// Covers the search for the ticket layout: a file by its own path, then LayoutDir, then the layout
// folder. If none has the file, the answer is still a path, so that the message can name it:
// LayoutDir if given, otherwise the layout folder.
TEST_F(WifiHandOff, TicketLayoutResolution) {
    // A tree of its own inside the program home, cleared first, so that the fixture's layouts play
    // no part in the result.
    const std::string home = testsupport::TestProgramHome() + "wifiresolve/";
    fs::remove_all(home);
    for (const char* file :
         {"layouts/Ticket.qxb", "layouts/Both.qxb", "ticketdir/Both.qxb", "ticketdir/Special.qxb", "own/Own.qxb"}) {
        fs::create_directories(fs::path(home + file).parent_path());
        testsupport::WriteFileBytes(home + file, "");
    }
    // Given without a closing slash, so the rows also show that the resolver puts the separator
    // in. It adds ".qxb" as well when the name has no extension: "Ticket" gives "/Ticket.qxb".
    const std::string layouts = home + "layouts";
    const std::string withDir = "LayoutDir=" + home + "ticketdir\t";
    const struct Row {
        const char* name;
        std::string settings, path;
    } rows[] = {
        {"no extension, no LayoutDir: the layout folder", "Layout=Ticket\t", layouts + "/Ticket.qxb"},
        {"no LayoutDir, missing: still the layout folder", "Layout=Gone.qxb\t", layouts + "/Gone.qxb"},
        {"LayoutDir has it", withDir + "Layout=Special.qxb\t", home + "ticketdir/Special.qxb"},
        {"both have it: LayoutDir", withDir + "Layout=Both\t", home + "ticketdir/Both.qxb"},
        {"only the layout folder has it", withDir + "Layout=Ticket.qxb\t", layouts + "/Ticket.qxb"},
        {"neither has it: LayoutDir", withDir + "Layout=Gone\t", home + "ticketdir/Gone.qxb"},
        {"a file by its own path", withDir + "Layout=" + home + "own/Own.qxb\t", home + "own/Own.qxb"},
        {"no layout", withDir, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(registration::WifiTicketLayout(row.settings, layouts), row.path);
    }
}

// On the UI thread each of these failures answers false and shows one message. The calls column
// shows how far the step came: a missing layout or a failed account reaches no engine call, an
// unknown printer stops after Select, and a refused print stops after Print.
TEST_F(WifiHandOff, FailuresStopWithTheirMessages) {
    // printAnswer has a default, so only the row about a refused print needs to name it.
    const struct Row {
        const char* name;
        std::string settings;
        bool createAnswer;
        std::string box;
        const char* calls;
        bool printAnswer = true;
    } rows[] = {
        {"a missing layout", core::SetTabbedParam("Layout", "Gone", wifi.settings), true,
         "Internetaccess - Kan inte hitta layouten " + Home() + "wifi/layouts/Gone.qxb.", ""},
        {"a printer that matches nothing", core::SetTabbedParam("Printer", "Nowhere", wifi.settings), true,
         std::string("Internetaccess - Det gick inte att välja skrivaren Nowhere."_cp), "Select:Nowhere"},
        {"a failed account", wifi.settings, false, "Internetaccess - Misslyckades att skapa konto.", ""},
        {"a ticket the engine did not print", wifi.settings, true,
         "Internetaccess - Biljetten kunde inte skrivas ut: " + Home() + "wifi/layouts/Ticket.qxb.",
         "Print:1:wifi/layouts/Ticket.qxb:0:0:0:100", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WifiServices services;
        services.settings = row.settings;
        services.createAnswer = row.createAnswer;
        TicketPrint ticket;
        // The row's own engine needs the base path too, or its recorded layout would be a full
        // path and differ from the table.
        ticket.base = Home();
        ticket.printAnswer = row.printAnswer;
        registration::State().SetBadgePrint(&ticket);
        testsupport::ScopedRecordingSink sink;
        EXPECT_FALSE(registration::ProgramGuestWifi(services).HandOffGuestWifi(kVisit, true));
        ASSERT_EQ(sink->boxes.size(), 1u);
        EXPECT_EQ(sink->boxes[0].text, row.box);
        EXPECT_TRUE(sink->boxes[0].debugBox);
        EXPECT_EQ(ticket.Calls(), row.calls);
    }
    // A named printer that is there prints on it, with the offsets and orientation.
    registration::State().SetBadgePrint(&print);
    // "testa4" is not the current printer, so it is selected and printed on as target 2.
    // Orientation 2, top 1.5 and left 3 arrive in that order as "2:1.5:3".
    wifi.settings = core::SetTabbedParam("Printer", "testa4", wifi.settings) + "Orientation=2\tTop=1.5\tLeft=3\t";
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    EXPECT_EQ(print.Calls(), "Select:testa4, Print:2:wifi/layouts/Ticket.qxb:2:1.5:3:100");
}

// Shows the split of the threaded path: the hand-off returns at once, a worker makes the account,
// and the ticket is printed back on the thread that called.
TEST_F(WifiHandOffThread, AccountOffTheUiThreadTicketOnIt) {
    registration::State().app.wifiUseThread = true;
    // Held before the hand-off, so that its return proves it did not wait for the account. A
    // creation on the calling thread would block here until the service's time limit fails the
    // test.
    wifi.Hold();
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));  // returns while the account is still being made
    EXPECT_TRUE(print.calls.empty());
    wifi.Release();
    // The ticket is printed on this same thread, so the wait has to let work queued for the UI
    // thread run as well. A plain blocking join would leave the print undone.
    ASSERT_TRUE(services::WaitForWorkers(30000));
    const auto creates = wifi.Creates();
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_NE(creates[0].thread, std::this_thread::get_id());
    EXPECT_EQ(core::GetTabbedParam("username", creates[0].request), "guest000123");
    ASSERT_EQ(print.printThreads.size(), 1u);
    EXPECT_EQ(print.printThreads[0], std::this_thread::get_id());
    EXPECT_EQ(print.credentialsAtPrint,
              std::vector<std::string>{"guest000123|Abcd1234|2026-03-12 23:59:59|Guests|Net-key42"});
    const std::string log = Log();
    // The two lines mark progress. When the account fails, the second one is absent, as the
    // failure test checks.
    EXPECT_NE(log.find(" Internetaccess - 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Internetaccess - 2\r\n"), std::string::npos) << log;
}

// A ticket that finds the engine printing has to wait and not be dropped or printed into the other
// job. The engine is busy for 500 ms, and the single print must come after that.
TEST_F(WifiHandOffThread, ABusyPrintEngineDelaysTheTicket) {
    registration::State().app.wifiUseThread = true;
    print.busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    ASSERT_TRUE(services::WaitForWorkers(30000));
    EXPECT_GE(std::chrono::steady_clock::now(), print.busyUntil);
    EXPECT_EQ(print.credentialsAtPrint.size(), 1u);
    // A delay this short is waited out without a log line containing "upptagen".
    EXPECT_EQ(Log().find("upptagen"), std::string::npos);
}

// In the threaded path the hand-off has returned before the outcome is known, so it answers true
// each time and the failures appear in the log. The recording sink stays empty to the end, which
// shows that no worker opened a box.
TEST_F(WifiHandOffThread, FailuresGoToTheLogOnly) {
    registration::State().app.wifiUseThread = true;
    testsupport::ScopedRecordingSink sink;
    wifi.createAnswer = false;
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    ASSERT_TRUE(services::WaitForWorkers(30000));
    std::string log = Log();
    EXPECT_NE(log.find(" Internetaccess - 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Internetaccess - Misslyckades att skapa konto.\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Internetaccess - 2"), std::string::npos) << log;
    EXPECT_TRUE(print.calls.empty());

    // A ticket the engine did not print.
    testsupport::WriteFileBytes(Home() + "log.txt", "");
    wifi.createAnswer = true;
    print.printAnswer = false;
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    ASSERT_TRUE(services::WaitForWorkers(30000));
    // One attempt only: a print that the engine refuses is not repeated.
    EXPECT_EQ(print.calls.size(), 1u);
    log = Log();
    EXPECT_NE(log.find(" Internetaccess - Biljetten kunde inte skrivas ut: " + Home() + "wifi/layouts/Ticket.qxb.\r\n"),
              std::string::npos)
        << log;

    // By SMS: the visit copy with the credentials, logged without the two passwords.
    testsupport::WriteFileBytes(Home() + "log.txt", "");
    wifi.createAnswer = true;
    wifi.smsAnswer = false;
    wifi.SetSettings(core::SetTabbedParam("AlertMethod", "SMS", wifi.settings));
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    ASSERT_TRUE(services::WaitForWorkers(30000));
    const auto sent = wifi.SmsSent();
    ASSERT_EQ(sent.size(), 1u);
    // The SMS is sent from the worker itself. Only the ticket goes back to the UI thread.
    EXPECT_NE(sent[0].thread, std::this_thread::get_id());
    EXPECT_EQ(core::GetTabbedParam("WlanPassword", sent[0].data), "Abcd1234");
    // The worker's data is the visit with the credentials added, without the separate FirstName
    // item that the UI-thread path puts in.
    EXPECT_FALSE(core::HasTabbedParam("FirstName", sent[0].data));
    log = Log();
    EXPECT_NE(log.find(" Internetaccess - 3\r\n"), std::string::npos) << log;
    // The logged data begins with the visit's id, so the entry can be traced to its visitor
    // although both passwords are left out.
    EXPECT_NE(log.find(" Internetaccess - 4 dat: id=000123\t"), std::string::npos) << log;
    EXPECT_NE(log.find(" Internetaccess - Misslyckades att skicka sms. sms said no\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Abcd1234"), std::string::npos) << log;
    EXPECT_EQ(log.find("Net-key42"), std::string::npos) << log;
    EXPECT_TRUE(sink->boxes.empty());
}

// Two registrations overlap while both creations are held, and the settings change between them.
// Each worker must keep the visit and settings it started with: 000123 with "Guests" and 000124
// with "Other".
TEST_F(WifiHandOffThread, AFollowingRegistrationLeavesTheWorkersCopies) {
    registration::State().app.wifiUseThread = true;
    wifi.Hold();
    EXPECT_TRUE(handOff.HandOffGuestWifi(kVisit, true));
    // Changed while the first creation may still be waiting. A worker that read the settings again
    // after the release would print "Other" on the first ticket.
    wifi.SetSettings(core::SetTabbedParam("SSID", "Other", wifi.WifiSettings()));
    EXPECT_TRUE(handOff.HandOffGuestWifi(core::SetTabbedParam("id", "000124", kVisit), true));
    wifi.Release();
    ASSERT_TRUE(services::WaitForWorkers(30000));
    const auto creates = wifi.Creates();
    ASSERT_EQ(creates.size(), 2u);
    // The two workers can finish in either order, so the results are compared as sorted multisets.
    // These also keep duplicates, so one visit handled twice would show.
    std::multiset<std::string> made, printed(print.credentialsAtPrint.begin(), print.credentialsAtPrint.end());
    for (const auto& create : creates)
        made.insert(core::GetTabbedParam("username", create.request) + "|" +
                    core::GetTabbedParam("SSID", create.settings));
    EXPECT_EQ(made, (std::multiset<std::string>{"guest000123|Guests", "guest000124|Other"}));
    // User and network must match within each ticket. This also shows that the shared print fields
    // are filled and printed for one ticket before the next one uses them.
    EXPECT_EQ(printed, (std::multiset<std::string>{"guest000123|Abcd1234|2026-03-12 23:59:59|Guests|Net-key42",
                                                   "guest000124|Abcd1234|2026-03-12 23:59:59|Other|Net-key42"}));
}

}  // namespace
