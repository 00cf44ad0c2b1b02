// The program's own barcode drawer: Code 39, Interleaved 2 of 5, EAN-128, Code 128 and Plessey
// painted as bars straight onto a painter, in four orientations. Texts are Windows-1252 bytes;
// boxes are device pixels. The symbol is not fitted to the box and may end before or run past it.
#pragma once

#include <QRect>
#include <string_view>
#include <vector>

class QPainter;

namespace printing {

/// Kinds of DrawClassicBarcode.
inline constexpr int kClassicCode39 = 0;
inline constexpr int kClassicInterleaved2of5 = 1;
inline constexpr int kClassicEan128 = 2;
inline constexpr int kClassicCode128 = 3;
inline constexpr int kClassicPlessey = 4;

/// One element along the code: its width in fractional pixels, and whether it is a bar.
struct BarElement {
    double width = 0;
    bool bar = false;
};

/// The elements of Text in Kind along a code length of CodeLength pixels, the quiet zone before
/// the start first (as a space). Empty for an empty text, an unknown kind or a text Code 128
/// cannot encode.
std::vector<BarElement> ClassicBarcodeElements(std::string_view text, int kind, double codeLength);

/// Draws Text in Kind (0-4; others draw nothing) into Box at Angle (90, 180, 270 clockwise; any
/// other value reads left to right) in black. Pen and brush are restored afterwards. False when
/// nothing was drawn.
bool DrawClassicBarcode(QPainter& painter, std::string_view text, int kind, const QRect& box, int angle);

}  // namespace printing
