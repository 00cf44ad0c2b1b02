/*
 * Holds the calculations behind the size dialog, free of widgets. SizeSpecToFields and
 * FieldsToSizeSpec are a pair around DefaultSizeSpec: an empty spec is shown as the default
 * proportion, and the default proportion is written as an empty spec. ConvertSizeNumbers and
 * PreviewForSize work on the typed texts and return nothing when the caller is to leave its
 * display as it is.
 */
#include "capture/settings/SizeSpecFields.h"

#include <cmath>
#include <cstdint>

#include "core/ItemLists.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace capture {

namespace {

// The longer side of the preview. With kPreviewBorder it adds up to kPreviewPanel (101 + 8 = 109),
// so that side fills the panel between its borders.
constexpr int kPreviewLong = 101;
constexpr int kPreviewBorder = 8;
// Whole numbers written from a conversion stay well inside 64 bits.
constexpr double kLargestWritten = 1e15;

std::optional<std::string> WholeText(double value) {
    const double rounded = std::nearbyint(value);
    // The range is checked before the cast, as converting a double that does not fit in 64 bits is
    // undefined.
    if (!std::isfinite(rounded) || std::fabs(rounded) > kLargestWritten) return std::nullopt;
    return std::to_string(static_cast<std::int64_t>(rounded));
}

using NumberPair = std::optional<std::pair<std::string, std::string>>;

template <typename Fn>
NumberPair Each(double a, double b, Fn fn) {
    std::optional<std::string> width = WholeText(fn(a));
    std::optional<std::string> height = WholeText(fn(b));
    // One failed number drops both, so a pair is never half converted.
    if (!width || !height) return std::nullopt;
    return std::make_pair(*width, *height);
}

}  // namespace

SizeSpecFields SizeSpecToFields(std::string_view spec, SizeSpecKind kind) {
    SizeSpecFields fields;
    const std::string item1 = core::GetTabbedItem(1, spec);
    std::int32_t dpi = 0;
    if (core::IsSameText(item1, "px")) {
        fields.unit = SizeUnit::Pixel;
    } else if (core::TryStrToInt32(item1, &dpi)) {
        fields.unit = SizeUnit::Millimetre;
        fields.dpi = dpi;
    }
    std::string item0 = core::GetTabbedItem(0, spec);
    // Only item 0 is replaced, so for a photo a TAB followed by 200 becomes 3:4 in millimetres at
    // 200 dpi.
    if (item0.empty()) item0 = DefaultSizeSpec(kind);
    fields.width = core::TextBefore(":", item0);
    fields.height = core::TextAfter(":", item0);
    return fields;
}

std::string FieldsToSizeSpec(const SizeSpecFields& fields, SizeSpecKind kind) {
    std::string spec = fields.width + ":" + fields.height;
    if (fields.unit == SizeUnit::Millimetre) spec += "\t" + std::to_string(fields.dpi);
    if (fields.unit == SizeUnit::Pixel) spec += "\tpx";
    // The comparison is on the text: for a photo "3:4" gives "", while "6:8" is written out
    // although it has the same shape.
    return spec == DefaultSizeSpec(kind) ? std::string() : spec;
}

NumberPair ConvertSizeNumbers(SizeUnit from, SizeUnit to, std::string_view width, std::string_view height, int dpi) {
    if (from == to) return std::nullopt;
    double a = core::StrToFloatAnySep(width);
    double b = core::StrToFloatAnySep(height);
    if (from == SizeUnit::Pixel || to == SizeUnit::Pixel) {
        // Resolution 0 would make every pixel count 0 one way and divide by zero the other way.
        if (dpi == 0) return std::nullopt;
    }
    if (from == SizeUnit::Pixel) {
        std::int32_t wholeA = 0;
        std::int32_t wholeB = 0;
        if (!core::TryStrToInt32(width, &wholeA) || !core::TryStrToInt32(height, &wholeB)) return std::nullopt;
        a = wholeA;
        b = wholeB;
    }
    switch (from) {
        // A proportion number counts as centimetres: 3:4 becomes 30 x 40 millimetres, or 354 x 472
        // pixels at 300 dpi.
        case SizeUnit::Proportion:
            if (to == SizeUnit::Millimetre) return Each(a, b, [](double x) { return x * 10; });
            return Each(a, b, [dpi](double x) { return dpi * x * 10 / kMmPerInch; });
        case SizeUnit::Millimetre:
            if (to == SizeUnit::Pixel) return Each(a, b, [dpi](double x) { return dpi * x / kMmPerInch; });
            // 36 x 48 millimetres become 4:5, rounded from 3.6 and 4.8. If either side is under 10
            // millimetres the numbers are not divided, so 8 x 12 becomes 8:12.
            if (a / 10 >= 1 && b / 10 >= 1) return Each(a, b, [](double x) { return x / 10; });
            return Each(a, b, [](double x) { return x; });
        case SizeUnit::Pixel:
            if (to == SizeUnit::Millimetre) return Each(a, b, [dpi](double x) { return x / dpi * kMmPerInch; });
            {
                // Goes by way of millimetres: 354 x 472 pixels at 300 dpi are 29.97 x 39.96, which
                // gives 3:4.
                const double ma = a / dpi * kMmPerInch;
                const double mb = b / dpi * kMmPerInch;
                if (ma / 10 >= 1 && mb / 10 >= 1) return Each(ma, mb, [](double m) { return m / 10; });
            }
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SizePreview> PreviewForSize(std::string_view width, std::string_view height) {
    if (width.empty() || height.empty()) return std::nullopt;
    const double a = core::StrToFloatAnySep(width);
    const double b = core::StrToFloatAnySep(height);
    // Written as a negation so that a NaN also hides the preview.
    if (!(a > 0) || !(b > 0)) return SizePreview{};
    int w = kPreviewLong;
    int h = kPreviewLong;
    if (a > b)
        h = static_cast<int>(std::nearbyint(b * kPreviewLong / a));
    else
        w = static_cast<int>(std::nearbyint(a * kPreviewLong / b));
    // For 4:1 the shape is 101 x 25, placed at x = 0 and y = (109 - 25 - 8) / 2 = 38.
    return SizePreview{true,
                       QRect((kPreviewPanel - w - kPreviewBorder) / 2, (kPreviewPanel - h - kPreviewBorder) / 2, w, h)};
}

}  // namespace capture
