// Visits in the visitor database: saving a registration (a new row or an existing one), the
// next visit and person ids, check-in and check-out with their history copies in BesOld, the
// change stamps, and the SQL runner behind the pages' queries.
//
// A visit record is one Besokare row as a tabbed parameter string of column name (as the
// database reports it) and value, empty values left out. Texts are Windows-1252. UI thread only;
// other programs (kiosks) may write the same database at the same time.
#pragma once

#include <QSqlRecord>
#include <functional>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "core/db/Query.h"

namespace registration {

/// The outcome of DoSavePost. Record is the saved visit record; when Stored is false it holds
/// the values that were to be written, and Message says why (the database's own text).
struct SaveResult {
    bool stored = false;
    std::string record;
    std::string message;
};

/// Saves one registration (a tabbed parameter string of field values: "Namn", "Fnamn", "Enamn",
/// "Foretag", "Personnr", "Nr", "Regnr", "Extra", "Extra2", "arende", "Mottagare", "MotID",
/// "Status", "GiltTom", "Id_Person", "Use_This_ID_Visit"): reuses the person's booked row of
/// today, the row named by Use_This_ID_Visit or the person's current row, else writes a new row
/// with the next visit id (and the next person id for a new person). The ids of a new row are
/// allocated and the row written in one transaction that other programs of this system wait for,
/// so no two rows get the same ids; a row refused because a program without that lock took its
/// id meanwhile is tried again with new ids (a few times, after a short random pause). The stored
/// visit's record is kept as the state's lastSavedVisit.
SaveResult DoSavePost(std::string_view input);

/// The next visit id: the greatest six-digit ID of Besokare and BesOld plus one, six digits.
/// False (Id unchanged, *error set) without a connection, when the query fails or past 999999.
bool DoGetNewIndex(std::string& id, std::string* error = nullptr);
/// The next person id, the same way over id_person.
bool GetNewPersonId(std::string& idPerson, std::string* error = nullptr);

/// The visit status code: "3" checked out, "2" checked in, "1" booked, else "0".
std::string VisitStatusCode(std::string_view giltFrom, std::string_view checkIn, std::string_view checkUt);
/// The code of the data set's current row; "0" at its end.
std::string RecomputeVisitStatus(const core::Query& visitRow);

// Check-in, check-out and the history copies change the row VisitRow stands on (found by its
// id_Visit, else its ID) in a transaction begun as a writer, on the row read afresh and locked
// inside it, so that kiosks changing visits at once neither fail on each other's locks nor decide
// on a row another has just changed; a transaction that met another program's write is tried
// again a few times. VisitRow keeps the row's values but lets its statement go first (see
// Query::KeepCurrentRowOnly): it has no further rows afterwards.

/// Checks in the Besokare row on which VisitRow stands; a row checked in before leaves a copy in
/// BesOld first and has its check-out cleared. False on any failure (the row gone included).
bool CheckInVisit(core::Query& visitRow);
/// Checks out that row; when the person has other rows and the row is no longer valid it moves
/// to BesOld (unless Silent, the status window says so for a second). False when the check-out
/// could not be stored.
bool CheckOutVisit(core::Query& visitRow, bool silent);
/// The record of the row VisitRow stands on as Besokare holds it now; "" when it is gone.
std::string ReloadVisitRecord(const core::Query& visitRow);
/// Copies the row into BesOld (its own key left to the database); with AlsoDelete, removes it
/// from Besokare in the same transaction. False when anything failed (then nothing changed).
bool CopyVisitToHistory(core::Query& visitRow, bool alsoDelete);
bool MoveVisitToHistory(core::Query& visitRow);

/// Sets Changed and ChangedUser, and when Inserting Created and CreatedUser, on the fields of
/// Record that exist.
void StampChangeColumns(QSqlRecord& record, bool inserting);

/// Runs any SQL text and gives its rows: columns separated by TAB, each line cut at its right
/// end, blank lines dropped, CR LF after each line. "Error: " and the error on failure.
std::string RunSqlToText(std::string_view sql);

/// Today as "yyyy-mm-dd" with [Settings] "RegValidTo", else "".
std::string DefaultValidTo();

/// Called with the new visit id just before a new row is written (inside the transaction that
/// allocated it, once for each try); tests play a second workstation with it. An empty function
/// removes it.
void SetBeforeVisitInsertHook(std::function<void(const std::string& id)> hook);

/// A date-time as the connection's dialect stores it (a text on SQLite).
QVariant DateTimeValue(core::TDateTime value);

}  // namespace registration
