/*
 * Paints a barcode across a bitmap's full area; a null bitmap or empty text returns before a
 * painter is opened on it.
 */
#include "padplugin/controls/BarcodeOnBitmap.h"

#include <QPainter>

#include "printing/barcodes/ClassicBarcode.h"

namespace padplugin {

void DrawClassicBarcodeOnBitmap(std::string_view text, int barType, int angle, QImage& bitmap) {
    if (bitmap.isNull() || text.empty()) return;
    QPainter painter(&bitmap);
    printing::DrawClassicBarcode(painter, text, barType, QRect(0, 0, bitmap.width(), bitmap.height()), angle);
}

}  // namespace padplugin
