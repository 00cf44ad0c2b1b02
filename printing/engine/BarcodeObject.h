// Barcodes on layouts ("bam" objects): the routing point the print engine calls with the object's
// box. The drawers live in printing/barcodes/.
#pragma once

#include <QImage>
#include <QRect>
#include <string_view>

#include "printing/engine/RenderContext.h"
#include "printing/layoutfile/LayoutObject.h"

namespace printing {

/// Whether a barcode object is drawn translucently ("opa" set and not "100"): only then does it
/// read what lies beneath it.
bool IsTranslucentBarcode(const LayoutObject& object);

/// Draws the barcode of Object into Box (device pixels, already turned and offset) on the
/// context's painter, its text from the context's print fields; CardRotation is the card's
/// clockwise turn (0, 90, 180, 270). Beneath is a readable image of the card drawn so far, read only
/// when the barcode is translucent. Throws LayoutNumberError for an "ang" that is not a number.
void DrawBarcodeObject(const RenderContext& context, const LayoutObject& object, const QRect& box, int cardRotation,
                       const QImage& beneath);

}  // namespace printing
