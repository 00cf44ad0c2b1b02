/*
 * Translates field names in templates to display names and back, using a field list that is parsed
 * anew on each call. An item without "=" has the same text as name and display name, so the
 * lookups can find it while the token mapping passes over it.
 */
#include "services/alerts/FieldTokens.h"

#include <vector>

#include "core/ItemLists.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace services {

namespace {

struct FieldItem {
    std::string name;
    std::string display;
    bool hasEq;
};

std::vector<FieldItem> FieldItems(std::string_view fieldList) {
    std::vector<FieldItem> items;
    for (const std::string& item : core::NonEmptyTabbedItems(fieldList)) {
        // Only the first "=" splits, so a display name may itself contain one.
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            items.push_back({item, item, false});
        else
            items.push_back({item.substr(0, eq), item.substr(eq + 1), true});
    }
    return items;
}

}  // namespace

std::string MapFieldTokens(std::string_view text, std::string_view fieldList, bool toCaptions) {
    std::string result(text);
    for (const FieldItem& item : FieldItems(fieldList)) {
        if (!item.hasEq) continue;
        const std::string& from = toCaptions ? item.name : item.display;
        const std::string& to = toCaptions ? item.display : item.name;
        // An empty side would otherwise match "{}" and "{[".
        if (from.empty()) continue;
        // The closing "}" or "[" is part of the search, so a name matches only as a whole: with
        // "Nr=Nummer", "{Nr}" becomes "{Nummer}" and "{Nr[DB]}" becomes "{Nummer[DB]}", but
        // "{Nr2}" stays.
        result = core::ReplaceAllNoCase("{" + from + "}", "{" + to + "}", result);
        result = core::ReplaceAllNoCase("{" + from + "[", "{" + to + "[", result);
    }
    return result;
}

std::string AlertFieldDisplayName(std::string_view fieldName, std::string_view fieldList) {
    for (const FieldItem& item : FieldItems(fieldList))
        if (core::IsSameText(item.name, fieldName)) return item.display;
    return std::string(fieldName);
}

std::string AlertFieldName(std::string_view displayName, std::string_view fieldList) {
    for (const FieldItem& item : FieldItems(fieldList))
        if (core::IsSameText(item.display, displayName)) return item.name;
    return std::string(displayName);
}

}  // namespace services
