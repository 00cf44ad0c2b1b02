// Display routines of the layout editor: the barcode picture's preview, the painted data field,
// text boxes fitted to their text, the zoom that rescales every object from its millimetre values,
// quarter turns, and the object list's descriptions. Texts are Windows-1252.
#pragma once

#include <functional>
#include <string>

#include "layouteditor/model/LayoutDocument.h"

class QPainter;

namespace layouteditor {

/// The barcode picture's picture: a white RGB32 bitmap of the object's size with the barcode of
/// its "btp", "ang", "tdt", "chk" and "dat" drawn on it.
void DrawBarcodePreview(LayoutObject& object);
/// The text a barcode picture previews: "tdt" with its check digit, padded with "0" to the width
/// of its "dat" reference.
std::string BarcodePreviewText(const std::string& hint);

/// Paints a data field at its box through Painter (in the panel's pixels): the label band when
/// "lon" is "1", the field in the box's colour with "dat" and a sunken frame. A one-line field's
/// height follows its font first. PanelColour fills the label band. A data field's control paints
/// through this routine (its paint handler, which the factory sets).
void PaintDataField(QPainter& painter, LayoutObject& object, const QColor& panelColour);

/// A text object's box fitted to its text: height (width when turned by 90 or 270) and width.
void FitTextHeight(LayoutObject& object, SelectionMark* mark);
void FitTextWidth(LayoutObject& object, SelectionMark* mark);
/// FitTextHeight-like sizing of the document's current object when it is a text.
void FitCurrentTextSize(LayoutDocument& doc);

/// Sets the zoom, tells OnZoom (the rulers) the factor, and rescales every object; nothing when
/// the zoom is already Percent.
void SetZoom(LayoutDocument& doc, int percent, const std::function<void(double)>& onZoom = {});
/// Every size again from the millimetre values of the lines at the current zoom.
void RescaleObjects(LayoutDocument& doc);

/// Turns Object by Step (+90 left, -90 right) around its centre; classic barcodes and data fields
/// do not turn.
void RotateObject(LayoutDocument& doc, LayoutObject& object, int step);

/// The object list's description and text of Object.
std::string ObjectDescription(const LayoutDocument& doc, const LayoutObject& object);
std::string ObjectText(const LayoutObject& object);

}  // namespace layouteditor
