#include <gtest/gtest.h>

#include "core/db/OpenQuery.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlText.h"
#include "core/qt/QtText.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string> Texts(const core::SqlText& sql) {
    std::vector<std::string> out;
    for (const QVariant& v : sql.values) out.push_back(core::QStringToCp(v.toString()));
    return out;
}

}  // namespace

TEST(SqlText, LikeFilterBindsEveryWordPerField) {
    const core::SqlText filter = core::BuildLikeFilterAnd("an ki", "Namn;Foretag", false);
    EXPECT_EQ(filter.text,
              "([Namn] Like ? ESCAPE '!' or [Foretag] Like ? ESCAPE '!') and "
              "([Namn] Like ? ESCAPE '!' or [Foretag] Like ? ESCAPE '!')");
    EXPECT_EQ(Texts(filter), (std::vector<std::string>{"an%", "an%", "ki%", "ki%"}));

    // Only the LIKE word changes for PostgreSQL.
    const core::SqlText ilike = core::BuildLikeFilterAnd("an ki", "Namn;Foretag", false, "ILIKE");
    EXPECT_EQ(ilike.text,
              "([Namn] ILIKE ? ESCAPE '!' or [Foretag] ILIKE ? ESCAPE '!') and "
              "([Namn] ILIKE ? ESCAPE '!' or [Foretag] ILIKE ? ESCAPE '!')");
    EXPECT_EQ(Texts(ilike), Texts(filter));

    // Or form, inner words, TAB separators and name=value items in the field list.
    const core::SqlText inner = core::BuildLikeFilterOr("an\tki", "Namn=Name\tForetag=X", true);
    EXPECT_EQ(inner.text,
              "([Namn] Like ? ESCAPE '!' or [Namn] Like ? ESCAPE '!' or [Foretag] Like ? ESCAPE '!' or "
              "[Foretag] Like ? ESCAPE '!') or ([Namn] Like ? ESCAPE '!' or [Namn] Like ? ESCAPE '!' or "
              "[Foretag] Like ? ESCAPE '!' or [Foretag] Like ? ESCAPE '!')");
    EXPECT_EQ(Texts(inner), (std::vector<std::string>{"an%", "% an%", "an%", "% an%", "ki%", "% ki%", "ki%", "% ki%"}));

    EXPECT_EQ(core::BuildLikeFilterAnd("", "Namn", false).text, "");
    EXPECT_EQ(core::BuildLikeFilterAnd("  \t ", "Namn", false).text, "");
}

TEST(SqlText, TypedWordsMatchOnlyThemselvesOnSqlite) {
    testsupport::TempDir dir;
    const QSqlDatabase db = dbtest::OpenNewSqlite(dir.file("like.sqlite"), "like");
    ASSERT_TRUE(core::ExecStatement(core::SqlText("create table [Besokare] ([Namn] text, [Foretag] text)"), db, true));
    const char* names[] = {"O'Brien", "O''Brien", "50%off", "50Xoff", "a_b",   "aXb",
                           "[x]",     "x",        "c\\d",   "c\\\\d", "!bang", "bang"};
    for (const char* name : names)
        ASSERT_TRUE(core::ExecStatement(core::SqlText("insert into [Besokare] values (?, '')").Bind(name), db, true));

    struct Row {
        const char* word;
        const char* only;
    };
    const Row rows[] = {{"O'Brien", "O'Brien"}, {"50%", "50%off"}, {"a_", "a_b"},
                        {"[x", "[x]"},          {"c\\d", "c\\d"},  {"!b", "!bang"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        core::SqlText sql = core::AddSqlCondition(core::BuildLikeFilterAnd(row.word, "Namn;Foretag", false),
                                                  core::SqlText("select [Namn] from [Besokare]"), "");
        core::Query query;
        ASSERT_TRUE(core::OpenQuery(sql, query, db, true)) << core::LastQueryErrorText();
        std::vector<std::string> found;
        for (; !query.Eof(); query.Next()) found.push_back(query.Text("Namn"));
        EXPECT_EQ(found, std::vector<std::string>{row.only});
    }
}

TEST(SqlText, AddSqlConditionPlacesTheConditionAndItsValues) {
    struct Row {
        const char* name;
        const char* sql;
        const char* joiner;
        const char* expected;
    };
    const Row rows[] = {
        {"order by", "select * from T order by X", "and", "select * from T where (A=1) order by X"},
        {"group by", "select A from T group by A", "", "select A from T where (A=1) group by A"},
        {"where with joiner", "select * from T where B=2", "and", "select * from T where (A=1) and B=2"},
        {"where without joiner", "select * from T WHERE B=2", "", "select * from T WHERE (A=1) B=2"},
        {"none", "select * from T", "and", "select * from T where (A=1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(core::AddSqlCondition("A=1", row.sql, row.joiner), row.expected);
    }
    EXPECT_EQ(core::AddSqlCondition("", "select * from T", "and"), "select * from T");

    // The condition's values land between those in front of and behind its place.
    core::SqlText sql("select * from T where [B] = ? and [C] = '?' order by ?");
    sql.Bind("b").Bind("o");
    core::SqlText condition("[A] = ?");
    condition.Bind("a");
    const core::SqlText joined = core::AddSqlCondition(condition, sql, "and");
    EXPECT_EQ(joined.text, "select * from T where ([A] = ?) and [B] = ? and [C] = '?' order by ?");
    EXPECT_EQ(Texts(joined), (std::vector<std::string>{"a", "b", "o"}));
    core::SqlText ordered("select * from T order by ?");
    ordered.Bind("o");
    EXPECT_EQ(Texts(core::AddSqlCondition(condition, ordered, "")), (std::vector<std::string>{"a", "o"}));
}

TEST(SqlText, QuoteFieldNameAndDialectQuotes) {
    EXPECT_EQ(core::QuoteFieldName("Namn"), "[Namn]");
    EXPECT_EQ(core::QuoteFieldName("dbo.Besokare"), "[dbo].[Besokare]");
    EXPECT_EQ(core::QuoteFieldName("a]b"), "[a]]b]");
    EXPECT_EQ(core::QuoteFieldName("x];drop table T;--"), "[x]];drop table T;--]");

    const std::string sql =
        "select [Namn], [a]]b] from [dbo].[Besokare] where [Text] = '[keep] it''s [x]' and "
        "[Q\"`] = 1";
    struct Row {
        core::SqlDialect dialect;
        const char* expected;
    };
    const Row rows[] = {
        {core::SqlDialect::Sqlite,
         "select [Namn], [a]]b] from [dbo].[Besokare] where [Text] = '[keep] it''s [x]' and "
         "[Q\"`] = 1"},
        {core::SqlDialect::SqlServer,
         "select [Namn], [a]]b] from [dbo].[Besokare] where [Text] = '[keep] it''s [x]' and "
         "[Q\"`] = 1"},
        {core::SqlDialect::MySql,
         "select `Namn`, `a]b` from `dbo`.`Besokare` where `Text` = '[keep] it''s [x]' and "
         "`Q\"``` = 1"},
        {core::SqlDialect::Postgres,
         "select \"namn\", \"a]b\" from \"dbo\".\"besokare\" where \"text\" = '[keep] it''s "
         "[x]' and \"q\"\"`\" = 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(core::DialectName(row.dialect)));
        EXPECT_EQ(core::ConvertIdentifierQuotes(sql, row.dialect), row.expected);
    }
    EXPECT_EQ(core::BracketsToBackticks("select [a] from [T] where x = '[b]'"), "select `a` from `T` where x = '[b]'");
    // A backslash inside a MySQL literal does not end it.
    EXPECT_EQ(core::BracketsToBackticks("where x = 'a\\' [b]' and [c] = 1"), "where x = 'a\\' [b]' and `c` = 1");
}
