/*
 * Works on lists held in one string, splitting them into items and joining them again after a
 * change; the only shared data is a constant table of sort weights. SplitItems sets the base rule
 * that one final separator ends the last item and does not start another. Put and Insert go
 * through ItemsForEdit and JoinTerminated and return a TAB after each item, whereas Delete joins
 * without a final one. An item's name and value are the parts before and after its first "=".
 */
#include "core/ItemLists.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace core {

namespace {

constexpr std::string_view kTab = "\t";

// The items of text split at sep, a final sep assumed; no items for an empty text.
std::vector<std::string_view> SplitItems(std::string_view text, std::string_view sep) {
    std::vector<std::string_view> items;
    // An empty separator would be found again at the same place forever, so it must not reach the
    // loop.
    if (text.empty() || sep.empty()) return items;
    // Only one final separator goes: "a\tb\t" gives a and b, "a\t\t" gives a and an empty item,
    // and a lone TAB gives one empty item. The items are views, valid while the caller's text
    // lives.
    if (text.size() >= sep.size() && text.substr(text.size() - sep.size()) == sep) text.remove_suffix(sep.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t pos = text.find(sep, from);
        if (pos == std::string_view::npos) break;
        items.push_back(text.substr(from, pos - from));
        from = pos + sep.size();
    }
    items.push_back(text.substr(from));
    return items;
}

std::string JoinTerminated(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out.append(item).append(kTab);
    return out;
}

std::string Join(const std::vector<std::string_view>& items, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out.append(sep);
        out.append(items[i]);
    }
    return out;
}

// Put and Insert pad a record up to the index they are given; an index this far out is bad input,
// not a record, and leaves the text unchanged instead of filling memory with empty items.
constexpr int kMaxEditIndex = 1 << 20;

// The items as a list that Put and Insert can grow; an empty text is one empty item.
std::vector<std::string> ItemsForEdit(std::string_view text) {
    std::vector<std::string> items;
    for (auto item : SplitItems(text, kTab)) items.emplace_back(item);
    // Because of this item, inserting x at 0 into an empty text gives x and an empty item,
    // "x\t\t".
    if (items.empty()) items.emplace_back();
    return items;
}

// Sort weights: bytes that are no letter keep their value; letters come after them, case ignored,
// in Swedish order with accented letters beside their base letter.
struct SwedishWeights {
    std::array<std::uint16_t, 256> weight{};
    // Each byte starts with its own value and letters then overwrite it with 256 or more, so a
    // sign among the accented letters, such as 0xD7, still sorts before the letters.
    constexpr SwedishWeights() {
        for (int i = 0; i < 256; ++i) weight[i] = static_cast<std::uint16_t>(i);
        auto letter = [this](int byte, int rank) { weight[byte] = static_cast<std::uint16_t>(256 + rank); };
        auto both = [&](int upper, int rank) {  // an upper-case byte and its lower form 0x20 above
            letter(upper, rank);
            letter(upper + 0x20, rank);
        };
        for (int c = 'A'; c <= 'Z'; ++c) both(c, c - 'A');
        auto rank = [](char c) { return c - 'a'; };
        for (int c = 0xC0; c <= 0xC3; ++c) both(c, rank('a'));
        both(0xC7, rank('c'));
        for (int c = 0xC8; c <= 0xCB; ++c) both(c, rank('e'));
        for (int c = 0xCC; c <= 0xCF; ++c) both(c, rank('i'));
        both(0xD0, rank('d'));
        both(0xD1, rank('n'));
        for (int c = 0xD2; c <= 0xD5; ++c) both(c, rank('o'));
        for (int c = 0xD9; c <= 0xDB; ++c) both(c, rank('u'));
        both(0xDC, rank('y'));  // Ü sorts with Y
        both(0xDD, rank('y'));
        both(0xDE, rank('t'));
        // Set one at a time from here, because the byte 0x20 above is not the other case of these
        // letters: 0xDF plus 0x20 is ÿ, not a form of ß.
        letter(0xDF, rank('s'));
        letter(0xFF, rank('y'));
        letter(0x9F, rank('y'));
        letter(0x8A, rank('s'));
        letter(0x9A, rank('s'));
        letter(0x8E, rank('z'));
        letter(0x9E, rank('z'));
        letter(0x8C, rank('o'));
        letter(0x9C, rank('o'));
        both(0xC5, 26);  // Å
        both(0xC4, 27);  // Ä
        both(0xC6, 27);  // Æ with Ä
        both(0xD6, 28);  // Ö
        both(0xD8, 28);  // Ø with Ö
    }
};

constexpr SwedishWeights kSwedish;

// Gives one weight per byte, so plain comparison of two keys yields the Swedish order. The cast
// keeps bytes from 0x80 up from becoming negative indexes where char is signed.
std::u16string SwedishKey(std::string_view text) {
    std::u16string key(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        key[i] = static_cast<char16_t>(kSwedish.weight[static_cast<unsigned char>(text[i])]);
    return key;
}

}  // namespace

// Counts as SplitItems would: "a\tb" has one TAB and an open last item, 2 in all; "a\tb\t" has two
// TABs and nothing after them, also 2.
int CountTabbedItems(std::string_view text) {
    if (text.empty()) return 0;
    const auto tabs = std::count(text.begin(), text.end(), '\t');
    return static_cast<int>(tabs) + (text.back() == '\t' ? 0 : 1);
}

int CountSepItems(std::string_view text, std::string_view sep) {
    if (sep.empty() || sep == kTab) return CountTabbedItems(text);
    // TABs already in the text go first, or they would count as separators once sep has become a
    // TAB. Case is ignored here but not in GetSepItem: for "aXbxc" and sep "x" the count is 3,
    // while GetSepItem sees the two items aXb and c.
    std::string noTabs(text);
    std::erase(noTabs, '\t');
    return CountTabbedItems(ReplaceAllNoCase(sep, kTab, noTabs));
}

std::string GetTabbedItem(int index, std::string_view text) { return GetSepItem(index, text, kTab); }

std::string GetSepItem(int index, std::string_view text, std::string_view sep) {
    if (sep.empty()) return {};
    const std::string terminated = std::string(text) + std::string(sep);
    const auto items = SplitItems(terminated, sep);
    const std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index);
    return i < items.size() ? std::string(items[i]) : std::string();
}

std::int64_t GetTabbedItemInt(int index, std::string_view text, std::int64_t defaultValue) {
    std::int32_t value = 0;
    return TryStrToInt32(GetTabbedItem(index, text), &value) ? value : defaultValue;
}

std::string ItemName(std::string_view item) { return std::string(item.substr(0, item.find('='))); }

std::string GetTabbedName(int index, std::string_view text) { return ItemName(GetTabbedItem(index, text)); }

std::string GetTabbedValue(int index, std::string_view text) {
    const std::string item = GetTabbedItem(index, text);
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos || eq == 0) return {};
    // The name is looked up in the whole text instead of taking the part after "=", so with a
    // repeated name the item GetTabbedParam picks decides.
    return GetTabbedParam(item.substr(0, eq), text);
}

std::string GetTabbedValueOrItem(int index, std::string_view text) {
    const std::string item = GetTabbedItem(index, text);
    if (item.find('=') == std::string::npos) return item;
    return GetTabbedValue(index, text);
}

std::string GetTabbedNames(std::string_view text) {
    if (text.find('=') == std::string_view::npos) return std::string(text);
    std::vector<std::string_view> names;
    for (auto item : SplitItems(text, kTab)) {
        // An item without "=" counts as a name too: "a=1\tb\t=2" gives "a\tb".
        const auto name = item.substr(0, item.find('='));
        if (!name.empty()) names.push_back(name);
    }
    return Join(names, kTab);
}

int IndexOfTabbedName(std::string_view name, std::string_view text) {
    if (name.empty()) return -1;
    const auto items = SplitItems(text, kTab);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (IsSameText(items[i].substr(0, items[i].find('=')), name)) return static_cast<int>(i);
    return -1;
}

std::string FindTabbedNameByValue(std::string_view value, std::string_view text) {
    for (auto item : SplitItems(text, kTab)) {
        const std::size_t eq = item.find('=');
        if (eq != std::string_view::npos && IsSameText(item.substr(eq + 1), value))
            return std::string(item.substr(0, eq));
    }
    return {};
}

std::string TabbedValueToName(std::string_view value, std::string_view text) {
    for (auto item : SplitItems(text, kTab)) {
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            if (IsSameText(item, value)) return std::string(item);
        } else if (IsSameText(item.substr(eq + 1), value)) {
            return std::string(item.substr(0, eq));
        }
    }
    return std::string(value);
}

int IndexOfTabbedItem(std::string_view item, std::string_view text) {
    const auto items = SplitItems(text, kTab);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (IsSameText(items[i], item)) return static_cast<int>(i);
    return -1;
}

// The added separators make whole items match: b is not found in "ab,c", since ",b," does not
// occur in ",ab,c,". An empty item is found in an empty list, and an item that holds sep can match
// two neighbours.
bool HasListItem(std::string_view item, std::string_view list, std::string_view sep) {
    if (sep.empty()) return false;
    const std::string s(sep);
    return FindNoCaseAscii(s + std::string(item) + s, s + std::string(list) + s) != std::string::npos;
}

std::string PutTabbedItem(int index, std::string_view text, std::string_view item) {
    if (index < 0 || index > kMaxEditIndex) return std::string(text);
    auto items = ItemsForEdit(text);
    const auto i = static_cast<std::size_t>(index);
    // Putting x at 2 into "a" pads with one empty item and gives "a\t\tx\t".
    if (items.size() <= i) items.resize(i + 1);
    items[i] = std::string(item);
    return JoinTerminated(items);
}

std::string InsertTabbedItem(int index, std::string_view text, std::string_view item) {
    if (index < 0 || index > kMaxEditIndex) return std::string(text);
    auto items = ItemsForEdit(text);
    const auto i = static_cast<std::size_t>(index);
    // The list grows until index exists, and the item there, even an empty one just added, then
    // moves behind the new one: x inserted at 2 into "a\tb" gives "a\tb\tx\t\t".
    if (items.size() <= i) items.resize(i + 1);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i), std::string(item));
    return JoinTerminated(items);
}

std::string DeleteTabbedItem(int index, std::string_view text) {
    std::string out;
    const auto items = SplitItems(text, kTab);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (static_cast<int>(i) == index) continue;
        // Testing out and not i is what drops empty items at the front. An index outside the list
        // removes nothing, but a final TAB still goes.
        if (!out.empty()) out.append(kTab);
        out.append(items[i]);
    }
    return out;
}

std::string AppendListItem(std::string_view item, std::string_view list, std::string_view sep) {
    std::string out(list);
    const bool endsWithSep = list.size() >= sep.size() && IsSameText(list.substr(list.size() - sep.size()), sep);
    if (!list.empty() && !endsWithSep) out.append(sep);
    return out.append(item);
}

std::string AppendListInt(std::string_view list, std::string_view sep, std::int64_t value) {
    return AppendListItem(std::to_string(value), list, sep);
}

// Puts nothing between list and item, so list must be empty or already end with sep: "a" and "b"
// would give "ab" plus sep.
std::string AppendTerminatedItem(std::string_view item, std::string_view list, std::string_view sep) {
    return std::string(list) + std::string(item) + std::string(sep);
}

std::string RemoveListItem(std::string_view item, std::string_view list, std::string_view sep) {
    auto items = SplitItems(list, sep);
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!IsSameText(*it, item)) continue;
        // The erase invalidates the iterator, so the function leaves right after it and later
        // matches stay: removing a from "a,b,a" leaves "b,a".
        items.erase(it);
        return Join(items, sep);
    }
    return std::string(list);
}

std::string RemoveListInt(std::string_view list, std::int64_t value) {
    return RemoveListItem(std::to_string(value), list);
}

std::vector<std::string> NonEmptyTabbedItems(std::string_view list) {
    std::vector<std::string> items;
    const int count = CountTabbedItems(list);
    for (int i = 0; i < count; ++i) {
        std::string item = GetTabbedItem(i, list);
        if (!item.empty()) items.push_back(std::move(item));
    }
    return items;
}

std::string EnsureTrailingTab(std::string_view text) {
    if (text.empty() || text.back() == '\t') return std::string(text);
    return std::string(text) + '\t';
}

std::string RemoveTrailingTab(std::string_view text) {
    // Takes one TAB at most: "a\t\t" becomes "a\t", which still holds one item.
    if (!text.empty() && text.back() == '\t') text.remove_suffix(1);
    return std::string(text);
}

void SortByTabbedColumn(int column, std::vector<std::string>& list) {
    if (list.size() < 2) return;
    // Column 0 sorts the lines as they are; another column is put in front of its line with a TAB,
    // so equal columns fall back on the whole line.
    std::vector<std::u16string> keys;
    keys.reserve(list.size());
    // The TAB keeps its weight of 9, below the letters, so a column "ab" sorts before "abc"
    // whatever follows in the line.
    for (const auto& line : list)
        keys.push_back(SwedishKey(column == 0 ? line : GetTabbedItem(column, line) + '\t' + line));
    // Sorting indexes leaves keys and list in place, so keys[a] still belongs to list[a] during
    // the sort. The lines are moved once the order is final, each exactly once.
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(list.size());
    for (std::size_t i : order) sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

std::string GetListValueDef(std::string_view name, const std::vector<std::string>& list,
                            std::string_view defaultValue) {
    if (name.empty()) return std::string(defaultValue);
    for (const auto& line : list) {
        const std::size_t eq = line.find('=');
        // A line with the name and an empty value gives an empty string, not the default; a line
        // without "=" never matches.
        if (eq != std::string::npos && IsSameText(std::string_view(line).substr(0, eq), name))
            return line.substr(eq + 1);
    }
    return std::string(defaultValue);
}

}  // namespace core
