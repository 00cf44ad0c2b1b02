// The language editor's model, usable without its window: the text keys the pages use, the text
// rows of the six pages, loading and saving a language's texts, and making, renaming and deleting
// a language's files in the System folder.
//
// Language files are INI files in Windows-1252 read and written through core::IniFile; every
// file of a language is found through LanguageFilePath, so a name that is not a bare name reaches
// no file. Texts are Windows-1252. UI thread only (the overwrite question is a message box).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace themes {

class LanguageEditorHost;

/// The six pages of text rows, in the window's order.
enum class LangPage { DataFields, Info, Errands, Other, Messages, FrontPage };
inline constexpr int kLangPageCount = 6;

/// One text of a language: the caption shown, the Swedish reference, this language's text, and
/// where the text is kept in the language file.
struct LangRow {
    std::string caption;
    std::string reference;
    std::string text;
    std::string section;
    std::string key;
};

/// The file endings a language's files carry beside its name, as renamed and deleted together.
inline constexpr std::string_view kLanguageFileEndings[] = {".txt", ".bmp", ".jpg",       ".gif",
                                                            ".png", ".htm", "_result.htm"};

/// Appends to Keys (a TAB list) the text keys of the page-text calls in FileName: every
/// "ExLangVal(" (any case) or "ExLangValEx(" up to the next ")", quotes removed, blanks and line
/// ends cut at both ends; keys already listed (ASCII case ignored), empty keys and keys that
/// cannot be keys of the language file (holding CR, LF, TAB or "=", or starting with "[") are
/// left out. An empty FileName scans the "*.htm;*.html;*.js" files directly in the folder of
/// StartTheme (none for "-1" or a name that is not a bare folder name).
void CollectLangKeys(std::string_view fileName, std::string_view startTheme, std::string& keys);

/// The registration fields the field pages list, in order (see the window's "Datafält").
std::vector<std::string> LanguageFieldList(LanguageEditorHost& host);

/// Whether Row has no text of its own in the language: empty, or an errand's name as it stands.
bool IsUntranslated(const LangRow& row);

/// The text rows of the six pages and what loads and saves them.
class LanguageTexts {
public:
    /// Builds every page's rows: the field and errand pages from the host's settings and the
    /// loaded field display names and info texts; the others from the Swedish language file
    /// (empty without it). Texts of this language are left empty.
    void Build(LanguageEditorHost& host);
    /// Whether the errand page is offered ("RegArende" holds two errands or more).
    bool ErrandsShown() const { return m_errandsShown; }

    std::vector<LangRow>& Rows(LangPage page) { return m_pages[static_cast<int>(page)]; }
    const std::vector<LangRow>& Rows(LangPage page) const { return m_pages[static_cast<int>(page)]; }

    /// Fills every row's text from the language file of Name (a missing file reads as empty).
    void Load(std::string_view name);
    /// Writes the rows into the language file of Name in one rewrite; false when the file could
    /// not be written (or Name is not a bare name), the file then unchanged. A row without a
    /// translation (IsUntranslated) is not written and its key is taken out, so that the reader's
    /// Swedish default applies rather than an empty text.
    bool Save(std::string_view name) const;

private:
    std::array<std::vector<LangRow>, kLangPageCount> m_pages;
    bool m_errandsShown = false;
};

/// Makes language Name from the Swedish files (".txt", ".htm", "_result.htm"). When Name's text
/// file exists, asks whether to overwrite it: No gives false, Yes deletes Name's files first.
/// Nothing happens for "Svenska" itself. False for a name that is refused (CheckItemName) or a
/// copy that failed.
bool CreateLanguage(std::string_view name);
/// Renames the files of OldName to NewName. When NewName's text file exists and the names
/// differ other than in letter case, asks whether to overwrite it: No gives false, Yes deletes
/// NewName's files first. False for refused names or a rename that failed.
bool RenameLanguage(std::string_view oldName, std::string_view newName);
/// Deletes the files of Name (the endings above); missing files and folders are left.
void DeleteLanguageFiles(std::string_view name);

/// "<br>" turned into CR LF.
std::string BrToLineBreaks(std::string_view text);
/// The edited text as stored: CR LF, CR or LF each turned into "<br>"; " " for an empty text.
std::string LineBreaksToBr(std::string_view text);

}  // namespace themes
