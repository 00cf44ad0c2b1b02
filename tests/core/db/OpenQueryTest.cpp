#include <gtest/gtest.h>

#include "core/db/Connection.h"
#include "core/db/OpenQuery.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class OpenQuery : public dbtest::SqliteTest {
protected:
    void SetUp() override {
        Open("q", {"create table [Mottag] ([Id] integer, [Namn] text)",
                   "insert into [Mottag] values (1, 'Anna'), (2, 'Bo')"});
    }
};

}  // namespace

TEST_F(OpenQuery, RowsAndFieldsByNameIgnoringCase) {
    core::Query query;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select * from [Mottag] where [Id] >= ? order by [Id]").Bind(QVariant(1)),
                                query, db, false));
    EXPECT_EQ(core::LastQueryErrorText(), "");
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.Text("NAMN"), "Anna");
    EXPECT_TRUE(query.Next());
    EXPECT_EQ(query.Text("namn"), "Bo");
    EXPECT_FALSE(query.Next());
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.Text("Namn"), "");
    EXPECT_EQ(query.FieldIndex("nope"), -1);

    core::Query fmt;
    ASSERT_TRUE(core::OpenQueryFmt("select [Namn] from [Mottag] where [Id] = %d", {2}, fmt, db, true));
    EXPECT_EQ(fmt.Text("Namn"), "Bo");
}

TEST_F(OpenQuery, FailureTextAndTheBoxUnlessSilent) {
    dbtest::RecordedBoxes boxes;
    core::Query query;
    EXPECT_FALSE(core::OpenQuery(core::SqlText("select * from [Nope]"), query, db, true));
    const std::string silentText = core::LastQueryErrorText();
    EXPECT_EQ(silentText.rfind("1 (00000001) no such table: Nope - QSQLITE", 0), 0u) << silentText;
    EXPECT_NE(silentText.find("\r\n\r\nSQL: select * from [Nope]"), std::string::npos) << silentText;
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(query.IsOpen());

    EXPECT_FALSE(core::OpenQuery(core::SqlText("select * from [Nope]"), query, db, false));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, silentText);
    EXPECT_TRUE(boxes.boxes()[0].debugBox);

    // A later success clears the text; bound values never appear in an error text.
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select 1"), query, db, true));
    EXPECT_EQ(core::LastQueryErrorText(), "");
    EXPECT_FALSE(core::ExecStatement(core::SqlText("insert into [Nope] values (?)").Bind("hemligt"), db, true));
    EXPECT_EQ(core::LastQueryErrorText().find("hemligt"), std::string::npos);
    EXPECT_NE(core::LastQueryErrorText().find("SQL: insert into [Nope] values (?)"), std::string::npos);
}

TEST_F(OpenQuery, ErrorTextForms) {
    EXPECT_EQ(core::GetAdoErrorText(db), "");
    core::Query query;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select [Namn] from [Mottag]"), query, db, true));
    EXPECT_EQ(core::GetQueryErrorText(query, true), "DB Error\r\n\r\nSQL: select [Namn] from [Mottag]");
    EXPECT_EQ(core::GetQueryErrorText(query, false), "");

    struct Row {
        const char* code;
        const char* expected;
    };
    const Row rows[] = {
        {"-2147217865", "-2147217865 (80040E37) Invalid object name - QODBC"},
        {"42P01", "0 (00000000) Invalid object name - QODBC"},
        {"208", "208 (000000D0) Invalid object name - QODBC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const QSqlError error(QStringLiteral("driver text"), QStringLiteral("Invalid object name"),
                              QSqlError::StatementError, QString::fromLatin1(row.code));
        EXPECT_EQ(core::GetAdoErrorText(error, "QODBC"), row.expected);
    }
    const QSqlError driverOnly(QStringLiteral("driver text"), QString(), QSqlError::ConnectionError, QString());
    EXPECT_EQ(core::GetAdoErrorText(driverOnly, "QSQLITE"), "0 (00000000) driver text - QSQLITE");
}

TEST_F(OpenQuery, InjectionAttemptComesBackAsData) {
    const std::string typed = "x'); drop table [Mottag]; --";
    ASSERT_TRUE(core::ExecStatement(core::SqlText("insert into [Mottag] values (3, ?)").Bind(typed), db, true));
    core::Query query;
    ASSERT_TRUE(
        core::OpenQuery(core::SqlText("select [Id] from [Mottag] where [Namn] = ?").Bind(typed), query, db, true));
    EXPECT_EQ(query.Text("Id"), "3");
    core::Query all;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select count(*) as [N] from [Mottag]"), all, db, true));
    EXPECT_EQ(all.Text("N"), "3");
}
