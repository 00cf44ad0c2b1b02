/*
 * Converts between millimetre texts and panel pixels, and between font points and character
 * heights; bad input comes back in PixelResult, with the number reader's exception caught here.
 */
#include "layouteditor/model/EditorUnits.h"

#include <cmath>
#include <limits>

#include "core/NumberFormat.h"
#include "core/TextUtils.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"

namespace layouteditor {

namespace {

std::string NotAFloat(std::string_view text) { return printing::LayoutNumberError(text).what(); }

}  // namespace

std::string PixelsToMmText(int pixels, double zoomFactor) {
    return core::FormatFloat("0.00", pixels / static_cast<double>(kPixelsPerMm) / zoomFactor);
}

PixelResult MmTextToPixelsAt(std::string_view text, double zoomFactor) {
    PixelResult result;
    // The layout number reader takes "" for 0; here a length is required.
    if (text.empty()) {
        result.error = NotAFloat(text);
        return result;
    }
    double value = 0;
    try {
        value = printing::ParseLayoutNumber(text);
    } catch (const printing::LayoutNumberError& error) {
        result.error = error.what();
        return result;
    }
    // Rounds to even in the default rounding mode: "0,125" at 1.0 is 0.5 and gives 0, "0,375" is
    // 1.5 and gives 2. The range is tested before the cast, which is undefined for a double
    // outside int.
    const double pixels = std::nearbyint(value * kPixelsPerMm * zoomFactor);
    if (!std::isfinite(pixels) || pixels < std::numeric_limits<int>::min() ||
        pixels > std::numeric_limits<int>::max()) {
        result.error = NotAFloat(text);
        return result;
    }
    result.pixels = static_cast<int>(pixels);
    return result;
}

PixelResult MmTextToPixels(std::string_view text) { return MmTextToPixelsAt(text, 1.0); }

std::string FontHeightTextFromPoints(double points) {
    const double pixels = core::StrToFloatAnySep(core::FloatToStr(points * 96 / 72));
    return core::FormatFloat("#.##", pixels / kPixelsPerMm);
}

std::string PointsTextFromFontHeight(double heightMm) {
    // Rounding to two decimals makes this an inexact inverse: 10 points are written as "3,33",
    // which reads back as 13.32 pixels and 9.99 points.
    const double pixels = core::StrToFloatAnySep(core::FormatFloat("#.##", heightMm * kPixelsPerMm));
    return core::FloatToStr(pixels * 72 / 96);
}

// -15 gives 11.25 and so 11; -14 gives 10.5 and so 10.
int PointSizeOfFont(int height) { return static_cast<int>(std::nearbyint(-height * 72.0 / 96.0)); }

}  // namespace layouteditor
