// "Listlayoutegenskaper": the page and list values of a list layout (sheet size and orientation,
// margins, the table, the fixed columns, the column and row fonts, the border lines), and the
// sixteen-colour list its colour drop-downs use. Millimetre and point texts keep "," as typed;
// texts are Windows-1252.
#pragma once

#include <QColor>
#include <string_view>

namespace layouteditor {

struct EditorUnitValues;

/// The colours of the items 0 to 15 of the sixteen-colour list ("Svart" ... "Vit"), the standard
/// Windows colours; black for any other index.
QColor ColorOfIndex(int index);
/// The item of Colour (alpha ignored); -1 for a colour that is none of the sixteen.
int IndexOfColor(const QColor& colour);

/// Edits the list values of Values; true and the values stored after OK, unchanged after "Avbryt".
/// FieldList: the editor's data fields as a TAB list, which the column editor offers; while the
/// table can be chosen ("Övrigt" shown), choosing one offers that table's fields instead.
bool ShowListProperties(EditorUnitValues& values, std::string_view fieldList);

}  // namespace layouteditor
