#include "registration/visitors/VisitRecords.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "core/Dates.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/SystemInfo.h"
#include "core/TextUtils.h"
#include "core/db/DialectSql.h"
#include "core/db/OpenQuery.h"
#include "core/db/Records.h"
#include "core/qt/QtText.h"
#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitorDbHelpers.h"
#include "registration/visitors/VisitorHooks.h"

namespace registration {

using namespace core::literals;

namespace {

constexpr std::int64_t kLargestId = 999999;
// Tries of a write that met another program's: a new row whose id another program took, a
// transaction that met another's lock. No further try begins this long after the first.
constexpr int kWriteAttempts = 5;
constexpr std::chrono::seconds kRetryWindow{5};

std::function<void(const std::string&)> g_beforeInsert;

// The greatest six-digit value of Column over Besokare and BesOld plus one, as six digits.
bool NextSixDigitId(std::string_view column, std::string_view what, std::string& id, std::string* error) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    if (!EnsureDbConnection()) return fail("Ingen anslutning till databasen.");
    std::int64_t greatest = 0;
    for (const char* table : {"Besokare", "BesOld"}) {
        const std::string sql = core::GreatestSixDigitSql(RegDialect(), table, column);
        core::LogMessage("DoGetNewIndex sql: " + sql);
        core::Query query;
        if (!core::OpenQuery(core::SqlText(sql), query, RegConnection(), true)) {
            const std::string text = LastRegErrorText();
            core::LogMessage("DoGetNewIndex error" + text);
            return fail(text);
        }
        std::int32_t value = 0;
        if (!query.Eof() && core::TryStrToInt32(query.Text(0), &value))
            greatest = std::max<std::int64_t>(greatest, value);
    }
    if (greatest >= kLargestId) return fail("Det finns inga fler " + std::string(what) + ": 999999 är det största.");
    id = core::ZeroPadInt(6, greatest + 1, false);
    return true;
}

// The key that identifies a visit row: id_Visit when the row has it, else ID.
core::SqlText RowKey(const core::Query& row) {
    if (row.FieldIndex("id_Visit") >= 0 && !row.Text("id_Visit").empty()) {
        core::SqlText key("[id_Visit] = ?");
        key.Bind(row.Value("id_Visit"));
        return key;
    }
    core::SqlText key("[ID] = ?");
    key.Bind(row.Text("ID"));
    return key;
}

bool ReopenRow(const core::SqlText& key, core::Query& row) {
    core::SqlText sql("select * from [Besokare] where " + key.text, key.values);
    return OpenRegQuery(sql, row) && !row.Eof();
}

// The record's fields marked for writing as a tabbed parameter string, empty values left out.
std::string RecordText(const QSqlRecord& record) {
    std::string text;
    for (int i = 0; i < record.count(); ++i) {
        if (!record.isGenerated(i)) continue;
        text =
            core::SetTabbedParam(core::QStringToCp(record.fieldName(i)), core::FieldValueText(record.value(i)), text);
    }
    return text;
}

void SetText(QSqlRecord& record, std::string_view field, std::string_view value) {
    core::SetRecordValue(record, field, TextValue(value));
}

bool IsoLess(std::string_view stored, std::string_view now) {
    return stored < now.substr(0, std::min(now.size(), stored.size()));
}

// The error of a failed write step: the statement's, else the connection's own (a transaction that
// did not begin or end).
QSqlError WriteError(const QSqlDatabase& db) {
    const QSqlError& statement = core::LastQueryError();
    return statement.type() != QSqlError::NoError ? statement : db.lastError();
}

std::string WriteErrorText(const QSqlError& error) {
    std::string text = core::ErrorDescription(error);
    if (text.empty()) text = core::QStringToCp(error.text());
    return text;
}

// A write that met another program's and may well pass when tried again: SQLite's busy or locked
// database, a deadlock or a serialization failure on the server.
bool IsWriteConflict(const QSqlError& error) {
    if (RegDialect() == core::SqlDialect::Sqlite) {
        const long long code = core::NativeErrorNumber(error) & 0xFF;  // the primary code of an extended one
        return code == 5 || code == 6;                                 // SQLITE_BUSY, SQLITE_LOCKED
    }
    const QString text = error.text().toLower();
    return text.contains(QStringLiteral("deadlock")) || text.contains(QStringLiteral("could not serialize")) ||
           text.contains(QStringLiteral("40001")) || text.contains(QStringLiteral("40p01"));
}

// Begins a transaction that writes visit rows, as a writer from its first statement, so that no
// read inside ever has to become a write while another program commits (the "database is locked"
// and upgrade deadlock of SQLite's ordinary transactions): SQLite takes the write lock at once
// (BEGIN IMMEDIATE, waiting out the connection's busy time); the other dialects begin a
// transaction whose lock waits end after 30 s and, with AllocateIds, take the lock under which new
// ids are allocated, so that no other program of this system allocates ids meanwhile. False with
// *Error set when it did not begin.
bool BeginVisitWrite(QSqlDatabase& db, bool allocateIds, QSqlError* error) {
    const core::SqlDialect dialect = RegDialect();
    if (dialect == core::SqlDialect::Sqlite) {
        if (core::ExecStatement(core::SqlText("BEGIN IMMEDIATE"), db, true)) return true;
        *error = WriteError(db);
        return false;
    }
    if (!db.transaction()) {
        *error = db.lastError();
        return false;
    }
    for (const std::string& statement :
         {core::LockWaitLimitSql(dialect), allocateIds ? core::IdAllocationLockSql(dialect) : std::string()}) {
        if (statement.empty() || core::ExecStatement(core::SqlText(statement), db, true)) continue;
        *error = WriteError(db);
        db.rollback();
        return false;
    }
    return true;
}

// Ends that transaction: commits when Commit and rolls back otherwise (or when the commit failed,
// whose error goes to *Error), then gives a session lock back. True when committed.
bool EndVisitWrite(QSqlDatabase& db, bool commit, QSqlError* error) {
    const core::SqlDialect dialect = RegDialect();
    bool ok = false;
    if (dialect == core::SqlDialect::Sqlite) {
        ok = commit && core::ExecStatement(core::SqlText("COMMIT"), db, true);
        if (commit && !ok) *error = WriteError(db);
        if (!ok) core::ExecStatement(core::SqlText("ROLLBACK"), db, true);
    } else {
        ok = commit && db.commit();
        if (commit && !ok) *error = db.lastError();
        if (!ok) db.rollback();
    }
    const std::string unlock = core::IdAllocationUnlockSql(dialect);
    if (!unlock.empty()) core::ExecStatement(core::SqlText(unlock), db, true);
    return ok;
}

// A short random pause before the next try, so that writers that met do not meet again.
void PauseBeforeRetry() {
    static std::mt19937 random{std::random_device{}()};
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(10, 60)(random)));
}

enum class RowChange { Done, Gone, Failed };

// Runs Change in one write transaction (BeginVisitWrite) on the Besokare row of Key, read afresh
// and locked inside it: what Change writes is decided on the row as it stands, which no other
// program changes before the commit. A transaction that met another program's write is tried
// again after a short random pause (kWriteAttempts in all, none begun past kRetryWindow). Gone
// when the row no longer exists; Failed (logged under What) when Change or the transaction failed.
RowChange ChangeVisitRow(const core::SqlText& key, std::string_view what,
                         const std::function<bool(const core::Query& row, QSqlDatabase& db)>& change) {
    QSqlDatabase db = RegConnection();
    const auto giveUp = std::chrono::steady_clock::now() + kRetryWindow;
    for (int attempt = 1;; ++attempt) {
        QSqlError error;
        if (BeginVisitWrite(db, false, &error)) {
            core::Query row;
            const core::SqlText sql(core::LockingSelectSql(RegDialect(), "Besokare", key.text), key.values);
            const bool read = core::OpenQuery(sql, row, db, true);
            if (read && row.Eof()) {
                EndVisitWrite(db, false, &error);
                return RowChange::Gone;
            }
            row.KeepCurrentRowOnly();
            bool ok = read && change(row, db);
            if (!ok) error = WriteError(db);
            if (EndVisitWrite(db, ok, &error)) return RowChange::Done;
        }
        core::LogMessage(std::string(what) + ": " + WriteErrorText(error));
        if (!IsWriteConflict(error) || attempt == kWriteAttempts || std::chrono::steady_clock::now() >= giveUp)
            return RowChange::Failed;
        PauseBeforeRetry();
    }
}

// Copies Row into BesOld (its own key left to the database).
bool InsertHistoryCopy(const core::Query& row, const QSqlDatabase& db) {
    QSqlRecord history = core::TableRecord("BesOld", db);
    if (history.isEmpty()) return false;
    core::CopyMatchingFields(row, history, "", "");
    return core::InsertRecord("BesOld", history, db, true);
}

bool DeleteVisitRow(const core::SqlText& key, const QSqlDatabase& db) {
    int deleted = 0;
    return core::ExecStatement(core::SqlText("delete from [Besokare] where " + key.text, key.values), db, true,
                               &deleted) &&
           deleted == 1;
}

// The key of VisitRow, whose statement then lets go of the database (the row's values stay): on
// SQLite a statement still reading would keep the write transaction from beginning.
core::SqlText TakeRowKey(core::Query& visitRow) {
    core::SqlText key = RowKey(visitRow);
    visitRow.KeepCurrentRowOnly();
    return key;
}

}  // namespace

QVariant DateTimeValue(core::TDateTime value) {
    if (RegDialect() == core::SqlDialect::Sqlite) return TextValue(core::FormatIsoDateTime(value));
    int y, m, d, h, n, s, ms;
    core::DecodeDate(value, &y, &m, &d);
    core::DecodeTime(value, &h, &n, &s, &ms);
    return QVariant(QDateTime(QDate(y, m, d), QTime(h, n, s, ms)));
}

std::string DefaultValidTo() { return State().reg.regValidTo ? core::FormatIsoDate(core::Now()) : std::string(); }

std::string VisitStatusCode(std::string_view giltFrom, std::string_view checkIn, std::string_view checkUt) {
    if (!checkUt.empty()) return "3";
    if (!checkIn.empty()) return "2";
    if (!giltFrom.empty()) return "1";
    return "0";
}

std::string RecomputeVisitStatus(const core::Query& visitRow) {
    if (visitRow.Eof()) return "0";
    return VisitStatusCode(visitRow.Text("GiltFrom"), visitRow.Text("CheckIn"), visitRow.Text("CheckUt"));
}

bool DoGetNewIndex(std::string& id, std::string* error) { return NextSixDigitId("ID", "besöks-id"_cp, id, error); }

bool GetNewPersonId(std::string& idPerson, std::string* error) {
    return NextSixDigitId("id_person", "person-id", idPerson, error);
}

void StampChangeColumns(QSqlRecord& record, bool inserting) {
    const QVariant now = DateTimeValue(core::Now());
    const std::string user = core::CurrentUserName();
    if (inserting) {
        core::SetRecordValue(record, "Created", now);
        SetText(record, "CreatedUser", user);
    }
    core::SetRecordValue(record, "Changed", now);
    SetText(record, "ChangedUser", user);
}

bool CopyVisitToHistory(core::Query& visitRow, bool alsoDelete) {
    if (visitRow.Eof() || !RegConnection().isOpen()) return false;
    const core::SqlText key = TakeRowKey(visitRow);
    return ChangeVisitRow(key, "CopyVisitToHistory", [&](const core::Query& row, QSqlDatabase& db) {
               return InsertHistoryCopy(row, db) && (!alsoDelete || DeleteVisitRow(key, db));
           }) == RowChange::Done;
}

bool MoveVisitToHistory(core::Query& visitRow) { return CopyVisitToHistory(visitRow, true); }

bool CheckInVisit(core::Query& visitRow) {
    if (visitRow.Eof() || !RegConnection().isOpen()) return false;
    const core::SqlText key = TakeRowKey(visitRow);
    return ChangeVisitRow(key, "CheckInVisit", [&](const core::Query& row, QSqlDatabase& db) {
               const bool earlier = !row.Text("CheckIn").empty();
               if (earlier && !InsertHistoryCopy(row, db)) return false;
               QSqlRecord record = core::TableRecord("Besokare", db);
               const std::string checkIn = core::FormatIsoDateShortTime(core::Now());
               const std::string checkUt = earlier ? std::string() : row.Text("CheckUt");
               SetText(record, "CheckIn", checkIn);
               if (earlier) SetText(record, "CheckUt", "");
               SetText(record, "Status", VisitStatusCode(row.Text("GiltFrom"), checkIn, checkUt));
               StampChangeColumns(record, false);
               int changed = 0;
               return core::UpdateRecord("Besokare", record, key, db, true, &changed) && changed == 1;
           }) == RowChange::Done;
}

bool CheckOutVisit(core::Query& visitRow, bool silent) {
    if (visitRow.Eof() || !RegConnection().isOpen()) return false;
    const core::SqlText key = TakeRowKey(visitRow);
    const RowChange checkedOut = ChangeVisitRow(key, "CheckOutVisit", [&](const core::Query& row, QSqlDatabase& db) {
        QSqlRecord record = core::TableRecord("Besokare", db);
        const std::string checkUt = core::FormatIsoDateShortTime(core::Now());
        SetText(record, "CheckUt", checkUt);
        SetText(record, "Status", VisitStatusCode(row.Text("GiltFrom"), row.Text("CheckIn"), checkUt));
        StampChangeColumns(record, false);
        int changed = 0;
        return core::UpdateRecord("Besokare", record, key, db, true, &changed) && changed == 1;
    });
    if (checkedOut != RowChange::Done) return false;

    // The move to history in a transaction of its own (a failed move leaves the check-out stored),
    // decided on the row and the person's rows as they stand: the person's rows are locked too, so
    // that two programs moving two rows of one person never both see another row staying.
    std::string moved;
    const RowChange move = ChangeVisitRow(key, "MoveVisitToHistory", [&](const core::Query& row, QSqlDatabase& db) {
        moved.clear();
        if (row.Text("CheckUt").empty()) return true;  // checked in again meanwhile
        core::Query rows;
        const core::SqlText person = core::SqlText("[id_Person] = ?").Bind(row.Text("id_person"));
        if (!core::OpenQuery(
                core::SqlText(core::LockingSelectSql(RegDialect(), "Besokare", person.text), person.values), rows, db,
                true))
            return false;
        int count = 0;
        for (; !rows.Eof() && count < 2; rows.Next()) ++count;
        rows.Close();
        if (count < 2) return true;  // a person's only row stays
        const std::string giltTom = row.Text("GiltTom");
        if (!giltTom.empty() && !IsoLess(giltTom, core::FormatIsoDateTime(core::Now()))) return true;  // still valid
        if (!InsertHistoryCopy(row, db) || !DeleteVisitRow(key, db)) return false;
        moved = row.Text("ID");
        return true;
    });
    if (move == RowChange::Done && !moved.empty() && !silent)
        ShowVisitorStatusTimed(moved + " flyttad till tidigare", 1000);
    return true;
}

std::string ReloadVisitRecord(const core::Query& visitRow) {
    if (visitRow.Eof()) return "";
    core::Query current;
    if (!ReopenRow(RowKey(visitRow), current)) return "";
    return core::RecordToNameValues(current, false);
}

std::string RunSqlToText(std::string_view sql) {
    if (!EnsureDbConnection()) return "";
    core::Query query;
    if (!core::OpenQuery(core::SqlText(std::string(sql)), query, RegConnection(), true))
        return "Error: " + LastRegErrorText();
    return RowsToText(query);
}

void SetBeforeVisitInsertHook(std::function<void(const std::string& id)> hook) { g_beforeInsert = std::move(hook); }

namespace {

// The person of a registration: its "Id_Person", else (with "CheckIfVisitorFound") the person of
// an earlier visit that the registration matches (which may change Input), else the person found
// by name and company.
std::string FindPerson(std::string& input, const RegistrationSettings& settings) {
    std::string idPerson = core::GetTabbedParam("Id_Person", input);
    if (idPerson.empty() && settings.checkIfVisitorFound) idPerson = CheckHits(input, true);
    if (idPerson.empty())
        idPerson = FindVisitorId(core::GetTabbedParam("Enamn", input), core::GetTabbedParam("Fnamn", input),
                                 core::GetTabbedParam("Foretag", input), false);
    return idPerson;
}

// What a registration writes over: the row to reuse (none for a new row), the validity to keep
// and the person, who is new (gets a new id with the new row) when neither a row nor the person
// is known.
struct RowChoice {
    std::optional<std::string> reuseId;
    std::string giltFrom;
    std::string giltTom;
    std::string idPerson;
    bool newPerson = false;
};

// Chooses the row (Today: the date part of NowText): the row named by "Use_This_ID_Visit"; else the person's booked row
// of today; else the person's latest row while it is still valid or not checked out (a row that is neither goes to the
// history); else a new row, of a new person when the person has no row.
void ChooseRowToReuse(const std::string& input, const std::string& nowText, const std::string& today,
                      RowChoice& choice) {
    auto newPerson = [&]() {
        choice.idPerson.clear();
        choice.newPerson = true;
    };
    const std::string useThis = core::GetTabbedParam("Use_This_ID_Visit", input);
    const std::string order = VisitOrder("Besokare");
    if (!useThis.empty()) {
        std::int32_t visitKey = 0;
        core::Query row;
        if (core::TryStrToInt32(useThis, &visitKey) &&
            OpenRegQuery(core::SqlText("Select * From [Besokare] Where [id_Visit] = ?").Bind(QVariant(visitKey)),
                         row) &&
            !row.Eof()) {
            choice.reuseId = row.Text("ID");
            if (!row.Text("GiltFrom").empty()) choice.giltFrom = row.Text("GiltFrom");
            if (!row.Text("GiltTom").empty()) choice.giltTom = row.Text("GiltTom");
            choice.idPerson = row.Text("id_Person");
            return;
        }
        return newPerson();
    }
    if (choice.idPerson.empty()) return newPerson();
    core::Query booked;
    core::Query any;
    const core::SqlText byPerson =
        core::SqlText("Select * From [Besokare] Where [id_Person] = ?").Bind(choice.idPerson);
    if (OpenRegQuery(core::SqlText(byPerson.text + " and [Status] = '1'" + order, byPerson.values), booked) &&
        !booked.Eof()) {
        for (; !booked.Eof(); booked.Next()) {
            if (core::NormalizeDateText(booked.Text("GiltFrom")).substr(0, 10) == today) {
                choice.reuseId = booked.Text("ID");
                if (!booked.Text("GiltFrom").empty()) choice.giltFrom = booked.Text("GiltFrom");
                if (!booked.Text("GiltTom").empty()) choice.giltTom = booked.Text("GiltTom");
                break;
            }
        }
        return;
    }
    if (OpenRegQuery(core::SqlText(byPerson.text + order, byPerson.values), any) && !any.Eof()) {
        const std::string storedTom = core::NormalizeDateText(any.Text("GiltTom"));
        if (any.Text("id_Person") != choice.idPerson) {
            choice.reuseId = any.Text("ID");
        } else if (!storedTom.empty() && storedTom > nowText.substr(0, std::min(nowText.size(), storedTom.size()))) {
            choice.reuseId = any.Text("ID");
        } else if (any.Text("CheckUt").empty()) {
            choice.reuseId = any.Text("ID");
        } else {
            MoveVisitToHistory(any);  // checked out and no longer valid
        }
        return;
    }
    return newPerson();
}

// The Besokare row of a registration, on the table's own record (its column names and types).
void BuildVisitRecord(QSqlRecord& record, const std::string& input, const RowChoice& choice, const std::string& id,
                      const std::string& hostId, const std::string& status, const std::string& checkIn,
                      const RegistrationSettings& settings) {
    auto in = [&input](std::string_view name) { return core::GetTabbedParam(name, input); };
    SetText(record, "id_person", choice.idPerson);
    SetText(record, "ID", id);
    SetText(record, "id_mottag", hostId);
    if (!status.empty()) SetText(record, "status", status);
    SetText(record, "antal", "1");
    SetText(record, "enamn", in("Enamn"));
    SetText(record, "fnamn", in("Fnamn"));
    SetText(record, "PERSONNR", in("Personnr"));
    SetText(record, "Foretag", in("Foretag"));
    SetText(record, "Nr", in("Nr"));
    SetText(record, "RegNr", in("Regnr"));
    SetText(record, "Extra", in("Extra"));
    SetText(record, "Extra2", in("Extra2"));
    std::string arende = in("arende");
    if (arende.empty()) arende = core::RemoveTrailingTab(settings.regArende);
    SetText(record, "ARENDE", arende);
    SetText(record, "Mottagare", in("Mottagare"));
    SetText(record, "CHECKIN", core::NormalizeDateText(checkIn));
    SetText(record, "CHECKUT", "");
    SetText(record, "GILTFROM", core::NormalizeDateText(choice.giltFrom));
    SetText(record, "GILTTOM", core::NormalizeDateText(choice.giltTom));
    StampChangeColumns(record, true);
}

bool VisitIdTaken(const std::string& id) {
    core::Query row;
    return OpenRegQuery(core::SqlText("select [ID] from [Besokare] where [ID] = ?").Bind(id), row) && !row.Eof();
}

// Writes Record over the row of EditKey when there is one; else as a new row, whose visit id (and the
// person id of a new person, then in Choice) are allocated and written in one transaction of
// BeginVisitWrite, so that no other program of this system gets the same ids. A new row refused
// because its id was taken meanwhile (by a program that allocates without the lock) gets new ids
// and is tried again after a short random pause, kWriteAttempts times in all. Id is the row's
// id; false when nothing was written, with the reason in *error.
bool WriteVisit(QSqlRecord& record, std::string& id, RowChoice& choice, const std::optional<core::SqlText>& editKey,
                std::string* error) {
    QSqlDatabase db = RegConnection();
    for (int attempt = 1;; ++attempt) {
        QSqlError failure;
        if (!BeginVisitWrite(db, true, &failure)) {
            *error = WriteErrorText(failure);
            return false;
        }
        if (editKey) {
            int changed = 0;
            bool ok = core::UpdateRecord("Besokare", record, *editKey, db, true, &changed) && changed == 1;
            if (!ok) *error = WriteErrorText(WriteError(db));
            if (!EndVisitWrite(db, ok, &failure) && ok) {
                *error = WriteErrorText(failure);
                ok = false;
            }
            return ok;
        }
        std::string newId, person = choice.idPerson;
        if ((choice.newPerson && !GetNewPersonId(person, error)) || !DoGetNewIndex(newId, error)) {
            EndVisitWrite(db, false, &failure);
            return false;
        }
        SetText(record, "ID", newId);
        SetText(record, "id_person", person);
        if (g_beforeInsert) g_beforeInsert(newId);
        const bool inserted = core::InsertRecord("Besokare", record, db, true);
        *error = inserted ? std::string() : WriteErrorText(WriteError(db));
        if (EndVisitWrite(db, inserted, &failure)) {
            id = newId;
            choice.idPerson = person;
            error->clear();
            return true;
        }
        if (error->empty()) *error = WriteErrorText(failure);
        if (attempt == kWriteAttempts || !VisitIdTaken(newId)) return false;
        core::LogMessage("DoSavePost: id " + newId + " upptaget, nya id:n");
        PauseBeforeRetry();
    }
}

}  // namespace

SaveResult DoSavePost(std::string_view inputText) {
    core::LogMessage("DoSavePost - dat: " + std::string(inputText));
    SaveResult result;
    if (!EnsureDbConnection()) {
        result.message = "Ingen anslutning till databasen.";
        return result;
    }
    const RegistrationSettings& settings = State().reg;
    std::string input(inputText);

    RowChoice choice;
    choice.idPerson = FindPerson(input, settings);

    std::string hostId = core::GetTabbedParam("MotID", input);
    if ((hostId.empty() || hostId == "-1") && core::HasTabbedParam("Mottagare", input))
        hostId = FindHostIdByName(core::GetTabbedParam("Mottagare", input));
    hostId = TrimText(hostId);

    const core::TDateTime now = core::Now();
    const std::string nowText = core::FormatIsoDateTime(now);
    const std::string today = core::FormatIsoDate(now);
    std::string checkIn, status;
    if (settings.regCheckin) {
        checkIn = nowText;
        status = "2";
    } else {
        status = core::GetTabbedParam("Status", input);
    }
    choice.giltFrom = nowText;
    choice.giltTom = core::GetTabbedParam("GiltTom", input);
    if (choice.giltTom.empty()) choice.giltTom = DefaultValidTo();

    std::string error;
    auto failed = [&](std::string message) {
        result.message = std::move(message);
        core::LogMessage("DoSavePost post Error - err: " + result.message);
        CloseVisitorStatus();
        return result;
    };
    ChooseRowToReuse(input, nowText, today, choice);

    // The row to edit; a new row gets its ids as it is written. (No statement stays open across the
    // write: on SQLite its read lock could not become the write lock while another program commits.)
    std::optional<core::SqlText> editKey;
    std::string id;
    if (choice.reuseId) {
        core::Query existing;
        if (OpenRegQuery(core::SqlText("select * from [Besokare] where [ID] = ?").Bind(*choice.reuseId), existing) &&
            !existing.Eof()) {
            id = *choice.reuseId;
            editKey = RowKey(existing);
        }
    }
    if (settings.regIncomplete) status.clear();

    QSqlRecord record = core::TableRecord("Besokare", RegConnection());
    if (record.isEmpty()) return failed(std::string("Tabellen Besokare kan inte läsas: "_cp) + LastRegErrorText());
    BuildVisitRecord(record, input, choice, id, hostId, status, checkIn, settings);

    core::LogMessage(std::string("DoSavePost före post - rec: "_cp) + RecordText(record));
    if (WriteVisit(record, id, choice, editKey, &error)) {
        core::Query saved;
        if (OpenRegQuery(core::SqlText("select * from [Besokare] where [ID] = ?").Bind(id), saved) && !saved.Eof())
            result.record = core::RecordToNameValues(saved, false);
        else
            result.record = RecordText(record);
        result.stored = true;
        core::LogMessage("DoSavePost post OK - rec: " + result.record);
    } else {
        result.message = error;
        if (result.message.empty()) result.message = "Besöket kunde inte sparas."_cp;
        result.record = RecordText(record);
        core::LogMessage("DoSavePost post Error - err: " + LastRegErrorText());
    }
    core::LogMessage("DoSavePost efter post 1");
    State().lastSavedVisit = result.record;
    core::LogMessage("DoSavePost efter post 2");
    CloseVisitorStatus();
    core::LogMessage("DoSavePost efter post 3");
    core::LogMessage("DoSavePost efter post 4");
    return result;
}

}  // namespace registration
