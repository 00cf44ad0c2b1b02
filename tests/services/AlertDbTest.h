// A visitor database with the shipped settings schema for the alert store, a trigger counting
// every insert and update of [Settings], and no legacy mail file or log in the program home.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/db/DbIni.h"
#include "core/db/OpenQuery.h"
#include "core/qt/QtText.h"
#include "services/alerts/AlertStore.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/support/TestSupport.h"

namespace alerttest {

// Prepares a settings table whose inserts and updates are counted, so a test can tell a stored
// change from one held in memory. SetUp builds schema and counter first, then points DbIni at the
// connection "alerts" and drops the alert settings held in memory; TearDown drops them again and
// releases the connection before the base class finishes. Put and Get go through DbIni, so a
// test's own Puts show up in Writes() as well.
class AlertDbTest : public dbtest::SqliteTest {
protected:
    void SetUp() override {
        std::filesystem::remove(Home() + "MailSettings.cfg");
        std::filesystem::remove(Home() + "log.txt");
        Open("alerts", {});
        std::string error;
        ASSERT_TRUE(dbtest::LoadSchema("dist/schema/sqlite/settings.sql", db, &error)) << error;
        // The counter row has to be there before the triggers fire, since an update of an empty
        // [Updates] changes no row. Creating the triggers after the schema is loaded keeps rows
        // inserted by the schema script out of the count.
        for (const char* sql : {"create table [Updates] ([N] integer)", "insert into [Updates] values (0)",
                                "create trigger [CountUpdates] after update on [Settings] begin "
                                "update [Updates] set [N] = [N] + 1; end",
                                "create trigger [CountInserts] after insert on [Settings] begin "
                                "update [Updates] set [N] = [N] + 1; end"})
            ASSERT_TRUE(core::ExecStatement(core::SqlText(sql), db, true)) << core::LastQueryErrorText();
        core::DbIniSetConnection("alerts");
        services::ForgetAlertSettings();
    }
    void TearDown() override {
        services::ForgetAlertSettings();
        core::DbIniSetConnection("");
        std::filesystem::remove(Home() + "MailSettings.cfg");
        std::filesystem::remove(Home() + "log.txt");
        SqliteTest::TearDown();
    }
    static std::string Home() { return testsupport::TestProgramHome(); }
    int Writes() { return dbtest::CountedUpdates(db); }
    static void Put(const char* name, const std::string& value) {
        ASSERT_TRUE(core::DbIniWriteSystem(name, core::CpToQString(value)));
    }
    static std::string Get(const char* name) { return core::QStringToCp(core::DbIniReadSystemStr(name).toString()); }
};

}  // namespace alerttest
