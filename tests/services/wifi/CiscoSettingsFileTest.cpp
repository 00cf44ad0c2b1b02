// "qxCisco.ini": found ignoring case in "Plugin/", else in the program folder, or missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "services/wifi/CiscoSettingsFile.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Loads the Cisco settings three times from one program home: from a file in "plugin/", from one
// beside the program, and with no file left. The load keeps its result in module state that
// CiscoSettings and CiscoSettingsLoaded read back. The steps depend on their order, since each
// removes the file the one before it used.
TEST(CiscoSettingsFile, FoundInPluginOrHomeOrNotAtAll) {
    const std::string home = testsupport::TestProgramHome();
    // On a case-sensitive file system each spelling is an entry of its own, so a leftover of
    // either would be found first.
    for (const char* stale : {"Plugin", "plugin", "qxCisco.ini", "QXCISCO.INI"}) fs::remove_all(home + stale);
    fs::create_directories(home + "plugin");
    const std::string encrypted = *core::EncryptSettingValue("Admin-pw9");
    testsupport::WriteFileBytes(home + "plugin/QXCISCO.INI",
                                "Active=1\nhost=wlc.test\nno separator line\nPort=2222\n"
                                "Host=second.test\nPassword=" +
                                    encrypted + "\nLogoutTime=5\nUnknown=x\nWlan=3\n");
    EXPECT_TRUE(services::LoadCiscoSettings());
    EXPECT_TRUE(services::CiscoSettingsLoaded());
    const std::string settings = services::CiscoSettings();
    EXPECT_EQ(core::GetTabbedParam("Host", settings), "wlc.test");  // the first line of a name
    EXPECT_EQ(core::GetTabbedParam("Port", settings), "2222");
    EXPECT_EQ(core::GetTabbedParam("Password", settings), "Admin-pw9");
    EXPECT_EQ(core::GetTabbedParam("LogoutTime", settings), "5");
    EXPECT_FALSE(core::HasTabbedParam("Unknown", settings));

    fs::remove_all(home + "plugin");
    testsupport::WriteFileBytes(home + "qxCisco.ini", "Active=0\r\nHost=home.test\r\n");
    EXPECT_TRUE(services::LoadCiscoSettings());
    EXPECT_EQ(core::GetTabbedParam("Host", services::CiscoSettings()), "home.test");

    fs::remove(home + "qxCisco.ini");
    EXPECT_FALSE(services::LoadCiscoSettings());
    EXPECT_FALSE(services::CiscoSettingsLoaded());
    // A failed load also drops what the previous one had stored.
    EXPECT_EQ(services::CiscoSettings(), "");
}

}  // namespace
