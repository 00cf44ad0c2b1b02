// The credentials SMS against the SMTP test peer: the number and the gateway address, the text
// with its line breaks, the demo on the UI thread and on a worker, a server that cannot be
// reached, and "log.txt" without passwords.
#include <gtest/gtest.h>

#include <thread>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "services/wifi/WifiSettingsString.h"
#include "services/wifi/WifiSms.h"
#include "tests/core/RecordingSink.h"
#include "tests/services/MailTestSupport.h"

namespace {

using namespace core::literals;
using testpeers::SmtpPeer;

class WifiSendSms : public mailtest::MailHome {
protected:
    static std::string Settings(const std::string& server, int port, const std::string& provider = "sms.test") {
        std::string s = "System=Cisco\tSSID=Guests\tSSIDPassword=Net-key42\t";
        s = core::SetTabbedParam("sms.smtp.server", server, s);
        s = core::SetTabbedParam("sms.smtp.port", std::to_string(port), s);
        s = core::SetTabbedParam("sms.smtp.password", *core::EncryptSettingValue("Smtp-secret7"), s);
        s = core::SetTabbedParam("sms.smtp.provider", provider, s);
        s = core::SetTabbedParam("sms.smtp.sender", "kiosk@x.test", s);
        s = core::SetTabbedParam("sms.numberfield", "Mobil", s);
        s = core::SetTabbedParam("sms.subject", "Wi-Fi {WlanSSID}", s);
        s = core::SetTabbedParam("sms.body", "Kod: {WlanPassword}\xFFN\xE4t: {WlanSSID} {WlanSSIDPassword}", s);
        return s;
    }
    static std::string Data(const std::string& number) {
        std::string d = "id=000123\tFNamn=Eva\t";
        d = core::SetTabbedParam("Mobil", number, d);
        d = core::SetTabbedParam("WlanUser", "guest000123", d);
        d = core::SetTabbedParam("WlanPassword", "Abcd1234", d);
        d = core::SetTabbedParam("WlanSSID", "Guests", d);
        d = core::SetTabbedParam("WlanSSIDPassword", "Net-key42", d);
        return d;
    }
    static void ExpectNoPasswordIn(const std::string& text) {
        for (const char* secret : {"Abcd1234", "Net-key42", "Smtp-secret7", "Encrypted.Hex"})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
    }
};

TEST_F(WifiSendSms, NumbersAndGatewayAddresses) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    testsupport::ScopedRecordingSink sink;
    const struct Row {
        const char* number;
        const char* provider;
        const char* to;  // "" when nothing may be sent
    } rows[] = {
        {"070-123 45 67", "sms.test", "0701234567@sms.test"},
        {"+46701234567", "sms.test", "+46701234567@sms.test"},
        {"0701234567", "@gw.test", "0701234567@gw.test"},
        {"abc", "sms.test", ""},
        {"", "sms.test", ""},
        {"+", "sms.test", ""},
    };
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        const bool sent = services::WifiSendSMS(Data(row.number), Settings("127.0.0.1", peer.port(), row.provider));
        EXPECT_EQ(sent, *row.to != '\0');
        EXPECT_EQ(services::WifiLastError(), *row.to ? "" : "Number not numeric.");
        if (*row.to) expected.push_back(row.to);
    }
    const auto messages = peer.Messages();
    ASSERT_EQ(messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(messages[i].recipients, std::vector<std::string>{expected[i]});
    EXPECT_TRUE(sink->boxes.empty());
}

TEST_F(WifiSendSms, TheTextArrivesFilledWithItsLineBreaksAndTheLogHoldsNoPassword) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    Create("log.txt");
    ASSERT_TRUE(services::WifiSendSMS(Data("0701234567"), Settings("127.0.0.1", peer.port())));
    ASSERT_EQ(peer.Messages().size(), 1u);
    const std::string mail = peer.Messages()[0].data;
    EXPECT_NE(mail.find("\r\nSubject: Wi-Fi Guests\r\n"), std::string::npos) << mail;
    EXPECT_NE(mailtest::DecodeQuotedPrintable(mail).find(core::CpToUtf8("Kod: Abcd1234\r\nNät: Guests Net-key42"_cp)),
              std::string::npos)
        << mail;
    const std::string log = Read("log.txt");
    EXPECT_NE(log.find(" WifiSendSMS - 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" WifiSendSMS - 2 from: kiosk@x.test, to: 0701234567@sms.test, sub: Wi-Fi Guests, bod: Kod: "
                       "********\\r\\nN\xE4t: Guests ********\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(" WifiSendSMS - 3 set: Host=127.0.0.1\tPort="), std::string::npos) << log;
    EXPECT_NE(log.find("Password=********"), std::string::npos) << log;
    EXPECT_NE(log.find(" WifiSendSMS - 4 res: \r\n"), std::string::npos) << log;
    ExpectNoPasswordIn(log);
}

TEST_F(WifiSendSms, OnlyTheTemplateMakesTheTextHtml) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    const std::string visitor = "Eva <html><a href=\"https://evil.test\">klicka</a>";
    struct Row {
        const char* what;
        const char* body;  // sms.body
        const char* type;
        std::string arrives;
    };
    const Row rows[] = {
        {"a visitor's <html> in a plain text", "Hej {FNamn}", "text/plain", "Hej " + visitor},
        {"an HTML template, the visitor's markup as text", "<html>Hej {FNamn}</html>", "text/html",
         "<html>Hej Eva &lt;html&gt;&lt;a href=&quot;https://evil.test&quot;&gt;klicka&lt;/a&gt;</html>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string settings = core::SetTabbedParam("sms.body", row.body, Settings("127.0.0.1", peer.port()));
        ASSERT_TRUE(services::WifiSendSMS(core::SetTabbedParam("FNamn", visitor, Data("0701234567")), settings));
        const std::string mail = peer.Messages().back().data;
        EXPECT_NE(mail.find(std::string("Content-Type: ") + row.type + "; charset=UTF-8"), std::string::npos) << mail;
        EXPECT_NE(mailtest::DecodeQuotedPrintable(mail).find(row.arrives), std::string::npos) << mail;
    }
}

TEST_F(WifiSendSms, DemoShowsTheMessageOnTheUiThreadAndLogsItMaskedOnAWorker) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.running());
    Create("log.txt");
    const std::string settings = core::SetTabbedParam("sms.smtp.server", "DEMO", Settings("", peer.port()));
    testsupport::ScopedRecordingSink sink;
    EXPECT_TRUE(services::WifiSendSMS(Data("070-1234567"), settings));
    ASSERT_EQ(sink->boxes.size(), 1u);
    EXPECT_EQ(sink->boxes[0].text,
              "From: kiosk@x.test\r\nTo: 0701234567@sms.test\r\nSubject: Wi-Fi Guests\r\n"
              "Body: Kod: Abcd1234\r\nN\xE4t: Guests Net-key42");

    bool sentOnWorker = false;
    std::thread([&] { sentOnWorker = services::WifiSendSMS(Data("070-1234567"), settings); }).join();
    EXPECT_TRUE(sentOnWorker);
    EXPECT_EQ(sink->boxes.size(), 1u);
    const std::string log = Read("log.txt");
    EXPECT_NE(log.find(" To: 0701234567@sms.test\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Body: Kod: ********\\r\\nN\xE4t: Guests ********\r\n"), std::string::npos) << log;
    ExpectNoPasswordIn(log);
    EXPECT_TRUE(peer.Messages().empty());
}

TEST_F(WifiSendSms, AnUnreachableServerFailsWithTheGatewayAddress) {
    testsupport::ScopedRecordingSink sink;
    EXPECT_FALSE(services::WifiSendSMS(Data("0701234567"), Settings("127.0.0.1", testpeers::FreePort())));
    EXPECT_EQ(services::WifiLastError(), "Misslyckades att skicka epost till \"0701234567@sms.test\".");
    EXPECT_EQ(sink->boxes.size(), 1u);  // the mail engine's own message
}

}  // namespace
