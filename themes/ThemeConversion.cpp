#include "themes/ThemeConversion.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/TextUtils.h"
#include "themes/CssLines.h"
#include "themes/LanguageFile.h"
#include "themes/PageCalls.h"
#include "themes/StringListFile.h"
#include "themes/ThemeFolders.h"

using namespace core::literals;

namespace themes {

namespace {

struct CssDefault {
    std::string_view selector;
    std::string_view property;
    std::string_view value;
};

// The properties of the message-box rules the current pages use, set where a theme lacks them.
constexpr std::array<CssDefault, 16> kMessageBoxRules{{
    {".MessBorderLineClass", "background-color", "#000000"},
    {".MessBorderFillClass", "background-color", "#ffffff"},
    {".MessBorderTitleClass", "background-color", "#3399cc"},
    {".MessBorderTitleClass", "font-family", "MA Sans serif"},
    {".MessBorderTitleClass", "font-weight", "normal"},
    {".MessBorderTitleClass", "font-size", "12pt"},
    {".MessBorderTitleClass", "color", "#ffffff"},
    {".MessBorderInnerClass", "padding", "0px"},
    {".MessBorderInnerClass td", "font-family", "MA Sans serif"},
    {".MessBorderInnerClass td", "font-weight", "normal"},
    {".MessBorderInnerClass td", "font-size", "12pt"},
    {".MessBorderInnerClass td", "color", "#000000"},
    {".MessBorderInnerClass input", "font-family", "MA Sans serif"},
    {".MessBorderInnerClass input", "font-weight", "normal"},
    {".MessBorderInnerClass input", "font-size", "12pt"},
    {".MessBorderInnerClass input", "color", "#000000"},
}};

constexpr std::array<std::string_view, 3> kFieldRowSelectors{".notcurrent td", ".notcurrent input", ".current td"};

constexpr std::string_view kOldBodyFontRule = "body,th,td,select,checkbox,input,button {";
constexpr std::string_view kNewBodyFontRule = "body,th,td,select,checkbox,input,button,a {";

constexpr std::string_view kLanguagesTable =
    "\r\n"
    "<table border=0 cellspacing=0 cellpadding=4 width=100% >\r\n"
    "   <tr>\r\n"
    "      <td><script>Languages()</script></td>\r\n"
    "      <td align=right valign=bottom >\r\n"
    "         <script>NavigationButtons()</script>\r\n"
    "      </td>\r\n"
    "   </tr>\r\n"
    "</table>\r\n";

// Old page calls and what replaces them, each at its first occurrence (found ignoring case).
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kOldPageCalls{{
    {"<script>BuildLanguages()</script>", kLanguagesTable},
    {"<script>BuildWizard()</script>", "<script>Wizard()</script>"},
    {"<script>WizardHorizontal()</script>", "<script>Wizard('orientation=horizontal;')</script>"},
    {"<script>WizardHorizontalSmall()</script>", "<script>Wizard('orientation=horizontal;')</script>"},
    {"<script>WizardSmall()</script>", "<script>Wizard()</script>"},
}};

constexpr std::string_view kExitHandler = "\"doExit()\"";

std::string Joined(const std::vector<std::string>& names, std::string_view sep) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : std::string(sep)) + names[i];
    return text;
}

bool ListHolds(const StringList& lines, std::string_view text, bool ignoreCase) {
    for (const auto& line : lines) {
        if (ignoreCase ? core::ContainsText(text, line) : line.find(text) != std::string::npos) return true;
    }
    return false;
}

// The first occurrence of Old (case kept) in the lines replaced by New.
void ReplaceFirstInList(StringList& lines, std::string_view oldText, std::string_view newText) {
    for (auto& line : lines) {
        if (line.find(oldText) != std::string::npos) {
            line = core::ReplaceFirst(oldText, newText, line);
            return;
        }
    }
}

// True when the page's body tag carries an onkeyup handler that is not empty.
bool HasExitHandler(std::string_view html) {
    std::string value = GetTagAttribute("body", "onkeyup", html);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return !TrimBlanks(value).empty();
}

// Writes the file's present bytes whole to its backup (real name + ".old"), replacing an older
// backup only once the new one is complete.
bool WriteBackup(const std::string& fileName) {
    std::string bytes;
    return ReadWholeFile(fileName, bytes) && ReplaceWholeFile(fileName + ".old", bytes);
}

void LogThemeFailure(std::string_view what, std::string_view name, const std::string& fileName) {
    core::LogMessage("ConvertTheme: " + std::string(what) + ", theme " + std::string(name) + ": " + fileName);
}

// The style sheet's steps on its lines.
void ConvertStyleLines(StringList& css) {
    if (!ListHolds(css, ".header1 ", true) && ListHolds(css, ".Welkara ", true))
        ReplaceFirstInList(css, ".Welkara ", ".header1 ");
    if (!ListHolds(css, ".header2 ", true) && ListHolds(css, ".Welcome ", true))
        ReplaceFirstInList(css, ".Welcome ", ".header2 ");
    for (const auto& rule : kMessageBoxRules) {
        if (GetCssValue(css, rule.selector, rule.property, true, true).empty())
            SetCssValue(css, rule.selector, rule.property, true, rule.value);
    }
    for (const std::string_view selector : kFieldRowSelectors) {
        SetCssValue(css, selector, "filter", true, "");
        SetCssValue(css, selector, "background-image", true, "");
    }
    ReplaceFirstInList(css, kOldBodyFontRule, kNewBodyFontRule);
}

// The page's steps on its lines.
StringList ConvertPageLines(const StringList& page) {
    std::string html = JoinLines(page);
    if (!HasExitHandler(html)) html = SetTagAttribute("body", "onkeyup", kExitHandler, html);
    StringList lines = SplitLines(html);
    RenameClassInList("Welkara", "Header1", lines);
    RenameClassInList("Welcome", "Header2", lines);
    RenameClassInList("Input_data", "", lines);
    html = JoinLines(lines);
    for (const auto& [oldCall, newCall] : kOldPageCalls) html = core::ReplaceFirstNoCase(oldCall, newCall, html);
    return SplitLines(html);
}

}  // namespace

bool ThemeIsCurrent(std::string_view name) {
    const std::string folder = ThemeFolderPath(name);
    if (folder.empty()) return false;
    const std::string pageFile = ThemeFilePath(folder, "index.htm");
    std::string html;
    if (!FileExists(pageFile) || !ReadWholeFile(pageFile, html)) return false;
    if (IsSpecialTheme(html)) return true;
    StringList css;
    if (LoadListFromFile(ThemeFilePath(folder, "style.css"), css) &&
        GetCssValue(css, ".MessBorderLineClass", "background-color", false, true).empty())
        return false;
    return HasExitHandler(html);
}

bool ConvertTheme(std::string_view name) {
    const std::string folder = ThemeFolderPath(name);
    if (folder.empty()) return false;
    bool saved = false;

    const std::string cssFile = ThemeFilePath(folder, "style.css");
    StringList css;
    if (FileExists(cssFile) && LoadListFromFile(cssFile, css)) {
        StringList converted = css;
        ConvertStyleLines(converted);
        if (converted != css) {
            if (!WriteBackup(cssFile)) {
                LogThemeFailure("backup failed", name, cssFile);
                return false;
            }
            if (!SaveListToFile(cssFile, converted)) {
                LogThemeFailure("save failed", name, cssFile);
                return false;
            }
            saved = true;
        }
    }

    const std::string pageFile = ThemeFilePath(folder, "index.htm");
    StringList page;
    if (FileExists(pageFile) && LoadListFromFile(pageFile, page)) {
        const StringList converted = ConvertPageLines(page);
        if (converted != page) {
            if (!WriteBackup(pageFile)) {
                LogThemeFailure("backup failed", name, pageFile);
            } else if (!SaveListToFile(pageFile, converted)) {
                LogThemeFailure("save failed", name, pageFile);
            } else {
                saved = true;
            }
        }
    }
    return saved;
}

bool ConvertOldThemes(bool mayAsk, const ThemeChooser& choose) {
    std::string error;
    if (!WriteDefaultLanguageFile(&error)) core::LogMessage("ConvertOldThemes: " + error);

    // A name holding a TAB or "=" cannot travel in the chooser's list; such a theme is not offered.
    std::vector<std::string> offered;
    for (const std::string& name : ListThemes()) {
        if (name.find_first_of("\t=") != std::string::npos) continue;
        if (FileExists(ThemeFilePath(ThemeFolderPath(name), "index.htm")) && !ThemeIsCurrent(name))
            offered.push_back(name);
    }
    if (offered.empty()) return true;
    const std::string items = Joined(offered, "\t");
    if (!mayAsk) {
        core::LogMessage("ConvertOldThemes: kiosk mode, not converted: " + Joined(offered, ", "));
        return true;
    }

    std::string selected = items;
    if (!choose ||
        !choose(selected, items, "Teman", "Ange de teman\r\ndu vill konvertera.", "Teman behöver konverteras"_cp))
        return true;
    std::vector<std::string> chosen;
    for (int i = 0, n = core::CountTabbedItems(selected); i < n; ++i)
        chosen.push_back(core::GetTabbedItem(i, selected));
    std::vector<std::string> converted;
    for (const std::string& name : offered) {
        if (std::find(chosen.begin(), chosen.end(), name) == chosen.end()) continue;
        if (ConvertTheme(name)) converted.push_back(name);
        if (!ThemeIsCurrent(name)) core::LogMessage("ConvertOldThemes: still not current after conversion: " + name);
    }
    if (!converted.empty()) core::ShowInfoBox("Dessa teman har konverterats.\r\n" + Joined(converted, ", "));
    return true;
}

}  // namespace themes
