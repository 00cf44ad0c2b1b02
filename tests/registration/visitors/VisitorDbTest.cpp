// Covers RegConnection, SqliteLike and the SQL texts of the visitor database.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Cp1252.h"
#include "core/db/DialectSql.h"
#include "core/db/OpenQuery.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/SqliteLike.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/visitors/VisitorHooks.h"
#include "registration/window/VisitorWindowHooks.h"
#include "tests/registration/support/RegTestSupport.h"

using namespace core::literals;
using core::SqlDialect;

namespace {

TEST(VisitorDb, DialectSqlTexts) {
    // Each row gives the comparison that ignores case, the way to ask for one row and the query
    // for the highest six-digit id. The range alone is not enough for the last: as text, 00000x
    // also lies between 000000 and 999999, so a check for digits and length is added. With equal
    // lengths, text order is number order, and the first row in falling order is the greatest.
    struct Row {
        SqlDialect dialect;
        std::string like, firstRow, nextId;
    } rows[] = {
        {SqlDialect::Sqlite, "Like", "select [id_mottag] from [Mottag] limit 1",
         "select [ID] from [Besokare] where [ID] between '000000' and '999999' and length([ID]) = 6 and [ID] not glob "
         "'*[^0-9]*' order by [ID] desc limit 1"},
        {SqlDialect::Postgres, "ILIKE", "select [id_mottag] from [Mottag] limit 1",
         "select [ID] from [Besokare] where [ID] between '000000' and '999999' and [ID] ~ '^[0-9]{6}$' order by [ID] "
         "desc limit 1"},
        {SqlDialect::MySql, "Like", "select [id_mottag] from [Mottag] limit 1",
         "select [ID] from [Besokare] where [ID] between '000000' and '999999' and [ID] regexp '^[0-9]{6}$' order by "
         "[ID] desc limit 1"},
        {SqlDialect::SqlServer, "Like", "select top 1 [id_mottag] from [Mottag]",
         "select top 1 [ID] from [Besokare] where [ID] between '000000' and '999999' and len([ID]) = 6 and [ID] not "
         "like '%[^0-9]%' order by [ID] desc"},
    };
    // These functions just build text, so dialects without a server at hand are covered as well.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(core::DialectName(row.dialect)));
        EXPECT_EQ(core::CaseInsensitiveLike(row.dialect), row.like);
        EXPECT_EQ(core::FirstRowsSql(row.dialect, "select [id_mottag] from [Mottag]", 1), row.firstRow);
        EXPECT_EQ(core::GreatestSixDigitSql(row.dialect, "Besokare", "ID"), row.nextId);
    }
    // MySQL gets the statement with backticks when it runs.
    EXPECT_EQ(core::ConvertIdentifierQuotes(
                  core::FirstRowsSql(SqlDialect::MySql, "select [id_mottag] from [Mottag]", 1), SqlDialect::MySql),
              "select `id_mottag` from `Mottag` limit 1");
}

TEST(VisitorDb, SqliteLikeIgnoresCaseOfWindows1252Letters) {
    // An escape of 0 means that the pattern has no escape character. With the exclamation mark,
    // 100!% matches 100% alone; as a plain wildcard the percent sign would also accept 1000.
    // SQLite's built-in comparison folds ASCII letters only, which is why the Swedish rows matter.
    struct Row {
        const char* name;
        std::string pattern, text;
        char escape;
        bool match;
    } rows[] = {
        {"Swedish letters fold", "östlund"_cp.data(), "ÖSTLUND"_cp.data(), 0, true},
        {"accented letters fold", "%é%"_cp.data(), "CAFÉ"_cp.data(), 0, true},
        {"prefix with percent", "an%", "Anna", 0, true},
        {"inner word", "% ber%", "Anna Berg", 0, true},
        {"underscore is one character", "a_c", "abc", 0, true},
        {"escaped percent is literal", "100!%", "1000", '!', false},
        {"escaped percent matches itself", "100!%", "100%", '!', true},
        {"escaped underscore", "a!_c", "abc", '!', false},
        {"whole text must match", "ann", "anna", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(registration::SqliteLikeMatch(row.pattern, row.text, row.escape), row.match);
    }
}

// The connection rules on an SQLite file, with recording hooks in place of the window's.
class VisitorDbConnection : public ::testing::Test {
protected:
    // Starts without a connection left by an earlier test, then puts recorders in place of clock,
    // wait and hooks. Time passes only when a test changes now, and a wait returns at once after
    // noting its length.
    void SetUp() override {
        registration::CloseRegConnection();
        bool skip = false;
        std::string message;
        ASSERT_TRUE(regtest::PrepareDatabase(regtest::Backend::Sqlite, dir.path(), "", &message, &skip)) << message;
        registration::SetRegClock([this] { return now; });
        registration::SetRegWait([this](int ms) { waits.push_back(ms); });
        registration::VisitorHooks hooks;
        hooks.connectionLost = [this](const std::function<bool()>& reconnect) {
            ++dialogs;
            // A second call from inside the dialog must fail at once; if it asked for a connection
            // in the ordinary way, it would open a dialog on top of the first.
            nestedResult = registration::EnsureDbConnection();  // a call while the dialog is open
            // Each test chooses whether the user reconnects or gives up.
            return reconnectInDialog ? reconnect() : false;
        };
        hooks.showStatus = [this](std::string_view) { shown.push_back("status"); };
        hooks.closeStatus = [this] { shown.push_back("close"); };
        hooks.waitCursor = [this](bool waiting) { shown.push_back(waiting ? "cursor:wait" : "cursor:back"); };
        registration::SetVisitorHooks(std::move(hooks));
    }
    // The clock, wait and hooks all refer to this fixture, so they are replaced before it goes.
    // The connection is closed first, because closing still reports through the hooks.
    void TearDown() override {
        registration::CloseRegConnection();
        registration::SetRegClock({});
        registration::SetRegWait({});
        registration::InstallVisitorWindowHooks();
        registration::State().database = {};
    }
    testsupport::TempDir dir;
    std::int64_t now = 1000000;
    std::vector<int> waits;
    int dialogs = 0;
    // Starts as true so that a false seen by a test must come from the nested call.
    bool nestedResult = true;
    bool reconnectInDialog = false;
    std::vector<std::string> shown;  // what the status and cursor hooks were asked
};

TEST_F(VisitorDbConnection, ProbesAtMostEveryTenSeconds) {
    // Collects the message boxes, so their texts can be checked.
    regtest::Boxes boxes;
    ASSERT_TRUE(registration::EnsureDbConnection());
    // Without the table the next probe fails; until it is due the open connection decides.
    ASSERT_TRUE(core::ExecStatement(core::SqlText("drop table [Besokare]"), registration::RegConnection(), true));
    // Three seconds after the first probe none is due, and the missing table goes unnoticed.
    now += 3000;
    EXPECT_TRUE(registration::EnsureDbConnection());
    EXPECT_EQ(dialogs, 0);
    // Now 3000 and 9000 make twelve seconds, past the limit of ten, so the probe runs, fails on
    // the missing table and leads to the dialog.
    now += 9000;
    EXPECT_FALSE(registration::EnsureDbConnection());
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(nestedResult);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("besokare"), std::string::npos) << boxes.texts[0];
}

TEST_F(VisitorDbConnection, EmptyNameOrMissingFileOpensTheDialog) {
    regtest::Boxes boxes;
    registration::State().database.name = "";
    EXPECT_FALSE(registration::EnsureDbConnection());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(waits.empty());  // nothing to try with an empty name

    // SQLite would normally create a file that does not exist, and an empty database would then
    // pass for a working connection. The missing file must be reported instead.
    registration::State().database.name = dir.file("missing.sqlite");
    EXPECT_FALSE(registration::EnsureDbConnection());
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(testsupport::PathExists(dir.file("missing.sqlite")));  // no empty database made
    // One box for each of the two failed calls; the second names the file.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[1].find("missing.sqlite"), std::string::npos) << boxes.texts[1];
}

TEST_F(VisitorDbConnection, ReconnectWaitsOnceAndTriesAgain) {
    const std::string good = registration::State().database.name;
    const std::string later = dir.file("later.sqlite");
    // Nothing exists under this name yet, so the first attempt is bound to fail.
    registration::State().database.name = later;
    // The database appears while the reconnect routine waits.
    registration::SetRegWait([&](int ms) {
        waits.push_back(ms);
        // The working database is moved to the expected name during the pause, and the try after
        // it succeeds.
        ASSERT_EQ(std::rename(good.c_str(), later.c_str()), 0);
    });
    reconnectInDialog = true;
    EXPECT_TRUE(registration::EnsureDbConnection());
    EXPECT_EQ(dialogs, 1);
    // One wait of five seconds in all: the routine pauses once and does not keep looping.
    EXPECT_EQ(waits, std::vector<int>{5000});
    EXPECT_TRUE(registration::RegConnection().isOpen());
    // The reopened connection really answers queries; the count is 0 because no hosts were added.
    EXPECT_EQ(registration::MatchHosts("x"), 0);
}

TEST_F(VisitorDbConnection, WithoutAConnectionLostHookALostDatabaseIsGivenUpAtOnce) {
    regtest::Boxes boxes;
    // With no hook there is nobody to offer a reconnect, so the call ends with one message box and
    // does not wait for an answer.
    registration::SetVisitorHooks({});
    registration::State().database.name = dir.file("missing.sqlite");
    EXPECT_FALSE(registration::EnsureDbConnection());
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(VisitorDbConnection, StatusAndCursorGoThroughTheHooks) {
    ASSERT_TRUE(registration::EnsureDbConnection());
    registration::CloseRegConnection();
    registration::CloseRegConnection();  // already closed: nothing shown
    // Opening shows nothing, and the two entries come from the first close.
    EXPECT_EQ(shown, (std::vector<std::string>{"status", "close"}));
    shown.clear();
    ASSERT_TRUE(registration::EnsureDbConnection());
    registration::GetHostColumnValues("ENAMN");
    // The wait cursor is put back after the query, so the calls must come in pairs.
    EXPECT_EQ(shown, (std::vector<std::string>{"cursor:wait", "cursor:back"}));
}

TEST_F(VisitorDbConnection, LikeFoldsOnTheOpenedConnection) {
    ASSERT_TRUE(registration::EnsureDbConnection());
    // The first names of these hosts serve as patterns below: %östl% for ÖSTLUND and b_rg for
    // Berg. Both match only if case is ignored.
    ASSERT_TRUE(core::ExecStatement(core::SqlText("insert into [Mottag] ([id_mottag], [ENAMN], [FNAMN]) values "
                                                  "('1', ?, ?), ('2', 'Berg', 'b_rg')")
                                        .Bind("ÖSTLUND"_cp)
                                        .Bind("%östl%"_cp),
                                    registration::RegConnection(), true));
    // A pattern bound once, and a pattern that changes from row to row.
    EXPECT_EQ(registration::RunSqlToText("select [id_mottag] from [Mottag] where [ENAMN] like '" +
                                         std::string("öst%"_cp) + "'"),
              "1\r\n");
    // Each row brings its own pattern, so one remembered from the row before would give a wrong
    // answer for the next.
    EXPECT_EQ(registration::RunSqlToText("select [id_mottag] from [Mottag] where [ENAMN] like [FNAMN] order by 1"),
              "1\r\n2\r\n");
    // With an escape clause SQLite calls its three-argument form of the function, which has to
    // fold letters too. Neither pattern contains the escape character, so the hosts found are the
    // same.
    EXPECT_EQ(registration::RunSqlToText("select [id_mottag] from [Mottag] where [ENAMN] like [FNAMN] escape '!'"),
              "1\r\n2\r\n");
}

TEST(VisitorDb, CreateDbScriptMakesADemoDatabase) {
    testsupport::TempDir dir;
    const std::string file = dir.file("demo.sqlite");
    // The path is quoted for the shell, and normal output is dropped while errors still show.
    const std::string command = std::string(ORVANTA_SOURCE_DIR) + "/scripts/create-db --demo '" + file + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(std::system(command.c_str()), 0);  // an existing file is left alone
    // An open connection would still point at the earlier database, so it is closed before the
    // settings change; the next lookup then opens the demo file.
    registration::CloseRegConnection();
    registration::State().database = {file, "", ""};
    std::vector<std::string> hosts;
    EXPECT_EQ(registration::MatchHosts("ann", &hosts), 1);
    EXPECT_EQ(hosts, std::vector<std::string>{"Anna\tAndersson\tEkonomi\t1"});
    EXPECT_EQ(registration::MatchHosts(std::string("öst"_cp)), 1);
    registration::CloseRegConnection();
    // The settings are emptied because the temporary directory goes away with this test.
    registration::State().database = {};
}

}  // namespace
