// Masking secrets in trace lines, and the Wi-Fi log that takes only masked lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/SettingCipher.h"
#include "services/wifi/WifiTrace.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(MaskSecrets, Table) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> secrets;
        std::string masked;
    } rows[] = {
        {"a secret twice", "pw=Abcd1234 again Abcd1234.", {"Abcd1234"}, "pw=******** again ********."},
        {"overlapping secrets become one mask", "x abcdef y", {"abcd", "cdef"}, "x ******** y"},
        {"a secret inside another", "key: Xabc1Y", {"abc1", "Xabc1Y"}, "key: ********"},
        {"an empty secret is ignored", "nothing secret", {"", "zzz"}, "nothing secret"},
        {"no secrets", "plain", {}, "plain"},
        {"bytes outside ASCII", "l\xF6sen \xA4pw", {"\xA4pw"}, "l\xF6sen ********"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(services::MaskSecrets(row.text, row.secrets), row.masked);
    }
}

TEST(MaskSecrets, WifiLogHoldsNoPasswordOfTheExchange) {
    namespace fs = std::filesystem;
    const std::string log = testsupport::TestProgramHome() + "wifilog.txt";
    fs::remove(log);
    const std::string settings =
        "Password=" + *core::EncryptSettingValue("Admin-pw9") + "\tsms.smtp.password=Smtp-pw7\t";
    const auto secrets = services::WifiExchangeSecrets(settings, "username=guest1\tpassword=Qwer1234\t");
    services::WifiLog("before the file exists Admin-pw9", secrets);
    EXPECT_FALSE(fs::exists(log));
    testsupport::WriteFileBytes(log, "");
    services::WifiLog("login admin Admin-pw9, smtp Smtp-pw7, guest Qwer1234", secrets);
    const std::string text = testsupport::ReadFileBytes(log);
    EXPECT_NE(text.find("login admin ********, smtp ********, guest ********\r\n"), std::string::npos) << text;
    for (const char* secret : {"Admin-pw9", "Smtp-pw7", "Qwer1234"}) EXPECT_EQ(text.find(secret), std::string::npos);
}

}  // namespace
