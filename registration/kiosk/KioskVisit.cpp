/*
 * Takes a kiosk registration from the input form to a stored visit and the badge's print fields.
 * ShowKioskInput runs the form and passes its values to SaveKioskVisit, which builds the record,
 * saves it and then fills the print fields from the record the save handed back, not from what was
 * typed. That order matters, because the visit id and the booking and check-in times are read from
 * the saved record. The caller's print field list is touched only after a stored visit.
 */
#include "registration/kiosk/KioskVisit.h"

#include "core/Cp1252.h"
#include "core/Dates.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "registration/RegistrationState.h"
#include "registration/kiosk/KioskInputForm.h"
#include "registration/pages/Completion.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/VisitRecords.h"
#include "registration/visitors/VisitorDbHelpers.h"

namespace registration {

using namespace core::literals;

namespace {

// Characters From (counting from 0) on, at most Count of them.
std::string Part(const std::string& text, std::size_t from, std::size_t count) {
    // The test keeps substr from throwing when From lies past the end: a text of 10 characters has
    // no time part, so Part(text, 11, 5) gives "".
    return from < text.size() ? text.substr(from, count) : std::string();
}

// The host's first name, last name and department joined by blanks (GetHostRecord's items).
std::string HostNames(const std::string& hostRecord) {
    const std::string joined = core::GetTabbedItem(1, hostRecord) + " " + core::GetTabbedItem(0, hostRecord) + " " +
                               core::GetTabbedItem(2, hostRecord);
    // When all three items are empty only the joining blanks remain and the result is "", which
    // makes FillKioskPrintFields fall back to the typed host.
    return TrimText(joined);
}

}  // namespace

std::string BuildKioskVisit(std::string_view fieldValues, std::string_view chosenHostId) {
    std::string visit = core::SetTabbedParam("MotID", chosenHostId, "");
    std::string firstNames;
    std::string lastName;
    // The last blank divides the name, so "Eva Maria Berg" gives the first names "Eva Maria" and
    // the last name "Berg".
    SplitNameAtLastBlank(core::GetTabbedParam("Namn", fieldValues), &firstNames, &lastName);
    visit = core::SetTabbedParam("Fnamn", firstNames, visit);
    visit = core::SetTabbedParam("Enamn", lastName, visit);
    // Fields are copied by name, so a form field outside this list does not reach the visit.
    for (const char* name : {"Personnr", "Foretag", "Nr", "Regnr", "Extra", "Extra2", "Mottagare"})
        visit = core::SetTabbedParam(name, core::GetTabbedParam(name, fieldValues), visit);
    return visit;
}

void FillKioskPrintFields(std::string_view visit, bool hostPicked, std::vector<std::string>& fields) {
    fields.clear();
    auto add = [&fields](std::string_view name, std::string_view value) {
        fields.push_back(std::string(name) + "\t" + std::string(value));
    };
    auto value = [visit](std::string_view column) { return core::GetTabbedParam(column, visit); };
    // A date-time text, its date (the first 10 characters) and its time (5 from the 12th on).
    auto addDateTime = [&](std::string_view name, std::string_view column) {
        // "2030-05-17 08:30:00" in GiltFrom gives "Bokad" the whole text, "Bokad Datum" 2030-05-17
        // and "Bokad Klockslag" 08:30.
        const std::string text = value(column);
        add(name, text);
        add(std::string(name) + " Datum", Part(text, 0, 10));
        add(std::string(name) + " Klockslag", Part(text, 11, 5));
    };

    add("Efternamn", value("Enamn"));
    add("Förnamn"_cp, value("fnamn"));
    add("PersonID", value("personnr"));
    add("Företag"_cp, value("foretag"));
    add("Ärende"_cp, State().reg.regArende);

    const std::string hostId = value("ID_Mottag");
    std::int32_t hostNumber = 0;
    const bool hostLines = core::TryStrToInt32(hostId, &hostNumber);
    // A picked host is looked up even when its id is no integer; the record then serves only the
    // names below, as the separate host lines need a numeric id.
    const std::string host = hostLines || hostPicked ? GetHostRecord(hostId) : std::string();
    if (hostLines) {
        add("Mottagare Efternamn", core::GetTabbedItem(0, host));
        add("Mottagare Förnamn"_cp, core::GetTabbedItem(1, host));
        add("Mottagare Företag"_cp, core::GetTabbedItem(2, host));
        add("Mottagare Telefon", core::GetTabbedItem(3, host));
        add("Mottagare Extra", core::GetTabbedItem(4, host));
        add("Mottagare Extra2", core::GetTabbedItem(5, host));
    }
    std::string recipient = hostPicked ? HostNames(host) : std::string();
    // Covers a typed host as well as a picked one whose record gave no names.
    if (recipient.empty()) recipient = value("Mottagare");
    add("Mottagare", recipient);
    add("Kontakt", recipient);

    add("ID", value("id"));
    add("Index", value("id"));
    add("Nr", value("nr"));
    add("RegNr", value("Regnr"));
    add("Giltigt from", value("GiltFrom"));
    addDateTime("Bokad", "GiltFrom");
    addDateTime("Giltigt tom", "GiltTom");
    addDateTime("InCheckad", "CheckIn");
    addDateTime("UtCheckad", "CheckUt");
    // Read once, so the two lines below cannot fall on different days.
    const core::TDateTime now = core::Now();
    add("Dagens datum", core::FormatIsoDate(now));
    add("Dagens datum och tid", core::FormatIsoDateShortTime(now));
    add("Extra", value("Extra"));
    add("Extra2", value("Extra2"));
}

bool SaveKioskVisit(std::string_view fieldValues, std::string_view chosenHostId,
                    std::vector<std::string>& printFields) {
    const SaveResult saved = DoSavePost(BuildKioskVisit(fieldValues, chosenHostId));
    if (!saved.stored) {
        // The detailed reason goes to the log only; the visitor sees the general text.
        core::LogMessage("Kiosk form: " + saved.message);
        core::ShowInfoBox(SaveFailedText());
        return false;
    }
    FillKioskPrintFields(saved.record, !chosenHostId.empty(), printFields);
    return true;
}

bool ShowKioskInput(std::vector<std::string>& printFields, QWidget* parent) {
    TdlgInput form(parent);
    if (form.exec() != QDialog::Accepted) return false;
    // The form is still alive here although it has closed, so its fields can be read.
    return SaveKioskVisit(form.FieldValues(), form.ChosenHostId(), printFields);
}

}  // namespace registration
