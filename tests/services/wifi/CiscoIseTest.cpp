// The Cisco module's ISE route against the scripted HTTPS peer: create or update, the read-back,
// the validity dates, the failures and the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/SettingCipher.h"
#include "services/wifi/CiscoCli.h"
#include "services/wifi/CiscoIse.h"
#include "tests/services/wifi/WifiHttpSupport.h"

namespace {

constexpr const char* kGuestUsers = "/ers/config/guestuser";
constexpr const char* kGuestUserType = "application/vnd.com.cisco.ise.identity.guestuser.2.0+xml";

class CiscoIse : public httptest::HttpControllerHome {
protected:
    std::string Settings(const std::string& server = "good", const std::string& extra = "") {
        return "System=Cisco\tProtocol=https\tHost=https://127.0.0.1\tPort=" + std::to_string(m_peer.port(server)) +
               "\tUserID=admin\tPassword=" + *core::EncryptSettingValue("Admin-pw9") +
               "\tParams=Location=Lobby|PortalID=p-1|" + extra + "\t";
    }
    static std::string Request(const std::string& giltFrom = "", const std::string& giltTom = "") {
        return "username=guest000123\tpassword=Qwer1234\tFirstName=Eva\tLastName=Ek & <Co>\tGiltFrom=" + giltFrom +
               "\tGiltTom=" + giltTom + "\t";
    }
    bool Create(std::string& request, const std::string& settings) {
        return services::CiscoController().SetUser(request, true, settings);
    }
    void ExpectNoPasswordInLog(const std::string& more = "") {
        const std::string log = WifiLog();
        for (const std::string& secret : {std::string("Qwer1234"), std::string("Admin-pw9"), more})
            if (!secret.empty()) EXPECT_EQ(log.find(secret), std::string::npos) << log;
    }
};

TEST_F(CiscoIse, CreatesReadsBackAndTakesThePasswordIseKeeps) {
    PinNow(2026, 12, 17, 10, 0);
    m_peer.Script("POST", kGuestUsers, {{201, {}, ""}});
    m_peer.Script("GET", kGuestUsers,
                  {{200,
                    {},
                    "<ns4:guestuser id=\"a1-b2\" name=\"guest000123\"><guestInfo><userName>guest000123</userName>"
                    "<password> Xy&amp;z1234 </password></guestInfo><guestAccessInfo>"
                    "<fromDate>12/17/2026 10:00</fromDate><toDate>13/45/2026 99:99</toDate></guestAccessInfo>"
                    "</ns4:guestuser>"}});
    std::string request = Request();
    ASSERT_TRUE(Create(request, Settings())) << services::CiscoLastError();

    EXPECT_EQ(core::GetTabbedParam("password", request), "Xy&z1234") << "unescaped before use";
    EXPECT_EQ(core::GetTabbedParam("ValidFrom", request), "2026-12-17 10:00");
    EXPECT_EQ(core::GetTabbedParam("ValidTo", request), "13/45/2026 99:99") << "a bad date stays raw";
    const auto requests = m_peer.Journal();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, kGuestUsers);
    EXPECT_EQ(requests[0].body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
              "<ns3:guestuser xmlns:ns3=\"identity.ers.ise.cisco.com\">\r\n"
              "<customFields/>\r\n"
              "<guestAccessInfo>\r\n"
              "<fromDate>12/17/2026 10:00</fromDate>\r\n"
              "<location>Lobby</location>\r\n"
              "<toDate>12/17/2026 23:59</toDate>\r\n"
              "<validDays>1</validDays>\r\n"
              "</guestAccessInfo>\r\n"
              "<guestInfo>\r\n"
              "<firstName>Eva</firstName>\r\n"
              "<lastName>Ek &amp; &lt;Co&gt;</lastName>\r\n"
              "<userName>guest000123</userName>\r\n"
              "</guestInfo>\r\n"
              "<guestType>Daily (default)</guestType>\r\n"
              "<portalId>p-1</portalId>\r\n"
              "</ns3:guestuser>\r\n");
    EXPECT_EQ(httptest::XmlElementText(requests[0].body, "lastName"), "Ek & <Co>");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, std::string(kGuestUsers) + "/name/guest000123");
    for (const auto& sent : requests) {
        EXPECT_EQ(Header(sent, "authorization"), "Basic YWRtaW46QWRtaW4tcHc5") << "admin:Admin-pw9";
        EXPECT_EQ(Header(sent, "accept"), kGuestUserType);
    }
    EXPECT_EQ(Header(requests[0], "content-type"), kGuestUserType);
    ExpectNoPasswordInLog("Xy&z1234");
    EXPECT_EQ(WifiLog().find("Xy&amp;z1234"), std::string::npos);
    EXPECT_NE(WifiLog().find("CiscoSetUser - Res: 1"), std::string::npos);

    std::string record;
    ASSERT_TRUE(services::CiscoGetUserISE("guest000123", "", record));
    EXPECT_EQ(core::GetTabbedParam("id", record), "a1-b2");
    EXPECT_EQ(core::GetTabbedParam("userName", record), "guest000123");
}

TEST_F(CiscoIse, AnExistingGuestIsUpdatedWithTheSameBody) {
    PinNow(2026, 12, 17, 10, 0);
    m_peer.Script("POST", kGuestUsers, {{400, {}, "<ersResponse>Username already exists</ersResponse>"}});
    m_peer.Script("PUT", kGuestUsers, {{200, {}, "<updated/>"}});
    m_peer.Script("GET", kGuestUsers, {{200, {}, "no XML here"}});
    std::string request = Request();
    ASSERT_TRUE(Create(request, Settings("good", "ContentType=application/xml|Accept=text/xml|")));
    EXPECT_EQ(core::GetTabbedParam("password", request), "Qwer1234") << "a read-back without items keeps it";
    const auto requests = m_peer.Journal();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].method, "PUT");
    EXPECT_EQ(requests[1].path, std::string(kGuestUsers) + "/name/guest000123");
    EXPECT_EQ(requests[1].body, requests[0].body);
    for (int i : {0, 1}) {
        EXPECT_EQ(Header(requests[i], "content-type"), "application/xml") << "the options' content type";
        EXPECT_EQ(Header(requests[i], "accept"), "text/xml");
    }
    std::string record;
    ASSERT_TRUE(services::CiscoGetUserISE("guest000123", "", record));
    EXPECT_EQ(record, "no XML here");
}

TEST_F(CiscoIse, ValidityDates) {
    struct Row {
        const char* name;
        std::string giltFrom, giltTom, extra;
        const char* from;
        const char* to;
        const char* days;
    };
    const Row rows[] = {
        {"an ISO start with a time starts now", "2026-12-20 08:00", "", "", "12/17/2026 10:00", "12/17/2026 23:59",
         "1"},
        {"dates alone: 00:00 to 23:59", "2026-12-20", "2026-12-22", "", "12/20/2026 00:00", "12/22/2026 23:59", "3"},
        {"a start in the past starts now", "2026-12-01", "2026-12-18", "", "12/17/2026 10:00", "12/18/2026 23:59", "2"},
        {"an end before the start: 24h", "", "2026-12-16", "Lifetime=24h\t", "12/17/2026 10:00", "12/18/2026 10:00",
         "2"},
        {"an end before the start: today", "", "2026-12-16", "", "12/17/2026 10:00", "12/17/2026 23:59", "1"},
    };
    PinNow(2026, 12, 17, 10, 0);
    m_peer.Script("POST", kGuestUsers, {{201, {}, ""}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string request = Request(row.giltFrom, row.giltTom);
        ASSERT_TRUE(Create(request, Settings() + row.extra));
        EXPECT_EQ(core::GetTabbedParam("fromdate", request), row.from);
        EXPECT_EQ(core::GetTabbedParam("todate", request), row.to);
        EXPECT_EQ(core::GetTabbedParam("days", request), row.days);
    }
}

TEST_F(CiscoIse, FailuresLeaveTheErrorTextAndCode) {
    struct Row {
        const char* name;
        int status;
        std::string body;
        const char* error;
    };
    const Row rows[] = {
        {"401 with a title", 401, "<html><head><title> Unauthorized </title></head></html>", "Unauthorized (401)"},
        {"500 with a title", 500, "<html><title>Internal Server Error</title><p>trace</p></html>",
         "Internal Server Error (500)"},
        {"400 without exists is no update", 400, "<ersResponse>bad date</ersResponse>",
         "<ersResponse>bad date</ersResponse> (400)"},
    };
    PinNow(2026, 12, 17, 10, 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(m_journal.path() + "/journal");
        m_peer.Script("POST", kGuestUsers, {{row.status, {}, row.body}});
        std::string request = Request();
        EXPECT_FALSE(Create(request, Settings()));
        EXPECT_EQ(services::CiscoLastError(), row.error);
        EXPECT_EQ(m_peer.Journal().size(), 1u) << "no PUT, no read-back";
        EXPECT_EQ(core::GetTabbedParam("ValidTo", request), "");
    }

    std::string request = Request();
    EXPECT_FALSE(Create(request, Settings("untrusted")));
    const std::string error = services::CiscoLastError();
    EXPECT_TRUE(error.size() > 4 && error.ends_with(" (0)")) << error;
    EXPECT_TRUE(m_peer.Journal().size() == 1u) << "the untrusted server is never given the request";
    ExpectNoPasswordInLog();
}

}  // namespace
