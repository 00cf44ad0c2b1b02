/*
 * Turns a size spec text into a size in pixels and cuts a picture to that size, centred and
 * without scaling. CutSize reads the spec through ParseSizeSpec and sends proportions, given or
 * default, through FitProportion; CutPicture takes the resulting size and copies the part of the
 * picture that CenteredRect picks. The functions share no state, and a spec that cannot be used is
 * reported as a form or a flag.
 */
#include "capture/settings/PictureCut.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/ItemLists.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "printing/pictures/PictureColours.h"

namespace capture {

namespace {

bool UsableSide(double pixels) { return std::isfinite(pixels) && pixels >= 1 && pixels <= kMaxCutSide; }

ParsedSizeSpec Unusable() { return {ParsedSizeSpec::Form::Unusable}; }

ParsedSizeSpec PixelSize(double width, double height) {
    // The sides are checked while they are still double, because casting a NaN or an out-of-range
    // value to int is undefined.
    if (!UsableSide(width) || !UsableSide(height)) return Unusable();
    return {ParsedSizeSpec::Form::PixelSize, static_cast<int>(width), static_cast<int>(height)};
}

bool Positive(double value) { return std::isfinite(value) && value > 0; }

}  // namespace

ParsedSizeSpec ParseSizeSpec(std::string_view text) {
    if (text.empty()) return {};
    std::string tabbed(text);
    for (char& c : tabbed)
        if (c == ';' || c == '|') c = '\t';
    const std::string item0 = core::GetTabbedItem(0, tabbed);
    const std::string item1 = core::GetTabbedItem(1, tabbed);
    const std::string aText = core::TextBefore(":", item0);
    const std::string bText = core::TextAfter(":", item0);
    const double a = core::StrToFloatAnySep(aText);
    const double b = core::StrToFloatAnySep(bText);

    std::int32_t dpi = 0;
    // "35:45" at 300 gives 300 x 35 / 25.4 = 413.4 and 300 x 45 / 25.4 = 531.5 (531.496), so 413 x
    // 531 pixels. A resolution of 0 ends as Unusable in PixelSize.
    if (core::TryStrToInt32(item1, &dpi))
        return PixelSize(std::nearbyint(dpi * a / kMmPerInch), std::nearbyint(dpi * b / kMmPerInch));
    if (core::IsSameText(item1, "px")) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        // The texts are read again as whole numbers, so a fraction of a pixel is refused and not
        // rounded.
        if (!core::TryStrToInt32(aText, &width) || !core::TryStrToInt32(bText, &height)) return Unusable();
        return PixelSize(width, height);
    }
    if (!Positive(a) || !Positive(b)) return Unusable();
    ParsedSizeSpec proportion{ParsedSizeSpec::Form::Proportion};
    proportion.a = a;
    proportion.b = b;
    return proportion;
}

// For 3:4 in 800 x 600, 4 x 800 = 3200 exceeds 3 x 600 = 1800, so the height is the limit and the
// result is 450 x 600.
QSize FitProportion(double a, double b, int wp, int hp) {
    // B / Hp > A / Wp without dividing, so that no rounding decides a tie.
    if (b * wp > a * hp) return {std::max(1, static_cast<int>(std::nearbyint(a / b * hp))), hp};
    return {wp, std::max(1, static_cast<int>(std::nearbyint(b / a * wp)))};
}

QRect CenteredRect(int wp, int hp, int w, int h) {
    const int left = static_cast<int>(std::nearbyint((wp - w) / 2.0));
    const int top = static_cast<int>(std::nearbyint((hp - h) / 2.0));
    return {left, top, w, h};
}

QSize CutSize(std::string_view spec, CaptureKind kind, QSize pictureSize, bool* unusable) {
    if (unusable) *unusable = false;
    if (spec == "all") return pictureSize;
    const ParsedSizeSpec parsed = ParseSizeSpec(spec);
    switch (parsed.form) {
        case ParsedSizeSpec::Form::PixelSize:
            return {parsed.width, parsed.height};
        case ParsedSizeSpec::Form::Proportion:
            return FitProportion(parsed.a, parsed.b, pictureSize.width(), pictureSize.height());
        case ParsedSizeSpec::Form::Unusable:
            // The flag is only a report: the switch on the kind below still supplies a default
            // size.
            if (unusable) *unusable = true;
            break;
        case ParsedSizeSpec::Form::Nothing:
            break;
    }
    switch (kind) {
        case CaptureKind::Photo:
            return FitProportion(3, 4, pictureSize.width(), pictureSize.height());
        case CaptureKind::Signature:
            return FitProportion(4, 1, pictureSize.width(), pictureSize.height());
        default:
            return pictureSize;
    }
}

QImage CutPicture(const QImage& picture, QSize targetSize) {
    QImage cut(targetSize, QImage::Format_RGB32);
    if (cut.isNull()) return cut;
    cut.fill(Qt::white);
    QImage source = picture;
    // The row copy below counts 4 bytes per pixel on both sides, so the source format must match
    // Format_RGB32 by then. Working on a QImage copy leaves the caller's picture unchanged.
    printing::MakeBitmap24(source);
    const QRect from = CenteredRect(source.width(), source.height(), targetSize.width(), targetSize.height());
    const QRect copied = from.intersected(source.rect());
    if (copied.isEmpty()) return cut;
    // With a picture 100 wide and a target 200 wide, from starts at -50 and copied at 0, so the
    // rows land at column 50 with 50 white columns on either side.
    const int toX = copied.left() - from.left();
    const int toY = copied.top() - from.top();
    const std::size_t rowBytes = static_cast<std::size_t>(copied.width()) * 4;
    for (int y = 0; y < copied.height(); ++y) {
        const uchar* in = source.constScanLine(copied.top() + y) + static_cast<std::size_t>(copied.left()) * 4;
        uchar* out = cut.scanLine(toY + y) + static_cast<std::size_t>(toX) * 4;
        std::memcpy(out, in, rowBytes);
    }
    return cut;
}

std::string DefaultSizeSpec(SizeSpecKind kind) { return kind == SizeSpecKind::Signature ? "4:1" : "3:4"; }

}  // namespace capture
