// "Databild - sökväg": the path pattern from which a data picture takes its file, edited as a
// folder, a file name built from data-field tokens and an extension. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace layouteditor {

/// Edits Location; true and Location replaced after OK, false and unchanged after "Avbryt".
/// FieldList: the editor's TAB list of data fields. The folder is kept as typed.
bool ShowDataImageLocation(std::string& location, std::string_view fieldList);

}  // namespace layouteditor
