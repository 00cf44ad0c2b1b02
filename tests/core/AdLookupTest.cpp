#include <gtest/gtest.h>

#include <string>

#include "core/Cp1252.h"
#include "core/DirectoryLookup.h"
#include "core/Settings.h"
#include "core/TlsSettings.h"
#include "tests/core/TestPeers.h"

using namespace core::literals;

namespace {

const testpeers::SlapdPeer& Slapd() {
    static testpeers::SlapdPeer peer;
    return peer;
}

struct DirectorySettings {
    std::string uri;
    std::string base;
    std::string bindDn;
    std::string bindPassword;
    bool startTls = false;
    std::string caFile = testpeers::TestCertificates().caFile;
};

class AdLookup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Slapd().running()) << Slapd().error(); }

    static std::string Ldaps() { return "ldaps://127.0.0.1:" + std::to_string(Slapd().ldapsPort()); }
    static std::string Ldap() { return "ldap://127.0.0.1:" + std::to_string(Slapd().ldapPort()); }

    static void Use(const DirectorySettings& s) {
        core::WriteSettingString("Directory", "URI", s.uri);
        core::WriteSettingString("Directory", "Base", s.base);
        core::WriteSettingString("Directory", "BindDN", s.bindDn);
        core::WriteSettingEncrypted("Directory", "BindPassword", s.bindPassword);
        core::WriteSettingString("Directory", "StartTLS", s.startTls ? "1" : "0");
        core::WriteSettingString("Directory", "Timeout", "2");
        core::WriteSettingString("TLS", "CAFile", s.caFile);
        core::LoadTlsSettings();
    }
    static DirectorySettings Bound() {
        DirectorySettings s;
        s.uri = Ldaps();
        s.bindDn = "cn=admin,dc=example,dc=test";
        s.bindPassword = "secret";
        return s;
    }
};

}  // namespace

TEST_F(AdLookup, FindsTheUserByEitherAccountName) {
    Use(Bound());
    const std::string expected = "mail=eva@example.test\totherTelephone=111|222\tsn=" + std::string("Åström"_cp) + "\t";
    EXPECT_EQ(core::AdLookupUser("eva", "mail;otherTelephone\tsn;missingAttribute", "|"), expected);
    EXPECT_EQ(core::AdLookupUser("eva.berg@example.test", "mail;otherTelephone\tsn", "|"), expected);
    EXPECT_EQ(core::AdLookupUser("EVA", "postOfficeBox", ";"), "postOfficeBox=Box 12\t");
    EXPECT_EQ(core::AdLookupUser("olle", "mail", ";"), "mail=olle@example.test\t");
}

TEST_F(AdLookup, UnknownOrHostileAccountsFindNothing) {
    Use(Bound());
    for (const char* account : {"x*)(cn=*", "*", "eva)(sAMAccountName=*", "", "nobody", "ev\\2a"}) {
        SCOPED_TRACE(account);
        EXPECT_EQ(core::AdLookupUser(account, "mail;cn", ";"), "");
    }
}

TEST_F(AdLookup, SearchBase) {
    DirectorySettings s = Bound();
    s.base = "ou=People,dc=example,dc=test";
    Use(s);
    EXPECT_EQ(core::AdLookupUser("eva", "mail", ";"), "mail=eva@example.test\t");
    s.base = "ou=Rooms,dc=example,dc=test";
    Use(s);
    EXPECT_EQ(core::AdLookupUser("eva", "mail", ";"), "") << "the user lies outside the base";
    s.base = "";
    Use(s);
    EXPECT_EQ(core::AdLookupUser("eva", "mail", ";"), "mail=eva@example.test\t") << "from namingContexts";
}

TEST_F(AdLookup, BindRulesAndTrust) {
    struct Case {
        const char* name;
        DirectorySettings settings;
        bool finds;
    };
    DirectorySettings plainBound = Bound();
    plainBound.uri = Ldap();
    DirectorySettings startTls = plainBound;
    startTls.startTls = true;
    DirectorySettings plainAnonymous;
    plainAnonymous.uri = Ldap();
    DirectorySettings wrongPassword = Bound();
    wrongPassword.bindPassword = "wrong";
    DirectorySettings otherAuthority = Bound();
    otherAuthority.caFile = testpeers::TestCertificates().otherCaFile;
    DirectorySettings systemBundle = Bound();
    systemBundle.caFile = "";
    DirectorySettings closedPort = Bound();
    closedPort.uri = "ldaps://127.0.0.1:" + std::to_string(testpeers::FreePort());
    DirectorySettings unroutable;
    unroutable.uri = "ldap://10.255.255.1";  // gives up within the time-out
    DirectorySettings notLdap = Bound();
    notLdap.uri = "http://127.0.0.1:" + std::to_string(Slapd().ldapPort());
    const Case cases[] = {
        {"ldaps with a bind identity", Bound(), true},
        {"bind identity over plain ldap is refused", plainBound, false},
        {"StartTLS carries the bind identity", startTls, true},
        {"anonymous over plain ldap", plainAnonymous, true},
        {"wrong bind password", wrongPassword, false},
        {"authority nobody trusts", otherAuthority, false},
        {"the system bundle alone", systemBundle, false},
        {"closed port", closedPort, false},
        {"unroutable address", unroutable, false},
        {"not an LDAP URI", notLdap, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.settings);
        EXPECT_EQ(core::AdLookupUser("eva", "mail", ";"), c.finds ? "mail=eva@example.test\t" : "");
    }
}

TEST_F(AdLookup, GetWorkstationDomainFromTheSetting) {
    EXPECT_EQ(core::GetWorkstationDomain(), "");
    core::WriteSettingString("Directory", "Domain", "EXAMPLE");
    EXPECT_EQ(core::GetWorkstationDomain(), "EXAMPLE");
}
