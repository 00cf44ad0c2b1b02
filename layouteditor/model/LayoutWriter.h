// Object lines written from the editor's objects: each kind's items in a fixed order, the control's
// properties for what the editor shows and the object's Hint for the keys it only carries; the
// layout's first line, the list-object line and the background's picture line. Millimetres come
// from the objects' pixels at the current zoom; "," is the decimal separator; texts Windows-1252.
#pragma once

#include <string>
#include <string_view>

#include "layouteditor/model/LayoutDocument.h"

namespace layouteditor {

/// ToLine, followed by Key, its value in FromLine and a TAB when Always or when the value is not
/// empty (used with the "name=" keys of picture effects).
std::string CopyKey(std::string_view key, std::string_view fromLine, std::string_view toLine, bool always);

/// The object's line; "" when the object writes nothing (a fixed picture without a file, a control
/// of no layout kind). A text or picture whose kind code is not one of its class's shows "Lay fel".
std::string WriteObjectLine(const LayoutDocument& doc, const LayoutObject& object);

/// The first line for a file called Target: MouldName and BackName are cleared unless Target is a
/// ".qxa" or ".qxb" file.
std::string WriteFirstLine(LayoutDocument& doc, std::string_view target);

/// The list-object line from the list values.
std::string WriteListObjectLine();

/// The background as a picture line ("datbgb_" + BackgroundName, not printed).
std::string WriteBackgroundObjectLine(const LayoutDocument& doc);

/// A colour as the layout stores it: red + 256 green + 65536 blue.
long long ColourNumber(const QColor& colour);

}  // namespace layouteditor
