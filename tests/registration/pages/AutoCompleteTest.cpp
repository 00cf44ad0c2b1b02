/*
 * Checks the suggestions a registration page gets for typed text, on SQLite and PostgreSQL. One
 * fixture stores five visits and four hosts; its tests put a field and a text to AutoCompleteQuery
 * and compare the answer, one suggestion per CR LF line. Hit limit, host filter and host format
 * come from the global registration state, so a change made in a test holds for the questions
 * after it. A second fixture sends SQL through DoGetSQL and checks the rows as text, the log, and
 * the answers on an error or a lost connection.
 */
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/TextCompare.h"
#include "registration/RegistrationState.h"
#include "registration/pages/AutoComplete.h"
#include "registration/pages/PageCommands.h"
#include "registration/pages/PageRunState.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/registration/support/RegTestSupport.h"

using namespace core::literals;
using regtest::Backend;

namespace {

class AutoComplete : public regtest::VisitorDbTest {
protected:
    void SetUp() override {
        VisitorDbTest::SetUp();
        // The base class prepares the database; rows are added only when it reports that it is
        // ready.
        if (!ready) return;
        // Counts the visits from 1 to 5. The fixed "00000" in front gives the six-digit ids only
        // up to 9, so later visits are added with their ids written out.
        int id = 0;
        auto visit = [&](const std::string& fnamn, const std::string& enamn, const std::string& foretag) {
            ++id;
            AddVisit("ID=00000" + std::to_string(id) + "\tid_person=00000" + std::to_string(id) + "\tFnamn=" + fnamn +
                     "\tEnamn=" + enamn + "\tForetag=" + foretag + "\t");
        };
        // The rows are picked for their edge cases: a name in two spellings, and companies with a
        // percent sign or an apostrophe, which have a meaning of their own in SQL.
        visit("Anna", "Svensson", "100% AB");
        visit("anna", "svensson", "1000 AB");
        visit("Anna", "Berg", "Acme");
        visit("Annika", "Ek", "O'Brien");
        visit("Bo", "Anka", "Acme");
        AddHost("1", "Berg", "Anna", "Ekonomi");
        AddHost("2", "Lind", "Karin", "IT");
        AddHost("3", "Svensson", "Karl", "Ekonomi och IT");
        AddHost("4", std::string("Åberg"_cp), "Bo", "Lager");
        // Each name in braces is replaced by that column of the host. The two blanks before
        // {comdep} come out as one in the expected answers.
        registration::State().app.recipientFieldFormat = "{fnamn} {enamn}  {comdep}";
    }
    std::string Ask(const std::string& field, const std::string& text) {
        return registration::AutoCompleteQuery(host, field, text);
    }
    // The answer in lower case: which of two spellings of a duplicate stays depends on the
    // database's collation.
    std::string AskLower(const std::string& field, const std::string& text) {
        return core::AnsiLowerCase(Ask(field, text));
    }

    pagetest::PageHome home;
    pagetest::RecordingHost host;
};

TEST_P(AutoComplete, Names) {
    // The two "anna svensson" rows differ in letter case only: one line stays.
    EXPECT_EQ(AskLower("Namn", "ann"), "anna;berg\r\nanna;svensson\r\nannika;ek\r\n");
    // The text is compared with the start of first and last name together, so "Anna S" leaves out
    // Anna Berg. For the same reason "a" below does not bring Bo Anka.
    EXPECT_EQ(AskLower("namn", "Anna S"), "anna;svensson\r\n");
    EXPECT_EQ(Ask("namn", ""), "");
    // N = 3: four rows match "a" (before the duplicates go), so none is offered.
    registration::State().reg.autocompleteHits = 3;
    EXPECT_EQ(Ask("namn", "a"), "");
    // Four rows fit a limit of 4 and shrink to three lines once the duplicate goes. Over the limit
    // the answer is empty, not cut short.
    registration::State().reg.autocompleteHits = 4;
    EXPECT_EQ(AskLower("namn", "a"), "anna;berg\r\nanna;svensson\r\nannika;ek\r\n");
    // With Anton and Axel six rows match "A", one over the limit of 5. "An" leaves out Axel: five
    // rows fit and give four lines.
    registration::State().reg.autocompleteHits = 5;
    AddVisit("ID=000009\tid_person=000009\tFnamn=Anton\tEnamn=A\t");
    AddVisit("ID=000010\tid_person=000010\tFnamn=Axel\tEnamn=A\t");
    EXPECT_EQ(Ask("namn", "A"), "");  // six rows
    EXPECT_EQ(AskLower("namn", "An"), "anna;berg\r\nanna;svensson\r\nannika;ek\r\nanton;a\r\n");
}

TEST_P(AutoComplete, Hosts) {
    // A host's line is its formatted text, then ";;;" and its ID, which tells the page which host
    // was picked.
    EXPECT_EQ(Ask("Mottagare", "ek"), "Anna Berg Ekonomi;;;1\r\nKarl Svensson Ekonomi och IT;;;3\r\n");
    // Inner words count: "IT" matches "Ekonomi och IT".
    EXPECT_EQ(Ask("mottagare", "it"), "Karin Lind IT;;;2\r\nKarl Svensson Ekonomi och IT;;;3\r\n");
    // Two words: no host has both, so hosts with either follow.
    EXPECT_EQ(Ask("mottagare", "karin lager"), "Bo Åberg Lager;;;4\r\nKarin Lind IT;;;2\r\n"_cp);
    // Both words in one host come first, then the others.
    EXPECT_EQ(Ask("mottagare", "ekonomi it"),
              "Karl Svensson Ekonomi och IT;;;3\r\nAnna Berg Ekonomi;;;1\r\nKarin Lind IT;;;2\r\n");
    registration::State().run.recipientFilter = "ComDep:=:Ekonomi*\t";
    // The filter keeps departments that begin with "Ekonomi". Karin Lind of IT matches the word
    // "it" but is left out.
    EXPECT_EQ(Ask("mottagare", "ekonomi it"), "Karl Svensson Ekonomi och IT;;;3\r\nAnna Berg Ekonomi;;;1\r\n");
    registration::State().run.recipientFilter.clear();
    // Without a format the non-empty columns, joined by blanks.
    registration::State().app.recipientFieldFormat.clear();
    EXPECT_EQ(Ask("mottagare", "lager"), "Bo Åberg Lager;;;4\r\n"_cp);
    // A format naming a column the host table lacks (or hides) gives nothing.
    registration::State().app.recipientFieldFormat = "{fnamn} {PassVer}";
    // Bo Åberg matches by first name, so the empty answer comes from the format alone.
    EXPECT_EQ(Ask("mottagare", "bo"), "");
}

TEST_P(AutoComplete, OtherFieldsAndTypedText) {
    // Which of the two companies sorts first depends on the database's collation, so both orders
    // are accepted.
    const std::string both = Ask("Foretag", "100");
    EXPECT_TRUE(both == "100% AB\r\n1000 AB\r\n" || both == "1000 AB\r\n100% AB\r\n") << both;
    // The percent sign counts as a plain character; as a wildcard it would bring "1000 AB" too. In
    // the same way "1_0" must not match "100".
    EXPECT_EQ(Ask("foretag", "100%"), "100% AB\r\n");
    EXPECT_EQ(Ask("Foretag", "1_0"), "");
    EXPECT_EQ(Ask("Foretag", "o'"), "O'Brien\r\n");
    // No company begins with one of these texts. A lone "%" read as a wildcard would list them
    // all.
    for (const std::string& text : {std::string("\\"), std::string("'; drop table Besokare; --"), std::string("%")})
        EXPECT_EQ(Ask("Foretag", text), "") << text;
    // A field name that is no column gives an empty answer. The count after it shows that the
    // table still holds its five visits.
    EXPECT_EQ(Ask("x; drop table Besokare", "a"), "");
    EXPECT_EQ(Ask("Foretag]", "a"), "");
    EXPECT_EQ(Value(core::SqlText("select count(*) from [Besokare]")), "5");
    // Booked visits only.
    registration::State().reg.mustBePreBooked = true;
    // Two visits name Acme, but neither was stored as booked.
    EXPECT_EQ(Ask("Foretag", "acme"), "");
}

// In admin mode this word, in any letter case, lists the names past the hit limit: five visits
// give four lines although the limit is 1. Outside admin mode it gives nothing, and the setting
// itself keeps its value.
TEST_P(AutoComplete, SelectOverride) {
    registration::State().reg.autocompleteHits = 1;
    EXPECT_EQ(Ask("namn", "!selectoverride"), "");
    host.adminMode = true;
    EXPECT_EQ(AskLower("namn", "!SelectOverride"), "anna;berg\r\nanna;svensson\r\nannika;ek\r\nbo;anka\r\n");
    EXPECT_EQ(registration::State().reg.autocompleteHits, 1);
    // Through the page command: the answer's TABs would become blanks.
    std::string result;
    // The command passes the field as fld and the typed text as val. Two visits share the company,
    // which comes back as one line.
    ASSERT_TRUE(registration::DoGetAny(host, "AutoComplete:fld=Foretag;val=ac", result));
    EXPECT_EQ(result, "Acme\r\n");
}

// Runs each test of the fixture once per database, since collation and SQL dialect differ between
// the two.
INSTANTIATE_TEST_SUITE_P(Sqlite, AutoComplete, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, AutoComplete, ::testing::Values(Backend::Postgres), regtest::BackendName);

class ExGetSql : public regtest::VisitorDbTest {
protected:
    pagetest::PageHome home;
    pagetest::RecordingHost host;
};

TEST_P(ExGetSql, RowsAsText) {
    AddVisit("ID=000001\tFnamn=Anna\tEnamn=Berg\t");
    AddVisit("ID=000002\tFnamn=Bo\tEnamn=Ek\r\nLund\t");
    // Starts the log empty, so that the lines compared below come from this one query.
    home.Write("log.txt", "");
    const std::string sql = "select [Fnamn], [Enamn], [Extra] from [Besokare] order by [ID]";
    // Extra is empty in both visits, and no TAB is left at the end of a row. The line break inside
    // "Ek\r\nLund" stays in the answer, so two rows read as three lines.
    EXPECT_EQ(registration::DoGetSQL(host, sql), "Anna\tBerg\r\nBo\tEk\r\nLund\r\n");
    // One restart for each of the two rows, in step with the numbered log lines.
    EXPECT_EQ(host.idleRestarts, 2);
    // The answer is logged on its one line: the line break a visitor typed cannot start a line.
    const std::vector<std::string> log = {"DoGetSQL - SQL: " + sql, "DoGetSQL - 1", "DoGetSQL - 2",
                                          "DoGetSQL - RES: Anna\tBerg\\r\\nBo\tEk\\r\\nLund\\r\\n"};
    EXPECT_EQ(home.LogLines("log.txt"), log);
    EXPECT_EQ(registration::DoGetSQL(host, "select [Fnamn] from [Besokare] where 1=2"), "");
    // A failing statement answers with text instead of throwing. Only the prefix is compared, as
    // the rest depends on the database.
    EXPECT_EQ(registration::DoGetSQL(host, "selec nonsense").rfind("Error: ", 0), 0u);
    // No database to connect to.
    regtest::Boxes boxes;
    // The open connection has to be closed before the name changes, or the query could still run
    // on it. The settings are kept for the way back.
    const registration::DatabaseSettings database = registration::State().database;
    registration::CloseRegConnection();
    registration::State().database.name = dir.path() + "missing.sqlite";
    // Takes the place of the dialog for a lost connection and gives up at once, without calling
    // the retry function it is handed.
    registration::SetConnectionLostRunner([](const std::function<bool()>&) { return false; });
    EXPECT_EQ(registration::DoGetSQL(host, sql), "");
    registration::CloseRegConnection();
    // The old settings have to be back before the reconnect, which reads them.
    registration::State().database = database;
    registration::SetConnectionLostRunner({});
    ASSERT_TRUE(registration::EnsureDbConnection());
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ExGetSql, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, ExGetSql, ::testing::Values(Backend::Postgres), regtest::BackendName);

}  // namespace
