// Millimetres on the card and pixels on the design panel. The panel shows 4 pixels per millimetre
// at zoom 100 %, times the zoom factor. Millimetre texts are written with two decimals and the
// Swedish "," and read with "," or "."; texts are Windows-1252. A text that does not read is
// returned as an error value, never thrown.
#pragma once

#include <string>
#include <string_view>

namespace layouteditor {

inline constexpr int kPixelsPerMm = 4;  // at zoom 100 %

/// Pixels converted from a millimetre text, or the error text when the text did not convert.
struct PixelResult {
    int pixels = 0;
    std::string error;  // "'<text>' is not a valid floating point value" (Windows-1252); "" when ok
    bool ok() const { return error.empty(); }
};

/// "0.00" of Pixels / 4 / ZoomFactor, halves away from zero: 1 px at 2.0 is "0,13".
std::string PixelsToMmText(int pixels, double zoomFactor);
/// round(value x 4 x ZoomFactor), halves to even. An empty text, a text that is not a number and a
/// result outside int are errors.
PixelResult MmTextToPixelsAt(std::string_view text, double zoomFactor);
/// The same at zoom 100 %.
PixelResult MmTextToPixels(std::string_view text);

/// The "fsz" text (character height in mm) for a size of Points: "#.##" of the value of
/// FloatToStr(Points x 96 / 72) / 4; 10 points give "3,33", 1.5 points ",5".
std::string FontHeightTextFromPoints(double points);
/// The "fsp" text (points) for a character height of HeightMm: FloatToStr(w x 72 / 96), w the
/// value of "#.##" of HeightMm x 4; 3 mm give "9".
std::string PointsTextFromFontHeight(double heightMm);
/// The point size a font height of Height pixels shows (negative for a character height):
/// round(-Height x 72 / 96), halves to even.
int PointSizeOfFont(int height);

}  // namespace layouteditor
