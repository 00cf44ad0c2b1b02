// The Aruba module against the fake Aruba controller: what a fresh connection types, an existing
// user, a paged listing, a second account on the open connection, and its failures with their
// boxes and time limits.
#include <chrono>
#include <map>

#include "core/Cp1252.h"
#include "services/wifi/ArubaCli.h"
#include "services/wifi/ArubaDialogue.h"
#include "services/wifi/WifiSettingsString.h"
#include "tests/core/RecordingSink.h"
#include "tests/services/wifi/WifiCliSupport.h"

namespace {

using namespace core::literals;
using testpeers::FakeSshController;

// The clock stands still on 7 March 2025, the same day as the expiry in kAdd, so the expected
// command can be a constant.
core::TDateTime At1405() { return core::EncodeDateTime(2025, 3, 7, 14, 5, 0); }

// The expiry is written month first: 03/07/2025 is 7 March. The text is also a lookup key for
// Script, so it must match the typed line to the letter.
const std::string kAdd =
    "local-userdb add username guest000123 password Qwer1234 role guest expiry time 03/07/2025 23:59";

class ArubaCli : public clitest::ControllerHome {
protected:
    void SetUp() override {
        ControllerHome::SetUp();
        core::SetNowSource(At1405);
        // A new controller object for each test, so that none inherits the state of an earlier
        // one.
        services::SetWifiController(services::kWifiAruba, std::make_shared<services::ArubaController>());
    }
    void TearDown() override {
        // The connection stays open between accounts, so it has to be closed here, before its
        // controller is taken away and the home is torn down.
        services::CloseArubaConnection();
        services::SetWifiController(services::kWifiAruba, nullptr);
        ControllerHome::TearDown();
    }
    // Gives each typed line a queue of answers, used up front to back. A line that is unknown or
    // whose queue is empty gets the bare prompt. The queues sit behind a shared pointer, so copies
    // of the returned function draw on the same ones.
    static FakeSshController::Answer Script(std::map<std::string, std::vector<std::string>> answers) {
        auto shared = std::make_shared<std::map<std::string, std::vector<std::string>>>(std::move(answers));
        return [shared](const std::string& line) {
            auto it = shared->find(line);
            if (it == shared->end() || it->second.empty()) return std::string("\r\n(host) #");
            std::string answer = it->second.front();
            it->second.erase(it->second.begin());
            return answer;
        };
    }
};

TEST_F(ArubaCli, AFreshConnectionThenASecondAccount) {
    FakeSshController fake(FakeSshController::Kind::Aruba, "admin", "Admin-pw9");
    ASSERT_TRUE(fake.running());
    testsupport::ScopedRecordingSink sink;
    std::string request = Request();
    ASSERT_TRUE(services::WifiCreateAccount(request, false, Settings("Aruba", fake)));
    // The password appears as a typed line because the controller asks for it again after
    // "enable".
    EXPECT_EQ(fake.Lines(), (std::vector<std::string>{"enable", "Admin-pw9", kAdd}));
    // The request is also the way back: the account's expiry is written into it, year first.
    EXPECT_EQ(core::GetTabbedParam("ValidTo", request), "2025-03-07 23:59");

    std::string second = Request("guest000124");
    ASSERT_TRUE(services::WifiCreateAccount(second, false, Settings("Aruba", fake)));
    // Three lines from the first account plus one: the second types only its add command, without
    // a new "enable" or log-in.
    EXPECT_EQ(fake.Lines().size(), 4u);
    EXPECT_EQ(fake.Lines().back().rfind("local-userdb add username guest000124 ", 0), 0u);
    EXPECT_EQ(fake.LogIns(), 1);
    EXPECT_EQ(fake.Connections(), 1);
    EXPECT_TRUE(sink->boxes.empty());
    ExpectNoPasswordIn(WifiLog());
}

TEST_F(ArubaCli, AnExistingUserAndAPagedReply) {
    // What the controller sends once the pager is answered: it returns to the line start, blanks
    // the prompt with 50 spaces and returns again before the next page.
    const std::string erase = "\r" + std::string(50, ' ') + "\r";
    // The first add is told that the user exists, the second gets a page ending in the pager
    // prompt. The delete command has no entry here and so gets the bare prompt.
    FakeSshController fake(FakeSshController::Kind::Aruba, "admin", "Admin-pw9",
                           Script({{kAdd,
                                    {"User with same User name or Remote IP already present\r\n(host) #",
                                     "listing page 1\r\n" + std::string(services::kArubaPager)}},
                                   {" ", {erase + "page 2\r\n(host) #"}}}));
    ASSERT_TRUE(fake.running());
    testsupport::ScopedRecordingSink sink;
    std::string request = Request();
    ASSERT_TRUE(services::WifiCreateAccount(request, false, Settings("Aruba", fake)));
    // The existing user is deleted and added again, and the final space is the key that asks for
    // the next page.
    EXPECT_EQ(fake.Lines(), (std::vector<std::string>{"enable", "Admin-pw9", kAdd,
                                                      "local-userdb del username guest000123", kAdd, " "}));
    EXPECT_TRUE(sink->boxes.empty());
}

TEST_F(ArubaCli, Failures) {
    struct Row {
        const char* name;
        std::string password;  // the controller's
        bool silentAfterEnable;
        std::map<std::string, std::vector<std::string>> answers;
        std::vector<std::string> lines;
        // Each row names the lines typed before the failure and the last box shown. With the wrong
        // password the list is empty, because log-in fails before anything can be typed.
        std::string box;
    } rows[] = {
        {"a refused description ends it",
         "Admin-pw9",
         false,
         {{kAdd, {"Special keys: x\r\n(host) #"}}},
         {"enable", "Admin-pw9", kAdd},
         "Misslyckades att skapa konto."},
        {"a wrong password", "other", false, {}, {}, std::string("Misslyckades att öppna anslutning till host."_cp)},
        {"an add command answered by endless output",
         "Admin-pw9",
         false,
         {{kAdd, {FakeSshController::kStream}}},
         {"enable", "Admin-pw9", kAdd},
         "Misslyckades att skapa konto."},
        {"silence after enable",
         "Admin-pw9",
         true,
         {},
         {"enable"},
         std::string("Misslyckades att öppna anslutning till host."_cp)},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeSshController fake(FakeSshController::Kind::Aruba, "admin", row.password, Script(row.answers));
        // Set before the account is asked for, as the fake must already be silent when "enable"
        // arrives.
        fake.silentAfterEnable = row.silentAfterEnable;
        ASSERT_TRUE(fake.running());
        testsupport::ScopedRecordingSink sink;
        std::string request = Request();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(services::WifiCreateAccount(request, false, Settings("Aruba", fake)));
        // Endless output and silence would otherwise hang the test; the module's own time limits
        // have to end both within ten seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(fake.Lines(), row.lines);
        // An assertion, because back() on an empty list is undefined. Only the last box is
        // compared, so earlier ones may occur.
        ASSERT_FALSE(sink->boxes.empty());
        EXPECT_EQ(sink->boxes.back().text, row.box);
        // The failure is told by the box alone; the error text stays empty.
        EXPECT_EQ(services::WifiLastError(), "");
        // TearDown runs only after the last row, so the connection is closed here to make the next
        // row connect to its own fake.
        services::CloseArubaConnection();
    }
}

}  // namespace
