// "Etikettlayoutegenskaper": the sheet of a label-sheet layout (size, margins, label columns and
// rows, the table) and the size and place of one label derived from it. Millimetre texts keep ","
// as typed; texts are Windows-1252.
#pragma once

#include "layouteditor/model/background/PageBackground.h"

namespace layouteditor {

struct EditorUnitValues;

/// Edits the label-sheet values of Values; true and the values stored (with the derived pixels)
/// after OK. OK is refused, with a box and nothing stored, while the counts are not whole numbers
/// of at least 1 or a size or margin is not a number.
bool ShowLabelSheetProperties(EditorUnitValues& values);

}  // namespace layouteditor
