#include <gtest/gtest.h>

#include <cstdlib>

#include "core/db/Connection.h"
#include "core/db/DataSource.h"
#include "core/db/DbIni.h"
#include "core/db/OpenQuery.h"
#include "core/db/Records.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The store over ODBC (psqlODBC) on the PostgreSQL test server, in a schema of this process
// that holds the shipped table and a trigger that counts its UPDATEs.
class DbIniPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        PG_OR_SKIP(server);
        dbtest::WritePgOdbcIni(server, dir.path(), "OrvantaTest");
        std::string error;
        db = core::OpenConnection(core::BuildConnectionString("OrvantaTest", "", "", ""), server.user, server.password,
                                  "pg", &error);
        ASSERT_TRUE(db.isOpen()) << error;
        EXPECT_EQ(error.find(server.password), std::string::npos);
        ASSERT_EQ(core::DialectOf(db), core::SqlDialect::Postgres);
        schema = dbtest::PrivateSchemaName();
        for (const std::string& sql : {"drop schema if exists " + schema + " cascade", "create schema " + schema,
                                       "set search_path to " + schema})
            ASSERT_TRUE(core::ExecStatement(core::SqlText(sql), db, true)) << core::LastQueryErrorText();
        ASSERT_TRUE(dbtest::LoadSchema("dist/schema/postgresql/settings.sql", db, &error)) << error;
        for (const char* sql :
             {"create table [Updates] ([N] integer)", "insert into [Updates] values (0)",
              "create function count_updates() returns trigger language plpgsql as "
              "$$ begin update updates set n = n + 1; return null; end $$",
              "create trigger count_updates after update on [Settings] for each row execute function count_updates()"})
            ASSERT_TRUE(core::ExecStatement(core::SqlText(sql), db, true)) << core::LastQueryErrorText();
        core::DbIniSetConnection("pg");
    }
    void TearDown() override {
        core::DbIniSetConnection("");
        if (db.isOpen() && !schema.empty())
            core::ExecStatement(core::SqlText("drop schema if exists " + schema + " cascade"), db, true);
        db = QSqlDatabase();
        core::CloseConnection("pg");
    }
    int Updates() { return dbtest::CountedUpdates(db); }
    dbtest::PgServer server;
    testsupport::TempDir dir;
    QSqlDatabase db;
    std::string schema;
};

}  // namespace

TEST_F(DbIniPostgres, StoreBehaviours) {
    dbtest::RecordedBoxes boxes;
    ASSERT_TRUE(core::ExecStatement(core::SqlText("insert into [Settings] ([Name], [Value]) values ('Null', NULL), "
                                                  "('Empty', ''), ('AxB', 'other'), ('Dup', 'a'), ('Dup', 'b')"),
                                    db, true))
        << core::LastQueryErrorText();
    for (const char* name : {"Missing", "Null", "Empty", "A_B"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(core::FieldValueText(core::DbIniReadSystem(name, QStringLiteral("def"))), "def");
    }

    EXPECT_TRUE(core::DbIniWriteSystem("A_B", QStringLiteral("mine")));
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr("A_B")), "mine");
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr("AxB")), "other");
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystem("a_b", QStringLiteral("def"))),
              "def");  // PostgreSQL's LIKE counts case

    EXPECT_TRUE(core::DbIniWriteSystem("O'Hara", QStringLiteral("\xC5sa \\ 100%")));
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr("O'Hara")), "\xC5sa \\ 100%");
    EXPECT_TRUE(core::DbIniWriteSystem("O'Hara", QStringLiteral("\xC5sa \\ 100%")));
    EXPECT_EQ(Updates(), 0);
    EXPECT_TRUE(core::DbIniWriteSystem("O'Hara", QStringLiteral("\xC5SA \\ 100%")));
    EXPECT_EQ(Updates(), 1);

    EXPECT_TRUE(core::DbIniWriteSystem("Dup", QStringLiteral("c")));
    core::Query dups;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select count(*) as [N] from [Settings] where [Value] = ?").Bind("c"),
                                dups, db, true));
    EXPECT_EQ(dups.Text("N"), "2");

    core::Query row;
    ASSERT_TRUE(core::OpenQuery(
        core::SqlText("select [Workstation], [Section], [Value] from [Settings] where [Name] = ?").Bind("A_B"), row, db,
        true));
    EXPECT_EQ(core::RecordToNameValues(row, true), "workstation=\tsection=\tvalue=mine\t");
    EXPECT_TRUE(boxes.boxes().empty());

    ASSERT_TRUE(core::ExecStatement(core::SqlText("drop table [Settings]"), db, true));
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystem("A_B", QStringLiteral("def"))), "def");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(core::DbIniWriteSystem("A_B", QStringLiteral("x")));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("\t"), std::string::npos);
    EXPECT_NE(boxes.boxes()[0].text.find("settings"), std::string::npos) << boxes.boxes()[0].text;
}

TEST_F(DbIniPostgres, BoundValuesAndLikeFiltersOverOdbc) {
    ASSERT_TRUE(core::ExecStatement(
        core::SqlText("create table [Mottag] ([Namn] varchar(100), [Foretag] varchar(100))"), db, true));
    const char* names[] = {"Anna Kirk", "ANNA", "50%off", "50Xoff", "x'); drop table mottag; --", "c\\d"};
    for (const char* name : names)
        ASSERT_TRUE(core::ExecStatement(core::SqlText("insert into [Mottag] values (?, '')").Bind(name), db, true))
            << core::LastQueryErrorText();
    struct Row {
        const char* words;
        std::vector<std::string> found;
    };
    const Row rows[] = {{"an", {"ANNA", "Anna Kirk"}},
                        {"an ki", {}},
                        {"50%", {"50%off"}},
                        {"x');", {"x'); drop table mottag; --"}},
                        {"c\\", {"c\\d"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words);
        const core::SqlText sql =
            core::AddSqlCondition(core::BuildLikeFilterAnd(row.words, "Namn;Foretag", false, "ILIKE"),
                                  core::SqlText("select [Namn] from [Mottag] order by [Namn]"), "");
        core::Query query;
        ASSERT_TRUE(core::OpenQuery(sql, query, db, true)) << core::LastQueryErrorText();
        std::vector<std::string> found;
        for (; !query.Eof(); query.Next()) found.push_back(query.Text("Namn"));
        EXPECT_EQ(found, row.found);
    }
    EXPECT_EQ(core::GetTableFieldNames("MOTTAG", db), "namn\tforetag\t");
    EXPECT_TRUE(core::IsConnectionAlive(db, "Mottag"));
}

TEST_F(DbIniPostgres, PasswordWithOdbcSeparatorsConnects) {
    const std::string role = schema + "_login";
    const std::string password = "pa;ss} {x";
    ASSERT_TRUE(core::ExecStatement(core::SqlText("create role " + role + " login password 'pa;ss} {x'"), db, true))
        << core::LastQueryErrorText();
    std::string error;
    {
        const QSqlDatabase other =
            core::OpenConnection(core::BuildConnectionString("OrvantaTest", "", "", ""), role, password, "pg2", &error);
        EXPECT_TRUE(other.isOpen()) << error;
    }
    core::CloseConnection("pg2");
    {
        const QSqlDatabase wrong =
            core::OpenConnection(core::BuildConnectionString("OrvantaTest", "", "", ""), role, "pa;ss", "pg3", &error);
        EXPECT_FALSE(wrong.isOpen());
    }
    core::CloseConnection("pg3");
    EXPECT_EQ(error.find("pa;ss"), std::string::npos) << error;
    core::ExecStatement(core::SqlText("drop role " + role), db, true);
}
