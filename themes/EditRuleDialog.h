// The rule dialog of the recipient filter ("Ändra regel"): a field, a condition and a value.
// Texts are Windows-1252.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace themes {

/// Gives the values to offer for a host column, one per line (CR LF between them).
using FilterValuesCallback = std::function<std::string(std::string_view column)>;

/// Shows the rule dialog. Field is a display name or a column name of FieldMap (a tabbed
/// parameter string of column=display name), or empty for a new rule (first field, "= (lika
/// med)", empty value, caption "Ny regel"). A non-empty Caption replaces the caption. With
/// ValuesCallback the value box is an editable list filled on its first opening with an empty
/// line and the callback's values for the field shown then. OK needs a field and a condition,
/// and refuses a value holding a character a rule cannot carry, saying which. On OK Rule becomes
/// column TAB operator TAB value and the result is true; on cancel Rule is "" and false.
bool EditFilterRule(std::string_view field, std::string_view op, std::string_view value, std::string_view fieldMap,
                    std::string_view caption, const FilterValuesCallback& valuesCallback, std::string& rule);

}  // namespace themes
