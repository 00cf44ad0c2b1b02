// The recipient filter: the rules by which a theme narrows the hosts its form offers.
//
// A rule is a host-table column name, ":", an operator ("=", "<>", ">", "<", ">=", "<="), ":"
// and the value. In memory the rules are joined by TAB (none after the last); in the theme's
// page call by "|". A rule is read by splitting it at every ":" and keeping the first three
// parts, so a value can hold no ":", TAB or "|". Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace themes {

struct FilterRule {
    std::string field;
    std::string op;
    std::string value;
};

/// The six operators, in the order of the condition list.
const std::vector<std::string>& FilterOperators();
/// The condition texts of the six operators, in the same order ("= (lika med)" ...).
const std::vector<std::string>& FilterConditionTexts();

/// The condition text of Operator, matched by its first two characters ("<>", ">=", "<=") and
/// then its first (">", "<", "="); any other text comes back unchanged.
std::string OperatorLabel(std::string_view op);
/// The part of a condition text before " ("; the whole text when it holds none.
std::string OperatorFromLabel(std::string_view text);

/// One rule split at every ":": the first three parts, missing ones empty.
FilterRule ParseFilterRule(std::string_view rule);
/// The rules of a TAB-joined filter; empty items are skipped.
std::vector<FilterRule> SplitRecipientFilter(std::string_view filter);
/// Field ":" operator ":" value.
std::string FilterRuleText(const FilterRule& rule);
/// The rules joined by TAB, no TAB after the last.
std::string JoinRecipientFilter(const std::vector<FilterRule>& rules);

/// The display name of Column in FieldMap (a tabbed parameter string of column=display name,
/// case ignored); Column itself when the map does not know it.
std::string FilterDisplayOfColumn(std::string_view column, std::string_view fieldMap);
/// The column of a display name in FieldMap (the first item whose display name equals it, case
/// ignored); Display itself when the map does not know it.
std::string FilterColumnOfDisplay(std::string_view display, std::string_view fieldMap);

/// The filter as the page call stores it: every TAB turned into "|".
std::string FilterToPageValue(std::string_view filter);
/// The filter as the page call gave it: every "|" turned into TAB.
std::string FilterFromPageValue(std::string_view pageValue);

/// The first character a rule's value cannot hold, because it would cut the rule or the page
/// call that stores it (":", TAB, "|", ";", ")", "'", "\", "<", ">", CR, LF); '\0' when none.
char ForbiddenFilterValueChar(std::string_view value);
/// A short Swedish name of that character for messages: "\":\"", "tabb", "radbrytning" ...
std::string FilterCharName(char c);
/// The message that refuses a value holding that character: "Värdet får inte innehålla tecknet ",
/// its name and ".".
std::string ForbiddenCharMessage(char c);

}  // namespace themes
