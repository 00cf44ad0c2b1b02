// The theme editor's decisions that need no window: the name proposed for a copy, the active
// themes list built at opening, and what OK hands back to the main window. Texts are
// Windows-1252.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace themes {

/// One entry of a check list: its text and its check mark.
struct CheckedItem {
    std::string name;
    bool checked = false;
};

/// The name proposed for a copy of theme Name: "Name - Kopia", else "Name - Kopia (2)", "(3)" ...,
/// the first for which Exists (a folder of that name, case ignored) is false.
std::string ProposeCopyName(std::string_view name, const std::function<bool(const std::string&)>& exists);

/// The active themes list at opening: first each entry of the TAB list ActiveList that names one
/// of Themes (case ignored; the folder's spelling, each once), checked, in the list's order; then
/// every other theme in the order of Themes, unchecked.
std::vector<CheckedItem> BuildActiveThemeItems(std::string_view activeList, const std::vector<std::string>& themes);

/// The start theme OK hands back: the first checked item of the theme list, "-1" for item 0
/// (the front page), else its name; Current when none is checked.
std::string HandBackStartTheme(const std::vector<CheckedItem>& themeList, std::string_view current);
/// The active-theme list: the checked entries, in list order, joined by TAB.
std::string HandBackActiveThemes(const std::vector<CheckedItem>& activeThemes);

/// True when the TAB list List holds Name (case ignored).
bool ListHoldsName(std::string_view list, std::string_view name);

}  // namespace themes
