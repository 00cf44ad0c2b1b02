#include <gtest/gtest.h>

#include <QByteArray>

#include "core/DateTime.h"
#include "core/Settings.h"
#include "core/TlsSettings.h"
#include "core/db/OpenQuery.h"
#include "core/db/RecordTemplates.h"
#include "tests/core/TestPeers.h"
#include "tests/core/db/DbTestSupport.h"

namespace {

core::TDateTime PinnedNow() { return core::EncodeDateTime(2026, 12, 17, 10, 11, 12); }

class RecordTemplates : public dbtest::SqliteTest {
protected:
    void SetUp() override {
        core::SetNowSource(&PinnedNow);
        Open("t", {"create table [Besokare] ([Namn] text, [Efternamn] text, [Nr] integer, [Tom] text, [Annat] text, "
                   "[Bild] blob, [sAMAccountName] text)",
                   "create table [Med] ([Date] text, [crlf] text, [Namn] text)"});
        core::SqlText insert("insert into [Besokare] values (?, ?, ?, ?, ?, ?, ?)");
        insert.Bind("Eva   ")
            .Bind("Berg")
            .Bind(QVariant(42))
            .Bind(QVariant())
            .Bind("{Namn}")
            .Bind(QVariant(QByteArray("\x01\x02", 2)))
            .Bind("eva");
        ASSERT_TRUE(core::ExecStatement(insert, db, true)) << core::LastQueryErrorText();
        ASSERT_TRUE(core::ExecStatement(core::SqlText("insert into [Med] values ('ig\xe5r', 'CRLF', 'Bo')"), db, true));
    }
    void TearDown() override {
        core::SetNowSource(nullptr);
        SqliteTest::TearDown();
    }
    core::Query Row(const char* table) {
        core::Query query;
        EXPECT_TRUE(core::OpenQuery(core::SqlText(std::string("select * from [") + table + "]"), query, db, true));
        return query;
    }
};

}  // namespace

TEST_F(RecordTemplates, FillFieldTemplate) {
    const core::Query visit = Row("Besokare");
    struct Case {
        const char* templateText;
        const char* expected;
    } cases[] = {
        {"{Namn} {Efternamn}", "Eva Berg"},  // trailing blanks removed
        {"{namn}|{Saknas}|", "Eva||"},
        {"{{x}} {Namn} }}", "{{x}} Eva }}"},  // doubled braces come out as written
        {"%7B{Namn}%7D", "%7BEva%7D"},        // and the text "%7B" stays what it is
        {"{Annat}", "[Namn]"},                // a value is never filled again
        {"{Bild}.", "."},                     // raw bytes give nothing
        {"a{crlf}b", "a\r\nb"},
        {"{Date} {Dagens datum}", "2026-12-17 2026-12-17"},
        {"{Now}", "2026-12-17 10:11:12"},
        {"{Nr:5} {Efternamn:3} {Efternamn:-3} {Tom:3}|", "00042 erg erg    |"},
        {"{Nr[abc]4} {Efternamn:Date|yyyy}", "0042 "},
        {"} {Namn}", "} Eva"},
        {"{Namn} {rest", "Eva {rest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateText);
        EXPECT_EQ(core::FillFieldTemplate(c.templateText, &visit), c.expected);
    }
    EXPECT_EQ(core::FillFieldTemplate("{Namn} {{", nullptr), "{Namn} {{") << "no data set";
}

TEST_F(RecordTemplates, FieldsOfTheRowComeBeforeTheSpecialNames) {
    const core::Query row = Row("Med");
    EXPECT_EQ(core::FillFieldTemplate("{Date}/{crlf}/{Namn}", &row), "ig\xe5r/CRLF/Bo");
    EXPECT_EQ(core::GetTemplateFieldValue("DATE", row), "ig\xe5r");
    EXPECT_EQ(core::GetTemplateFieldValue("now", row), "2026-12-17 10:11:12");
}

TEST_F(RecordTemplates, ExtendedDirectoryAttributesComeFromTheDirectory) {
    const testpeers::SlapdPeer slapd;
    ASSERT_TRUE(slapd.running()) << slapd.error();
    core::WriteSettingString("Directory", "URI", "ldaps://127.0.0.1:" + std::to_string(slapd.ldapsPort()));
    core::WriteSettingString("TLS", "CAFile", testpeers::TestCertificates().caFile);
    core::LoadTlsSettings();
    const core::Query visit = Row("Besokare");
    EXPECT_EQ(core::FillFieldTemplate("{otherTelephone}|{postOfficeBox}|{mail}", &visit), "111;222|Box 12|")
        << "only the extended attributes are looked up";
    EXPECT_EQ(core::GetTemplateFieldValue("OtherMobile", visit), "070-1");
}
