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

void AddLine(std::vector<std::string>& list, std::string_view name, std::string_view value) {
    list.push_back(std::string(name) + "\t" + std::string(value));
}

std::string Item(const std::string& record, std::string_view name) { return core::GetTabbedParam(name, record); }

// A date item of "yyyy-mm-dd hh:nn": characters 1 to 10 and 12 to 16.
std::string DatePart(const std::string& date) { return date.substr(0, 10); }
std::string TimePart(const std::string& date) { return date.size() > 11 ? date.substr(11, 5) : std::string(); }

// A date item as three lines: Name with the whole item, then "Datum" and "Klockslag".
void AddDateLines(std::vector<std::string>& list, const std::string& name, const std::string& date) {
    AddLine(list, name, date);
    AddLine(list, name + " Datum", DatePart(date));
    AddLine(list, name + " Klockslag", TimePart(date));
}

}  // namespace

std::string VisitErrand(const std::string& visit) {
    const std::string errand = Item(visit, "arende");
    if (!errand.empty()) return errand;
    return core::TextBefore("\t", State().reg.regArende);
}

void AppendVisitHeadLines(std::vector<std::string>& list, const std::string& visit, const std::string& errand) {
    AddLine(list, "Efternamn", Item(visit, "Enamn"));
    AddLine(list, "Förnamn"_cp, Item(visit, "fnamn"));
    AddLine(list, "PersonID", Item(visit, "personnr"));
    AddLine(list, "Företag"_cp, Item(visit, "foretag"));
    AddLine(list, "Ärende"_cp, errand);
    AddLine(list, "Arende", errand);
    AddLine(list, "Område Namn"_cp, Item(visit, "AreaName"));
    AddLine(list, "Område ID"_cp, Item(visit, "AreaID"));
}

void AppendHostLines(std::vector<std::string>& list, const std::string& host) {
    AddLine(list, "Mottagare Efternamn", Item(host, "enamn"));
    AddLine(list, "Mottagare Förnamn"_cp, Item(host, "fnamn"));
    AddLine(list, "Mottagare Företag"_cp, Item(host, "comdep"));
    AddLine(list, "Mottagare Telefon", Item(host, "telefon"));
    AddLine(list, "Mottagare Extra", Item(host, "extra"));
    AddLine(list, "Mottagare Extra2", Item(host, "extra2"));
}

void AppendVisitTailLines(std::vector<std::string>& list, const std::string& visit) {
    AddLine(list, "Mottagare", Item(visit, "Mottagare"));
    AddLine(list, "Kontakt", Item(visit, "Mottagare"));
    AddLine(list, "ID", Item(visit, "id"));
    AddLine(list, "Index", Item(visit, "id"));
    AddLine(list, "Nr", Item(visit, "nr"));
    AddLine(list, "RegNr", Item(visit, "Regnr"));
    const std::string from = Item(visit, "GiltFrom");
    AddLine(list, "Giltigt from", from);
    AddDateLines(list, "Bokad", from);
    AddDateLines(list, "Giltigt tom", Item(visit, "GiltTom"));
    AddDateLines(list, "InCheckad", Item(visit, "CheckIn"));
    AddDateLines(list, "UtCheckad", Item(visit, "CheckUt"));
    const core::TDateTime now = core::Now();
    AddLine(list, "Dagens datum", core::FormatIsoDate(now));
    AddLine(list, "Dagens datum och tid", core::FormatIsoDateShortTime(now));
    AddLine(list, "Extra", Item(visit, "Extra"));
    AddLine(list, "Extra2", Item(visit, "Extra2"));
}

std::string LoadVisitHost(const std::string& visit) {
    const std::string hostId = Item(visit, "ID_Mottag");
    core::LogMessage("Save post: mot " + hostId);
    if (hostId.empty()) return {};
    std::string host = LoadHostRecord(hostId);
    core::LogMessage("Save post: mot dat " + host);
    return host;
}

}  // namespace registration
