// The Cisco module against the fake wireless LAN controller: the add line, the dialogues of an
// existing user, the two delete syntaxes, a refused description, failures and their time limit,
// a connection kept open, the host keys, and a Wi-Fi log without passwords.
#include <sys/stat.h>

#include <chrono>
#include <map>

#include "core/Cp1252.h"
#include "services/wifi/CiscoCli.h"
#include "services/wifi/WifiSettingsString.h"
#include "tests/services/wifi/WifiCliSupport.h"

namespace {

using namespace core::literals;
using testpeers::FakeSshController;

core::TDateTime FixedNow() { return core::EncodeDateTime(2026, 3, 10, 8, 0, 0); }

const std::string kCiscoAdd =
    "config netuser add guest000123 Qwer1234 wlan 0 userType guest lifetime 57599 description Eva_Ek_-_Acme";

class CiscoCli : public clitest::ControllerHome {
protected:
    void SetUp() override {
        ControllerHome::SetUp();
        core::SetNowSource(FixedNow);
        services::SetWifiController(services::kWifiCisco, std::make_shared<services::CiscoController>());
    }
    void TearDown() override {
        services::CloseCiscoConnection();
        services::SetCiscoClock({});
        services::WifiStart(false);
        services::SetWifiController(services::kWifiCisco, nullptr);
        ControllerHome::TearDown();
    }
    // The command lines the fake received after the log-in.
    static std::vector<std::string> Commands(const FakeSshController& fake) {
        std::vector<std::string> lines = fake.Lines();
        lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size()));
        return lines;
    }
};

using SshHostKeys = CiscoCli;

TEST_F(CiscoCli, ANewGuestAndAWifiLogWithoutPasswords) {
    FakeSshController fake(FakeSshController::Kind::Wlc, "admin", "Admin-pw9");
    ASSERT_TRUE(fake.running());
    std::string request = Request();
    ASSERT_TRUE(services::WifiCreateAccount(request, true, Settings("Cisco", fake)));
    EXPECT_EQ(fake.Lines(), (std::vector<std::string>{"admin", "Admin-pw9", kCiscoAdd}));
    EXPECT_EQ(core::GetTabbedParam("ValidTo", request), "2026-03-10 23:59");
    EXPECT_EQ(fake.LogIns(), 1);
    const std::string log = WifiLog();
    EXPECT_NE(log.find("SshConSetUser - Send1: config netuser add guest000123 ******** wlan 0"), std::string::npos)
        << log;
    EXPECT_NE(log.find("CiscoSetUser - Res: 1"), std::string::npos) << log;
    ExpectNoPasswordIn(log);  // although the fake echoed the command
}

TEST_F(CiscoCli, Dialogues) {
    const std::string prompt = "\r\n(Cisco Controller) >";
    const std::string qxAdd = kCiscoAdd.substr(0, kCiscoAdd.find("description ")) + "description qxVisitor";
    const struct Row {
        const char* name;
        bool deleteVersion2;
        std::map<std::string, std::vector<std::string>> answers;  // per line, in turn; else the prompt
        bool created;
        std::vector<std::string> commands;
    } rows[] = {
        {"the user exists: deleted, added again",
         false,
         {{kCiscoAdd, {"Username already exists" + prompt, prompt}}},
         true,
         {kCiscoAdd, "config netuser delete guest000123", kCiscoAdd}},
        {"the newer delete syntax from the start",
         true,
         {{kCiscoAdd, {"Username already exists" + prompt, prompt}}},
         true,
         {kCiscoAdd, "config netuser delete username guest000123", kCiscoAdd}},
        {"the newer syntax's usage: sent with it at once",
         false,
         {{kCiscoAdd, {"Username already exists" + prompt, prompt}},
          {"config netuser delete guest000123",
           {"Incorrect usage: config netuser delete <username/wlan-id> <username>/<WLAN ID>" + prompt}}},
         true,
         {kCiscoAdd, "config netuser delete guest000123", "config netuser delete username guest000123", kCiscoAdd}},
        {"the old syntax refused: repeated with the newer",
         false,
         {{kCiscoAdd, {"Username already exists" + prompt, prompt}},
          {"config netuser delete guest000123", {"Incorrect input! Use 'config netuser delete <username/wlan-id>'"}}},
         true,
         {kCiscoAdd, "config netuser delete guest000123", "config netuser delete username guest000123", kCiscoAdd}},
        {"a refused description: resent with qxVisitor",
         false,
         {{kCiscoAdd, {"Special keys: invalid" + prompt}}},
         true,
         {kCiscoAdd, qxAdd}},
        {"a question is no prompt", false, {{kCiscoAdd, {"Overwrite? (y/n)"}}}, false, {kCiscoAdd}},
        {"a silent controller", false, {{kCiscoAdd, {FakeSshController::kSilence}}}, false, {kCiscoAdd}},
        {"a controller that closes mid-command", false, {{kCiscoAdd, {FakeSshController::kClose}}}, false, {kCiscoAdd}},
        {"the prompt sent with the end of the connection",
         false,
         {{kCiscoAdd, {prompt + FakeSshController::kClose}}},
         true,
         {kCiscoAdd}},
        {"a 64 kB reply before the prompt",
         false,
         {{kCiscoAdd, {std::string(65536, 'x') + prompt}}},
         true,
         {kCiscoAdd}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::map<std::string, std::vector<std::string>> answers = row.answers;
        FakeSshController fake(FakeSshController::Kind::Wlc, "admin", "Admin-pw9", [&](const std::string& line) {
            auto it = answers.find(line);
            if (it == answers.end() || it->second.empty()) return prompt;
            std::string answer = it->second.front();
            it->second.erase(it->second.begin());
            return answer;
        });
        ASSERT_TRUE(fake.running());
        services::WifiStart(row.deleteVersion2);
        std::string request = Request();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(services::WifiCreateAccount(request, true, Settings("Cisco", fake)), row.created);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(Commands(fake), row.commands);
        EXPECT_EQ(services::WifiLastError(), "");  // the command line gives no text
    }
}

// A controller that never falls quiet ends the exchange at its time limit (SshTimeout 3 s), or
// sooner once more than the reply limit came, and the connection is not kept.
TEST_F(CiscoCli, EndlessOutputEndsTheCommandAtItsLimit) {
    const struct Row {
        const char* name;
        const char* answer;
        std::string logged;
    } rows[] = {
        {"a line every 20 ms", FakeSshController::kStream, "timeout waiting for controller"},
        {"as fast as it goes", FakeSshController::kFlood,
         "SSH reply longer than " + std::to_string(services::SshIF::kMaxReplyBytes) + " bytes: given up"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testsupport::WriteFileBytes(Home() + "wifilog.txt", "");
        FakeSshController fake(FakeSshController::Kind::Wlc, "admin", "Admin-pw9", [&](const std::string& line) {
            return line == kCiscoAdd ? std::string(row.answer) : std::string("\r\n(Cisco Controller) >");
        });
        ASSERT_TRUE(fake.running());
        std::string request = Request();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(services::WifiCreateAccount(request, true, Settings("Cisco", fake, "LogoutTime=5\t")));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_GT(fake.Streamed(), 0u);
        EXPECT_FALSE(services::CiscoConnectionOpen());  // a late reply must not meet the next command
        EXPECT_NE(WifiLog().find(row.logged), std::string::npos) << WifiLog().substr(0, 2000);
        services::CloseCiscoConnection();
    }
}

TEST_F(CiscoCli, ARefusedLogIn) {
    FakeSshController fake(FakeSshController::Kind::Wlc, "admin", "another");
    ASSERT_TRUE(fake.running());
    std::string request = Request();
    EXPECT_FALSE(services::WifiCreateAccount(request, true, Settings("Cisco", fake)));
    EXPECT_EQ(fake.Lines(), (std::vector<std::string>{"admin", "Admin-pw9"}));
    EXPECT_EQ(fake.LogIns(), 0);
    EXPECT_NE(WifiLog().find("SShConOpen - waiting for login prompt, result: 0"), std::string::npos);
}

TEST_F(CiscoCli, AConnectionKeptForLogoutTime) {
    auto now = std::chrono::steady_clock::now();
    services::SetCiscoClock([&now] { return now; });
    FakeSshController fake(FakeSshController::Kind::Wlc, "admin", "Admin-pw9");
    ASSERT_TRUE(fake.running());
    const std::string settings = Settings("Cisco", fake, "LogoutTime=5\t");
    std::string first = Request("guest000123"), second = Request("guest000124");
    ASSERT_TRUE(services::WifiCreateAccount(first, true, settings));
    now += std::chrono::minutes(2);
    ASSERT_TRUE(services::WifiCreateAccount(second, true, settings));
    EXPECT_EQ(fake.LogIns(), 1);
    EXPECT_EQ(Commands(fake).size(), 2u);
    now += std::chrono::minutes(4);
    EXPECT_TRUE(services::CloseIdleCiscoConnection());
    EXPECT_TRUE(services::CiscoConnectionOpen());  // four minutes idle: kept
    now += std::chrono::minutes(1);
    EXPECT_TRUE(services::CloseIdleCiscoConnection());
    EXPECT_FALSE(services::CiscoConnectionOpen());
    EXPECT_EQ(fake.Connections(), 1);
}

TEST_F(SshHostKeys, TrustOnFirstUseThenOnlyThatKey) {
    FakeSshController fake(FakeSshController::Kind::Wlc, "admin", "Admin-pw9");
    FakeSshController other(FakeSshController::Kind::Wlc, "admin", "Admin-pw9");
    ASSERT_TRUE(fake.running() && other.running());
    std::string request = Request();
    ASSERT_TRUE(services::WifiCreateAccount(request, true, Settings("Cisco", fake)));
    const std::string entry = "[127.0.0.1]:" + std::to_string(fake.port()) + " " + fake.PublicKeyLine();
    std::string hosts = testsupport::ReadFileBytes(KnownHosts());
    EXPECT_NE(hosts.find(entry), std::string::npos) << hosts;
    struct stat info {};
    ASSERT_EQ(stat(KnownHosts().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_NE(WifiLog().find("SSH host key recorded: SHA256:"), std::string::npos);

    ASSERT_TRUE(services::WifiCreateAccount(request, true, Settings("Cisco", fake)));   // the same key again
    ASSERT_TRUE(services::WifiCreateAccount(request, true, Settings("Cisco", other)));  // another port
    hosts = testsupport::ReadFileBytes(KnownHosts());
    EXPECT_NE(hosts.find("[127.0.0.1]:" + std::to_string(other.port()) + " "), std::string::npos) << hosts;

    // Another key recorded for the fake's host and port: refused, nothing typed.
    testsupport::WriteFileBytes(KnownHosts(),
                                "[127.0.0.1]:" + std::to_string(fake.port()) + " " + other.PublicKeyLine() + "\n");
    const std::size_t linesBefore = fake.Lines().size();
    EXPECT_FALSE(services::WifiCreateAccount(request, true, Settings("Cisco", fake)));
    EXPECT_EQ(fake.Lines().size(), linesBefore);
    EXPECT_NE(WifiLog().find("SSH host key refused: changed or not readable, key unknown"), std::string::npos);

    // A known-hosts path that is a folder: refused, never accepted.
    std::filesystem::remove(KnownHosts());
    std::filesystem::create_directories(KnownHosts());
    EXPECT_FALSE(services::WifiCreateAccount(request, true, Settings("Cisco", fake)));
    EXPECT_EQ(fake.Lines().size(), linesBefore);
    std::filesystem::remove_all(KnownHosts());
}

}  // namespace
