/*
 * Checks how a visit is saved, checked in and out and moved between the current table Besokare and
 * the history table BesOld. Most tests plant rows, call one function and then compare the returned
 * record or the rows left in both tables; the expected times rest on a fixed clock standing at
 * 10:30 on 2030-05-15. Ids are counted over both tables, so what a move leaves in history still
 * affects later saves. The last two suites run on Postgres alone, because they need a second
 * connection that writes or locks rows in the middle of our own work.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/db/Connection.h"
#include "core/db/OpenQuery.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitRecords.h"
#include "tests/registration/support/RegTestSupport.h"

using namespace core::literals;
using registration::DoSavePost;
using regtest::Backend;

namespace {

class VisitRecords : public regtest::VisitorDbTest {
protected:
    // Reads a field from the record the save returned, not from the database, so tests that care
    // about stored rows also use Count or Rows.
    std::string Saved(const registration::SaveResult& saved, const char* name) {
        return core::GetTabbedParam(name, saved.record);
    }
    // The count arrives as text and is converted. The table name is put into the statement as it
    // stands, so pass fixed names.
    int Count(const char* table) {
        return std::atoi(Value(core::SqlText(std::string("select count(*) from [") + table + "]")).c_str());
    }
};

TEST_P(VisitRecords, NextIdsOverBothVisitTables) {
    std::string id;
    ASSERT_TRUE(registration::DoGetNewIndex(id));
    EXPECT_EQ(id, "000001");
    AddVisit("ID=000041\tid_person=000007\t");
    AddVisit("ID=abc999\tid_person=00000x\t");  // not six digits: never counts
    ASSERT_TRUE(registration::DoGetNewIndex(id));
    EXPECT_EQ(id, "000042");
    // History now holds the highest numbers: the next visit id becomes 000051 from 000050, and the
    // next person id 000061 from 000060, although Besokare stops at 000041 and 000007.
    Exec(core::SqlText("insert into [BesOld] ([ID], [id_person]) values ('000050', '000060')"));
    ASSERT_TRUE(registration::DoGetNewIndex(id));
    EXPECT_EQ(id, "000051");
    std::string person;
    ASSERT_TRUE(registration::GetNewPersonId(person));
    EXPECT_EQ(person, "000061");

    // 999999 is the last number six digits can hold. Allocation then fails, leaves the caller's id
    // as it was and names the full number in the error; a save passes that error on and writes
    // nothing.
    AddVisit("ID=999999\tid_person=000001\t");
    std::string error;
    id = "unchanged";
    EXPECT_FALSE(registration::DoGetNewIndex(id, &error));
    EXPECT_EQ(id, "unchanged");
    EXPECT_NE(error.find("999999"), std::string::npos);
    const registration::SaveResult saved = DoSavePost("Fnamn=Ny\tEnamn=Person\tForetag=X\t");
    EXPECT_FALSE(saved.stored);
    EXPECT_NE(saved.message.find("999999"), std::string::npos);
    // The three rows are those planted in Besokare: 000041, abc999 and 999999. The one in BesOld
    // is not among them.
    EXPECT_EQ(Count("Besokare"), 3);
}

TEST_P(VisitRecords, NewVisitorGetsNewRowWithCheckIn) {
    AddHost("17", "Berg", "Anna", "Ekonomi");
    const registration::SaveResult saved =
        DoSavePost("Namn=Eva Ek\tFnamn=Eva\tEnamn=Ek\tForetag=Acme\tMottagare=Anna Berg\tPersonnr=1\t");
    ASSERT_TRUE(saved.stored) << saved.message;
    EXPECT_EQ(Saved(saved, "ID"), "000001");
    EXPECT_EQ(Saved(saved, "id_person"), "000001");
    // The host was given by name, and the save looked up the id.
    EXPECT_EQ(Saved(saved, "id_mottag"), "17");
    EXPECT_EQ(Saved(saved, "Status"), "2");
    EXPECT_EQ(Saved(saved, "antal"), "1");
    EXPECT_EQ(Saved(saved, "CheckIn"), "2030-05-15 10:30");
    EXPECT_EQ(Saved(saved, "GiltFrom"), "2030-05-15 10:30");
    EXPECT_EQ(Saved(saved, "GiltTom"), regtest::kToday);
    EXPECT_FALSE(Saved(saved, "CreatedUser").empty());
    // The state keeps the same record text that the caller gets.
    EXPECT_EQ(registration::State().lastSavedVisit, saved.record);

    // The same person again, still checked in: the row is updated, items left out are cleared.
    const registration::SaveResult again = DoSavePost("Fnamn=Eva\tEnamn=Ek\tForetag=Acme\t");
    ASSERT_TRUE(again.stored) << again.message;
    // No person id was sent, so the person was recognised by name and company, and the open row
    // was used again instead of 000002.
    EXPECT_EQ(Saved(again, "ID"), "000001");
    EXPECT_EQ(Saved(again, "Personnr"), "");
    EXPECT_EQ(Count("Besokare"), 1);
}

TEST_P(VisitRecords, BookedVisitOfTodayIsReusedTomorrowsIsNot) {
    // Status 1 with a start date of today is a booking that can be used now. The save turns it
    // into a check-in, status 2, and keeps the booked start and end instead of putting in the
    // present time and today.
    AddVisit(std::string("ID=000005\tid_person=000003\tFnamn=Bo\tEnamn=Ek\tForetag=Acme\tStatus=1\tGiltFrom=") +
             regtest::kToday + " 08:00\tGiltTom=2030-05-20\t");
    registration::SaveResult saved = DoSavePost("Id_Person=000003\tFnamn=Bo\tEnamn=Ek\tForetag=Acme\t");
    ASSERT_TRUE(saved.stored) << saved.message;
    EXPECT_EQ(Saved(saved, "ID"), "000005");
    EXPECT_EQ(Saved(saved, "GiltFrom"), std::string(regtest::kToday) + " 08:00");
    EXPECT_EQ(Saved(saved, "GiltTom"), "2030-05-20");
    EXPECT_EQ(Saved(saved, "Status"), "2");

    // This booking starts tomorrow, so it must stay untouched for its own day. The save makes row
    // 000010, one above 000009, for the same person, and the table ends with 000005, 000009 and
    // 000010.
    AddVisit(std::string("ID=000009\tid_person=000004\tFnamn=Al\tEnamn=Ek\tStatus=1\tGiltFrom=") + regtest::kTomorrow +
             "\t");
    saved = DoSavePost("Id_Person=000004\tFnamn=Al\tEnamn=Ek\t");
    ASSERT_TRUE(saved.stored) << saved.message;
    EXPECT_EQ(Saved(saved, "ID"), "000010");
    EXPECT_EQ(Saved(saved, "id_person"), "000004");
    EXPECT_EQ(Count("Besokare"), 3);
}

TEST_P(VisitRecords, CheckedOutExpiredRowMovesToHistory) {
    // The row is finished in both senses: checked out yesterday and valid until yesterday. Such a
    // row is not reused but makes room for a new one.
    AddVisit(std::string("ID=000020\tid_person=000008\tFnamn=Ia\tEnamn=Ek\tForetag=Acme\tCheckIn=") +
             regtest::kYesterday + " 09:00\tCheckUt=" + regtest::kYesterday + " 17:00\tGiltTom=" + regtest::kYesterday +
             "\tStatus=3\t");
    const registration::SaveResult saved = DoSavePost("Fnamn=Ia\tEnamn=Ek\tForetag=acme AB\t");
    ASSERT_TRUE(saved.stored) << saved.message;
    // The old number stays taken after the move, since ids count history too; from Besokare alone,
    // emptied by the move, the count would start again at 000001. The person is kept although the
    // company was typed as acme AB and stored as Acme.
    EXPECT_EQ(Saved(saved, "ID"), "000021");
    EXPECT_EQ(Saved(saved, "id_person"), "000008");
    EXPECT_EQ(Rows(core::SqlText("select [ID], [id_person], [CheckUt] from [BesOld]")),
              std::vector<std::string>{std::string("000020|000008|") + regtest::kYesterday + " 17:00"});
    EXPECT_EQ(Count("Besokare"), 1);
}

TEST_P(VisitRecords, UseThisVisitKeepsItsIdDatesAndPerson) {
    AddVisit("ID=000030\tid_person=000012\tFnamn=Old\tEnamn=Name\tGiltFrom=2030-05-01\tGiltTom=2030-06-01\t");
    // The row is addressed by id_Visit, a key other than the ID the test wrote, so it has to be
    // read back first.
    const std::string key = Value(core::SqlText("select [id_Visit] from [Besokare] where [ID] = '000030'"));
    const registration::SaveResult saved =
        DoSavePost("Use_This_ID_Visit=" + key + "\tFnamn=New\tEnamn=Name\tForetag=X\tId_Person=999\t");
    ASSERT_TRUE(saved.stored) << saved.message;
    EXPECT_EQ(Saved(saved, "ID"), "000030");
    // The person id 999 sent along is ignored: the chosen row decides whose visit it is. Its dates
    // win as well, while the typed name replaces the stored one.
    EXPECT_EQ(Saved(saved, "id_person"), "000012");
    EXPECT_EQ(Saved(saved, "GiltFrom"), "2030-05-01");
    EXPECT_EQ(Saved(saved, "GiltTom"), "2030-06-01");
    EXPECT_EQ(Saved(saved, "Fnamn"), "New");

    // A key that is not a number finds no row: a new person and row.
    const registration::SaveResult other = DoSavePost("Use_This_ID_Visit=1 or 1=1\tFnamn=X\tEnamn=Y\tForetag=Z\t");
    ASSERT_TRUE(other.stored) << other.message;
    // Both numbers continue from the planted row: 000030 gives 000031 and person 000012 gives
    // 000013.
    EXPECT_EQ(Saved(other, "ID"), "000031");
    EXPECT_EQ(Saved(other, "id_person"), "000013");
}

TEST_P(VisitRecords, SettingsAndHostChoice) {
    // Check-in and end date are switched off, so the saved row must carry neither, and even the
    // status sent in is left empty.
    registration::State().reg.regIncomplete = true;
    registration::State().reg.regCheckin = false;
    registration::State().reg.regValidTo = false;
    registration::State().reg.regArende = "Möte\t"_cp.data();
    registration::SaveResult saved = DoSavePost("Fnamn=A\tEnamn=B\tForetag=C\tMotID=-1\tStatus=1\t");
    ASSERT_TRUE(saved.stored) << saved.message;
    EXPECT_EQ(Saved(saved, "Status"), "");
    EXPECT_EQ(Saved(saved, "CheckIn"), "");
    EXPECT_EQ(Saved(saved, "GiltTom"), "");
    // A MotID of -1 goes through unchanged as the host id.
    EXPECT_EQ(Saved(saved, "id_mottag"), "-1");
    // The input named no errand, so the single entry of regArende was filled in.
    EXPECT_EQ(Saved(saved, "arende"), std::string("Möte"_cp));
}

TEST_P(VisitRecords, RefusedInsertIsReportedNotStored) {
    // Both triggers do the same in their server's own language: they refuse every insert into the
    // visit table with a text that can be recognised in the save's message.
    if (IsPostgres()) {
        Exec(
            core::SqlText("create function refuse_visit() returns trigger language plpgsql as "
                          "$$ begin raise exception 'visits refused here'; end $$"));
        Exec(core::SqlText(
            "create trigger refuse_visit before insert on besokare for each row execute function refuse_visit()"));
    } else {
        Exec(
            core::SqlText("create trigger refuse_visit before insert on Besokare begin select raise(abort, 'visits "
                          "refused here'); end"));
    }
    const registration::SaveResult saved = DoSavePost("Fnamn=Eva\tEnamn=Ek\tForetag=Acme\t");
    EXPECT_FALSE(saved.stored);
    EXPECT_NE(saved.message.find("visits refused here"), std::string::npos) << saved.message;
    // The record still holds what was typed, so a caller can show the form again after a refusal.
    // Success has to be read from stored, not from a filled record.
    EXPECT_EQ(core::GetTabbedParam("Fnamn", saved.record), "Eva");
    EXPECT_EQ(Count("Besokare"), 0);
}

TEST_P(VisitRecords, CheckInAndCheckOut) {
    // The visit has already been checked out today, so checking in again means a second stay on
    // the same row.
    AddVisit(std::string("ID=000040\tid_person=000020\tFnamn=Ulf\tEnamn=Ek\tGiltFrom=") + regtest::kToday +
             "\tCheckIn=" + regtest::kToday + " 08:00\tCheckUt=" + regtest::kToday + " 09:00\tStatus=3\t");
    {
        // The inner block ends the query's life before the next statements read the tables.
        core::Query row;
        ASSERT_TRUE(
            core::OpenQuery(core::SqlText("select * from [Besokare]"), row, registration::RegConnection(), true));
        ASSERT_TRUE(registration::CheckInVisit(row));
    }
    // The row is reused for the new stay: check-in at the present time, an empty check-out between
    // the two bars, and status 2.
    EXPECT_EQ(Rows(core::SqlText("select [CheckIn], [CheckUt], [Status] from [Besokare]")),
              std::vector<std::string>{std::string(regtest::kToday) + " 10:30||2"});
    // The first stay would be overwritten by the new times, so a copy with its own check-out time
    // went to history beforehand.
    EXPECT_EQ(Rows(core::SqlText("select [ID], [CheckUt] from [BesOld]")),
              std::vector<std::string>{std::string("000040|") + regtest::kToday + " 09:00"});
    {
        core::Query row;
        ASSERT_TRUE(
            core::OpenQuery(core::SqlText("select * from [Besokare]"), row, registration::RegConnection(), true));
        registration::CheckOutVisit(row, true);
    }
    // The person's only row stays, checked out.
    EXPECT_EQ(Rows(core::SqlText("select [ID], [CheckUt], [Status] from [Besokare]")),
              std::vector<std::string>{std::string("000040|") + regtest::kToday + " 10:30|3"});

    // With a second, expired row of the person, checking that one out moves it to history.
    AddVisit(std::string("ID=000041\tid_person=000020\tFnamn=Ulf\tEnamn=Ek\tGiltTom=") + regtest::kYesterday + "\t");
    core::Query row;
    ASSERT_TRUE(core::OpenQuery(core::SqlText("select * from [Besokare] where [ID] = '000041'"), row,
                                registration::RegConnection(), true));
    registration::CheckOutVisit(row, true);
    // The rule is about the person as much as the date: 000041 has expired and 000040 remains, so
    // 000041 may leave the current table without the person vanishing from it.
    EXPECT_EQ(Rows(core::SqlText("select [ID] from [Besokare]")), std::vector<std::string>{"000040"});
    // The query asks for this id because history also holds the copy of 000040 made by the
    // check-in above. Status 3 shows that the check-out was recorded on the row that was moved.
    EXPECT_EQ(Rows(core::SqlText("select [ID], [Status] from [BesOld] where [ID] = '000041'")),
              std::vector<std::string>{"000041|3"});
}

TEST_P(VisitRecords, RunSqlToText) {
    AddVisit("ID=000001\tid_person=000001\tFnamn=A\t");
    AddVisit("ID=000002\tid_person=000002\tFnamn=B\tEnamn=two\r\nlines\t");
    // Columns are parted by tabs and each row ends in a line break. An empty last column leaves no
    // tab behind, and a break inside a value is passed on as it is, so the text cannot always be
    // cut back into rows at its breaks.
    EXPECT_EQ(registration::RunSqlToText("select [ID], [Enamn] from [Besokare] order by [ID]"),
              "000001\r\n000002\ttwo\r\nlines\r\n");
    const std::string error = registration::RunSqlToText("select from where");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for the prefix. A failed statement is thus told apart from one without rows, which
    // gives empty text.
    EXPECT_EQ(error.rfind("Error: ", 0), 0u) << error;
    EXPECT_EQ(registration::RunSqlToText("select [ID] from [Besokare] where [ID] = 'none'"), "");
}

TEST_P(VisitRecords, OddTextIsStoredLiterally) {
    const std::string longName(10000, 'x');
    // The values cover a quote, a backslash, both wildcards, a statement separator, a very long
    // text and letters outside ASCII. None contains a tab, because a tab ends a field in the
    // input.
    const std::string odd[] = {
        "O'Brien", "back\\slash", "100%", "a_b", "x; drop table Besokare; --", longName, std::string("Åsa Öst"_cp)};
    int n = 0;
    for (const std::string& name : odd) {
        // Cut to 40 characters so that a failure with the long name stays readable.
        SCOPED_TRACE(name.substr(0, 40));
        const registration::SaveResult saved =
            DoSavePost("Fnamn=F" + std::to_string(n++) + "\tEnamn=" + name + "\tForetag=Co\t");
        ASSERT_TRUE(saved.stored) << saved.message;
        EXPECT_EQ(Saved(saved, "Enamn"), name);
    }
    // First names F0 to F6 make each save a different person, so seven texts must give seven rows;
    // a row reused by mistake would lower the count.
    EXPECT_EQ(Count("Besokare"), 7);
}

TEST_P(VisitRecords, ShippedSchemaSaveAndLookUp) {
    AddHost("42", "Lind", "Karin", "IT");
    const registration::SaveResult saved =
        DoSavePost("Namn=Per Holm\tFnamn=Per\tEnamn=Holm\tForetag=Holm AB\tMottagare=karin\t");
    ASSERT_TRUE(saved.stored) << saved.message;
    // The first name alone, in small letters, was enough to find the host.
    EXPECT_EQ(Saved(saved, "id_mottag"), "42");
    // The lookup ignores case and the AB after the company, and must lead to the same person the
    // save has just created.
    EXPECT_EQ(registration::FindVisitorId("holm", "PER", "Holm", false), Saved(saved, "id_person"));
    std::vector<std::string> hosts;
    EXPECT_EQ(registration::MatchHosts("kar", &hosts), 1);
    EXPECT_EQ(hosts, std::vector<std::string>{"Karin\tLind\tIT\t42"});
}

INSTANTIATE_TEST_SUITE_P(Sqlite, VisitRecords, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, VisitRecords, ::testing::Values(Backend::Postgres), regtest::BackendName);

// A program of an older installation on the same database: it takes ids as MAX()+1 without the
// allocation lock, on its own connection, between our allocation and our insert. (On SQLite it
// cannot write while our write transaction lasts, so this meeting happens on server databases.)
using OlderProgram = VisitRecords;

TEST_P(OlderProgram, TakenIdsAreRenewedAFewTimesThenReported) {
    const registration::DatabaseSettings& database = registration::State().database;
    const char* name = "older-program";
    {
        // The block makes the handle go before the connection is closed by name below; Qt wants no
        // QSqlDatabase still in use when its connection is removed.
        std::string error;
        QSqlDatabase older = core::OpenConnection(
            "Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source=" + database.name + ";",
            database.login, database.password, name, &error);
        ASSERT_TRUE(older.isOpen()) << error;
        // Calls counts how often the save reached the point before its insert, and taking says how
        // many of those times the other program steals the id.
        int calls = 0, taking = 1;
        // The hook runs after our ids are chosen and before our row is written. The other
        // connection has no transaction open, so its row is committed at once and stays even when
        // our own attempt is rolled back.
        registration::SetBeforeVisitInsertHook([&](const std::string& id) {
            if (calls++ < taking)
                EXPECT_TRUE(core::ExecStatement(
                    core::SqlText("insert into [Besokare] ([ID], [id_person], [Fnamn]) values (?, '000500', 'Older')")
                        .Bind(id),
                    older, true))
                    << core::LastQueryErrorText();
        });
        const registration::SaveResult saved = DoSavePost("Fnamn=Me\tEnamn=Here\tForetag=X\t");
        ASSERT_TRUE(saved.stored) << saved.message;
        // The first call loses 000001 to the other program, and the second goes through with
        // 000002. The person id moves from 000001 to 000501 because the stolen row brought in
        // person 000500.
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(Saved(saved, "ID"), "000002");
        EXPECT_EQ(Saved(saved, "id_person"), "000501");  // both ids renewed

        // An id taken at every try: the refusal after the fifth, and nothing of ours written.
        calls = 0;
        taking = 100;
        const registration::SaveResult refused = DoSavePost("Fnamn=You\tEnamn=There\tForetag=Y\t");
        EXPECT_FALSE(refused.stored);
        EXPECT_EQ(calls, 5);
        // The message names the unique index on the visit id, which is what turns a double number
        // into a refused insert.
        EXPECT_NE(refused.message.find("ux_besokare_id"), std::string::npos) << refused.message;
        EXPECT_EQ(Rows(core::SqlText("select [Fnamn] from [Besokare] where [Fnamn] <> 'Older'")),
                  std::vector<std::string>{"Me"});
        // One older row from the first save, our own Me, and five older rows from the five tries
        // of the second.
        EXPECT_EQ(Count("Besokare"), 7);
        // The hook refers to local variables and the other connection, so it must be gone before
        // they are.
        registration::SetBeforeVisitInsertHook({});
    }
    core::CloseConnection(name);
}

INSTANTIATE_TEST_SUITE_P(Postgres, OlderProgram, ::testing::Values(Backend::Postgres), regtest::BackendName);

// Another kiosk holds the person's other row and then reaches for the row being moved to history:
// the server breaks the deadlock by failing one of the two. When it fails our move (ours waited
// first, so it mostly does), the move is tried again and passes once the other kiosk's
// transaction is over. (On SQLite the write transaction begun at once keeps the other kiosk out,
// so this meeting happens on server databases.)
using DeadlockedKiosk = VisitRecords;

TEST_P(DeadlockedKiosk, AMoveTheServerBrokeIsTriedAgain) {
    const std::string log = testsupport::TestProgramHome() + "log.txt";
    testsupport::WriteFileBytes(log, "");
    // A copy, so that the second thread reads settings of its own and not the shared state.
    const registration::DatabaseSettings database = registration::State().database;
    // Our server process: the other kiosk waits until it, not another test's, waits for a lock.
    const int ourPid = std::atoi(Value(core::SqlText("select pg_backend_pid()")).c_str());
    // One meeting on the person's rows Moved (expired, checked in) and Kept; true when ours was
    // the move the server failed.
    auto meet = [&](const std::string& person, const std::string& moved, const std::string& kept) {
        // The row to be moved has expired and its sibling is valid until tomorrow, which are the
        // conditions under which a check-out moves a row to history.
        AddVisit("ID=" + moved + "\tid_person=" + person + "\tGiltTom=" + regtest::kYesterday +
                 "\tCheckIn=" + regtest::kYesterday + " 08:00\t");
        AddVisit("ID=" + kept + "\tid_person=" + person + "\tGiltTom=" + regtest::kTomorrow + "\t");
        // Emptied for each meeting, so that a line found at the end belongs to this round.
        testsupport::WriteFileBytes(log, "");
        // Set by one thread and read by the other, hence atomic.
        std::atomic<bool> holding{false};
        std::string otherError;
        std::thread other([&] {
            const char* name = "deadlocking-kiosk";
            {
                // Opened inside the thread, since a Qt database connection may be used only by the
                // thread that created it.
                QSqlDatabase db = core::OpenConnection(
                    "Provider=MSDASQL.1;Persist Security Info=False;Mode=ReadWrite;Data Source=" + database.name + ";",
                    database.login, database.password, name, &otherError);
                // The row stays locked until the transaction ends, so the two calls together hold
                // what a real move would hold.
                auto lockRow = [&](const std::string& id) {
                    return core::ExecStatement(
                        core::SqlText("select * from [Besokare] where [ID] = ? for update").Bind(id), db, true);
                };
                // Kept is locked first and Moved later, while our move takes them in the opposite
                // order. Without that opposite order the two would merely queue and there would be
                // no deadlock.
                if (db.isOpen() && db.transaction() && lockRow(kept)) {
                    holding = true;
                    // Once our move waits for Kept, reach for Moved, which the move holds.
                    for (int i = 0; i < 2000; ++i) {
                        core::Query waiting;
                        if (core::OpenQuery(core::SqlText("select count(*) from pg_locks where not granted and pid = ?")
                                                .Bind(QVariant(ourPid)),
                                            waiting, db, true) &&
                            waiting.Text(0) != "0")
                            break;
                        // Up to 2000 looks, 5 ms apart, or about ten seconds; after that the
                        // thread goes on even if no wait was seen, so a failing test still ends.
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    // This closes the circle. The result is not looked at, because the server may
                    // fail either side.
                    lockRow(moved);
                    // If our move was the one that failed, both rows are now held here, so its
                    // next try has to wait until the commit below.
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    db.commit();
                }
            }
            core::CloseConnection(name);
        });
        for (int i = 0; i < 2000 && !holding; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        core::Query row;
        // An expectation and not an assertion: leaving here before the join would destroy a
        // running thread, which ends the whole program.
        EXPECT_TRUE(holding) << otherError;
        // The move starts only when the other side holds its row; otherwise there would be no
        // meeting to test.
        EXPECT_TRUE(holding &&
                    core::OpenQuery(core::SqlText("select * from [Besokare] where [ID] = ?").Bind(moved), row,
                                    registration::RegConnection(), true) &&
                    registration::CheckOutVisit(row, true));
        other.join();
        // Whichever side lost, the move must be complete in the end: the sibling alone in the
        // current table and the moved row once in history.
        EXPECT_EQ(Rows(core::SqlText("select [ID] from [Besokare] where [id_person] = ?").Bind(person)),
                  std::vector<std::string>{kept});
        EXPECT_EQ(Rows(core::SqlText("select [ID] from [BesOld] where [id_person] = ?").Bind(person)),
                  std::vector<std::string>{moved});
        return testsupport::ReadFileBytes(log).find("MoveVisitToHistory: ") != std::string::npos;
    };
    bool triedAgain = false;
    // The server chooses the loser, so up to five meetings are tried, and a failure stops them
    // early. Each has its own person and rows: round 0 uses person 20 with rows 100 and 101, round
    // 1 person 21 with 102 and 103.
    for (int round = 0; round < 5 && !triedAgain && !HasFailure(); ++round)
        triedAgain = meet(std::to_string(20 + round), std::to_string(100 + 2 * round), std::to_string(101 + 2 * round));
    EXPECT_TRUE(triedAgain) << "the server never failed our move";
    std::remove(log.c_str());
}

INSTANTIATE_TEST_SUITE_P(Postgres, DeadlockedKiosk, ::testing::Values(Backend::Postgres), regtest::BackendName);

}  // namespace
