// One alert from the settings table to an SMTP peer with STARTTLS and a login, through the
// program's own connected services and mail worker.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/TlsSettings.h"
#include "core/db/DbIni.h"
#include "core/qt/QtText.h"
#include "registration/visit/AlertSender.h"
#include "services/ProgramServices.h"
#include "services/WorkerThreads.h"
#include "services/alerts/AlertStore.h"
#include "services/mail/MailSettings.h"
#include "tests/core/TestPeers.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class AlertDelivery : public dbtest::SqliteTest {
protected:
    void SetUp() override {
        Open("alertdelivery", {});
        std::string error;
        ASSERT_TRUE(dbtest::LoadSchema("dist/schema/sqlite/settings.sql", db, &error)) << error;
        core::DbIniSetConnection("alertdelivery");
        services::ForgetAlertSettings();
        ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(),
                                                "[TLS]\r\nCAFile=" + testpeers::TestCertificates().caFile + "\r\n"));
        core::LoadTlsSettings();
        services::LoadMailSettings();
        ASSERT_TRUE(testsupport::WriteFileBytes(Home() + "MailLog.txt", ""));
    }
    void TearDown() override {
        EXPECT_TRUE(services::WaitForWorkers(60000));
        services::ForgetAlertSettings();
        core::DbIniSetConnection("");
        std::filesystem::remove(Home() + "MailLog.txt");
        std::filesystem::remove(core::ProgramIniFileName());
        core::LoadTlsSettings();
        services::LoadMailSettings();
        SqliteTest::TearDown();
    }
    static std::string Home() { return testsupport::TestProgramHome(); }
    static void Put(const std::string& name, const std::string& value) {
        ASSERT_TRUE(core::DbIniWriteSystem(name, core::CpToQString(value)));
    }
};

TEST_F(AlertDelivery, CheckedInReachesTheHost) {
    const testpeers::Certificates& c = testpeers::TestCertificates();
    testpeers::SmtpPeer peer(testpeers::SmtpPeer::Options{c.serverCert, c.serverKey, "alerts:s3cret", false, {}});
    ASSERT_TRUE(peer.running());
    const std::string encrypted = core::EncryptSettingValue("s3cret").value();
    Put("Alert.Settings", "SmtpServer=127.0.0.1:tls;SmtpPort=" + std::to_string(peer.port()) +
                              ";SmtpUserID=alerts;SmtpPassword=" + encrypted + ";Recipient.EmailFrom=reception@x.test");
    Put("Alert.Email.CheckedIn.Subject", "{Efternamn} has arrived");
    Put("Alert.Email.CheckedIn.Body", "From {F\xF6retag}.\r\n");

    services::ProgramServices services;
    const std::string result = registration::SendAlert(services, registration::kAlertCheckedIn,
                                                       "Enamn=Ek\tforetag=Lager AB\t", "email=host@x.test\t");
    EXPECT_EQ(result, "Email=1\t");
    ASSERT_TRUE(services::WaitForWorkers(60000));

    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].from, "reception@x.test");
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"host@x.test"});
    EXPECT_TRUE(messages[0].tls);
    EXPECT_EQ(messages[0].login, "alerts");
    EXPECT_NE(messages[0].data.find("\r\nSubject: Ek has arrived\r\n"), std::string::npos) << messages[0].data;
    EXPECT_NE(messages[0].data.find("From Lager AB."), std::string::npos);
    EXPECT_EQ(testsupport::ReadFileBytes(Home() + "MailLog.txt").find("Result: OK, "), 20u);
}

}  // namespace
