/*
 * Turns tabbed visit and host records into the name, TAB and value lines that a badge prints from.
 * A caller picks the errand with VisitErrand and the host with LoadVisitHost, then appends the
 * head, host and tail lines to one list, in that order. The append functions only add at the end,
 * so the order of the calls is the order of the lines. Nothing is kept between calls; apart from
 * the records, the input is the errand setting in State(), the host table and the clock.
 */
#include "registration/visit/VisitPrintFields.h"

#include "core/Cp1252.h"
#include "core/Dates.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "registration/RegistrationState.h"
#include "registration/visitors/Lookups.h"

namespace registration {

using namespace core::literals;

namespace {

// Neither looks for an earlier line of the same name nor skips an empty value, so a field the
// visit lacks still gets its line.
void AddLine(std::vector<std::string>& list, std::string_view name, std::string_view value) {
    list.push_back(std::string(name) + "\t" + std::string(value));
}

// A date item of "yyyy-mm-dd hh:nn": characters 1 to 10 and 12 to 16.
std::string DatePart(const std::string& date) { return date.substr(0, 10); }
// The length test keeps substr from throwing on a short text: "yyyy-mm-dd 08:30" gives "08:30",
// while a date alone (10 characters) or an empty item gives "".
std::string TimePart(const std::string& date) { return date.size() > 11 ? date.substr(11, 5) : std::string(); }

// A date item as three lines: Name with the whole item, then "Datum" and "Klockslag".
void AddDateLines(std::vector<std::string>& list, const std::string& name, const std::string& date) {
    // An empty date still makes all three lines, the last two with empty values.
    AddLine(list, name, date);
    AddLine(list, name + " Datum", DatePart(date));
    AddLine(list, name + " Klockslag", TimePart(date));
}

}  // namespace

std::string VisitErrand(const std::string& visit) {
    const std::string errand = core::GetTabbedParam("arende", visit);
    if (!errand.empty()) return errand;
    return core::TextBefore("\t", State().reg.regArende);
}

void AppendVisitHeadLines(std::vector<std::string>& list, const std::string& visit, const std::string& errand) {
    AddLine(list, "Efternamn", core::GetTabbedParam("Enamn", visit));
    AddLine(list, "Förnamn"_cp, core::GetTabbedParam("fnamn", visit));
    AddLine(list, "PersonID", core::GetTabbedParam("personnr", visit));
    AddLine(list, "Företag"_cp, core::GetTabbedParam("foretag", visit));
    // The same errand goes out under both spellings, so a layout may name either one.
    AddLine(list, "Ärende"_cp, errand);
    AddLine(list, "Arende", errand);
    AddLine(list, "Område Namn"_cp, core::GetTabbedParam("AreaName", visit));
    AddLine(list, "Område ID"_cp, core::GetTabbedParam("AreaID", visit));
}

// The record is not tested for being empty: six lines are appended whatever it holds, so the
// caller decides whether a visit without a host gets them.
void AppendHostLines(std::vector<std::string>& list, const std::string& host) {
    AddLine(list, "Mottagare Efternamn", core::GetTabbedParam("enamn", host));
    AddLine(list, "Mottagare Förnamn"_cp, core::GetTabbedParam("fnamn", host));
    AddLine(list, "Mottagare Företag"_cp, core::GetTabbedParam("comdep", host));
    AddLine(list, "Mottagare Telefon", core::GetTabbedParam("telefon", host));
    AddLine(list, "Mottagare Extra", core::GetTabbedParam("extra", host));
    AddLine(list, "Mottagare Extra2", core::GetTabbedParam("extra2", host));
}

void AppendVisitTailLines(std::vector<std::string>& list, const std::string& visit) {
    AddLine(list, "Mottagare", core::GetTabbedParam("Mottagare", visit));
    AddLine(list, "Kontakt", core::GetTabbedParam("Mottagare", visit));
    AddLine(list, "ID", core::GetTabbedParam("id", visit));
    AddLine(list, "Index", core::GetTabbedParam("id", visit));
    AddLine(list, "Nr", core::GetTabbedParam("nr", visit));
    AddLine(list, "RegNr", core::GetTabbedParam("Regnr", visit));
    // "GiltFrom" feeds two names: "Giltigt from" as a single line and "Bokad" as three. The end
    // date below has its three lines under "Giltigt tom" itself.
    const std::string from = core::GetTabbedParam("GiltFrom", visit);
    AddLine(list, "Giltigt from", from);
    AddDateLines(list, "Bokad", from);
    AddDateLines(list, "Giltigt tom", core::GetTabbedParam("GiltTom", visit));
    AddDateLines(list, "InCheckad", core::GetTabbedParam("CheckIn", visit));
    AddDateLines(list, "UtCheckad", core::GetTabbedParam("CheckUt", visit));
    // The clock is read once, so both lines show the same day even when midnight passes between
    // them.
    const core::TDateTime now = core::Now();
    AddLine(list, "Dagens datum", core::FormatIsoDate(now));
    AddLine(list, "Dagens datum och tid", core::FormatIsoDateShortTime(now));
    AddLine(list, "Extra", core::GetTabbedParam("Extra", visit));
    AddLine(list, "Extra2", core::GetTabbedParam("Extra2", visit));
}

// The id is logged before it is tested, so the log also shows a visit that names no host. An empty
// id returns without querying the host table.
std::string LoadVisitHost(const std::string& visit) {
    const std::string hostId = core::GetTabbedParam("ID_Mottag", visit);
    core::LogMessage("Save post: mot " + hostId);
    if (hostId.empty()) return {};
    std::string host = LoadHostRecord(hostId);
    core::LogMessage("Save post: mot dat " + host);
    return host;
}

}  // namespace registration
