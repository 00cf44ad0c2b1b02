// The Nomadix module against the scripted HTTP(S) peer: the USER_ADD document, its lifetime, the
// gateway's answer and the two diagnostic files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/SettingCipher.h"
#include "services/wifi/Nomadix.h"
#include "services/wifi/WifiDispatcher.h"
#include "services/wifi/WifiSettingsString.h"
#include "tests/services/wifi/WifiHttpSupport.h"

namespace {

using testpeers::HttpPeer;

// Creates Nomadix guest accounts through the dispatcher and checks the document sent, the ValidTo
// written into the request, and the two diagnostic files. The fixture registers its own
// NomadixController for the test and puts the previous one back afterwards. A call runs from
// WifiCreateAccount through that module to the scripted peer, whose journal shows the requests
// made. Expiry is counted from "now", so the tests pin the clock before the call.
class Nomadix : public httptest::HttpControllerHome {
protected:
    void SetUp() override {
        HttpControllerHome::SetUp();
        // SetWifiController hands back the module it replaces, which TearDown needs to restore the
        // shared table for later tests.
        m_previous =
            services::SetWifiController(services::kWifiNomadix, std::make_shared<services::NomadixController>());
        // Files left by an earlier test would let the checks pass without this test writing
        // anything, and could keep an old mode.
        std::remove((Home() + "sent_to_nomadix.txt").c_str());
        std::remove((Home() + "recived_from_nomadix.txt").c_str());
    }
    void TearDown() override {
        services::SetWifiController(services::kWifiNomadix, m_previous);
        HttpControllerHome::TearDown();
    }
    // Extra is appended after a tab, so it must be whole "Name=value" fields, each with its own
    // closing tab, such as "Lifetime=24h\t".
    std::string Settings(const std::string& host, const std::string& extra = "") {
        return "System=Nomadix\tHost=" + host + "\tUserID=gw\tPassword=" + *core::EncryptSettingValue("Gw-pass1") +
               "\tIpType=PUBLIC\tBandWidthUp=512\tBandWidthDown=2048\t" + extra;
    }
    static std::string Request(const std::string& password = "Qwer1234", const std::string& giltTom = "") {
        return "username=guest000123\tpassword=" + password + "\tGiltTom=" + giltTom + "\t";
    }
    // Both files exist with mode 0600 and hold none of the passwords.
    static void ExpectDiagnosticFiles(const std::string& guestPassword) {
        for (const char* name : {"sent_to_nomadix.txt", "recived_from_nomadix.txt"}) {
            SCOPED_TRACE(name);
            struct stat st {};
            ASSERT_EQ(::stat((Home() + name).c_str(), &st), 0);
            // The mask keeps the permission bits and drops the file type, so 0600 means that the
            // owner alone can read and write.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            const std::string text = testsupport::ReadFileBytes(Home() + name);
            for (const std::string& secret : {guestPassword, std::string("Gw-pass1")})
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
    }
    std::shared_ptr<services::WifiController> m_previous;
};

TEST_F(Nomadix, SendsTheDocumentAfterTheChallengeAndWritesBothFiles) {
    // With neither GiltTom nor Lifetime the account ends at 23:59:59 the same day. From 08:00:00
    // that is 16 * 3600 - 1 = 57599 seconds, the EXPIRY_TIME expected below.
    PinNow(2026, 12, 17, 8, 0);
    // The first answer asks for Basic credentials and the second accepts, so the document is
    // posted twice and the request to look at is number 1.
    m_peer.Script("POST", "/script/usg",
                  {{401, {{"WWW-Authenticate", "Basic realm=\"usg\""}}, "who"}, {200, {}, "<USG RESULT=\"OK\"/>"}});
    std::string request = Request();
    ASSERT_TRUE(services::WifiCreateAccount(request, true, Settings(m_peer.url("plain", "/script/usg"))));
    // The module writes the end time back into the caller's request, which is why request is a
    // named variable and not a temporary.
    EXPECT_EQ(core::GetTabbedParam("ValidTo", request), "2026-12-17 23:59:59");

    const auto requests = m_peer.Journal();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Header(requests[1], "authorization"), "Basic Z3c6R3ctcGFzczE=") << "gw:Gw-pass1 on the challenge";
    EXPECT_EQ(Header(requests[1], "content-type"), "text/xml");
    EXPECT_EQ(requests[1].body,
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
              "<USG COMMAND=\"USER_ADD\" MAC_ADDR=\"\">\r\n"
              " <USER_NAME>guest000123</USER_NAME>\r\n"
              " <PASSWORD ENCRYPT=\"FALSE\">Qwer1234</PASSWORD>\r\n"
              " <EXPIRY_TIME UNITS=\"SECONDS\">57599</EXPIRY_TIME>\r\n"
              " <COUNTDOWN>1</COUNTDOWN>\r\n"
              " <IP_TYPE>PUBLIC</IP_TYPE>\r\n"
              " <BANDWIDTH_UP>512</BANDWIDTH_UP>\r\n"
              " <BANDWIDTH_DOWN>2048</BANDWIDTH_DOWN>\r\n"
              "</USG>");
    ExpectDiagnosticFiles("Qwer1234");
    EXPECT_EQ(testsupport::ReadFileBytes(Home() + "recived_from_nomadix.txt"), "<USG RESULT=\"OK\"/>");
    const std::string sent = testsupport::ReadFileBytes(Home() + "sent_to_nomadix.txt");
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // file begins with the header. The password is masked there and again inside the XML.
    EXPECT_EQ(
        sent.rfind("Host=" + m_peer.url("plain", "/script/usg") + "\r\nUserID=gw\r\nPassword=********\r\nXML\r\n", 0),
        0u)
        << sent;
    EXPECT_NE(sent.find("<PASSWORD ENCRYPT=\"FALSE\">********</PASSWORD>"), std::string::npos) << sent;
    EXPECT_NE(WifiLog().find("Nomadix - http: credentials are sent unencrypted"), std::string::npos);
}

TEST_F(Nomadix, LifetimeValidToAndAHostilePassword) {
    struct Row {
        const char* name;
        std::string giltTom, lifetime, password;
        const char* expiry;
        const char* validTo;
    };
    // 24h counts from now, so 86400 seconds end at 08:00 the next day. A date without a time runs
    // to the end of that day: two days and 57599 seconds make 172800 + 57599 = 230399. The last
    // row is about escaping; its lifetime is the default.
    const Row rows[] = {
        {"24h without GiltTom", "", "Lifetime=24h\t", "Qwer1234", "86400", "2026-12-18 08:00:00"},
        {"a future date without time", "2026-12-19", "", "Qwer1234", "230399", "2026-12-19 23:59:59"},
        {"a password of XML's specials", "", "", "a&<>\"'\xA4z1", "57599", "2026-12-17 23:59:59"},
    };
    PinNow(2026, 12, 17, 8, 0);
    m_peer.Script("POST", "/script/usg", {{200, {}, "<usg result=\"ok\"/>"}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(m_journal.path() + "/journal");
        std::string request = Request(row.password, row.giltTom);
        EXPECT_TRUE(
            services::WifiCreateAccount(request, true, Settings(m_peer.url("plain", "/script/usg"), row.lifetime)))
            << "result=\"ok\" in small letters succeeds";
        EXPECT_EQ(core::GetTabbedParam("ValidTo", request), row.validTo);
        const auto requests = m_peer.Journal();
        ASSERT_EQ(requests.size(), 1u) << "the peer asks for no credentials";
        EXPECT_EQ(httptest::XmlElementText(requests[0].body, "EXPIRY_TIME"), row.expiry);
        EXPECT_EQ(httptest::XmlElementText(requests[0].body, "PASSWORD"), row.password) << "sent as UTF-8, escaped";
        // The files must not hold the guest password in its plain form, here one that the XML
        // carries escaped.
        ExpectDiagnosticFiles(row.password);
    }
}

TEST_F(Nomadix, ValidToIsTheEndItselfWhateverTheMilliseconds) {
    // Now plus the whole seconds of the lifetime would end a fraction early and show a second less.
    struct Row {
        int msec;
        std::string giltTom, lifetime;
        const char* expiry;
        const char* validTo;
    };
    // A fixed end leaves a fraction that is cut off: at 08:00:00.600 there are 57598.4 seconds
    // left, so 57598 is sent, while ValidTo still shows 23:59:59. For 17:30 at .999, 34200 - 0.999
    // gives 34199. Lifetime=24h is measured from now and has no fraction to lose, so it stays
    // 86400.
    const Row rows[] = {
        {0, "", "", "57599", "2026-12-17 23:59:59"},
        {600, "", "", "57598", "2026-12-17 23:59:59"},
        {999, "", "", "57598", "2026-12-17 23:59:59"},
        {600, "2026-12-19", "", "230398", "2026-12-19 23:59:59"},
        {999, "2026-12-17 17:30", "", "34199", "2026-12-17 17:30:00"},
        {600, "", "Lifetime=24h\t", "86400", "2026-12-18 08:00:00"},
    };
    m_peer.Script("POST", "/script/usg", {{200, {}, "<USG RESULT=\"OK\"/>"}});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.msec) + " " + row.giltTom + " " + row.lifetime);
        // The clock is pinned again in each row, since the milliseconds are what differs.
        PinNow(2026, 12, 17, 8, 0, row.msec);
        std::filesystem::remove(m_journal.path() + "/journal");
        std::string request = Request("Qwer1234", row.giltTom);
        ASSERT_TRUE(
            services::WifiCreateAccount(request, true, Settings(m_peer.url("plain", "/script/usg"), row.lifetime)));
        EXPECT_EQ(core::GetTabbedParam("ValidTo", request), row.validTo);
        const auto requests = m_peer.Journal();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(httptest::XmlElementText(requests[0].body, "EXPIRY_TIME"), row.expiry);
    }
}

TEST_F(Nomadix, FailuresGiveTheReplyOrTheTransportError) {
    PinNow(2026, 12, 17, 8, 0);
    m_peer.Script("POST", "/script/usg", {{200, {}, "<USG RESULT=\"ERROR\">Subscriber exists</USG>"}});
    std::string request = Request();
    EXPECT_FALSE(services::WifiCreateAccount(request, true, Settings(m_peer.url("plain", "/script/usg"))));
    // A refusal with status 200 hands the gateway's whole reply to the caller as the error text.
    EXPECT_EQ(services::WifiLastError(), "<USG RESULT=\"ERROR\">Subscriber exists</USG>");

    // The call before has written ValidTo into the request, so a fresh one is needed for the
    // ValidTo check below to say something about this call.
    request = Request();
    // Nothing is expected to listen on a port just reported free, so the connection itself fails
    // and there is no reply to read.
    const std::string closed = "http://127.0.0.1:" + std::to_string(testpeers::FreePort()) + "/usg";
    EXPECT_FALSE(services::WifiCreateAccount(request, true, Settings(closed)));
    EXPECT_FALSE(services::WifiLastError().empty()) << "the transport's text";
    // With no reply, the file for received data holds the transport error instead, the same text
    // the caller gets.
    EXPECT_EQ(testsupport::ReadFileBytes(Home() + "recived_from_nomadix.txt"), services::WifiLastError());
    EXPECT_EQ(core::GetTabbedParam("ValidTo", request), "2026-12-17 23:59:59") << "written before the request";
    ExpectDiagnosticFiles("Qwer1234");

    // Over https the credentials go with the first request, and no warning is written.
    testsupport::WriteFileBytes(Home() + "wifilog.txt", "");
    m_peer.Script("POST", "/script/usg", {{200, {}, "<USG RESULT=\"OK\"/>"}});
    std::filesystem::remove(m_journal.path() + "/journal");
    request = Request();
    EXPECT_TRUE(services::WifiCreateAccount(request, true, Settings(m_peer.url("good", "/script/usg"))));
    const auto requests = m_peer.Journal();
    // One request is enough because the credentials did not wait for a 401, unlike over plain
    // http.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Header(requests[0], "authorization"), "Basic Z3c6R3ctcGFzczE=");
    // The log was emptied before this call, so the warnings from the http calls above cannot be
    // found here.
    EXPECT_EQ(WifiLog().find("unencrypted"), std::string::npos);
}

}  // namespace
