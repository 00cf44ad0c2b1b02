/*
 * Checks how a stored filter text becomes an SQL condition and which hosts that condition keeps. A
 * filter is a row of column:operator:value rules parted by tabs; BuildFilterWhere turns it into
 * text with "?" marks and a list of values to bind, given the allowed columns and the SQL dialect.
 * The fixture runs such conditions on a small SQLite table through the shared registration
 * connection, which has to be open before the columns are looked up. One test compares the SQL
 * text by itself, and the last one opens the rule dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "core/ProgramHome.h"
#include "core/db/Connection.h"
#include "core/db/OpenQuery.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"
#include "themes/EditRuleDialog.h"
#include "themes/FilterWhere.h"

using namespace themes;

namespace {

// A visitor database from the shipped schema, with two host columns a site added (Foretag, Nr),
// opened as the shared connection.
class FilterWhere : public ::testing::Test {
protected:
    registration::ScopedRegistrationState state;
    void SetUp() override {
        const std::string file = dir.file("visitors.sqlite");
        // An empty file is a valid SQLite database without tables; the schema script then fills
        // it.
        ASSERT_TRUE(testsupport::WriteFileBytes(file, ""));
        std::string error;
        {
            // The inner block ends the life of this handle before the connection is closed by
            // name. Qt warns and breaks queries when a connection is removed while a handle to it
            // is still in use.
            QSqlDatabase db = core::OpenConnection("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";", "", "",
                                                   "filterwhere-setup", &error);
            ASSERT_TRUE(db.isOpen()) << error;
            ASSERT_TRUE(dbtest::LoadSchema("dist/schema/sqlite/visitors.sql", db, &error)) << error;
            for (const char* sql : {
                     "alter table Mottag add column Foretag TEXT",
                     "alter table Mottag add column Nr TEXT",
                     "insert into Mottag (id_mottag, ENAMN, Foretag, Nr) values "
                     "('1', 'Ek', 'Acme', '3'), ('2', 'Berg', 'AB Volvo', '7'), ('3', 'Ek', 'ab Sandvik', '5'), "
                     "('4', 'Lund', 'Scania AB', '9'), ('5', 'Berg', 'ABB', '8'), ('6', 'Ek', 'A%B Ltd', '1'), "
                     "('7', 'Holm', 'AxB Ltd', '4')",
                 }) {
                ASSERT_TRUE(core::ExecStatement(core::SqlText(sql), db, true)) << sql;
            }
        }
        core::CloseConnection("filterwhere-setup");
        // Closes a connection that may still be open to another database;
        // OpenRegConnectionIfClosed would keep it. The new file must be set before
        // SetupRegConnection runs.
        registration::CloseRegConnection();
        registration::State().database = {file, "", ""};
        registration::SetupRegConnection();
        ASSERT_TRUE(registration::OpenRegConnectionIfClosed()) << registration::RegConnectionError();
    }
    // Runs before dir is destroyed, so the database file is no longer in use when its folder goes.
    void TearDown() override { registration::CloseRegConnection(); }

    // The ids of the hosts the filter keeps, in id order.
    std::string Hosts(const std::string& filter) {
        // The allowed columns are read from the open database, which is why the two added ones can
        // be used in a filter.
        const core::SqlText where =
            BuildFilterWhere(filter, registration::GetHostFieldList(false), registration::RegDialect());
        core::SqlText sql("select [id_mottag] from [Mottag] order by [id_mottag]");
        // An empty condition means no filter, and the statement stays as it is. Otherwise the
        // condition has to go in front of the "order by".
        if (!where.text.empty()) sql = core::AddSqlCondition(where, sql, "and");
        core::Query query;
        EXPECT_TRUE(core::OpenQuery(sql, query, registration::RegConnection(), true)) << core::LastQueryErrorText();
        std::string ids;
        // Each id is a single digit, so they can be joined without a separator: "25" means hosts 2
        // and 5.
        for (; !query.Eof(); query.Next()) ids += query.Text(0);
        return ids;
    }

    testsupport::TempDir dir;
};

TEST_F(FilterWhere, SelectsTheHostsEveryRuleHolds) {
    struct Row {
        const char* name;
        const char* filter;
        const char* hosts;
    } rows[] = {
        {"no filter keeps every host", "", "1234567"},
        {"a pattern and a text comparison", "Foretag:=:AB*\tNr:>:5", "25"},
        {"\"=\" ignores letter case", "Foretag:=:acme", "1"},
        {"\"<>\" ignores letter case", "foretag:<>:ACME", "234567"},
        {"a typed \"%\" is no wildcard unless it ends the value", "Foretag:=:A%B Ltd", "6"},
        {"a final \"%\" is", "Foretag:=:a%", "123567"},
        {"\"_\" makes a pattern", "Foretag:=:A_B LTD", "67"},
        {"ordering ignores letter case", "Foretag:>=:s", "4"},
        {"\"<=\" on a text column", "Nr:<=:3", "16"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hosts(row.filter), row.hosts);
    }
}

TEST_F(FilterWhere, InvalidRuleSelectsNoHostAndIsLogged) {
    const std::string log = testsupport::TestProgramHome() + "log.txt";
    // Emptied first, so that an entry found later was written by this test. The file grows from
    // row to row, but each row looks for a text of its own.
    ASSERT_TRUE(testsupport::WriteFileBytes(log, ""));
    struct Row {
        const char* name;
        const char* filter;
        const char* logged;
    } rows[] = {
        {"an operator outside the six", "Foretag:; drop table Mottag:x", "\"Foretag:; drop table Mottag:x\""},
        {"a column the host table lacks", "x] or 1=1 --:=:a", "\"x] or 1=1 --:=:a\""},
        {"a hidden host column", "PassVer:=:1", "\"PassVer:=:1\""},
        {"a rule of one part, beside a good one", "Nr:>:5\tForetag", "\"Foretag::\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Hosts(row.filter), "");
        EXPECT_NE(testsupport::ReadFileBytes(log).find(row.logged), std::string::npos);
    }
    std::remove(log.c_str());
    EXPECT_EQ(Hosts("Foretag:=:acme"), "1");  // the table is still there
}

TEST_F(FilterWhere, SqlPerDialect) {
    const std::string columns = "Foretag\tNr\t";
    const core::SqlText pg =
        BuildFilterWhere("Foretag:=:ab*\tNr:>:5\tForetag:<>:x", columns, core::SqlDialect::Postgres);
    // Values are sent in capitals, so each comparison must ignore case on the column's side as
    // well: ILIKE does so itself, and ">" needs upper(). The "*" at the end of the value becomes
    // "%".
    EXPECT_EQ(pg.text, "([Foretag] ILIKE ? ESCAPE '!' AND upper([Nr]) > ? AND [Foretag] NOT ILIKE ? ESCAPE '!')");
    ASSERT_EQ(pg.values.size(), 3u);
    EXPECT_EQ(pg.values[0].toString(), QStringLiteral("AB%"));
    const core::SqlText lite = BuildFilterWhere("Nr:<:\xE5[!", columns, core::SqlDialect::Sqlite);
    EXPECT_EQ(lite.text, "([Nr] COLLATE NOCASE < ?)");
    // SQLite's NOCASE folds only ASCII letters, so å must be turned into Å in the value. The "["
    // and "!" stay as typed, since "<" takes no pattern.
    EXPECT_EQ(core::QStringToCp(lite.values[0].toString()), "\xC5[!");  // upper-cased, Å too
    // In an SQL Server pattern "[" opens a set of characters; the "!" in front makes it an
    // ordinary one. The closing bracket needs none.
    EXPECT_EQ(BuildFilterWhere("Nr:=:[a]", columns, core::SqlDialect::SqlServer).values[0].toString(),
              QStringLiteral("![A]"));
}

TEST_F(FilterWhere, RuleDialogOffersTheColumnsValuesOnce) {
    QStringList offered;
    // Set up before the dialog is opened, because EditFilterRule returns only after it is closed.
    // The function reads the offered values and then cancels, which is why the call gives false.
    uitest::WhenModal([&](QWidget* rule) {
        auto* value = uitest::Child<QComboBox>(rule, "cbValue");
        value->showPopup();
        value->hidePopup();
        for (int i = 0; i < value->count(); ++i) offered << value->itemText(i);
        uitest::Child<QPushButton>(rule, "btCancel")->click();
    });
    std::string rule;
    EXPECT_FALSE(EditFilterRule("ENAMN", "=", "", registration::GetHostFieldList(true), "",
                                registration::GetHostColumnValues, rule));
    // Ek is in the table three times and Berg twice, yet each is offered once, in alphabetical
    // order after an empty first entry.
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("Berg"), QStringLiteral("Ek"), QStringLiteral("Holm"),
                                    QStringLiteral("Lund")}));
}

}  // namespace
