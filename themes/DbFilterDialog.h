// The rule list of the recipient filter ("Datafilter"): new, edit and delete over a list of the
// rules. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

#include "themes/EditRuleDialog.h"

namespace themes {

/// Shows the rule list of Filter (TAB-joined rules) with FieldMap's display names (a tabbed
/// parameter string of column=display name); a non-empty Caption replaces "Datafilter". On OK
/// Filter becomes the listed rules and the result is true; on cancel Filter stays and false.
bool EditRecipientFilter(std::string& filter, std::string_view fieldMap, std::string_view caption,
                         const FilterValuesCallback& valuesCallback);

}  // namespace themes
