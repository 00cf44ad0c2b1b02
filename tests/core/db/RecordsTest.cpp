#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include "core/db/Connection.h"
#include "core/db/OpenQuery.h"
#include "core/db/Records.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class Records : public dbtest::SqliteTest {
protected:
    void SetUp() override {
        Open("r", {"create table [Besokare] ([Namn] text, [Antal] integer, [Pris] real, [Tom] text, [Annat] text, "
                   "[Flagga] integer)",
                   "create table [BesOld] ([Namn] text, [Antal] integer, [Pris] real, [Extra] text)"});
        core::SqlText insert("insert into [Besokare] values (?, ?, ?, ?, ?, ?)");
        insert.Bind("Anna").Bind(QVariant(3)).Bind(QVariant(2.5)).Bind(QVariant()).Bind("Bo").Bind(QVariant(true));
        ASSERT_TRUE(core::ExecStatement(insert, db, true)) << core::LastQueryErrorText();
    }
};

}  // namespace

TEST_F(Records, RecordToNameValuesWithAndWithoutEmpty) {
    core::Query query;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select [Namn], [Antal], [Pris], [Tom], [Flagga], [Annat] as [Namn] "
                                              "from [Besokare]"),
                                query, db, true));
    // The later "Namn" wins in place; NULL is empty; numbers with the decimal comma.
    EXPECT_EQ(core::RecordToNameValues(query, false), "Namn=Bo\tAntal=3\tPris=2,5\tFlagga=1\t");
    EXPECT_EQ(core::RecordToNameValues(query, true), "Namn=Bo\tAntal=3\tPris=2,5\tTom=\tFlagga=1\t");
    query.Close();
    EXPECT_EQ(core::RecordToNameValues(query, true), "");
    EXPECT_EQ(core::RecordToNameValues(core::Query(), true), "");
}

TEST_F(Records, FieldValuesAsText) {
    struct Row {
        const char* name;
        QVariant value;
        std::string text;
    };
    const Row rows[] = {
        {"NULL", QVariant(), ""},
        {"typed NULL", QVariant(QMetaType(QMetaType::Int)), ""},
        {"true", QVariant(true), "1"},
        {"false", QVariant(false), "0"},
        {"integer", QVariant(-42), "-42"},
        {"64-bit", QVariant(qlonglong(1234567890123)), "1234567890123"},
        {"double", QVariant(2.5), "2,5"},
        {"date alone", QVariant(QDate(2024, 5, 1)), "2024-05-01"},
        {"date-time", QVariant(QDateTime(QDate(2024, 5, 1), QTime(10, 5, 7))), "2024-05-01 10:05:07"},
        {"date-time at midnight", QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), "2024-05-01"},
        {"text in Windows-1252", QVariant(QString::fromUtf8("\xC3\x85sa \xE2\x82\xAC")), "\xC5sa \x80"},
        {"bytes", QVariant(QByteArray("a\0b", 3)), std::string("a\0b", 3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(core::FieldValueText(row.value), row.text);
    }
}

TEST_F(Records, FieldTestsCheckNamesAgainstTheConnection) {
    core::Query query;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select [Namn] from [Besokare]"), query, db, true));
    EXPECT_TRUE(core::DataSetHasField("NAMN", query));
    EXPECT_FALSE(core::DataSetHasField("Antal", query));
    EXPECT_FALSE(core::DataSetHasField("Namn", core::Query()));

    EXPECT_TRUE(core::TableHasField("pris", "besokare", db));
    EXPECT_FALSE(core::TableHasField("Extra", "Besokare", db));
    EXPECT_FALSE(core::TableHasField("Namn", "Nope", db));
    EXPECT_FALSE(core::TableHasField("Namn", "Besokare];drop table [Besokare", db));
    EXPECT_EQ(core::GetTableFieldNames("besokare", db), "Namn\tAntal\tPris\tTom\tAnnat\tFlagga\t");
    EXPECT_EQ(core::GetTableFieldNames("Nope", db), "");
    EXPECT_EQ(core::GetTableFieldNames("Besokare;", db), "");
    EXPECT_TRUE(core::IsConnectionAlive(db, "BESOKARE"));
    EXPECT_TRUE(core::IsConnectionAlive(db));
    EXPECT_FALSE(core::IsConnectionAlive(db, "Nope"));
    EXPECT_TRUE(core::TableHasField("Namn", "Besokare", db));  // the table is still there
}

TEST_F(Records, CopyMatchingFieldsWithOnlyAndExcept) {
    core::Query source;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select * from [Besokare]"), source, db, true));
    struct Row {
        const char* name;
        const char* only;
        const char* except;
        std::string copied;
    };
    const Row rows[] = {
        {"whole items only", "Nam", "", ""},
        {"all matching", "", "", "Namn=Anna\tAntal=3\tPris=2,5\t"},
        {"only two", "namn\tPRIS", "", "Namn=Anna\tPris=2,5\t"},
        {"except one", "", "Antal", "Namn=Anna\tPris=2,5\t"},
        {"only and except", "Namn\tAntal", "antal", "Namn=Anna\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(core::ExecStatement(core::SqlText("delete from [BesOld]"), db, true));
        QSqlRecord dest = core::TableRecord("besold", db);
        ASSERT_EQ(dest.count(), 4);
        EXPECT_TRUE(core::CopyMatchingFields(source, dest, row.only, row.except));
        ASSERT_TRUE(core::InsertRecord("BesOld", dest, db, true)) << core::LastQueryErrorText();
        core::Query copied;
        ASSERT_TRUE(core::OpenQuery(core::SqlText("select * from [BesOld]"), copied, db, true));
        EXPECT_EQ(core::RecordToNameValues(copied, false), row.copied);
    }

    // UpdateRecord writes the marked fields with bound values on the rows of its condition.
    QSqlRecord change = core::TableRecord("BesOld", db);
    ASSERT_TRUE(core::SetRecordValue(change, "extra", QVariant(QStringLiteral("it's"))));
    EXPECT_FALSE(core::SetRecordValue(change, "Nope", QVariant(1)));
    int changed = -1;
    ASSERT_TRUE(core::UpdateRecord("BesOld", change, core::SqlText("[Namn] = ?").Bind("Anna"), db, true, &changed));
    EXPECT_EQ(changed, 1);
    core::Query updated;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select [Extra] from [BesOld]"), updated, db, true));
    EXPECT_EQ(updated.Text("Extra"), "it's");
}
