// A program home for the controller modules' tests: a fixed "now", the Wi-Fi log, an own
// known-hosts file, and the settings and request of one guest.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/DateTime.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "services/wifi/SshIF.h"
#include "tests/services/FakeSshController.h"
#include "tests/support/TestSupport.h"

namespace clitest {

class ControllerHome : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(KnownHosts());
        services::SetSshKnownHostsFile(KnownHosts());
        testsupport::WriteFileBytes(Home() + "wifilog.txt", "");
    }
    void TearDown() override {
        core::SetNowSource(nullptr);
        services::SetSshKnownHostsFile({});
    }

    static std::string Home() { return testsupport::TestProgramHome(); }
    static std::string KnownHosts() { return Home() + "test_known_hosts"; }
    static std::string WifiLog() { return testsupport::ReadFileBytes(Home() + "wifilog.txt"); }

    /// Settings naming Fake's controller with the administrator "admin" / "Admin-pw9".
    static std::string Settings(const char* system, const testpeers::FakeSshController& fake,
                                const std::string& extra = "") {
        return "System=" + std::string(system) + "\tHost=127.0.0.1\tPort=" + std::to_string(fake.port()) +
               "\tUserID=admin\tPassword=" + *core::EncryptSettingValue("Admin-pw9") + "\tParams=SshTimeout=3|\t" +
               extra;
    }
    static std::string Request(const std::string& user = "guest000123") {
        return "username=" + user + "\tpassword=Qwer1234\tDescription=Eva Ek - Acme\t";
    }
    static void ExpectNoPasswordIn(const std::string& text) {
        EXPECT_EQ(text.find("Qwer1234"), std::string::npos) << text;
        EXPECT_EQ(text.find("Admin-pw9"), std::string::npos) << text;
    }
};

}  // namespace clitest
