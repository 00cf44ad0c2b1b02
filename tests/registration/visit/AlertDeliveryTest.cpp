// One alert from the settings table to an SMTP peer with STARTTLS and a login, through the
// program's own connected services and mail worker.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Cp1252.h"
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
#include "tests/services/MailTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs alerts with nothing replaced on the program's side: settings come from a real SQLite table,
// the mail leaves on a worker thread, and a local SMTP peer keeps what it received.
class AlertDelivery : public dbtest::SqliteTest {
protected:
    void SetUp() override {
        Open("alertdelivery", {});
        std::string error;
        ASSERT_TRUE(dbtest::LoadSchema("dist/schema/sqlite/settings.sql", db, &error)) << error;
        // The settings table must exist before the settings code is pointed at this connection.
        // Alert settings kept from an earlier test are dropped so that the values written with Put
        // are the ones read.
        core::DbIniSetConnection("alertdelivery");
        services::ForgetAlertSettings();
        // Names the test certificate authority, so that the peer's certificate can be verified.
        // The file has to be written before LoadTlsSettings reads it.
        ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(),
                                                "[TLS]\r\nCAFile=" + testpeers::TestCertificates().caFile + "\r\n"));
        core::LoadTlsSettings();
        services::LoadMailSettings();
        ASSERT_TRUE(testsupport::WriteFileBytes(Home() + "MailLog.txt", ""));
    }
    void TearDown() override {
        // Comes first: a worker still sending would use the settings, log and database that the
        // next lines take away.
        EXPECT_TRUE(services::WaitForWorkers(60000));
        services::ForgetAlertSettings();
        core::DbIniSetConnection("");
        std::filesystem::remove(Home() + "MailLog.txt");
        // Removed before the two loads below, so that they go back to the values that hold without
        // an ini file and later tests do not inherit this authority.
        std::filesystem::remove(core::ProgramIniFileName());
        core::LoadTlsSettings();
        services::LoadMailSettings();
        SqliteTest::TearDown();
    }
    static std::string Home() { return testsupport::TestProgramHome(); }
    // Takes Windows-1252 bytes, as the templates below are written, and converts them for the
    // table. Returns void because ASSERT_TRUE needs it.
    static void Put(const std::string& name, const std::string& value) {
        ASSERT_TRUE(core::DbIniWriteSystem(name, core::CpToQString(value)));
    }
};

TEST_F(AlertDelivery, CheckedInReachesTheHost) {
    const testpeers::Certificates& c = testpeers::TestCertificates();
    testpeers::SmtpPeer peer(testpeers::SmtpPeer::Options{c.serverCert, c.serverKey, "alerts:s3cret", false, {}});
    ASSERT_TRUE(peer.running());
    // The table holds the password encrypted while the peer is given the plain one, so the login
    // succeeds only if the sender decrypts it on the way.
    const std::string encrypted = core::EncryptSettingValue("s3cret").value();
    Put("Alert.Settings", "SmtpServer=127.0.0.1:tls;SmtpPort=" + std::to_string(peer.port()) +
                              ";SmtpUserID=alerts;SmtpPassword=" + encrypted + ";Recipient.EmailFrom=reception@x.test");
    Put("Alert.Email.CheckedIn.Subject", "{Efternamn} has arrived");
    Put("Alert.Email.CheckedIn.Body", "From {F\xF6retag}.\r\n");

    services::ProgramServices services;
    // The record has Enamn but the subject asks for {Efternamn}; the synonym added while sending
    // fills it with "Ek".
    const std::string result = registration::SendAlert(services, registration::kAlertCheckedIn,
                                                       "Enamn=Ek\tforetag=Lager AB\t", "email=host@x.test\t");
    EXPECT_EQ(result, "Email=1\t");
    // The result above only tells that a mail was started. Delivery happens on the worker, so the
    // peer's list and the log are complete only after this wait.
    ASSERT_TRUE(services::WaitForWorkers(60000));

    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].from, "reception@x.test");
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"host@x.test"});
    EXPECT_TRUE(messages[0].tls);
    EXPECT_EQ(messages[0].login, "alerts");
    EXPECT_NE(messages[0].data.find("\r\nSubject: Ek has arrived\r\n"), std::string::npos) << messages[0].data;
    EXPECT_NE(messages[0].data.find("From Lager AB."), std::string::npos);
    // The result text begins at offset 20, right behind the time stamp of the first line; this
    // holds because SetUp emptied the log.
    EXPECT_EQ(testsupport::ReadFileBytes(Home() + "MailLog.txt").find("Result: OK, "), 20u);
}

// What a visitor typed, through the whole path to the SMTP peer: a list in the e-mail field sends
// nothing; markup in a field reaches an HTML mail as text. The peer offers STARTTLS and no login is
// set: the mail goes encrypted all the same.
TEST_F(AlertDelivery, AVisitorsTextStaysText) {
    const testpeers::Certificates& c = testpeers::TestCertificates();
    testpeers::SmtpPeer peer(testpeers::SmtpPeer::Options{c.serverCert, c.serverKey, {}, false, {}});
    ASSERT_TRUE(peer.running());
    Put("Alert.Settings", "SmtpServer=127.0.0.1;SmtpPort=" + std::to_string(peer.port()) +
                              ";Visitor.EmailField=Email;Visitor.EmailFrom=reception@x.test");
    Put("Alert.Email.NewVisit.Subject", "V\xE4lkommen");
    Put("Alert.Email.NewVisit.Body", "<html><body><p>Hej {F\xF6rnamn}!</p></body></html>");
    services::ProgramServices services;
    const std::string link = "<a href=\"https://evil.example/login\">Godk\xE4nn bes\xF6ket</a>";

    // Three addresses in the visitor's field count as no address: the template exists, so the
    // channel is reported, but with 0.
    EXPECT_EQ(registration::SendAlert(services, registration::kAlertNewVisit,
                                      "Fnamn=Eva\tEmail=me@x.test, a@y.test, b@z.test\t", ""),
              "Email=0\t");
    EXPECT_EQ(
        registration::SendAlert(services, registration::kAlertNewVisit, "Fnamn=" + link + "\tEmail=guest@y.test\t", ""),
        "Email=1\t");
    ASSERT_TRUE(services::WaitForWorkers(60000));

    const auto messages = peer.Messages();
    // Two alerts were sent and one mail arrived, which shows that the list reached nobody, not
    // even its first address.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].recipients, std::vector<std::string>{"guest@y.test"});
    EXPECT_TRUE(messages[0].tls);
    // Quoted-printable encodes "=" and non-ASCII bytes and may break long lines, so the text can
    // be searched only after decoding.
    const std::string data = mailtest::DecodeQuotedPrintable(messages[0].data);
    EXPECT_NE(data.find("Content-Type: text/html; charset=UTF-8"), std::string::npos) << data;
    EXPECT_NE(data.find(core::CpToUtf8("<p>Hej &lt;a href=&quot;https://evil.example/login&quot;&gt;Godk\xE4nn "
                                       "bes\xF6ket&lt;/a&gt;!</p>")),
              std::string::npos)
        << data;
    EXPECT_EQ(data.find("<a href"), std::string::npos);
}

}  // namespace
