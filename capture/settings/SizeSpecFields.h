// The rules behind the picture size dialog "Bildstorlek": a spec split into the dialog's fields
// and joined again, the conversion of the two numbers when the unit changes, and the preview
// shape of a width and a height. Texts are Windows-1252. Pure functions; nothing here throws.
#pragma once

#include <QRect>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "capture/settings/PictureCut.h"

namespace capture {

/// The entries of the unit list, in their order.
enum class SizeUnit : int { Proportion = 0, Millimetre = 1, Pixel = 2 };

/// The resolution the dialog starts with, in dots per inch.
inline constexpr int kDefaultSizeSpecDpi = 300;

/// The side of the square preview panel, in pixels.
inline constexpr int kPreviewPanel = 109;

struct SizeSpecFields {
    SizeUnit unit = SizeUnit::Proportion;
    std::string width;  // as typed
    std::string height;
    int dpi = kDefaultSizeSpecDpi;
};

/// Item 1 chooses the unit ("px" any case: pixels; a whole 32-bit number: millimetres at that
/// resolution; else proportion); item 0, or the kind's default proportion when it is empty, is
/// split at its first ":".
SizeSpecFields SizeSpecToFields(std::string_view spec, SizeSpecKind kind);

/// "width:height", then TAB and the resolution in millimetres or TAB and "px" in pixels; the
/// kind's default proportion gives "".
std::string FieldsToSizeSpec(const SizeSpecFields& fields, SizeSpecKind kind);

/// The two numbers converted from one unit to the other, written as whole numbers (halves to
/// even). Nothing (both fields stay) for the same unit, a conversion to or from pixels at
/// resolution 0, pixel numbers that are not whole, a pixel-to-proportion result below 1 x 1, or
/// a number too large to write.
std::optional<std::pair<std::string, std::string>> ConvertSizeNumbers(SizeUnit from, SizeUnit to,
                                                                      std::string_view width, std::string_view height,
                                                                      int dpi);

/// Where the preview's rectangle stands inside the 4-pixel border of the 109 x 109 panel; OK is
/// enabled exactly when it is visible (both numbers above 0).
struct SizePreview {
    bool visible = false;
    QRect rect;
};

/// The preview of Width and Height (read with "." or ","); nothing (leave it as it is) when
/// either text is empty.
std::optional<SizePreview> PreviewForSize(std::string_view width, std::string_view height);

}  // namespace capture
