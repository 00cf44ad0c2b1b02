// The Nexus module against the scripted HTTP peer: the SOAP calls in order, what each envelope
// carries, the validity values, and what stops an account.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/SettingCipher.h"
#include "services/wifi/Nexus.h"
#include "tests/core/RecordingSink.h"
#include "tests/services/wifi/WifiHttpSupport.h"

namespace {

using testpeers::HttpPeer;

// Drives NexusController::SetUser against a scripted peer and judges it by the requests that peer
// wrote down. The fixture builds the settings and the guest request, Create passes them on, and
// the peer's journal shows which SOAP operations followed and what they carried. Authentication
// and account calls go to separate paths, so their answers are scripted separately. The journal
// file outlives a row, so a loop removes it before each row to count that row's requests alone.
constexpr const char* kAuthentication = "/script/nexus/ws/services/v1/Authentication";
constexpr const char* kUserAccount = "/script/nexus/ws/services/v1/UserAccount";
// The session stands in the second principals block, under an upper-case KEY, and its value is
// escaped. Taking the first value, matching tag names by case or leaving the entity undecoded
// would each give something other than "S&42".
const std::string kSessionReply =
    "<soap:Envelope><soap:Body><authenticateResponse><return><principals><key>username</key><value>YWRt</value>"
    "</principals><principals><KEY>session</KEY><value>S&amp;42</value></principals></return>"
    "</authenticateResponse></soap:Body></soap:Envelope>";
const std::string kAddReply = "<addResponse><return><key>smsnotify</key><value>1</value></return></addResponse>";
// A password of the kind the Nexus maker draws, with XML's specials and the currency sign.
const std::string kGuestPassword = "ab&\"\xA4<'>1234";

class Nexus : public httptest::HttpControllerHome {
protected:
    // Each parameter ends with a tab, while the entries inside Params are separated by "|". The
    // password is stored encrypted, so the module has to decrypt it before it can send it.
    std::string Settings(const std::string& params = "NexusAuthNamespace=urn:auth|NexusUserNamespace=urn:user|") {
        return "System=Nexus\tHost=" + m_peer.url("plain", "/script/nexus") + "\tAuthorizeMethod=3\tUserID=admin" +
               "\tPassword=" + *core::EncryptSettingValue("Adm&n-pw") + "\tParams=" + params + "\t";
    }
    static std::string Request(const std::string& giltFrom = "", const std::string& giltTom = "") {
        // The "&" in the user name makes every envelope that carries it depend on XML escaping.
        return "username=guest&000123\tpassword=" + kGuestPassword + "\tGiltFrom=" + giltFrom + "\tGiltTom=" + giltTom +
               "\t";
    }
    // SetUser takes the request by non-const reference, so it works on a copy and the caller's
    // text stays as it was.
    bool Create(const std::string& request, const std::string& settings) {
        std::string copy = request;
        return services::NexusController().SetUser(copy, true, settings);
    }
    // The operation of each envelope sent (the first element inside s:Body).
    std::vector<std::string> Operations() {
        // Elements come in document order: Envelope is 0, Body is 1 and the operation is 2. A body
        // with fewer elements gives "?", which shows up as a mismatch instead of reading past the
        // end.
        std::vector<std::string> operations;
        for (const HttpPeer::Request& sent : m_peer.Journal()) {
            const auto elements = httptest::XmlElements(sent.body);
            operations.push_back(elements.size() > 2 ? elements[2].first : "?");
        }
        return operations;
    }
};

TEST_F(Nexus, CallOrderWithAndWithoutAnExistingAccount) {
    struct Row {
        const char* name;
        std::vector<HttpPeer::Answer> userAnswers;
        std::vector<std::string> operations;
    };
    // In the first row the server answers "GUEST&000123" for "guest&000123", so the account counts
    // as existing although the case differs, and it is removed before the add. In the second row
    // status 500 from getAccount does not stop the work; it leads straight to add.
    const Row rows[] = {
        {"exists: removed first",
         {{200, {}, "<getAccountResponse><userName>GUEST&amp;000123</userName></getAccountResponse>"},
          {200, {}, "<removeResponse/>"},
          {200, {}, kAddReply}},
         {"authenticate", "getAccount", "remove", "add"}},
        {"a failing getAccount: no account",
         {{500, {}, "<fault>no such user</fault>"}, {200, {}, kAddReply}},
         {"authenticate", "getAccount", "add"}},
    };
    PinNow(2026, 12, 17, 10, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(m_journal.path() + "/journal");
        m_peer.Script("POST", kAuthentication, {{200, {}, kSessionReply}});
        m_peer.Script("POST", kUserAccount, row.userAnswers);
        EXPECT_TRUE(Create(Request(), Settings()));
        EXPECT_EQ(Operations(), row.operations);
    }

    // The journal now holds the last row alone, the one without a removal: 0 is authenticate, 1 is
    // getAccount and 2 is add.
    const auto requests = m_peer.Journal();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, kAuthentication);
    EXPECT_EQ(requests[2].path, kUserAccount);
    // The whole envelope is compared, line ends included. The credentials are Base64 of the plain
    // text: "admin" gives YWRtaW4= and "Adm&n-pw" gives QWRtJm4tcHc=, so the "&" needs no XML
    // escape here.
    EXPECT_EQ(requests[0].body,
              "<?xml version='1.0' encoding='UTF-8'?>\r\n"
              "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
              "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n"
              "<authenticate xmlns=\"urn:auth\">\r\n"
              "<subject xmlns=\"\">\r\n"
              "<credentials>\r\n"
              "<key>username</key>\r\n"
              "<value>YWRtaW4=</value>\r\n"
              "</credentials>\r\n"
              "<credentials>\r\n"
              "<key>password</key>\r\n"
              "<value>QWRtJm4tcHc=</value>\r\n"
              "</credentials>\r\n"
              "</subject>\r\n"
              "<method xmlns=\"\">3</method>\r\n"
              "</authenticate>\r\n"
              "</s:Body>\r\n"
              "</s:Envelope>");
    for (const HttpPeer::Request& sent : requests) {
        EXPECT_EQ(Header(sent, "content-type"), "text/xml; charset=utf-8");
        EXPECT_EQ(Header(sent, "authorization"), "") << "no HTTP credentials";
        EXPECT_EQ(httptest::XmlElementText(sent.body, "value"), "YWRtaW4=") << "the same Base64 administrator";
    }
    const std::string& add = requests[2].body;
    EXPECT_NE(add.find("<add xmlns=\"urn:user\">\r\n"), std::string::npos);
    const auto elements = httptest::XmlElements(add);
    std::vector<std::string> values;
    for (const auto& [name, text] : elements)
        if (name == "value") values.push_back(text);
    // The session arrived as "S&amp;42". It is decoded on reading and escaped again on sending,
    // and unlike the user name it is not put into Base64.
    EXPECT_EQ(values, (std::vector<std::string>{"YWRtaW4=", "S&42"})) << "the session as the server gave it";
    EXPECT_EQ(httptest::XmlElementText(add, "userName"), "guest&000123");
    EXPECT_EQ(httptest::XmlElementText(add, "displayName"), "guest&000123");
    EXPECT_EQ(httptest::XmlElementText(add, "password"), kGuestPassword) << "escaped, sent as UTF-8";
    const std::string log = WifiLog();
    // Base64 is readable by anyone, so the encoded administrator password must stay out of the log
    // just like the plain one.
    for (const std::string& secret : {kGuestPassword, std::string("Adm&n-pw"), std::string("QWRtJm4tcHc=")})
        EXPECT_EQ(log.find(secret), std::string::npos) << log;
    EXPECT_NE(log.find("NexusSetUser - SendHttp - Url: " + m_peer.url("plain", kUserAccount) + ", Data: &s"),
              std::string::npos);
    EXPECT_NE(log.find("Nexus - http: credentials are sent unencrypted"), std::string::npos);
    EXPECT_NE(log.find("NexusSetUser - Result: 1"), std::string::npos);
}

TEST_F(Nexus, ValidityValuesAreWholeDays) {
    // The expected values are milliseconds since 1970 at midnight UTC: day 20804 times 86400000 is
    // 1797465600000. "2026-12-18 14:30" gives day 20805, 1797552000000, with the time of day
    // dropped. An end before the start is raised to the start, so the third row has the same value
    // twice.
    struct Row {
        const char* name;
        std::string giltFrom, giltTom;
        const char* from;
        const char* to;
    };
    // 2026-12-17 is day 20804 after 1970-01-01.
    const Row rows[] = {
        {"both empty: today", "", "", "1797465600000", "1797465600000"},
        {"dates with times", "2026-12-18 14:30", "2026-12-20", "1797552000000", "1797724800000"},
        {"an end before the start", "2026-12-18", "2026-12-10", "1797552000000", "1797552000000"},
        {"unreadable: today", "soon", "later", "1797465600000", "1797465600000"},
    };
    PinNow(2026, 12, 17, 10, 0);
    m_peer.Script("POST", kAuthentication, {{200, {}, kSessionReply}});
    // One scripted answer serves both getAccount and add in every row. As a getAccount reply it
    // names no user, so no removal comes in between.
    m_peer.Script("POST", kUserAccount, {{200, {}, kAddReply}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(m_journal.path() + "/journal");
        EXPECT_TRUE(Create(Request(row.giltFrom, row.giltTom), Settings()));
        // The add is the last request of a row, so back() finds it without counting the calls
        // before it.
        const std::string add = m_peer.Journal().back().body;
        EXPECT_EQ(httptest::XmlElementText(add, "validFrom"), row.from);
        EXPECT_EQ(httptest::XmlElementText(add, "validTo"), row.to);
    }
}

TEST_F(Nexus, WhatStopsAnAccount) {
    struct Row {
        const char* name;
        std::string sessionReply, addReply;
        std::size_t requests;
    };
    // Without a session the work ends after authenticate, hence one request. In the second row
    // authenticate, getAccount and add are all sent, and the empty smsnotify value makes the add
    // count as refused despite status 200.
    const Row rows[] = {
        {"no session", "<fault>wrong password</fault>", kAddReply, 1},
        {"an add reply without smsnotify", kSessionReply, "<addResponse><key>smsnotify</key><value></value>", 3},
    };
    testsupport::ScopedRecordingSink sink;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(m_journal.path() + "/journal");
        m_peer.Script("POST", kAuthentication, {{200, {}, row.sessionReply}});
        // "<x/>" names no account, so the second answer goes to add and not to remove.
        m_peer.Script("POST", kUserAccount, {{200, {}, "<x/>"}, {200, {}, row.addReply}});
        EXPECT_FALSE(Create(Request(), Settings()));
        EXPECT_EQ(m_peer.Journal().size(), row.requests);
    }
    EXPECT_TRUE(sink->boxes.empty()) << "no message for a refused account";

    std::filesystem::remove(m_journal.path() + "/journal");
    // UserID is present and is not listed. Host, AuthorizeMethod and Password are absent, and of
    // the two namespaces NexusUserNamespace is, which is enough for "Namnrymd". The message
    // appears although Create asks for a silent run, unlike the refusals above.
    EXPECT_FALSE(Create(Request(), "System=Nexus\tUserID=admin\tParams=NexusAuthNamespace=urn:auth|\t"));
    ASSERT_EQ(sink->boxes.size(), 1u);
    EXPECT_EQ(sink->boxes[0].text, core::Utf8ToCp("Host, Authentiseringsmetod, Lösenord, Namnrymd saknas, det går "
                                                  "inte att skapa nytt användarkonto."));
    EXPECT_TRUE(m_peer.Journal().empty()) << "nothing is sent";
}

}  // namespace
