/*
 * Builds the editor's rows from the host's settings, the Swedish file and the theme pages, then
 * moves one language's texts between those rows and its file. Build must come first, since Load
 * and Save only walk the rows it made; Load then replaces the text of each row, and Save writes
 * the texts back or deletes the keys of untranslated ones. The free functions create, rename and
 * delete the files of a whole language, and convert line breaks for the text dialog.
 */
#include "themes/langeditor/LanguageModel.h"

#include <filesystem>
#include <optional>

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/IniFile.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/ui/MessageBoxes.h"
#include "themes/FieldLists.h"
#include "themes/LanguageFile.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"
#include "themes/langeditor/LanguageEditorHost.h"

namespace themes {

using namespace core::literals;

namespace {

constexpr std::string_view kReferenceLanguage = "Svenska";
constexpr std::string_view kTablePrefix = "Besokare.";

bool ListHoldsKey(std::string_view list, std::string_view key) {
    for (int i = 0, n = core::CountTabbedItems(list); i < n; ++i)
        if (core::SameTextAscii(core::GetTabbedItem(i, list), key)) return true;
    return false;
}

// A key the language file can hold on one line of its own section.
bool IsStorableKey(std::string_view key) {
    // A line break or "=" would split the entry, and a leading "[" or ";" would make it read as a
    // section or a remark. TAB is refused because the collected keys are kept in a TAB list.
    return !key.empty() && key.find_first_of("\r\n\t=") == std::string_view::npos && key.front() != '[' &&
           key.front() != ';';
}

std::string TrimKey(std::string_view key) {
    const auto first = key.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = key.find_last_not_of(" \t\r\n");
    return std::string(key.substr(first, last - first + 1));
}

void CollectKeysOfText(std::string text, std::string& keys) {
    static constexpr std::string_view kCall = "ExLangVal(";
    static constexpr std::string_view kCallEx = "ExLangValEx(";
    // Both call forms are brought to the shorter one so that a single search below finds them. The
    // replacement no longer matches the longer form, so the loop moves on.
    for (auto at = text.find(kCallEx); at != std::string::npos; at = text.find(kCallEx, at))
        text.replace(at, kCallEx.size(), kCall);
    std::size_t from = 0;
    while (true) {
        const std::size_t call = core::FindNoCaseAscii(kCall, text, from);
        if (call == std::string::npos) break;
        const std::size_t start = call + kCall.size();
        const std::size_t end = text.find(')', start);
        // An unclosed call ends the scan, and the keys found so far are kept.
        if (end == std::string::npos) break;
        std::string key;
        // The key is everything up to the first ")" without quotes and outer blanks: ExLangVal(
        // 'Next' ) gives Next.
        for (const char c : std::string_view(text).substr(start, end - start))
            if (c != '\'' && c != '"') key += c;
        key = TrimKey(key);
        if (IsStorableKey(key) && !ListHoldsKey(keys, key)) keys = core::AppendListItem(key, keys, "\t");
        from = end + 1;
    }
}

// Reads only files that exist as files.
std::optional<core::IniFile> OpenSwedishFile() {
    const std::string path = LanguageFilePath(kReferenceLanguage, ".txt");
    if (!FileExists(path)) return std::nullopt;
    return core::IniFile(path);
}

std::string RenameTarget(std::string_view name, std::string_view ending) {
    return core::PathInside(SystemFolderPath(), std::string(name) + std::string(ending)).value_or("");
}

// "Yes" to replacing the existing language Name.
bool MayOverwrite(std::string_view name) {
    const std::string question =
        std::string("Det finns redan ett spr\xE5k med namnet ") + std::string(name) + " vill du skriva \xF6ver det?";
    return core::ShowMessageBoxButtons(question, core::MB_ICONQUESTION, core::MB_YESNO) == core::IDYES;
}

}  // namespace

// With a file name only that file is read and the theme is ignored. Without one, each page and
// script of the start theme is read through a second call that does give a file name, so the
// recursion is one level deep. Keys are added to what the list already holds.
void CollectLangKeys(std::string_view fileName, std::string_view startTheme, std::string& keys) {
    if (!fileName.empty()) {
        std::string text;
        if (ReadWholeFile(fileName, text)) CollectKeysOfText(std::move(text), keys);
        return;
    }
    // "-1" is the front page, which has no theme folder to search.
    if (startTheme.empty() || startTheme == "-1") return;
    const std::string folder = ThemeFolderPath(startTheme);
    if (folder.empty()) return;
    core::ListFiles(folder, "*.htm;*.html;*.js");
    const std::vector<std::string> files = core::FoundFiles();
    for (const std::string& file : files) CollectLangKeys(folder + file, startTheme, keys);
}

std::vector<std::string> LanguageFieldList(LanguageEditorHost& host) {
    std::vector<std::string> fields;
    const std::string regArende = host.RegArende();
    if (core::CountTabbedItems(regArende) >= 2) fields.push_back("Arende");
    // Remembers the size before the ordered fields are added, so the test below can tell whether
    // the field order gave any, even when "Arende" is already in the list.
    const std::size_t ordered = fields.size();
    const std::string order = host.FieldOrder();
    const std::string active = host.ActiveFields();
    for (int i = 0, n = core::CountTabbedItems(order); i < n; ++i) {
        const std::string field = core::GetTabbedItem(i, order);
        if (field.empty()) continue;
        // "Namn" and "Foretag" are taken whenever the order names them; other fields must also be
        // set to 1 among the active ones.
        if (core::IsSameText(field, "Namn") || core::IsSameText(field, "Foretag") ||
            core::GetTabbedParam(field, active) == "1")
            fields.push_back(field);
    }
    // With two errands and an empty field order the list becomes "Arende" followed by these eight,
    // nine in all before the extras.
    if (fields.size() == ordered)
        for (const char* field : {"Namn", "Foretag", "Personnr", "Nr", "Regnr", "Extra", "Extra2", "Mottagare"})
            fields.push_back(field);
    if (host.PhotoMethod() != 4 || host.SignatureMethod() != 4) fields.push_back("Bildimport");
    if (!host.OptionalPrinter().empty()) fields.push_back("Extra utskrift");
    if (host.GuestWifiActive()) fields.push_back("Internetaccess");
    if (host.UseConfirm()) fields.push_back(std::string("Godkänn"_cp));
    return fields;
}

bool IsUntranslated(const LangRow& row) {
    // An errand's key is its own name, so a text equal to it adds nothing and counts as no
    // translation.
    return row.text.empty() || (row.section == "Categories" && row.text == row.key);
}

// Makes the rows anew with their Swedish reference and an empty text, which Load fills in
// afterwards. Field and errand rows come from the host's settings; the others need the Swedish
// file.
void LanguageTexts::Build(LanguageEditorHost& host) {
    for (auto& rows : m_pages) rows.clear();

    const std::vector<std::string> fields = LanguageFieldList(host);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!IsStorableKey(fields[i])) continue;
        // The number is the place in the field list, and skipped fields still count: if the second
        // cannot be stored, the captions run 1, 3.
        const std::string caption = std::to_string(i + 1) + " - " + fields[i];
        Rows(LangPage::DataFields)
            .push_back({caption, core::GetTabbedParam(fields[i], FieldNamesList()), {}, "FieldNames", fields[i]});
        Rows(LangPage::Info)
            .push_back({caption, core::GetTabbedParam(fields[i], FieldInfoList()), {}, "FieldInfo", fields[i]});
    }

    const std::string regArende = host.RegArende();
    // The same limit as for the "Arende" field: with fewer than two errands there is no errand
    // row.
    m_errandsShown = core::CountTabbedItems(regArende) >= 2;
    if (m_errandsShown) {
        const std::string errands = host.ErrandNames();
        for (int i = 0, n = core::CountTabbedItems(errands); i < n; ++i) {
            const std::string errand = core::GetTabbedItem(i, errands);
            // Rows follow the errand table's order, limited to the errands offered at
            // registration.
            if (!IsStorableKey(errand) || core::IndexOfTabbedItem(errand, regArende) < 0) continue;
            Rows(LangPage::Errands).push_back({errand, errand, {}, "Categories", errand});
        }
    }

    std::optional<core::IniFile> swedish;
    if (FileExists(LanguageFilePath(kReferenceLanguage, ".txt"))) {
        // Must run before the file is opened for reading, so that the rows are built from the file
        // with the default texts in it.
        WriteEditorDefaultTexts();
        swedish = OpenSwedishFile();
    }
    // Without the Swedish file the pages keep just their field and errand rows.
    if (!swedish) return;

    // Rows of a whole section of the Swedish file, each key once.
    const auto sectionRows = [&](LangPage page, std::string_view section, std::string_view captionPrefix) {
        std::string seen;
        for (const auto& [key, value] : swedish->ReadSection(section)) {
            if (!IsStorableKey(key) || ListHoldsKey(seen, key)) continue;
            seen = core::AppendListItem(key, seen, "\t");
            Rows(page).push_back({std::string(captionPrefix) + key, value, {}, std::string(section), key});
        }
    };
    // Rows of the keys the pages use, then of the Swedish keys the pages did not name.
    const auto keyRows = [&](LangPage page, std::string_view section, std::string keys) {
        for (const auto& entry : swedish->ReadSection(section))
            if (IsStorableKey(entry.first) && !ListHoldsKey(keys, entry.first))
                keys = core::AppendListItem(entry.first, keys, "\t");
        for (int i = 0, n = core::CountTabbedItems(keys); i < n; ++i) {
            const std::string key = core::GetTabbedItem(i, keys);
            // A key used by a page but absent from the Swedish file serves as its own reference
            // text.
            Rows(page).push_back({key, swedish->ReadString(section, key, key), {}, std::string(section), key});
        }
    };

    const std::string forms = swedish->ReadString("Forms", "dlgWizardOnePage", "");
    if (!forms.empty()) Rows(LangPage::Other).push_back({forms, forms, {}, "Forms", "dlgWizardOnePage"});
    std::string htmlKeys;
    CollectLangKeys("", host.StartTheme(), htmlKeys);
    keyRows(LangPage::Other, "HTML", htmlKeys);
    // The button and result texts of the classic form have no page of their own.
    sectionRows(LangPage::Other, "Buttons", "[Buttons] ");
    sectionRows(LangPage::Other, "Text", "[Text] ");
    sectionRows(LangPage::Messages, "Messages", "");
    std::string frontKeys;
    // The empty theme means that nothing is collected if the path turns out empty.
    CollectLangKeys(ThemeFilePath(ThemesRootPath(), "index.htm"), "", frontKeys);
    keyRows(LangPage::FrontPage, "Pre_HTML", frontKeys);
}

void LanguageTexts::Load(std::string_view name) {
    const std::string path = LanguageFilePath(name, ".txt");
    const core::IniFile file(FileExists(path) ? path : std::string());
    const auto read = [&](std::string_view section, std::string_view key) {
        return path.empty() ? std::string() : file.ReadString(section, key, "");
    };
    for (int page = 0; page < kLangPageCount; ++page) {
        const bool field = page == static_cast<int>(LangPage::DataFields) || page == static_cast<int>(LangPage::Info);
        for (LangRow& row : m_pages[page]) {
            row.text = read(row.section, row.key);
            // Field texts may also be stored under a prefixed key, such as "Besokare.Namn" for
            // "Namn". It is read only when the plain key gives nothing.
            if (field && row.text.empty()) row.text = read(row.section, std::string(kTablePrefix) + row.key);
        }
    }
}

// Writes each row of the pages to the language's file, and goes on after a failed row so that the
// remaining ones are still handled. The result is true only if each step and the final flush
// succeeded.
bool LanguageTexts::Save(std::string_view name) const {
    const std::string path = LanguageFilePath(name, ".txt");
    if (path.empty()) return false;
    core::IniFile file(path);
    // Stops before anything is changed when the existing content cannot be read.
    if (!file.Readable()) return false;
    file.SetDeferredWrites(true);
    bool ok = true;
    for (int page = 0; page < kLangPageCount; ++page) {
        const bool field = page == static_cast<int>(LangPage::DataFields) || page == static_cast<int>(LangPage::Info);
        for (const LangRow& row : m_pages[page]) {
            // The prefixed key is removed in any case. Otherwise a text the user has cleared would
            // come back through the fallback in Load.
            if (field) ok = file.DeleteKey(row.section, std::string(kTablePrefix) + row.key) && ok;
            ok = (IsUntranslated(row) ? file.DeleteKey(row.section, row.key)
                                      : file.WriteString(row.section, row.key, row.text)) &&
                 ok;
        }
    }
    // Flush stands first so that it runs even when a row has failed.
    return file.Flush() && ok;
}

bool CreateLanguage(std::string_view name) {
    if (!CheckItemName(name)) return false;
    // Swedish is the source of the copies, so it is accepted as it is. Going on could delete the
    // very files to be copied.
    if (core::IsSameText(name, kReferenceLanguage)) return true;
    if (FileExists(LanguageFilePath(name, ".txt"))) {
        if (!MayOverwrite(name)) return false;
        // Clears the old language's files first, so that none without a Swedish counterpart is
        // left to the new one.
        DeleteLanguageFiles(name);
    }
    bool ok = true;
    for (std::string_view ending : {".txt", ".htm", "_result.htm"}) {
        std::string bytes;
        // A Swedish file that cannot be read is skipped and does not count as a failure.
        if (!ReadWholeFile(LanguageFilePath(kReferenceLanguage, ending), bytes)) continue;
        ok = ReplaceWholeFile(LanguageFilePath(name, ending), bytes) && ok;
    }
    return ok;
}

bool RenameLanguage(std::string_view oldName, std::string_view newName) {
    if (!CheckItemName(oldName) || !CheckItemName(newName)) return false;
    // For names that count as the same text, the file found may be the language's own. Asking and
    // deleting here would then destroy what is about to be renamed.
    if (!core::IsSameText(oldName, newName) && FileExists(LanguageFilePath(newName, ".txt"))) {
        if (!MayOverwrite(newName)) return false;
        DeleteLanguageFiles(newName);
    }
    bool ok = true;
    for (std::string_view ending : kLanguageFileEndings) {
        const std::string from = LanguageFilePath(oldName, ending);
        if (!FileExists(from)) continue;
        std::error_code error;
        // A failed rename is noted and the loop continues, so files already moved keep the new
        // name even when the result is false.
        std::filesystem::rename(core::CpToUtf8(from), core::CpToUtf8(RenameTarget(newName, ending)), error);
        ok = ok && !error;
    }
    return ok;
}

void DeleteLanguageFiles(std::string_view name) {
    for (std::string_view ending : kLanguageFileEndings) {
        const std::string path = LanguageFilePath(name, ending);
        std::error_code error;
        if (FileExists(path)) std::filesystem::remove(core::CpToUtf8(path), error);
    }
}

std::string BrToLineBreaks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Only the exact lower-case "<br>" is converted; other spellings stay in the text as they
        // are.
        if (text.substr(i, 4) == "<br>") {
            out += "\r\n";
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string LineBreaksToBr(std::string_view text) {
    // A blank instead of an empty string keeps IsUntranslated from taking the row as untranslated,
    // so Save writes the key rather than deleting it.
    if (text.empty()) return " ";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // CR LF counts as one break, a lone CR or LF as one each: "a\r\n\nb" becomes
            // "a<br><br>b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "<br>";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace themes
