// Barcodes on layouts ("bam" objects): the routing point the print engine calls with the object's
// box. The drawers live in printing/barcodes/.
#pragma once

#include <QImage>
#include <QRect>
#include <string_view>

#include "printing/engine/PrintFields.h"
#include "printing/engine/RenderContext.h"

namespace printing {

/// Draws the barcode of Line (Windows-1252) into Box (device pixels, already turned and offset)
/// on the context's painter; CardRotation is the card's clockwise turn (0, 90, 180, 270). Fields
/// is the print field list; Beneath a readable image of the card drawn so far (for "opa").
/// Throws LayoutNumberError for an "ang" that is not a number.
void DrawBarcodeObject(const RenderContext& context, std::string_view line, const QRect& box, int cardRotation,
                       const FieldList& fields, const QImage& beneath);

}  // namespace printing
