// A classic linear barcode drawn over a whole bitmap, as the layout editor shows a barcode object.
#pragma once

#include <QImage>
#include <string_view>

namespace padplugin {

/// Draws the barcode of kind BarType (0 Code 39, 1 Interleaved 2 of 5, 2 EAN-128, 3 Code 128,
/// 4 Plessey) for Text (Windows-1252) over all of Bitmap, turned by Angle (0, 90, 180, 270). The
/// bitmap is not cleared first; another kind or an empty text leaves it as it is.
void DrawClassicBarcodeOnBitmap(std::string_view text, int barType, int angle, QImage& bitmap);

}  // namespace padplugin
