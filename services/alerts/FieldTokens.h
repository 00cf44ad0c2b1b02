// Field tokens of message templates: "{" + field name + optional "[" format "]" and count or
// ":" spec + "}". Templates are stored with field names and edited with the fields' display
// names; a field list is a tabbed parameter string of name "=" display name (an item without "="
// is a field shown by its own name). Texts are Windows-1252. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace services {

/// Every "{name}" and "{name[" of an item with "=" of FieldList, in list order and ignoring case,
/// turned into its display name (ToCaptions) or back; ":"-tokens are left as they are.
std::string MapFieldTokens(std::string_view text, std::string_view fieldList, bool toCaptions);

/// The display name of FieldName in FieldList; FieldName itself when the list has no such item.
std::string AlertFieldDisplayName(std::string_view fieldName, std::string_view fieldList);
/// The name of the first item whose display name equals DisplayName ignoring case; DisplayName
/// itself when none.
std::string AlertFieldName(std::string_view displayName, std::string_view fieldList);

/// MapFieldTokens over the template fields, to display names and back.
inline std::string FieldTokensToDisplayNames(std::string_view text, std::string_view templateFields) {
    return MapFieldTokens(text, templateFields, true);
}
inline std::string DisplayNamesToFieldTokens(std::string_view text, std::string_view templateFields) {
    return MapFieldTokens(text, templateFields, false);
}

}  // namespace services
