// Items by index and item lists. An item list follows the tabbed parameter string's TAB rule: each
// item followed by a TAB (the final TAB optional), items may be empty, an item without "=" is a
// whole item. Indexes count from 0. Every text is Windows-1252; nothing here throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// Number of items (a final TAB assumed; empty items count); 0 for an empty text.
int CountTabbedItems(std::string_view text);
/// For a Sep other than TAB: TABs dropped, every Sep (case ignored) made a TAB, then counted.
int CountSepItems(std::string_view text, std::string_view sep);
/// The item at Index; "" past the end or for an empty text; a negative Index gives the first.
std::string GetTabbedItem(int index, std::string_view text);
/// The same for a Sep of any length (case kept); one Sep is appended to Text first.
std::string GetSepItem(int index, std::string_view text, std::string_view sep);
/// The item as a 32-bit integer (widened); Default when it does not convert or is out of range.
std::int64_t GetTabbedItemInt(int index, std::string_view text, std::int64_t defaultValue);
/// The text before the first "=" of one item; the whole item when it has none.
std::string ItemName(std::string_view item);
std::string GetTabbedName(int index, std::string_view text);
/// The name of the item at Index looked up again with GetTabbedParam; "" for an item without "="
/// or with an empty name.
std::string GetTabbedValue(int index, std::string_view text);
/// As GetTabbedValue, but the whole item when it has no "=".
std::string GetTabbedValueOrItem(int index, std::string_view text);
/// The names of all items joined by TAB, no final TAB; empty names skipped; a text without any
/// "=" comes back unchanged.
std::string GetTabbedNames(std::string_view text);
/// Index of the first item whose name equals Name (IsSameText); -1 when none.
int IndexOfTabbedName(std::string_view name, std::string_view text);
/// Name of the first item whose value equals Value (IsSameText); "" when none.
std::string FindTabbedNameByValue(std::string_view value, std::string_view text);
/// As FindTabbedNameByValue, but an item without "=" equal to Value ends the search (and is
/// returned); Value itself when nothing matches.
std::string TabbedValueToName(std::string_view value, std::string_view text);
/// Index of the first whole item equal to Item (IsSameText); -1 when none or Text empty.
int IndexOfTabbedItem(std::string_view item, std::string_view text);
/// True when Sep + Item + Sep occurs in Sep + List + Sep (ASCII case ignored).
bool HasListItem(std::string_view item, std::string_view list, std::string_view sep);
/// Text with the item at Index replaced (empty items added until it exists); a TAB after every
/// item. A negative Index, or one above 2^20 (no record has that many items), leaves Text unchanged.
std::string PutTabbedItem(int index, std::string_view text, std::string_view item);
/// Text with Item inserted at Index (empty items added until Index exists); a TAB after every
/// item. A negative Index, or one above 2^20, leaves Text unchanged.
std::string InsertTabbedItem(int index, std::string_view text, std::string_view item);
/// The other items joined by TAB with no final TAB (empty items at the front are lost).
std::string DeleteTabbedItem(int index, std::string_view text);
/// List, then Sep when List is not empty and does not already end with Sep (IsSameText), then Item.
std::string AppendListItem(std::string_view item, std::string_view list, std::string_view sep);
std::string AppendListInt(std::string_view list, std::string_view sep, std::int64_t value);
/// List + Item + Sep.
std::string AppendTerminatedItem(std::string_view item, std::string_view list, std::string_view sep);
/// List split at Sep without its first item equal to Item (IsSameText), joined by Sep with no
/// final Sep; List unchanged when Item is absent.
std::string RemoveListItem(std::string_view item, std::string_view list, std::string_view sep = "\t");
std::string RemoveListInt(std::string_view list, std::int64_t value);
/// The items of a TAB list that are not empty, in order.
std::vector<std::string> NonEmptyTabbedItems(std::string_view list);
/// Text with a final TAB added when missing (empty stays empty).
std::string EnsureTrailingTab(std::string_view text);
/// Text without one final TAB.
std::string RemoveTrailingTab(std::string_view text);
/// Sorts lines of TAB-separated items by the item at Column (0: the whole line), stable, case
/// ignored, Swedish order (Å Ä Ö after Z; Æ with Ä, Ø with Ö, Ü with Y, other accents with their
/// base letter).
void SortByTabbedColumn(int column, std::vector<std::string>& list);
/// The value of the first line "name=value" whose name equals Name (IsSameText); Default when none.
std::string GetListValueDef(std::string_view name, const std::vector<std::string>& list, std::string_view defaultValue);

}  // namespace core
