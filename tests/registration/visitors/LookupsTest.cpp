/*
 * Runs the visitor, host and errand lookups against a small fixed set of rows, once on SQLite and
 * once on Postgres. The fixture writes visits and hosts after the base fixture has set up the
 * database, and the tests compare whole results. Two spellings of one person and two persons of
 * one name are planted, so that a single match and an ambiguous one can both be shown. Tests that
 * need groups, errands or another column change the tables or the shared registration state before
 * calling.
 */
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/VisitRecords.h"
#include "tests/registration/support/RegTestSupport.h"

using namespace core::literals;
using regtest::Backend;

namespace {

// Person 000001 has two visits that differ in company spelling and in the form of the personal
// number, yet must come out as one person. Persons 000003 and 000004 share the name Olle Lund and
// differ by company.
class HostLookups : public regtest::VisitorDbTest {
protected:
    void SetUp() override {
        VisitorDbTest::SetUp();
        if (!ready) return;
        AddVisit(
            "ID=000001\tid_person=000001\tFnamn=Anna Maria\tEnamn=Lund\tForetag=Acme AB\tPersonnr=19800101-1234\t");
        AddVisit(
            "ID=000002\tid_person=000001\tFnamn=Anna "
            "Maria\tEnamn=Lund\tForetag=Acme\tPersonnr=198001011234\tExtra=new\t");
        AddVisit(std::string("ID=000003\tid_person=000002\tFnamn=Olle\tEnamn=Östlund\tForetag=Beta\tStatus=1\t"_cp));
        AddVisit("ID=000004\tid_person=000003\tFnamn=Olle\tEnamn=Lund\tForetag=Gamma\t");
        AddVisit("ID=000005\tid_person=000004\tFnamn=Olle\tEnamn=Lund\tForetag=Delta\t");
        AddHost("1", "Berg", "Anna", "Ekonomi");
        AddHost("2", std::string("Åberg"_cp), "Bo", "IT 100%");
        AddHost("3", "Lind", "Karin", "Ekonomi och IT");
    }
};

TEST_P(HostLookups, CheckHits) {
    struct Row {
        const char* name;
        std::string input;
        std::string expected;  // the result in id mode
    } rows[] = {
        {"three-word name splits at the last blank", "Namn=Anna Maria Lund\t", "000001"},
        {"a company matches with and without AB", "Fnamn=Anna Maria\tForetag=acme\t", "000001"},
        {"a personal number with a hyphen wraps the other fields", "Fnamn=Nobody\tEnamn=X\tPersonnr=19800101-1234\t",
         "000001"},
        {"rows of two persons give no result", "Fnamn=Olle\tEnamn=Lund\t", ""},
        {"a typed % matches only itself", "Fnamn=%\tEnamn=%\t", ""},
        {"no such visitor", "Fnamn=Nils\tEnamn=Nilsson\t", ""},
        {"a missing Extra column gives no result", "Fnamn=Olle\tEnamn=Lund\tExtra5=x\t", ""},
    };
    // CheckHits writes the split names back into its first argument, so the rows are taken by
    // non-const reference. Olle Lund hits visits 000004 and 000005 of two persons, which gives
    // empty text; Anna Maria Lund also hits two visits, but both carry person 000001.
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(registration::CheckHits(row.input, true), row.expected);
    }
    std::string input = "Namn=Anna Maria Lund\t";
    const std::string data = registration::CheckHits(input, false);
    EXPECT_EQ(core::GetTabbedParam("Fnamn", input), "Anna Maria");
    EXPECT_EQ(core::GetTabbedParam("Enamn", input), "Lund");
    // The newest row of the person is read.
    EXPECT_EQ(data,
              "Namn=Anna Maria Lund\tFnamn=Anna Maria\tEnamn=Lund\tPersonnr=198001011234\tForetag=Acme\t"
              "Extra=new\t");
}

TEST_P(HostLookups, FindVisitorId) {
    // An empty company finds nobody, while -1 leaves the company out of the comparison.
    EXPECT_EQ(registration::FindVisitorId("Lund", "Anna Maria", "", false), "");
    EXPECT_EQ(registration::FindVisitorId("Lund", "Anna Maria", "-1", false), "000001");
    EXPECT_EQ(registration::FindVisitorId("lund", "anna maria", "ACME ab", false), "000001");
    EXPECT_EQ(registration::FindVisitorId(std::string("östlund"_cp), "olle", "beta", false), "000002");
    EXPECT_EQ(registration::FindVisitorId(std::string("östlund"_cp), "olle", "beta", true), "000002");
    // The last argument narrows the search: visit 000003, the one with Status=1, is found either
    // way, but Anna Maria, whose visits have no status, is found with false and not with true.
    EXPECT_EQ(registration::FindVisitorId("Lund", "Anna Maria", "-1", true), "");
    EXPECT_EQ(registration::FindVisitorId("L_nd", "Anna Maria", "-1", false), "");
}

TEST_P(HostLookups, Hosts) {
    EXPECT_EQ(registration::FindHostIdByName("kar lin"), "3");
    // Hosts 1 and 3 both have a department starting with ekon; a single id comes back, here that
    // of host 1.
    EXPECT_EQ(registration::FindHostIdByName("ekon"), "1");
    EXPECT_EQ(registration::FindHostIdByName("%"), "");
    // The percent sign counts as typed text: 100% begins a word of the department IT 100%, whereas
    // % alone begins none and finds nothing.
    EXPECT_EQ(registration::FindHostIdByName("100%"), "2");
    EXPECT_EQ(registration::FindHostIdByName(std::string("åb"_cp)), "2");
    std::vector<std::string> list;
    EXPECT_EQ(registration::MatchHosts("ekonomi", &list), 2);
    EXPECT_EQ(list, (std::vector<std::string>{"Anna\tBerg\tEkonomi\t1", "Karin\tLind\tEkonomi och IT\t3"}));
    EXPECT_EQ(registration::MatchHosts("it"), 2);
    EXPECT_EQ(registration::MatchHosts("_"), 0);

    const std::string record = registration::LoadHostRecord(" 2 ");
    EXPECT_EQ(core::GetTabbedParam("FNAMN", record), "Bo");
    EXPECT_EQ(registration::LoadHostRecord("%"), "");
    EXPECT_EQ(registration::GetHostRecord("1"), "Berg\tAnna\tEkonomi\t\t\t\tsecret\t\t1");
    EXPECT_EQ(registration::GetHostRecord("9"), "");
}

TEST_P(HostLookups, HostFieldsForTheEditors) {
    const std::string fields = registration::GetHostFieldList(false);
    EXPECT_TRUE(core::IsSameText(fields, "ENAMN\tFNAMN\tComDep\tTelefon\tEXTRA\tEXTRA2\tEmail")) << fields;
    const std::string captions = registration::GetHostFieldList(true);
    EXPECT_EQ(core::GetTabbedParam("FNAMN", captions), std::string("Förnamn"_cp));
    EXPECT_EQ(core::GetTabbedParam("ComDep", captions), "Avdelning");
    EXPECT_EQ(core::GetTabbedParam("Email", captions), "Epost");
    for (const char* hidden : {"PassVer", "WantsEmail", "id_mottag", "ant"}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(core::HasTabbedParam(hidden, captions));
    }
    // The column name is matched regardless of case, and the values come back sorted, each ended
    // by a line break. A hidden column, or text that is more than a column name, gives empty text.
    EXPECT_EQ(registration::GetHostColumnValues("comdep"), "Ekonomi\r\nEkonomi och IT\r\nIT 100%\r\n");
    EXPECT_EQ(registration::GetHostColumnValues("PassVer"), "");
    EXPECT_EQ(registration::GetHostColumnValues("ENAMN] FROM [Besokare] --"), "");
    EXPECT_EQ(registration::GetMaxExtraFieldNo(), 2);
    Exec(core::SqlText("alter table [Besokare] add [Extra7] TEXT"));
    // The number follows the table's present columns, so a column added while the program runs
    // counts at once.
    EXPECT_EQ(registration::GetMaxExtraFieldNo(), 7);
}

TEST_P(HostLookups, GroupVisitsAndErrands) {
    Exec(
        core::SqlText("update [Besokare] set [id_group] = 5, [CheckIn] = '2030-05-15 08:00' where [ID] in ('000003', "
                      "'000004', '000005')"));
    registration::State().reg.activeFields = "Foretag=1\t";
    registration::State().reg.regArende = "A\tB\t";
    EXPECT_EQ(registration::GetGroupVisits(5),
              "id\tarende\tNamn\tForetag\tCheckIn\tCheckUt\r\n"
              "000003\t\tOlle " +
                  std::string("Östlund"_cp) +
                  "\tBeta\t2030-05-15 08:00\t\t\r\n"
                  "000004\t\tOlle Lund\tGamma\t2030-05-15 08:00\t\t\r\n"
                  "000005\t\tOlle Lund\tDelta\t2030-05-15 08:00\t\t");
    EXPECT_EQ(registration::GetGroupVisits(0), "");
    EXPECT_EQ(registration::GetGroupVisits(-1), "");

    Exec(core::SqlText("insert into [Arende] ([Arende], [Layout]) values ('A', 'a.qxb'), ('Leverans', 'lev.qxb')"));
    // The list comes from the table and not from regArende, which holds A and B here.
    EXPECT_EQ(registration::GetErrandList(), "A\tLeverans\t");
    EXPECT_EQ(registration::GetErrandLayout("leverans"), "lev.qxb");
    // With no errand named, the first entry of regArende decides: A leads to a.qxb, and an empty
    // regArende leads to nothing.
    EXPECT_EQ(registration::GetErrandLayout(""), "a.qxb");
    registration::State().reg.regArende = "";
    EXPECT_EQ(registration::GetErrandLayout(""), "");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HostLookups, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, HostLookups, ::testing::Values(Backend::Postgres), regtest::BackendName);

}  // namespace
