#include <gtest/gtest.h>

#include "core/db/Connection.h"
#include "core/db/DbIni.h"
#include "core/db/OpenQuery.h"
#include "core/db/Records.h"
#include "core/qt/QtText.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The store on the shipped schema, with a trigger that counts the UPDATEs of [Settings].
class DbIni : public dbtest::SqliteTest {
protected:
    void SetUp() override {
        Open("settings", {});
        std::string error;
        ASSERT_TRUE(dbtest::LoadSchema("dist/schema/sqlite/settings.sql", db, &error)) << error;
        for (const char* sql : {"create table [Updates] ([N] integer)", "insert into [Updates] values (0)",
                                "create trigger [CountUpdates] after update on [Settings] begin "
                                "update [Updates] set [N] = [N] + 1; end"})
            ASSERT_TRUE(core::ExecStatement(core::SqlText(sql), db, true)) << core::LastQueryErrorText();
        core::DbIniSetConnection("settings");
    }
    void TearDown() override {
        core::DbIniSetConnection("");
        SqliteTest::TearDown();
    }
    int Updates() { return dbtest::CountedUpdates(db); }
};

}  // namespace

TEST_F(DbIni, MissingNullAndEmptyValuesGiveTheDefault) {
    ASSERT_TRUE(core::ExecStatement(core::SqlText("insert into [Settings] ([Name], [Value]) values ('Null', NULL), "
                                                  "('Empty', '')"),
                                    db, true));
    for (const char* name : {"Missing", "Null", "Empty"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(core::FieldValueText(core::DbIniReadSystem(name, QStringLiteral("def"))), "def");
        EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr(name)), "");
    }
}

TEST_F(DbIni, WritesOnlyWhatDiffers) {
    dbtest::RecordedBoxes boxes;
    EXPECT_TRUE(core::DbIniWriteSystem("AlarmMail.Layout", QStringLiteral("Lista.qxb")));
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr("alarmmail.layout")),
              "Lista.qxb");  // SQLite's LIKE ignores case
    core::Query row;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select * from [Settings]"), row, db, true));
    EXPECT_EQ(core::RecordToNameValues(row, true), "Workstation=\tSection=\tName=AlarmMail.Layout\tValue=Lista.qxb\t");

    EXPECT_TRUE(core::DbIniWriteSystem("AlarmMail.Layout", QStringLiteral("Lista.qxb")));
    EXPECT_EQ(Updates(), 0);
    EXPECT_TRUE(core::DbIniWriteSystem("AlarmMail.Layout", QStringLiteral("LISTA.qxb")));
    EXPECT_EQ(Updates(), 1);
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr("AlarmMail.Layout")), "LISTA.qxb");

    // Workstation and section rows are kept apart from the system values.
    EXPECT_TRUE(core::DbIniWrite("KIOSK1", "Alert", "AlarmMail.Layout", QVariant(7)));
    EXPECT_EQ(core::FieldValueText(core::DbIniRead("KIOSK1", "Alert", "AlarmMail.Layout", QVariant())), "7");
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr("AlarmMail.Layout")), "LISTA.qxb");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(DbIni, NamesAreNotPatterns) {
    ASSERT_TRUE(core::ExecStatement(core::SqlText("insert into [Settings] ([Name], [Value]) values "
                                                  "('O''HaraXx', 'other'), ('Dup', 'a'), ('Dup', 'b')"),
                                    db, true));
    const std::string name = "O'Hara_x";
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystem(name, QStringLiteral("def"))), "def");
    EXPECT_TRUE(core::DbIniWriteSystem(name, QStringLiteral("mine")));
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr(name)), "mine");
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystemStr("O'HaraXx")), "other");
    EXPECT_EQ(Updates(), 0);
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystem("%", QStringLiteral("def"))), "def");

    // Every duplicate row gets the value.
    EXPECT_TRUE(core::DbIniWriteSystem("Dup", QStringLiteral("c")));
    core::Query dups;
    ASSERT_TRUE(
        core::OpenQuery(core::SqlText("select count(*) as [N] from [Settings] where [Value] = 'c'"), dups, db, true));
    EXPECT_EQ(dups.Text("N"), "2");
}

TEST_F(DbIni, FailedWriteShowsTheErrorAndReadsStaySilent) {
    ASSERT_TRUE(core::ExecStatement(core::SqlText("drop table [Settings]"), db, true));
    dbtest::RecordedBoxes boxes;
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystem("Alert.Settings", QStringLiteral("def"))), "def");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(core::DbIniWriteSystem("Alert.Settings", QStringLiteral("x")));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "1\tno such table: Settings");
    EXPECT_FALSE(boxes.boxes()[0].debugBox);

    // A closed connection: the default, false, and no box.
    db.close();
    EXPECT_EQ(core::FieldValueText(core::DbIniReadSystem("Alert.Settings", QStringLiteral("def"))), "def");
    EXPECT_FALSE(core::DbIniWriteSystem("Alert.Settings", QStringLiteral("x")));
    EXPECT_EQ(boxes.boxes().size(), 1u);
}
