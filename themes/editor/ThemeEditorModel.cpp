/*
 * List logic of the theme editor, free of widgets: it proposes names for copies and converts
 * between TAB lists of theme names and checked items. Names are matched with IsSameText, not byte
 * by byte.
 */
#include "themes/editor/ThemeEditorModel.h"

#include "core/ItemLists.h"
#include "core/TextCompare.h"

namespace themes {

std::string ProposeCopyName(std::string_view name, const std::function<bool(const std::string&)>& exists) {
    const std::string base = std::string(name) + " - Kopia";
    std::string proposal = base;
    // The first candidate has no number, the next ends in " (2)". The loop ends only when exists
    // returns false.
    for (int n = 2; exists(proposal); ++n) proposal = base + " (" + std::to_string(n) + ")";
    return proposal;
}

// Active themes come first, in the order of activeList, then the rest unchecked. With "B", "A"
// active and themes A, B, C the result is B, A, C. Entries without a theme drop out, and taken
// keeps a repeated entry from adding a theme twice.
std::vector<CheckedItem> BuildActiveThemeItems(std::string_view activeList, const std::vector<std::string>& themes) {
    std::vector<CheckedItem> items;
    std::vector<bool> taken(themes.size(), false);
    for (const std::string& entry : core::NonEmptyTabbedItems(activeList)) {
        for (std::size_t i = 0; i < themes.size(); ++i) {
            if (taken[i] || !core::IsSameText(themes[i], entry)) continue;
            taken[i] = true;
            items.push_back({themes[i], true});
            break;
        }
    }
    for (std::size_t i = 0; i < themes.size(); ++i) {
        if (!taken[i]) items.push_back({themes[i], false});
    }
    return items;
}

std::string HandBackStartTheme(const std::vector<CheckedItem>& themeList, std::string_view current) {
    for (std::size_t i = 0; i < themeList.size(); ++i) {
        // The first checked item wins; row 0 stands for the front page, stored as "-1".
        if (themeList[i].checked) return i == 0 ? std::string("-1") : themeList[i].name;
    }
    return std::string(current);
}

std::string HandBackActiveThemes(const std::vector<CheckedItem>& activeThemes) {
    std::string list;
    for (const CheckedItem& item : activeThemes) {
        if (item.checked) list = core::AppendListItem(item.name, list, "\t");
    }
    return list;
}

bool ListHoldsName(std::string_view list, std::string_view name) {
    for (const std::string& item : core::NonEmptyTabbedItems(list)) {
        if (core::IsSameText(item, name)) return true;
    }
    return false;
}

}  // namespace themes
