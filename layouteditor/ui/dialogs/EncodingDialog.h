// "Kodning": the three magnetic-track texts of the card, with data fields in braces.
#pragma once

#include <string_view>

namespace layouteditor {

struct EditorUnitValues;

/// Edits Values' three track texts; true when OK took them over (unchanged otherwise). FieldList:
/// the editor's TAB list of data fields for the "..." buttons and the menu.
bool ShowEncodingDialog(EditorUnitValues& values, std::string_view fieldList);

}  // namespace layouteditor
