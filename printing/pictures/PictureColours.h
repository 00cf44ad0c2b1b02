// Colour numbers and the 24-bit bitmaps of the picture routines.
//
// A colour number is a layout colour: red + 256 green + 65536 blue (red in the low byte), as the
// layout object lines and the hex colour texts give it; -1 is no colour. A "24-bit bitmap" is a
// QImage of Format_RGB32 whose alpha byte is ignored. Luminance is (77 R + 150 G + 29 B) >> 8.
#pragma once

#include <QImage>
#include <array>

namespace printing {

/// No colour (Windows' clNone): a colour field that shows nothing, a colour combo's no-colour item.
inline constexpr int kClNone = 0x1FFFFFFF;

/// The 16 basic colours as colour numbers: black, maroon, green, olive, navy, purple, teal,
/// gray, silver, red, lime, yellow, blue, fuchsia, aqua, white.
extern const std::array<int, 16> BasicColors;

/// Index 0-15 of Color in BasicColors, -1 when it is none of them.
int BasicColorIndex(int color);

/// The colour number of an RGB value (alpha dropped) and back (alpha 255).
inline int RgbToColor(QRgb rgb) { return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16); }
inline QRgb ColorToRgb(int color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

/// (77 R + 150 G + 29 B) >> 8 of a colour number or an RGB value (0-255).
int ColorLuminance(int color);
inline int RgbLuminance(QRgb rgb) { return (77 * qRed(rgb) + 150 * qGreen(rgb) + 29 * qBlue(rgb)) >> 8; }
/// True when red, green and blue are equal.
bool IsGrayColor(int color);
/// A gray colour unchanged, any other the gray of its luminance.
int GrayOfColor(int color);

/// Makes Bitmap a 24-bit bitmap (Format_RGB32, every alpha byte 255). A null image stays null.
void MakeBitmap24(QImage& bitmap);

}  // namespace printing
