// A layout drawn into a bitmap for the layout preview and picker: the design rendering, fitted
// by the four-pixels-per-millimetre rule, with its outline.
#include <cmath>

#include "core/MessageSink.h"
#include "printing/engine/PageTarget.h"
#include "printing/layoutfile/LayoutFile.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace printing {

namespace {

/// How much smaller than the largest card extents the outline is drawn, per renderer.
int OutlineShrink(RenderProfile profile) {
    switch (profile) {
        case RenderProfile::Program:
            return 1;
        case RenderProfile::Library:
            return 0;  // the card extent itself
    }
    return 1;
}

/// The text of line 0 after its 0xFE byte, when it holds one.
std::string_view AfterMarker(std::string_view line) {
    const std::size_t marker = line.find('\xFE');
    return marker == std::string_view::npos ? line : line.substr(marker + 1);
}
}  // namespace

bool PrintEngine::RenderLayoutToBitmap(std::string_view fileName, QImage& bitmap) {
    if (!EnterPrint("RenderLayoutToBitmap")) return false;
    core::ScopedFlag guard(m_printInProgress);
    const auto path = FindExistingFile(fileName);
    if (!path) {
        core::ShowInfoBox("Failed to open " + std::string(fileName));
        return false;
    }
    if (bitmap.isNull()) return false;
    m_target = kTargetDesign;
    SetZoom(100);
    // A rendering starts from nothing: the front layout, its pictures, the print fields and the
    // fixed texts are emptied, and the cached front is forgotten (its key is not kept).
    m_front.key.clear();
    m_front.lines.clear();
    m_front.objects.clear();
    m_images.Clear();
    m_fields.clear();
    m_fixedTexts.clear();
    // The lines stay readable through GetFirstLoadedLayoutLine (the picker's size caption); with
    // no key kept, the next print reads the file again.
    std::vector<std::string>& lines = m_front.lines;
    if (!LoadLayoutFile(*path, lines, m_images)) {
        lines.clear();
        return false;
    }
    if (lines.empty()) {
        core::ShowInfoBox("fel p\xE5 lay");
        return false;
    }
    const std::string_view first = AfterMarker(lines.front());
    if (GetLayoutValue(layoutkey::kKind, first) != layoutkind::kCardSize) {
        core::ShowInfoBox("fel p\xE5 csz " + std::string(first));
        return false;
    }
    try {
        const double width = ParseLayoutNumber(GetLayoutValue(layoutkey::kWidth, first));
        const double height = ParseLayoutNumber(GetLayoutValue(layoutkey::kHeight, first));
        const double w4 = std::round(width * 4);
        const double h4 = std::round(height * 4);
        if (w4 <= 0 || h4 <= 0) {
            core::ShowInfoBox("fel p\xE5 csz " + std::string(first));
            return false;
        }
        double top = 0, left = 0;
        if (width > height) {
            SetZoom(std::round(bitmap.width() / w4 * 100));
            top = (bitmap.height() - h4 * bitmap.width() / w4) / 2 / 4;
        } else {
            SetZoom(std::round(bitmap.height() / h4 * 100));
            left = (bitmap.width() - w4 * bitmap.height() / h4) / 2 / 4;
        }
        LoadPrintDataFile(*path, first);
        ResetLargestCard();
        QPainter painter(&bitmap);
        RenderContext context;
        context.painter = &painter;
        context.target = kTargetDesign;
        const double dpiX = bitmap.dotsPerMeterX() * 0.0254;
        const double dpiY = bitmap.dotsPerMeterY() * 0.0254;
        context.dpiX = dpiX > 1 ? dpiX : 96;
        context.dpiY = dpiY > 1 ? dpiY : 96;
        context.offsetTopMm = top;
        context.offsetLeftMm = left;
        context.image = &bitmap;
        m_front.objects = ReadLayoutObjects(lines);
        Draw(context, m_front.objects, 0);
        painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        const int shrink = OutlineShrink(m_profile);
        const int outlineWidth = LargestCardWidth() - shrink;
        const int outlineHeight = LargestCardHeight() - shrink;
        // drawRect covers one pixel more than its size in each direction.
        if (outlineWidth > 0 && outlineHeight > 0)
            painter.drawRect(static_cast<int>(std::lround(left * 4)), static_cast<int>(std::lround(top * 4)),
                             outlineWidth - 1, outlineHeight - 1);
    } catch (const std::exception& error) {
        core::ShowInfoBox(error.what());
        return false;
    }
    return true;
}

}  // namespace printing
