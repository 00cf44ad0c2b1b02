// Parameter strings: records passed as text. Every text is Windows-1252.
//
// A tabbed parameter string is items of name "=" value, each followed by a TAB (byte 9); the final
// TAB may be missing. A semicolon parameter string has ";" in place of every TAB; a pipe parameter
// string joins its items with "|" (none in front or at the end) and its values may hold TABs.
//
// Case rules: the readers (GetTabbedParam, GetSepParam and what is built on them, FindTabbedValue)
// lower name and text with LowerCaseSwedish; the presence tests (Has*) and the writers fold ASCII
// only; GetKeyValue keeps case. In every writer, Name may be given with or without its final "=".
// Nothing here throws; a routine returns a new text and never changes its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// --- Reading by name ---

/// The value after the first TAB + NameEq (Swedish lower case on both sides) up to the next TAB;
/// a TAB is put in front of and behind Text when missing. "" when absent, NameEq or Text empty.
std::string FindTabbedValue(std::string_view nameEq, std::string_view text);
/// FindTabbedValue of Name with "=" added when missing; "" for an empty Name.
std::string GetTabbedParam(std::string_view name, std::string_view text);
/// GetTabbedParam when HasTabbedParam (an empty value counts as present), else Default.
std::string GetTabbedParamDef(std::string_view name, std::string_view text, std::string_view defaultValue);
/// The value as a 32-bit integer (widened); Default when absent, not an integer or out of range.
std::int64_t GetTabbedParamInt(std::string_view name, std::string_view text, std::int64_t defaultValue);
/// Same as GetTabbedParamInt (the value is still read as a 32-bit number).
std::int64_t GetTabbedParamInt64(std::string_view name, std::string_view text, std::int64_t defaultValue);
/// True only when the value is exactly "1".
bool GetTabbedParamBool(std::string_view name, std::string_view text);
bool IsTabbedParamTrue(std::string_view name, std::string_view text);
/// Default true: true unless the value is exactly "0". Default false: true only for "1".
bool GetTabbedParamBoolDef(std::string_view name, std::string_view text, bool defaultValue);
/// StrToFloatAnySep of the value when HasTabbedParam (invalid gives 0), else Default.
double GetTabbedParamFloat(std::string_view name, std::string_view text, double defaultValue);
/// True when an item called Name exists (ASCII case ignored); false for an empty Name.
bool HasTabbedParam(std::string_view name, std::string_view text);
/// The value when an item called Name exists, else Name itself; "" for an empty Name.
std::string TabbedNameToValue(std::string_view name, std::string_view text);
/// GetTabbedParam and HasTabbedParam for items separated by Sep (one or more characters).
std::string GetSepParam(std::string_view name, std::string_view text, std::string_view sep);
bool HasSepParam(std::string_view name, std::string_view text, std::string_view sep);
/// The value of Name in a pipe parameter string (ASCII case ignored; a "|" in front accepted).
std::string GetPipeParam(std::string_view name, std::string_view text);
/// The value of a key (such as a three-letter layout key) in a TAB-separated line: the first
/// TAB + Key, case kept, up to the next TAB. "" when absent, Key or Line empty.
std::string GetKeyValue(std::string_view key, std::string_view line);

// --- Writing by name ---

/// The item that starts with NameEq (no "=" added) set to Value in place, keeping the text's own
/// leading and final TAB; removed when Value is empty; else appended with its Sep. For a Sep other
/// than TAB, a replaced last item always gets its Sep. Text unchanged for an empty NameEq or Sep.
std::string PutSepParam(std::string_view nameEq, std::string_view value, std::string_view text, std::string_view sep);
std::string SetTabbedParam(std::string_view name, std::string_view value, std::string_view text);
std::string SetTabbedParamInt(std::string_view name, std::int64_t value, std::string_view text);
/// The value written by FloatToStr (15 significant digits, "," decimal separator).
std::string SetTabbedParamFloat(std::string_view name, double value, std::string_view text);
/// SetTabbedParam when Value is not empty and differs from Default (case kept), else removal.
std::string SetTabbedParamDef(std::string_view name, std::string_view value, std::string_view text,
                              std::string_view defaultValue);
std::string SetTabbedParamBoolDef(std::string_view name, bool value, std::string_view text, bool defaultValue);
std::string SetTabbedParamIntDef(std::string_view name, std::int64_t value, std::string_view text,
                                 std::int64_t defaultValue);
/// SetTabbedParam, but an empty Value is stored as the name and "=" alone.
std::string SetTabbedParamAllowEmpty(std::string_view name, std::string_view value, std::string_view text);
std::string SetSepParam(std::string_view name, std::string_view value, std::string_view text, std::string_view sep);
/// The item of Name set in place, or appended after a "|" when Text is not empty.
std::string SetPipeParam(std::string_view name, std::string_view value, std::string_view text);
/// The first item called OldName (IsSameText) renamed, keeping its value; every item of the result
/// is followed by a TAB. Text unchanged when OldName is absent.
std::string RenameTabbedParam(std::string_view oldName, std::string_view newName, std::string_view text);

// --- Separator swaps ---

std::string TabsToSemicolons(std::string_view text);
std::string SemicolonsToTabs(std::string_view text);
std::string PipesToTabs(std::string_view text);

}  // namespace core
