/*
 * Loads the texts of the current language and builds from them, the settings and the host's state
 * the parameter list that the pages start with. ApplyLanguage checks that the language has a file,
 * stores its name and calls LoadLanguage, which reads that name from the shared state.
 * LoadLanguage empties the text tables, fills them from the files, works out the page fields and
 * then composes pageState, which depends on both. The host may be null, and is tested before its
 * methods are called here.
 */
#include "registration/settings/LanguageTexts.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageHost.h"
#include "registration/settings/LanguageFile.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "themes/ThemeFolders.h"

namespace registration {

using namespace core::literals;

namespace {

// The language whose file is read first, beneath the current one, to supply texts that one lacks.
constexpr std::string_view kFallbackLanguage = "Svenska";

// The whole file as bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
    if (!core::IsRegularFile(path)) return false;
    std::ifstream in(core::DiskPath(path), std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is not an error here; only a failed read makes the result
    // false.
    return !in.bad();
}

void ReadLanguageFile(const std::string& path, LanguageTexts& t) {
    std::string bytes;
    // A file that cannot be read leaves the texts as they are.
    if (ReadWholeFile(path, &bytes)) ParseLanguageText(bytes, t);
}

// The fields the wizard pages ask for, in page order.
std::string BuildPageFields(const MainSettings& s, const RegistrationSettings& reg, PageHost* host) {
    std::string fields;
    // With a single item there is nothing to choose between, so the field is added only from two
    // items up.
    if (core::CountTabbedItems(reg.regArende) > 1) fields = core::AppendListItem("arende", fields, "\t");
    for (int i = 0, n = core::CountTabbedItems(reg.fieldOrder); i < n; ++i) {
        const std::string field = core::GetTabbedItem(i, reg.fieldOrder);
        if (field.empty()) continue;
        // "namn" is included without being marked active; other fields need the value "1" in
        // activeFields.
        if (core::IsSameText(field, "namn") || core::GetTabbedParam(field, reg.activeFields) == "1")
            fields = core::AppendListItem(field, fields, "\t");
    }
    // Taken out after the loop, because the loop adds "namn" whatever activeFields says.
    if (s.noName) fields = core::RemoveListItem("namn", fields, "\t");
    const int photo = CaptureMethodCode(host, 1);
    const int signature = CaptureMethodCode(host, 2);
    // One picture step serves both photo and signature, so it is left out only when both codes are
    // 4.
    if (photo != 4 || signature != 4) fields = core::AppendListItem("Image", fields, "\t");
    if (!core::GetTabbedParam("Printer", s.optionalPrinter).empty())
        fields = core::AppendListItem("Extra utskrift", fields, "\t");
    if (host && host->WifiModuleStarted() && core::IsTabbedParamTrue("Active", s.wifi))
        fields = core::AppendListItem("Internetaccess", fields, "\t");
    // Added last, so confirming comes after every other field.
    if (s.useConfirm) fields = core::AppendListItem("confirm", fields, "\t");
    return fields;
}

// Field name = display name for the fields of the field order and the pseudo-fields.
std::string BuildDisplayNames(const RegistrationSettings& reg, const std::string& whole) {
    std::string names;
    for (int i = 0, n = core::CountTabbedItems(reg.fieldOrder); i < n; ++i) {
        const std::string field = core::GetTabbedItem(i, reg.fieldOrder);
        // Starts from the field order, so names of fields not in use do not reach the page.
        if (!field.empty()) names = core::SetTabbedParam(field, core::GetTabbedParam(field, whole), names);
    }
    // Added only when the field order has not already supplied it.
    if (!core::HasTabbedParam("Arende", names))
        names = core::SetTabbedParam("Arende", core::GetTabbedParam("Arende", whole), names);
    for (std::string_view field : {"Bildimport", "Extra utskrift", "Internetaccess"})
        names = core::SetTabbedParam(field, core::GetTabbedParam(field, whole), names);
    std::string confirm = core::GetTabbedParam("Confirm", whole);
    // A file may name the text under either key. "Confirm" is preferred, and "Godkänn" fills in
    // when it is missing or empty.
    if (confirm.empty()) confirm = core::GetTabbedParam("Godkänn"_cp, whole);
    names = core::SetTabbedParam("Confirm", confirm, names);
    names = core::SetTabbedParam("Godkänn"_cp, core::GetTabbedParam("Godkänn"_cp, whole), names);
    return names;
}

int CountActiveFields(const std::string& activeFields) {
    int count = 0;
    // Counts by position and looks only at the values, so a field listed with another value than
    // "1" adds nothing.
    for (int i = 0, n = core::CountTabbedItems(activeFields); i < n; ++i)
        if (core::GetTabbedValue(i, activeFields) == "1") ++count;
    return count;
}

}  // namespace

// Works on Windows-1252 bytes, not UTF-8: "ö" is the single byte F6 and becomes "%F6". Only ASCII
// letters, digits and "." pass, so ";" becomes "%3B" and a blank "%20".
std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // Without the unsigned cast, a letter such as "ö" could be negative and the shift below
        // would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '.') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// Rebuilds everything that depends on the language or the field settings. currentLanguage must be
// set first; it is read here and not changed.
void LoadLanguage() {
    LanguageTexts& t = State().language;
    const MainSettings& s = State().app;
    const RegistrationSettings& reg = State().reg;

    // Cleared because ParseLanguageText only adds and replaces; keys from the former language
    // would otherwise remain.
    t.fieldDisplayTexts.clear();
    t.fieldInfoTexts.clear();
    t.categoryTexts.clear();
    t.messageTexts.clear();
    t.fieldNamesWhole.clear();
    t.htmlTexts.clear();
    t.resultTemplate1.clear();
    t.resultTemplate2.clear();
    std::string bytes;
    // The language's own file is read into memory before anything is parsed. If that fails, the
    // Swedish file is not used either and the tables stay empty.
    if (ReadWholeFile(LanguageFilePath(t.currentLanguage, ".txt"), &bytes)) {
        // A text the language does not give (a new language not yet translated) is the Swedish
        // one, in every section; a text it gives empty stays empty.
        if (!core::IsSameText(t.currentLanguage, kFallbackLanguage))
            ReadLanguageFile(LanguageFilePath(kFallbackLanguage, ".txt"), t);
        // Parsed after the Swedish file so that its keys replace the Swedish ones.
        ParseLanguageText(bytes, t);
    }

    std::string state = core::SetTabbedParam("FieldValues", "''", "");
    state = core::SetTabbedParam("Page", "0", state);

    t.pageFields = BuildPageFields(s, reg, State().pageHost);
    // The list is itself stored as a value in a TAB list, so its own tabs must become semicolons
    // or its items would be split off as separate parameters.
    state = core::SetTabbedParam("Fields", core::TabsToSemicolons(t.pageFields), state);
    // The page starts at the first field of the list just built.
    state = core::SetTabbedParam("Current", core::GetTabbedItem(0, t.pageFields), state);
    // One more than the number of active fields: two fields marked "1" give 3.
    state = core::SetTabbedParamInt("InputCount", 1 + CountActiveFields(reg.activeFields), state);
    state = core::SetTabbedParam("Order", core::TabsToSemicolons(reg.fieldOrder), state);
    state = core::SetTabbedParam("OvrigaReg", core::TabsToSemicolons(reg.activeFields), state);
    // Encoded after the tabs are changed, so the separators are encoded too: "A=Ö;B=x" is stored
    // as "A%3DÖ" with "Ö" as "%D6", then "%3BB%3Dx".
    state = core::SetTabbedParam(
        "FieldNames", PercentEncode(core::TabsToSemicolons(BuildDisplayNames(reg, t.fieldNamesWhole))), state);
    // Both are TAB lists, so they can be joined as text once the first ends with a tab; without it
    // the last value would run into the first HTML key.
    if (!t.htmlTexts.empty()) state = core::EnsureTrailingTab(state) + t.htmlTexts;
    t.pageState = std::move(state);

    std::string page;
    // The held keyboard text is replaced only after a successful read; otherwise it stays as it
    // was.
    if (ReadWholeFile(LanguageFilePath(t.currentLanguage, "_keyboard.htm"), &page)) t.keyboardPageText = page;
    if (ReadWholeFile(core::ResolveNoCase(themes::SystemFolderPath(), "Numeric_keyboard.htm"), &page))
        t.numericKeyboardPageText = page;
}

bool ApplyLanguage(std::string_view language) {
    // Tested before anything is changed, so a refused language leaves the texts, the timer and the
    // shown page alone. An empty name skips the test.
    if (!language.empty() && LanguageFilePath(language, ".txt").empty()) return false;
    PageHost* host = State().pageHost;
    // Stopped before the texts are replaced.
    if (host) host->StopResultTimer();
    State().language.currentLanguage = std::string(language);
    LoadLanguage();
    const bool themePage = host && host->ThemePageShowing();
    const std::string classicPage = LanguageFilePath(language, ".htm");
    // An open theme page is left showing, and the classic page appears only when its file exists.
    // The result is true either way, since the texts have been loaded.
    if (!themePage && core::IsRegularFile(classicPage) && host) host->ShowClassicPage(classicPage);
    return true;
}

}  // namespace registration
