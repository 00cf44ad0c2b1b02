// The fixed values a theme gives to registration fields ("Fasta fältvärden"): a two-column list of
// the fields and their values, the values edited in place. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace themes {

/// Shows Values, a tabbed parameter string of field=value items (an item without "=" is a field
/// with an empty value; empty items are left out), one row per item. Field names cannot be
/// edited and rows cannot be added or removed. OK takes a value still being edited, and refuses a
/// value that a page call cannot carry (see ForbiddenFixedValueChar), saying which character and
/// staying open. On OK Values becomes every row as field, "=", value and a TAB, and the result is
/// true; on cancel Values is unchanged and the result false.
bool EditFieldFixedValues(std::string& values);

/// The first character of a fixed value that the page call storing it cannot carry (those of
/// ForbiddenPageCallChar, and a TAB, which separates the items); '\0' when none.
char ForbiddenFixedValueChar(std::string_view value);

}  // namespace themes
