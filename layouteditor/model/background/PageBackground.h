// The design panel's background: a picture the layout names, or a page drawn for the kind of
// layout (the label sheet's grid of labels, the list page with its header and rows). Each page is
// drawn into an RGB32 image of the panel's size that becomes the background picture.
#pragma once

#include <QImage>
#include <string>

#include "layouteditor/model/LayoutDocument.h"

namespace layouteditor {

/// "etik" draws the label sheet, "list" the list page, "" clears the background; any other name is
/// a picture ("bgb_" in front or not): from the picture folder as "bgb_" + name, else the file the
/// background's Hint names (made from the layout's folder and the name when empty), else cleared.
/// A name equal to the current background's (case ignored) changes nothing.
void SetBackground(LayoutDocument& doc, const std::string& name);

/// The label sheet: a grey sheet, the labels as a dotted grid inside silver margins, the first
/// label framed. Uses the label values of the unit.
QImage DrawLabelSheet(QSize size, double zoomFactor);

/// The list page: the list area with its header line, column lines and names (or the thirds and
/// "Variabla kolumner" without names), and as many numbered rows as fit; *rows gets their count.
QImage DrawListPage(QSize size, double zoomFactor, int* rows);

}  // namespace layouteditor
