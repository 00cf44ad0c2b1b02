// "Etikettlayoutegenskaper": the sheet of a label-sheet layout (size, margins, label columns and
// rows, the table) and the size and place of one label derived from it. Millimetre texts keep ","
// as typed; texts are Windows-1252.
#pragma once

namespace layouteditor {

struct EditorUnitValues;

/// Derives the label pixels at 100 % (4 per millimetre) from the sheet values: the top and left
/// margins rounded, the pitches across and down as reals, the first label's right and bottom edges
/// rounded. Texts that are not numbers count as 0; counts below 1 as 1.
void DeriveLabelPixels(EditorUnitValues& values);

/// Edits the label-sheet values of Values; true and the values stored (with the derived pixels)
/// after OK. OK is refused, with a box and nothing stored, while the counts are not whole numbers
/// of at least 1 or a size or margin is not a number.
bool ShowLabelSheetProperties(EditorUnitValues& values);

}  // namespace layouteditor
