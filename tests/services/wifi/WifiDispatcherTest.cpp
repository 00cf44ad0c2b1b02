// The account dispatcher over recording controller modules: routing by kind, the silent default,
// the settings snapshot, the failure texts taken over, one account at a time, and the last error
// kept per thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "services/wifi/WifiDispatcher.h"
#include "services/wifi/WifiSettingsString.h"

namespace {

using namespace core::literals;

// Stands in for the real controller modules and shows what the dispatcher passes on, to which kind
// and on which thread's behalf. The fixture registers one recording fake for each of the four
// kinds, and the tests call WifiCreateAccount and look at the calls the fakes stored. A fake can
// also be held inside SetUser, which keeps an account in progress while other threads try to
// create theirs. The order there is Hold, start the call, WaitEntered, then Release. One mutex
// guards the call list and both flags.
class FakeController : public services::WifiController {
public:
    explicit FakeController(std::string error) : m_error(std::move(error)) {}
    struct Call {
        std::string request, settings;
        bool silent;
    };
    bool answer = true;

    // The request is stored before ValidTo is added, so a recorded call shows what the dispatcher
    // passed in. Waiters are told of the entry before the call blocks; otherwise WaitEntered would
    // run into its time limit.
    bool SetUser(std::string& request, bool silent, const std::string& settings) override {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            calls.push_back({request, settings, silent});
            entered = true;
            m_changed.notify_all();
            // Bounded: a call held on the thread that should release it fails the test.
            if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return !held; }))
                ADD_FAILURE() << "SetUser was held for 30 s: nothing released it";
        }
        // Changing the request lets a test see that the caller's own string reaches the module and
        // comes back with the end time.
        request = core::SetTabbedParam("ValidTo", "2026-03-10 23:59:59", request);
        return answer;
    }
    std::string LastError() const override { return m_error; }

    /// Makes the next SetUser wait inside until Release().
    void Hold() {
        // Set this before the call is started; a SetUser already past its wait is not stopped.
        std::lock_guard<std::mutex> lock(m_mutex);
        held = true;
    }
    void WaitEntered() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Nothing sets entered back to false, so this waits for the first call of a fake; after
        // that it returns at once.
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return entered; }))
            ADD_FAILURE() << "SetUser was not called within 30 s";
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        held = false;
        m_changed.notify_all();
    }
    // Takes the mutex because another thread may be adding a call at the same moment.
    std::size_t CallCount() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return calls.size();
    }

    std::vector<Call> calls;

private:
    std::string m_error;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool held = false;
    bool entered = false;
};

class WifiDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        for (int kind = 0; kind < 4; ++kind) {
            // The error text carries the system name, so a test can tell which module's text the
            // dispatcher took over.
            m_fakes[kind] = std::make_shared<FakeController>("error of " + std::string(services::WifiSystemName(kind)));
            services::SetWifiController(kind, m_fakes[kind]);
        }
        services::SetWifiSilentDefault(false);
    }
    void TearDown() override {
        for (int kind = 0; kind < 4; ++kind) services::SetWifiController(kind, nullptr);
        services::SetWifiSilentDefault(false);
    }
    std::shared_ptr<FakeController> m_fakes[4];
};

TEST_F(WifiDispatcher, RoutesByKindWithTheSnapshotAndTakesOverTwoFailureTexts) {
    // System names match ignoring case, and the unknown "Sony" falls back to kind 0, Cisco. After
    // a failure the module's text is taken over for Cisco and Nomadix; for Aruba and Nexus the
    // last error stays empty although their fakes have one.
    const struct Row {
        const char* system;
        int kind;
        const char* failureText;  // WifiLastError after a failure
    } rows[] = {
        {"Cisco", 0, "error of Cisco"}, {"nomadix", 1, "error of Nomadix"}, {"ARUBA", 2, ""}, {"Nexus", 3, ""},
        {"Sony", 0, "error of Cisco"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.system);
        // Registers new fakes for each row, so call lists start empty and an answer set to false
        // does not carry over.
        SetUp();
        const std::string settings = "System=" + std::string(row.system) + "\tHost=wlc.test\tUserID=admin\t";
        std::string request = "username=guest000123\tpassword=Abcd1234\t";
        EXPECT_TRUE(services::WifiCreateAccount(request, false, settings));
        EXPECT_EQ(services::WifiLastError(), "");
        ASSERT_EQ(m_fakes[row.kind]->calls.size(), 1u);
        EXPECT_EQ(m_fakes[row.kind]->calls[0].settings, settings);
        EXPECT_EQ(m_fakes[row.kind]->calls[0].request, "username=guest000123\tpassword=Abcd1234\t");
        EXPECT_EQ(core::GetTabbedParam("ValidTo", request), "2026-03-10 23:59:59");
        for (int other = 0; other < 4; ++other)
            if (other != row.kind) EXPECT_TRUE(m_fakes[other]->calls.empty()) << other;

        m_fakes[row.kind]->answer = false;
        EXPECT_FALSE(services::WifiCreateAccount(request, false, settings));
        EXPECT_EQ(services::WifiLastError(), row.failureText);
    }
}

TEST_F(WifiDispatcher, SilentDefaultAndOnlyCiscoIsSilent) {
    const struct Row {
        // Silent is what the caller passes and cameSilent what the module receives. For Cisco it
        // is the caller's value or the default, so false with the default set arrives as true.
        // Nomadix gets false even when both are true.
        const char* name;
        bool silentDefault, silent;
        const char* system;
        bool cameSilent;
    } rows[] = {
        {"false with WiFi Silent set runs silent", true, false, "Cisco", true},
        {"true runs silent whatever the setting", false, true, "Cisco", true},
        {"false without the setting shows", false, false, "Cisco", false},
        {"a kind other than Cisco never gets it", true, true, "Nomadix", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        services::SetWifiSilentDefault(row.silentDefault);
        std::string request = "username=guest1\t";
        ASSERT_TRUE(services::WifiCreateAccount(request, row.silent, "System=" + std::string(row.system) + "\t"));
        const int kind = services::WifiSystemIndex("System=" + std::string(row.system) + "\t");
        ASSERT_EQ(m_fakes[kind]->calls.size(), 1u);
        EXPECT_EQ(m_fakes[kind]->calls[0].silent, row.cameSilent);
    }
}

TEST_F(WifiDispatcher, AKindWithoutModuleFails) {
    services::SetWifiController(services::kWifiAruba, nullptr);
    std::string request = "username=guest1\t";
    EXPECT_FALSE(services::WifiCreateAccount(request, false, "System=Aruba\t"));
    EXPECT_EQ(services::WifiLastError(), "Gästkonton för Aruba finns inte ännu."_cp);
}

TEST_F(WifiDispatcher, OneAccountAtATime) {
    FakeController& cisco = *m_fakes[0];
    cisco.Hold();
    std::string first = "username=guest1\t";
    // Empty settings name no system and go to Cisco, the fake being held. The call needs a thread
    // of its own because it does not return before Release.
    auto holder = std::async(std::launch::async, [&] { return services::WifiCreateAccount(first, false, ""); });
    cisco.WaitEntered();

    // The UI thread does not wait: it fails at once and the module is not called.
    std::string second = "username=guest2\t";
    EXPECT_FALSE(services::WifiCreateAccount(second, false, ""));
    EXPECT_EQ(services::WifiLastError(), "Ett annat gästkonto skapas just nu."_cp);
    // The count is still 1, so the second account was refused before it reached the module.
    EXPECT_EQ(cisco.CallCount(), 1u);

    // A worker waits for the lock and then runs; its failure text stays its own.
    std::string third = "username=guest3\t";
    auto waiter = std::async(std::launch::async, [&] {
        const bool created = services::WifiCreateAccount(third, false, "");
        return std::make_pair(created, services::WifiLastError());
    });
    // A ready result here would mean that the third call ran or failed while the first was still
    // in progress.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // Must come before Release: the held call reads answer after it wakes, and the mutex taken in
    // Release makes the new value visible to it. Both the first and the third account then fail.
    cisco.answer = false;
    cisco.Release();
    EXPECT_FALSE(holder.get());
    // The worker reads its last error on its own thread and returns it with the result, since the
    // text cannot be read from this thread.
    const auto [created, error] = waiter.get();
    EXPECT_FALSE(created);
    EXPECT_EQ(error, "error of Cisco");
    ASSERT_EQ(cisco.CallCount(), 2u);
    EXPECT_EQ(cisco.calls[1].request, "username=guest3\t");
    // Two workers have failed since, yet this thread still sees the text of its own refused call.
    EXPECT_EQ(services::WifiLastError(), "Ett annat gästkonto skapas just nu."_cp);
}

}  // namespace
