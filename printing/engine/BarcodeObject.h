// Barcodes on layouts ("bam" objects): the routing point the print engine calls with the object's
// box. The barcode drawer fills it in.
#pragma once

#include <QRect>
#include <string_view>

#include "printing/engine/RenderContext.h"

namespace printing {

/// Draws the barcode of Line (Windows-1252) into Box (device pixels, already turned and offset)
/// on the context's painter; CardRotation is the card's clockwise turn (0, 90, 180, 270).
void DrawBarcodeObject(const RenderContext& context, std::string_view line, const QRect& box, int cardRotation);

}  // namespace printing
