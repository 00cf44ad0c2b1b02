// The design panel's background: a picture the layout names, or a page drawn for the kind of
// layout (the label sheet's grid of labels, the list page with its header and rows). Each page is
// drawn into an RGB32 image of the panel's size that becomes the background picture.
#pragma once

#include <QImage>
#include <string>

#include "layouteditor/model/LayoutDocument.h"

namespace layouteditor {

struct EditorUnitValues;

/// Derives the label pixels at ZoomFactor (4 per millimetre at 1) from the sheet values: the top
/// and left margins rounded, the pitches across and down as reals, the first label's right and
/// bottom edges rounded. Texts that are not numbers count as 0; counts below 1 as 1.
void DeriveLabelPixels(EditorUnitValues& values, double zoomFactor = 1.0);
/// Derives the list area's pixels at ZoomFactor from the list page's margins and size.
void DeriveListArea(EditorUnitValues& values, double zoomFactor = 1.0);

/// "etik" draws the label sheet, "list" the list page (each from its values derived at the
/// document's zoom, so the page follows the zoom), "" clears the background; any other name is
/// a picture ("bgb_" in front or not): from the picture folder as "bgb_" + name, else the file the
/// background's Hint names (made from the layout's folder and the name when empty); found nowhere,
/// nothing shows but a plain file name is kept (any other is dropped). A name equal to the current
/// background's (case ignored) changes nothing.
void SetBackground(LayoutDocument& doc, const std::string& name);

/// The label sheet: a grey sheet, the labels as a dotted grid inside silver margins, the first
/// label framed. Uses the label values of the unit.
QImage DrawLabelSheet(QSize size, double zoomFactor);

/// The list page: the list area with its header line, column lines and names (or the thirds and
/// "Variabla kolumner" without names), and as many numbered rows as fit; *rows gets their count.
QImage DrawListPage(QSize size, double zoomFactor, int* rows);

}  // namespace layouteditor
