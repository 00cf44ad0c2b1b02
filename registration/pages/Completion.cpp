/*
 * Carries a registration from the fields a page sent to the page shown next. CompleteRegistration
 * drops program keys it cannot confirm, then checks host, booking and required fields in turn; the
 * first failure fills the message and ends the run before anything is saved. Only a stored visit
 * goes on to close the window or show the group page, result page or result dialog. The run
 * state's completing and completedDocument keep one page from registering twice. False is returned
 * only for a message text that cannot be formatted; a refusal returns true with the message set.
 */
#include "registration/pages/Completion.h"

#include <optional>
#include <vector>

#include "core/Cp1252.h"
#include "core/DelphiFormat.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ValueTemplates.h"
#include "core/db/Query.h"
#include "core/db/Records.h"
#include "core/db/SqlText.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PagePaths.h"
#include "registration/pages/PageRunState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "registration/visitors/VisitorDbHelpers.h"

namespace registration {

using namespace core::literals;

namespace {

// Empty items between two TABs are kept, but a TAB at the end adds none: "a", TAB, TAB, "b", TAB
// gives "a", "" and "b".
std::vector<std::string> SplitItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\t', start);
        if (end == std::string_view::npos) end = text.size();
        items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string ItemValue(const std::string& item) {
    // Only the first "=" divides, so "Extra=a=b" has the value "a=b".
    const std::size_t eq = item.find('=');
    return eq == std::string::npos ? std::string() : item.substr(eq + 1);
}

// True when Sql finds a row.
bool RowExists(const core::SqlText& sql) {
    core::Query query;
    // A query that fails counts as no row, so an id that could not be checked is treated as
    // unknown.
    return OpenRegQuery(sql, query) && !query.Eof();
}

bool IsKnownHost(const std::string& value) {
    const std::string id = TrimText(value);
    return !id.empty() && !LoadHostRecord(id).empty();
}

bool IsKnownPerson(const std::string& value) {
    // Anything but exactly six digits is turned down without asking the database.
    if (value.size() != 6 || !core::IsDigitsOnly(value)) return false;
    core::SqlText sql("select [id_person] from [Besokare] where [id_person] = ?");
    sql.Bind(value);
    return RowExists(sql);
}

bool IsKnownVisit(const std::string& value) {
    std::int32_t id = 0;
    // The second test also turns down whole numbers too large for 32 bits, as the id is bound as a
    // 32-bit number.
    if (!core::IsInteger(value) || !core::TryStrToInt32(value, &id)) return false;
    // Where the table has no such column no visit id can be confirmed, and the query below would
    // fail.
    if (!core::TableHasField("id_Visit", "Besokare", RegConnection())) return false;
    core::SqlText sql("select [id_Visit] from [Besokare] where [id_Visit] = ?");
    sql.Bind(QVariant(id));
    return RowExists(sql);
}

// The program-side key an item name stands for, or nullptr.
const char* ProgramKey(std::string_view name) {
    // The key is returned in this spelling however the item was written; IsGenuine and the search
    // for repeats compare it exactly.
    for (const char* key : {"MotID", "ID_Person", "Use_This_ID_Visit"})
        if (core::IsSameText(name, key)) return key;
    return nullptr;
}

bool IsGenuine(std::string_view key, const std::string& value) {
    // Empty and "-1" both mean that no host was chosen, as in CompleteRegistration, so they need
    // no lookup.
    if (key == "MotID") return value.empty() || value == "-1" || IsKnownHost(value);
    if (value.empty()) return true;
    // Without a database a person or visit id cannot be confirmed and is refused.
    if (!EnsureDbConnection()) return false;
    if (key == "ID_Person") return IsKnownPerson(value);
    return IsKnownVisit(value);
}

// Message with "%s" filled by Argument; no value when the text holds another format item.
std::optional<std::string> FillMessage(const std::string& message, std::string_view argument) {
    // A text without "%s" is used as it stands, so a percent sign in it is not read as a format
    // item.
    if (message.find("%s") == std::string::npos) return message;
    return core::TryFormat(message, {argument});
}

// The print field list's lines as a tabbed parameter string of name=value.
std::string PrintFieldValues(PageHost& host) {
    // The order matters: the TAB between name and value has to become "=" before line ends become
    // TABs, and CR LF goes before the single characters so that it gives one TAB. "Nr", TAB, "17",
    // CR LF ends up as "Nr=17" and a TAB.
    std::string text = core::ReplaceAll("\t", "=", host.PrintFieldListText());
    text = core::ReplaceAll("\r\n", "\t", text);
    text = core::ReplaceAll("\r", "\t", text);
    return core::ReplaceAll("\n", "\t", text);
}

// The welcome dialog with the current language's two result templates.
void ShowResult(PageHost& host, const std::string& values) {
    const LanguageTexts& texts = State().language;
    host.ShowResultDialog(core::FillValueTemplate(texts.resultTemplate1, values, "{", "}"),
                          core::FillValueTemplate(texts.resultTemplate2, values, "{", "}"));
}

bool Fail(std::string* error, std::string_view key) {
    if (error) *error = "Meddelandet \"" + std::string(key) + "\" har ett ogiltigt formatdirektiv.";
    return false;
}

}  // namespace

std::string MessageText(std::string_view key, std::string_view builtIn) {
    const std::string& messages = State().language.messageTexts;
    // A key that is present with an empty text gives "", not the built-in text.
    if (!core::HasTabbedParam(key, messages)) return std::string(builtIn);
    return core::GetTabbedParam(key, messages);
}

std::string SaveFailedText() { return MessageText("SaveFailed", "Besöket kunde inte sparas."_cp); }

bool IsFieldActive(std::string_view name) {
    // The name field counts as active whatever ActiveFields says; with noName set it depends on
    // that list like the others.
    if (!State().app.noName && core::IsSameText(name, "namn")) return true;
    return core::GetTabbedParam(name, State().reg.activeFields) == "1";
}

std::string SplitFullName(std::string_view name) {
    const std::string trimmed = TrimText(name);
    // Split at the first blank, unlike the kiosk form's names: "Eva Maria Berg" gives "Eva" and
    // "Maria Berg". A single word is taken as the last name and leaves the first name empty.
    const std::size_t blank = trimmed.find(' ');
    if (blank == std::string::npos) return "\t" + trimmed;
    return trimmed.substr(0, blank) + "\t" + trimmed.substr(blank + 1);
}

std::string RemoveForgedProgramKeys(std::string_view fields) {
    std::string result;
    std::vector<std::string> seen;
    bool changed = false;
    for (const std::string& item : SplitItems(fields)) {
        const char* key = ProgramKey(core::ItemName(item));
        if (key) {
            const std::string value = ItemValue(item);
            bool keep = false;
            bool repeated = false;
            for (const std::string& k : seen) repeated = repeated || k == key;
            if (!repeated) {
                // Noted before the value is judged, so a later copy of the key is dropped even
                // when the first was refused. In "MotID=5", TAB, "motid=9" the second item is
                // removed whatever its value.
                seen.emplace_back(key);
                keep = IsGenuine(key, value);
            }
            if (!keep) {
                core::LogMessage("Done - removed " + std::string(key) + ": " + value);
                changed = true;
                continue;
            }
        }
        result += item + "\t";
    }
    // Untouched input is returned exactly as it came; the rebuilt text ends each item with a TAB.
    return changed ? result : std::string(fields);
}

bool CompleteRegistration(PageHost& host, std::string_view fieldsText, std::string& message, std::string* error) {
    const MainSettings& settings = State().app;
    const RegistrationSettings& reg = State().reg;
    PageRunState& run = State().run;
    message.clear();
    // One registration is completed once: not again while it runs, nor from the page that sent it
    // (a second press of its button reaches the program after the first has been answered).
    if (run.completing) {
        core::LogMessage("Done - ignored: a registration is being completed");
        return true;
    }
    // A page without a document name is not remembered, so this test does not hold it back.
    if (!run.callingDocument.empty() && run.callingDocument == run.completedDocument) {
        core::LogMessage("Done - ignored: the registration of this page is completed");
        return true;
    }
    core::LogMessage("Done");
    core::LogMessage("Wiztyp: " + settings.wizard);
    core::LogMessage("CurrentURL: " + host.CurrentUrl());
    std::string fields = RemoveForgedProgramKeys(fieldsText);
    // Reads the working copy by reference, so values set further down, such as a host id that was
    // found, are seen by later checks.
    auto field = [&fields](std::string_view name) { return core::GetTabbedParam(name, fields); };
    // Sets the message and returns true, or returns false when the language's text cannot be
    // formatted. The checks below therefore report an error on false and simply continue on true.
    auto failWith = [&](std::string_view key, std::string_view builtIn, std::string_view argument) {
        const std::optional<std::string> text = FillMessage(MessageText(key, builtIn), argument);
        if (!text) return false;
        message = *text;
        return true;
    };

    // The host must exist.
    if (settings.mottagMustExist && core::HasTabbedParam("Mottagare", fields)) {
        std::string hostId = field("MotID");
        if (hostId.empty() || hostId == "-1") {
            const std::string found = TrimText(FindHostIdByName(field("Mottagare")));
            // The id found by name is stored in the fields for the save and in hostId, so the test
            // below passes.
            if (!found.empty()) fields = core::SetTabbedParam("MotID", hostId = found, fields);
        }
        if ((hostId.empty() || hostId == "-1") &&
            !failWith("RecipientMustExist", "Recipient \"%s\" could not be found", field("Mottagare")))
            return Fail(error, "RecipientMustExist");
    }
    // The visitor must be booked.
    if (message.empty() && reg.mustBePreBooked && field("ID_Person").empty()) {
        const std::string parts = SplitFullName(field("Namn"));
        const std::string first = core::TextBefore("\t", parts);
        const std::string last = core::TextAfter("\t", parts);
        // The split names stay in the fields and go into the save as well.
        fields = core::SetTabbedParam("Fnamn", first, fields);
        fields = core::SetTabbedParam("Enamn", last, fields);
        // An inactive company field is passed as "-1", which keeps it apart from an active one
        // that was left empty.
        const std::string company = IsFieldActive("Foretag") ? field("Foretag") : std::string("-1");
        if (FindVisitorId(last, first, company, true).empty() &&
            !failWith("VisitorNotBooked", "Visitor \"%s\" could not be found", field("Namn")))
            return Fail(error, "VisitorNotBooked");
    }
    // The required fields must be filled.
    if (message.empty()) {
        std::string missing;
        const std::string required = RequiredFields(settings);
        for (const std::string& item : SplitItems(required)) {
            const std::string name = core::ItemName(item);
            if (name.empty() || core::GetTabbedParam(name, required) != "1") continue;
            // A required field that is not active is skipped, since the visitor has no way to fill
            // it in.
            if (!IsFieldActive(name) || !field(name).empty()) continue;
            missing += (missing.empty() ? "" : ", ") + name;
        }
        if (!missing.empty() && !failWith("FieldsEmpty", "These fields \"%s\" must be filled in", missing))
            return Fail(error, "FieldsEmpty");
    }
    if (!message.empty()) return true;

    SaveOutcome outcome = SaveOutcome::NotStored;
    {
        run.completing = true;
        // Copied before the save, so that the page which sent the registration is the one marked
        // as completed even if callingDocument changes meanwhile.
        const std::string document = run.callingDocument;
        // Resets the flag on every way out of the block, an exception included; left set, it would
        // make each later registration be ignored.
        struct Completed {
            PageRunState& run;
            ~Completed() { run.completing = false; }
        } completed{run};
        outcome = host.SavePost(fields);
        // A failed save leaves the page unmarked, so the visitor can send it again.
        if (outcome != SaveOutcome::NotStored) run.completedDocument = document;
    }
    if (outcome == SaveOutcome::NotStored) {
        message = SaveFailedText();
        return true;
    }
    // A stored visit whose badge, extra print or guest Wi-Fi step stopped has told its failure in
    // its own message: the visitor goes on to the result as after every stored visit.

    if (settings.closeAfterRegister) {
        host.CloseWindow(true);
        return true;
    }
    // Cleared first, so that a group from an earlier registration does not linger when there is no
    // group page.
    run.lastGroup.clear();
    std::string groupPage = FindPage("group", "");
    if (!groupPage.empty()) {
        run.lastGroup = GetGroupVisits(-1);
        // A group page without group visits is passed over in favour of the result page.
        if (run.lastGroup.empty()) groupPage.clear();
    }
    if (!groupPage.empty()) {
        host.Navigate(groupPage);
    } else {
        const std::string url = host.CurrentUrl();
        core::LogMessage("Result");
        core::LogMessage("Wiztyp: " + settings.wizard);
        core::LogMessage("CurrentURL: " + url);
        // The current page's folder is handed to the search; GoResultPage searches without one.
        const std::string resultPage =
            FindPage("result", url.empty() ? std::string() : core::GetFolderPart(SlashPath(url), true));
        core::LogMessage("Result - Find page: " + resultPage);
        if (!resultPage.empty()) {
            host.StartResultTimer();
            host.Navigate(resultPage);
        } else {
            core::LogMessage("Result - def page: " + resultPage);
            ShowResult(host, PrintFieldValues(host));
            host.ShowStartPageForNextVisitor();
        }
    }
    core::LogMessage("Done Done");
    return true;
}

// Shows the result on its own, without checking or saving anything: the result page when one is
// found, otherwise the dialog followed by the start page.
void GoResultPage(PageHost& host) {
    core::LogMessage("GoResultPage");
    const std::string page = FindPage("result", "");
    core::LogMessage("GoResultPage FindPage: " + page);
    if (!page.empty()) {
        host.StartResultTimer();
        core::LogMessage("GoResultPage Navigate to: " + page);
        // The outcome is only logged; a page that fails to load does not lead to the dialog.
        const bool shown = host.Navigate(page);
        core::LogMessage("GoResultPage Navigate to: " + page + (shown ? " Done" : " Error"));
        return;
    }
    const std::string values = PrintFieldValues(host);
    core::LogMessage("GoResultPage ShowResult: " + values);
    ShowResult(host, values);
    host.ShowStartPageForNextVisitor();
}

}  // namespace registration
