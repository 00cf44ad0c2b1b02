// The text object's dialogs: "Redigera" edits a caption in one or several lines with data fields
// in braces; "Ange som ledtext" binds a text to a data field as that field's label text. Texts are
// Windows-1252; Fields is the editor's TAB list of data fields.
#pragma once

#include <string>
#include <string_view>

namespace padplugin {
class RotateLabel;
}

namespace layouteditor {

/// Edits Label's caption, word wrap and vertical layout; true after OK (Label unchanged
/// otherwise). SelectAll selects the whole text at the start. Line breaks come back as CR LF, a
/// final one dropped; a TAB comes back as a blank.
bool EditTextObject(padplugin::RotateLabel& label, std::string_view fields, bool selectAll);

/// Current: the object's label-text field ("" for none). "-1" after "Avbryt", "" when the object
/// is to be no label text, else the chosen or typed field text.
std::string ChooseLabelTextField(std::string_view current, std::string_view fields);

}  // namespace layouteditor
