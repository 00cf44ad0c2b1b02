// Library barcodes drawn as a picture over the card: QR codes and EAN-13 through libzint, and
// the transparent transfer they share with DataMatrix. Texts are Windows-1252; boxes are device
// pixels.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <string>
#include <string_view>

class QPainter;

namespace printing {

enum class PackSymbology { None, QrCode, Ean13 };

/// "QrCode" and "EAN-13" (case ignored); None for any other name.
PackSymbology BarcodeTypeToSymbology(std::string_view typeName);

/// The symbol of Text with Options (a type name, or a tabbed string, ";" allowed for TAB, with
/// "Type" and "lbk") on a white opaque image of Size: QR at the top, centred across; EAN-13
/// filling the height, centred across. A null image when the type is unknown, the text empty or
/// zint refuses it (Error then names the reason).
QImage RenderPackBarcode(std::string_view text, std::string_view options, QSize size, std::string* error = nullptr);

/// RenderPackBarcode into Rect (a zero right or bottom: the painter's clip or device), drawn with
/// white transparent at the rectangle's top left. False when nothing was drawn.
bool DrawPackBarcode(std::string_view text, std::string_view options, QPainter& painter, QRect rect);

/// Draws Image at TopLeft with its white pixels left out (white is the key colour).
void DrawKeyedImage(QPainter& painter, const QImage& image, QPoint topLeft);

}  // namespace printing
