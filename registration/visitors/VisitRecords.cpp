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
// Tries of a new row whose id another program took meanwhile.
constexpr int kInsertAttempts = 5;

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

bool CopyVisitToHistory(const core::Query& visitRow, bool alsoDelete) {
    QSqlDatabase db = RegConnection();
    if (visitRow.Eof() || !db.isOpen()) return false;
    QSqlRecord history = core::TableRecord("BesOld", db);
    if (history.isEmpty()) return false;
    core::CopyMatchingFields(visitRow, history, "", "");
    const bool ownTransaction = alsoDelete && db.transaction();
    bool ok = core::InsertRecord("BesOld", history, db, true);
    if (ok && alsoDelete) {
        const core::SqlText key = RowKey(visitRow);
        int deleted = 0;
        ok = core::ExecStatement(core::SqlText("delete from [Besokare] where " + key.text, key.values), db, true,
                                 &deleted) &&
             deleted == 1;
    }
    if (!ok) core::LogMessage("CopyVisitToHistory: " + LastRegErrorText());
    if (ownTransaction) {
        if (ok) ok = db.commit();
        if (!ok) db.rollback();
    }
    return ok;
}

bool MoveVisitToHistory(const core::Query& visitRow) { return CopyVisitToHistory(visitRow, true); }

bool CheckInVisit(const core::Query& visitRow) {
    QSqlDatabase db = RegConnection();
    if (visitRow.Eof() || !db.isOpen()) return false;
    const bool earlier = !visitRow.Text("CheckIn").empty();
    if (earlier && !CopyVisitToHistory(visitRow, false)) return false;
    QSqlRecord record = core::TableRecord("Besokare", db);
    const std::string checkIn = core::FormatIsoDateShortTime(core::Now());
    const std::string checkUt = earlier ? std::string() : visitRow.Text("CheckUt");
    SetText(record, "CheckIn", checkIn);
    if (earlier) SetText(record, "CheckUt", "");
    SetText(record, "Status", VisitStatusCode(visitRow.Text("GiltFrom"), checkIn, checkUt));
    StampChangeColumns(record, false);
    int changed = 0;
    return core::UpdateRecord("Besokare", record, RowKey(visitRow), db, true, &changed) && changed == 1;
}

bool CheckOutVisit(const core::Query& visitRow, bool silent) {
    QSqlDatabase db = RegConnection();
    if (visitRow.Eof() || !db.isOpen()) return false;
    const core::SqlText key = RowKey(visitRow);
    QSqlRecord record = core::TableRecord("Besokare", db);
    const std::string checkUt = core::FormatIsoDateShortTime(core::Now());
    SetText(record, "CheckUt", checkUt);
    SetText(record, "Status", VisitStatusCode(visitRow.Text("GiltFrom"), visitRow.Text("CheckIn"), checkUt));
    StampChangeColumns(record, false);
    int changed = 0;
    if (!core::UpdateRecord("Besokare", record, key, db, true, &changed) || changed != 1) {
        core::LogMessage("CheckOutVisit: " + LastRegErrorText());
        return false;
    }
    core::Query rows;
    if (!OpenRegQuery(
            core::SqlText("SELECT [id_person] FROM [Besokare] WHERE [id_Person] = ?").Bind(visitRow.Text("id_person")),
            rows))
        return true;
    int count = 0;
    for (; !rows.Eof() && count < 2; rows.Next()) ++count;
    if (count < 2) return true;  // a person's only row stays
    const std::string giltTom = visitRow.Text("GiltTom");
    if (!giltTom.empty() && !IsoLess(giltTom, core::FormatIsoDateTime(core::Now()))) return true;  // still valid
    core::Query current;
    if (!ReopenRow(key, current)) return true;
    if (MoveVisitToHistory(current) && !silent)
        ShowVisitorStatusTimed(current.Text("ID") + " flyttad till tidigare", 1000);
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

// The error of the last statement, else the connection's own (a transaction that did not begin or end).
std::string WriteErrorText(const QSqlDatabase& db) {
    std::string text = core::ErrorDescription(core::LastQueryError());
    if (text.empty()) text = core::QStringToCp(db.lastError().text());
    return text;
}

// Begins the transaction in which a visit row is written and, for a new row, its ids allocated:
// while it lasts no other program of this system allocates ids on the database. SQLite takes the
// write lock at once (BEGIN IMMEDIATE, waiting out the connection's busy time), so that a read
// inside never has to be promoted to a write while another connection commits; the other
// dialects begin a transaction and take the allocation lock.
bool BeginVisitWrite(QSqlDatabase& db) {
    const core::SqlDialect dialect = RegDialect();
    if (dialect == core::SqlDialect::Sqlite) return core::ExecStatement(core::SqlText("BEGIN IMMEDIATE"), db, true);
    if (!db.transaction()) return false;
    const std::string lock = core::IdAllocationLockSql(dialect);
    if (lock.empty() || core::ExecStatement(core::SqlText(lock), db, true)) return true;
    db.rollback();
    return false;
}

// Ends that transaction: commits when Commit and rolls back otherwise (or when the commit failed),
// then gives a session lock back. True when committed.
bool EndVisitWrite(QSqlDatabase& db, bool commit) {
    const core::SqlDialect dialect = RegDialect();
    bool ok = false;
    if (dialect == core::SqlDialect::Sqlite) {
        ok = commit && core::ExecStatement(core::SqlText("COMMIT"), db, true);
        if (!ok) core::ExecStatement(core::SqlText("ROLLBACK"), db, true);
    } else {
        ok = commit && db.commit();
        if (!ok) db.rollback();
    }
    const std::string unlock = core::IdAllocationUnlockSql(dialect);
    if (!unlock.empty()) core::ExecStatement(core::SqlText(unlock), db, true);
    return ok;
}

bool VisitIdTaken(const std::string& id) {
    core::Query row;
    return OpenRegQuery(core::SqlText("select [ID] from [Besokare] where [ID] = ?").Bind(id), row) && !row.Eof();
}

// A short random pause before the next try, so that writers that met do not meet again.
void PauseBeforeRetry() {
    static std::mt19937 random{std::random_device{}()};
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(10, 60)(random)));
}

// Writes Record over the row of EditKey when there is one; else as a new row, whose visit id (and the
// person id of a new person, then in Choice) are allocated and written in one transaction of
// BeginVisitWrite, so that no other program of this system gets the same ids. A new row refused
// because its id was taken meanwhile (by a program that allocates without the lock) gets new ids
// and is tried again after a short random pause, kInsertAttempts times in all. Id is the row's
// id; false when nothing was written, with the reason in *error.
bool WriteVisit(QSqlRecord& record, std::string& id, RowChoice& choice, const std::optional<core::SqlText>& editKey,
                std::string* error) {
    QSqlDatabase db = RegConnection();
    for (int attempt = 1;; ++attempt) {
        if (!BeginVisitWrite(db)) {
            *error = WriteErrorText(db);
            return false;
        }
        if (editKey) {
            int changed = 0;
            bool ok = core::UpdateRecord("Besokare", record, *editKey, db, true, &changed) && changed == 1;
            if (!ok) *error = WriteErrorText(db);
            if (!EndVisitWrite(db, ok) && ok) {
                *error = WriteErrorText(db);
                ok = false;
            }
            return ok;
        }
        std::string newId, person = choice.idPerson;
        if ((choice.newPerson && !GetNewPersonId(person, error)) || !DoGetNewIndex(newId, error)) {
            EndVisitWrite(db, false);
            return false;
        }
        SetText(record, "ID", newId);
        SetText(record, "id_person", person);
        if (g_beforeInsert) g_beforeInsert(newId);
        const bool inserted = core::InsertRecord("Besokare", record, db, true);
        *error = inserted ? std::string() : WriteErrorText(db);
        if (EndVisitWrite(db, inserted)) {
            id = newId;
            choice.idPerson = person;
            error->clear();
            return true;
        }
        if (error->empty()) *error = WriteErrorText(db);
        if (attempt == kInsertAttempts || !VisitIdTaken(newId)) return false;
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
