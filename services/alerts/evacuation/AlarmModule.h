// Inside the evacuation list: what InitAlarm keeps and the pieces its files share (the run in
// AlarmList.cpp, the list layouts in AlarmListLayout.cpp, the mail in AlarmMail.cpp, the fields by
// display name and a card's print fields in AlarmFields.cpp). Texts are Windows-1252.
#pragma once

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QTableView>
#include <string>
#include <string_view>

#include "core/db/SqlText.h"
#include "printing/engine/PrintFields.h"

class QSqlRecord;

namespace printing {
class PrintEngine;
}

namespace services::alarmlist {

inline constexpr std::string_view kNothingToPrint = "Det finns inget att skriva ut";

// What InitAlarm keeps.
struct AlarmModule {
    bool initialised = false;
    QString connection;
    std::string visitorFields;
    std::string hostFields;
    bool hasVisitId = false;
};

AlarmModule& Module();
QSqlDatabase Connection();
/// Today as "yyyy-mm-dd".
std::string Today();

/// The status and checked-in conditions of the list's queries: " where (<status> = ?)", the extra
/// filter, and today's date unless every checked-in visit counts.
core::SqlText VisitConditions(std::string_view statusColumn, std::string_view checkInColumn, std::string_view filter);

bool FileExists(const std::string& path);
std::string TrimBlanks(std::string_view text);

// The rows of the visit query, fetched whole, under an unshown grid with the list's columns.
struct VisitRows {
    QSqlQueryModel model;
    QTableView grid;
    int Count() const { return model.rowCount(); }
};

/// The grid's widths, captions and hidden columns of the list.
void SetupListGrid(VisitRows& rows);

inline void AddLine(printing::FieldList& fields, std::string_view name, std::string_view value) {
    fields.push_back(std::string(name) + "\t" + std::string(value));
}

/// The print field list of one card, filled from the row.
void FillCardFields(printing::PrintEngine& engine, const QSqlRecord& record, int rowCount);

/// Printer made the engine's current printer (already current: nothing to do); false when no
/// installed printer has that name.
bool SelectAlarmPrinter(printing::PrintEngine& engine, std::string_view printer);
void TellAlarmPrinterFailed(std::string_view printer);

}  // namespace services::alarmlist
