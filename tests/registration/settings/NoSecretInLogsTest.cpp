// No password in clear in any log file or in the settings file: the flows that log run with every
// log file switched on and known passwords in the settings, then every file of the program home
// is searched for them. A flow that comes to handle a secret adds its row to the table. The files
// that hold secrets are found readable by all before the flows write them, as an administrator may
// leave them, and are owner-only afterwards: a file that comes to hold a secret adds its row too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/DirectoryLookup.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/Settings.h"
#include "core/TlsSettings.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageCommands.h"
#include "registration/settings/MainSettings.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "services/alerts/LegacyMailFile.h"
#include "services/update/UpdateService.h"
#include "services/wifi/Nomadix.h"
#include "services/wifi/WifiDispatcher.h"
#include "services/wifi/WifiSettingsString.h"
#include "tests/core/TestPeers.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/registration/support/RegTestSupport.h"

using regtest::Backend;

namespace {

struct Secret {
    const char* setting;
    std::string value;
};

// Every log file the program writes, switched on by being there.
const char* const kLogFiles[] = {"log.txt",     "alertlog.txt",  "wifilog.txt",
                                 "MailLog.txt", "MailLogOK.txt", "MailLogFailed.txt"};

// The files that hold secrets: the program leaves them owner-only (the home is no group's).
std::vector<std::string> SecretFiles() {
    return {std::filesystem::path(core::ProgramIniFileName()).filename().string(),
            "MailSettings.cfg",
            "UpdateOnline.cfg",
            "sent_to_nomadix.txt",
            "recived_from_nomadix.txt",
            "wifilog.txt"};
}

class NoSecretInLogs : public regtest::VisitorDbTest {};

TEST_P(NoSecretInLogs, NoPasswordInClearInAnyLogOrTheSettingsFile) {
    pagetest::PageHome home;
    for (const char* log : kLogFiles) home.Write(log, "");
    for (const std::string& file : SecretFiles()) {
        if (!testsupport::PathExists(home.path() + file)) home.Write(file, "");
        ASSERT_EQ(::chmod((home.path() + file).c_str(), 0644), 0) << file;
    }
    dbtest::PgServer server;
    ASSERT_TRUE(dbtest::TestPgServer(&server));
    const std::vector<Secret> secrets = {
        {"[Databas] Lösenord, refused", "Db-Wrong-Pass-51"},
        {"[Databas] Lösenord, in use", server.password},
        {"[Settings] Password (the close password)", "Close-Pass-52"},
        {"[Directory] BindPassword", "Bind-Pass-53"},
        {"cipher.ini [Cipher] Key", "CipherKey0Text54"},
        {"cipher.ini [Cipher] IV", "CipherIv0Text055"},
        {"MailSettings.cfg SmtpPassword", "Smtp-Pass-56"},
        {"UpdateOnline.cfg ProxyPassword", "Proxy-Pass-57"},
        {"the Nomadix gateway's password", "Gw-Pass-58"},
        {"a guest's Wi-Fi password", "Guest-Pw-59"},
    };

    // The site's cipher key and IV.
    home.Write("cipher.ini", "[Cipher]\r\nKey=" + secrets[4].value + "\r\nIV=" + secrets[5].value + "\r\n");
    core::LoadCipherSettings();
    ASSERT_EQ(core::CipherKeyText(), secrets[4].value);

    // The database connection: refused with a wrong password, then opened with the right one.
    registration::DatabaseSettings& database = registration::State().database;
    registration::CloseRegConnection();
    database.password = secrets[0].value;
    registration::SetConnectionLostRunner([](const std::function<bool()>& reconnect) { return reconnect(); });
    registration::SetRegWait([](int) {});
    {
        regtest::Boxes boxes;
        EXPECT_FALSE(registration::EnsureDbConnection());
    }
    registration::CloseRegConnection();
    database.password = secrets[1].value;
    ASSERT_TRUE(registration::EnsureDbConnection()) << registration::RegConnectionError();
    EXPECT_TRUE(registration::DoSavePost("Fnamn=Eva\tEnamn=Ek\tForetag=Acme\t").stored);

    // The administrator's log-in from a page.
    registration::State().app.password = secrets[2].value;
    pagetest::RecordingHost host;
    std::string result;
    registration::DoGetAny(host, "Admin:" + secrets[2].value, result);

    // The directory look-up, its bind refused.
    const testpeers::SlapdPeer slapd;
    ASSERT_TRUE(slapd.running()) << slapd.error();
    core::WriteSettingString("Directory", "URI", "ldaps://127.0.0.1:" + std::to_string(slapd.ldapsPort()));
    core::WriteSettingString("Directory", "BindDN", "cn=admin,dc=example,dc=test");
    core::WriteSettingEncrypted("Directory", "BindPassword", secrets[3].value);
    core::WriteSettingString("Directory", "Timeout", "2");
    core::WriteSettingString("TLS", "CAFile", testpeers::TestCertificates().caFile);
    core::LoadTlsSettings();
    EXPECT_EQ(core::AdLookupUser("eva", "mail", ";"), "");

    // The older mail settings and the update's proxy saved by their dialogs.
    std::string error;
    EXPECT_TRUE(services::WriteLegacyMailFile(
        {"SmtpServer=smtp.example.test", "SmtpPassword=" + core::EncryptSettingValue(secrets[6].value).value_or("")},
        &error))
        << error;
    services::ProxySettings proxy;
    proxy.useProxy = true;
    proxy.address = "proxy.example.test";
    proxy.userId = "kiosk";
    proxy.password = secrets[7].value;
    EXPECT_TRUE(services::SaveProxyFile(home.path() + "UpdateOnline.cfg", proxy));

    // A guest account on a Nomadix gateway: its two diagnostic files and the Wi-Fi log.
    {
        const testsupport::TempDir journal;  // outside the home: it holds what was sent
        testpeers::HttpPeer gateway(journal.path());
        ASSERT_TRUE(gateway.running());
        gateway.Script("POST", "/usg", {{200, {}, "<USG RESULT=\"OK\"/>"}});
        const auto previous =
            services::SetWifiController(services::kWifiNomadix, std::make_shared<services::NomadixController>());
        std::string request = "username=guest000123\tpassword=" + secrets[9].value + "\t";
        EXPECT_TRUE(services::WifiCreateAccount(
            request, true,
            "System=Nomadix\tHost=" + gateway.url("plain", "/usg") +
                "\tUserID=gw\tPassword=" + core::EncryptSettingValue(secrets[8].value).value_or("") + "\t"));
        services::SetWifiController(services::kWifiNomadix, previous);
    }

    // The settings written at close.
    EXPECT_TRUE(registration::WriteCloseSettings(true, true, {}, &error)) << error;

    std::vector<std::string> searched;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "cipher.ini") continue;
        searched.push_back(name);
        const std::string bytes = testsupport::ReadFileBytes(entry.path().string());
        for (const Secret& secret : secrets)
            EXPECT_EQ(bytes.find(secret.value), std::string::npos) << secret.setting << " in clear in " << name;
    }
    // The files were written to, and the settings file is among them.
    EXPECT_NE(testsupport::ReadFileBytes(home.path() + "log.txt"), "");
    for (const std::string& file : SecretFiles()) {
        EXPECT_NE(testsupport::ReadFileBytes(home.path() + file), "") << file << " was not written";
        struct stat st {};
        ASSERT_EQ(::stat((home.path() + file).c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
    EXPECT_NE(std::find(searched.begin(), searched.end(),
                        std::filesystem::path(core::ProgramIniFileName()).filename().string()),
              searched.end());

    home.Write("cipher.ini", "");
    core::LoadCipherSettings();
    registration::SetRegWait({});
}

INSTANTIATE_TEST_SUITE_P(Postgres, NoSecretInLogs, ::testing::Values(Backend::Postgres), regtest::BackendName);

}  // namespace
