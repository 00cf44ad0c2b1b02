/*
 * Supplies a visit's data under the Swedish display names, in two forms. FillCardFields fills the
 * print engine's variables from a row of the list already read, and GetAlarmVisitFields reads one
 * visit and its host from the database into a tabbed parameter string. The two name look-ups pick
 * the visitor or host list in the shared alarm module, so InitAlarm has to run before them and
 * before the database read.
 */
#include "services/alerts/evacuation/AlarmFields.h"

#include <QSqlRecord>

#include "core/Dates.h"
#include "core/FieldTemplates.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/db/OpenQuery.h"
#include "core/db/RecordTemplates.h"
#include "core/db/Records.h"
#include "core/qt/QtText.h"
#include "printing/engine/PrintEngine.h"
#include "services/alerts/AlertStore.h"
#include "services/alerts/FieldTokens.h"
#include "services/alerts/evacuation/AlarmModule.h"

namespace services {

namespace {

// Counts characters from 1. For "2024-05-01 07:45:00", from 12 and count 5 give "07:45". Text that
// is too short gives an empty string, and so does from 0, because the unsigned subtraction wraps
// to a huge number.
std::string Mid(std::string_view text, std::size_t from, std::size_t count) {
    return from - 1 < text.size() ? std::string(text.substr(from - 1, count)) : std::string();
}

}  // namespace

namespace alarmlist {

// Replaces the variables of the previous card. RowCount is the length of the whole list and
// becomes "Antal poster", the same on each card of a run.
void FillCardFields(printing::PrintEngine& engine, const QSqlRecord& record, int rowCount) {
    // Pairs of display name and template. The dotted names match the aliases the visit query gives
    // to columns found in both tables. A part such as "{GiltFrom:12,5}" takes 5 characters from
    // the 12th, the time in "2024-05-01 07:45". In names with \x escapes the next letter must not
    // be a hex digit, or it would become part of the escape.
    static const std::pair<const char*, const char*> kCardFields[] = {
        {"Efternamn", "{besokare.enamn}"},
        {"F\xF6rnamn", "{besokare.fnamn}"},
        {"PersonID", "{personnr}"},
        {"F\xF6retag", "{foretag}"},
        {"RegNr", "{RegNr}"},
        {"Nr", "{Nr}"},
        {"\xC4rende", "{Arende}"},
        {"Kontakt", "{Mottagare}"},
        {"Index", "{ID}"},
        {"Giltigt from", "{GiltFrom}"},
        {"Bokad", "{GiltFrom}"},
        {"Bokad Datum", "{GiltFrom:1,10}"},
        {"Bokad Klockslag", "{GiltFrom:12,5}"},
        {"Giltigt tom", "{GiltTom}"},
        {"Giltigt tom Datum", "{GiltTom:1,10}"},
        {"Giltigt tom Klockslag", "{GiltTom:12,5}"},
        {"InCheckad", "{CheckIn}"},
        {"InCheckad Datum", "{CheckIn:1,10}"},
        {"InCheckad Klockslag", "{CheckIn:12,5}"},
        {"UtCheckad", "{CheckUt}"},
        {"UtCheckad Datum", "{CheckUt:1,10}"},
        {"UtCheckad Klockslag", "{CheckUt:12,5}"},
        {"Extra", "{extra}"},
        {"Extra2", "{extra2}"},
        {"Extra3", "{extra3}"},
        {"Extra4", "{extra4}"},
        {"Mottagare Efternamn", "{Mottag.Enamn}"},
        {"Mottagare F\xF6rnamn", "{Mottag.Fnamn}"},
        {"Mottagare Avdelning", "{ComDep}"},
        {"Mottagare F\xF6retag", "{ComDep}"},
        {"Mottagare Telefon", "{telefon}"},
        {"Mottagare Extra", "{Mottag.extra}"},
        {"Mottagare Extra2", "{Mottag.extra2}"},
    };
    engine.ClearPrintVariables();
    printing::FieldList& fields = engine.PrintVariables();
    for (const auto& [name, pattern] : kCardFields) AddLine(fields, name, core::FillFieldTemplate(pattern, record));
    // The clock is read once, so the two date variables cannot fall on different sides of
    // midnight.
    const core::TDateTime now = core::Now();
    AddLine(fields, "Dagens datum", core::FormatDateTime("yyyy-mm-dd", now));
    AddLine(fields, "Dagens datum och tid", core::FormatIsoDateShortTime(now));
    AddLine(fields, "Antal poster", std::to_string(rowCount));
}

}  // namespace alarmlist

std::string AlarmFieldName(std::string_view displayName, std::string_view table) {
    const alarmlist::AlarmModule& module = alarmlist::Module();
    return AlertFieldName(displayName, core::IsSameText(table, "Mottag") ? module.hostFields : module.visitorFields);
}

std::string AlarmFieldDisplayName(std::string_view fieldName, std::string_view table) {
    const alarmlist::AlarmModule& module = alarmlist::Module();
    return AlertFieldDisplayName(fieldName,
                                 core::IsSameText(table, "Mottag") ? module.hostFields : module.visitorFields);
}
// Visits are found by id_visit when the table has that column, otherwise by id. The result is
// built one name at a time, and some values are stored under two names, such as "Kontakt" and
// "Mottagare".
std::string GetAlarmVisitFields(std::string_view visitId, std::string_view table) {
    const QSqlDatabase db = alarmlist::Connection();
    // Only the fixed table names of the callers reach the statement.
    const std::string tableName = core::IsSameText(table, "BesOld") ? "BesOld" : "Besokare";
    // The table name cannot be a bound parameter, so it is put into the text; the id is bound.
    core::SqlText sql("select * from " + core::QuoteFieldName(tableName) +
                      (alarmlist::Module().hasVisitId ? " where id_visit = ?" : " where id = ?"));
    bool isNumber = false;
    const qlonglong number = core::CpToQString(visitId).toLongLong(&isNumber);
    // An id_visit that reads as a whole number is bound as a number, for instance "17" as 17.
    // Other text, and ids compared with the id column, are bound as text.
    if (alarmlist::Module().hasVisitId && isNumber)
        sql.Bind(QVariant(number));
    else
        sql.Bind(visitId);
    std::string fields;
    core::Query query;
    // Nothing has been set at this point, so a failed query returns an empty string.
    if (!core::OpenQuery(sql, query, db, true)) {
        core::ShowDebugBox("fel");
        core::ShowDebugBox(core::GetQueryErrorText(query, false));
        core::ShowDebugBox(sql.text);
        return fields;
    }
    // SetTabbedParam returns the new string rather than changing its argument, hence the
    // assignment back to fields.
    const auto set = [&fields](std::string_view name, std::string_view value) {
        fields = core::SetTabbedParam(name, value, fields);
    };
    const auto column = [&query](std::string_view name) { return query.Text(name); };
    set("Efternamn", column("enamn"));
    set("F\xF6rnamn", column("fnamn"));
    set("PersonID", column("personnr"));
    set("F\xF6retag", column("foretag"));
    set("\xC4rende", column("Arende"));
    set("Arende", column("Arende"));
    core::Query host;
    core::SqlText hostSql("select * from mottag where id_mottag = ?");
    hostSql.Bind(column("id_Mottag"));
    // A visit without a matching host, or a failing host query, leaves these names out of the
    // result instead of setting them empty.
    if (core::OpenQuery(hostSql, host, db, true) && !host.Eof()) {
        set("Mottagare Efternamn", host.Text("enamn"));
        set("Mottagare F\xF6rnamn", host.Text("fnamn"));
        set("Mottagare F\xF6retag", host.Text("ComDep"));
        set("Mottagare Telefon", host.Text("telefon"));
        set("Mottagare Extra", host.Text("extra"));
        set("Mottagare Extra2", host.Text("extra2"));
    }
    set("Grupp Antal", column("Antal"));
    set("Grupp Nummer", "1");
    set("Mottagare", column("Mottagare"));
    set("Kontakt", column("Mottagare"));
    set("ID", column("ID"));
    set("Index", column("ID"));
    set("Nr", column("Nr"));
    set("RegNr", column("RegNr"));
    // Each time column yields three names. CheckIn "2024-05-01 07:45:00" gives "InCheckad" with
    // the full text, "InCheckad Datum" with "2024-05-01" and "InCheckad Klockslag" with "07:45".
    for (const auto& [name, source] : {std::pair{"Giltigt from", "GiltFrom"},
                                       {"Giltigt tom", "GiltTom"},
                                       {"InCheckad", "CheckIn"},
                                       {"UtCheckad", "CheckUt"}}) {
        const std::string value = column(source);
        set(name, value);
        set(std::string(name) + " Datum", Mid(value, 1, 10));
        set(std::string(name) + " Klockslag", Mid(value, 12, 5));
    }
    // "Bokad" has no column of its own; it repeats the start of the validity period.
    const std::string booked = column("GiltFrom");
    set("Bokad", booked);
    set("Bokad Datum", Mid(booked, 1, 10));
    set("Bokad Klockslag", Mid(booked, 12, 5));
    const core::TDateTime now = core::Now();
    set("Dagens datum", core::FormatDateTime("yyyy-mm-dd", now));
    set("Dagens datum och tid", core::FormatIsoDateShortTime(now));
    set("Extra", column("Extra"));
    // Extra2 and further: each column the table has, up to the highest "Extra<n>" it holds.
    int highest = 2;
    // Finds the highest number so that the loop below knows where to stop: with Extra2 and Extra12
    // it is 12. Names such as "ExtraInfo" are passed over, and the limit of five digits keeps stoi
    // within the range of int.
    for (int i = 0; i < query.FieldCount(); ++i) {
        const std::string name = query.FieldName(i);
        if (name.size() > 5 && core::IsSameText(name.substr(0, 5), "Extra")) {
            const std::string digits = name.substr(5);
            if (digits.size() < 6 && digits.find_first_not_of("0123456789") == std::string::npos)
                highest = std::max(highest, std::stoi(digits));
        }
    }
    // Gaps in the numbering are allowed: with Extra2 and Extra5 the loop runs from 2 to 5 and sets
    // only those two.
    for (int n = 2; n <= highest; ++n) {
        const std::string name = "Extra" + std::to_string(n);
        if (query.FieldIndex(name) >= 0) set(name, column(name));
    }
    return fields;
}

}  // namespace services
