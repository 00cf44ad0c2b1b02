/*
 * Draws layout files through one print engine shared by the whole plug-in. RenderLayoutToCanvas
 * finds and loads the file, takes the card size from its first line, works out zoom and offsets,
 * loads the print data and then prints the lines. The engine keeps zoom, largest card and images
 * between calls, so these are set anew before each such drawing.
 */
#include "padplugin/render/PadRenderer.h"

#include <QPainter>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "printing/dialogs/ProgressWindow.h"
#include "printing/layoutfile/LayoutFile.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace padplugin {

using core::literals::operator""_cp;

// Created once, on the first call, and never deleted, so the returned reference stays valid until
// the process ends.
printing::PrintEngine& LibraryEngine() {
    static printing::PrintEngine* engine = [] {
        auto* made = new printing::PrintEngine(printing::RenderProfile::Library);
        made->Dialogs().stepProgress = [](std::string_view) { printing::StepProgress(); };
        return made;
    }();
    return *engine;
}

bool RenderLayoutToCanvas(std::string_view fileName, QImage& target, const QRect& clip, int mode) {
    const auto path = printing::FindExistingFile(fileName);
    if (!path) {
        core::ShowInfoBox("Failed to open " + std::string(fileName));
        return false;
    }
    if (target.isNull()) return false;
    printing::PrintEngine& engine = LibraryEngine();
    // Dots per metre to dots per inch: 3780 * 0.0254 is about 96. An image without a resolution
    // counts as 96.
    const double dpiX = target.dotsPerMeterX() > 0 ? target.dotsPerMeterX() * 0.0254 : 96;
    const double dpiY = target.dotsPerMeterY() > 0 ? target.dotsPerMeterY() * 0.0254 : 96;
    engine.SetZoom(100);
    engine.ResetLargestCard();
    // Has to come before LoadLayoutFile, which is handed this same store.
    engine.ImageStore().Clear();
    std::vector<std::string> lines;
    if (!printing::LoadLayoutFile(*path, lines, engine.ImageStore())) return false;
    if (lines.empty()) {
        core::ShowInfoBox("fel på lay"_cp);
        return false;
    }
    const std::string& first = lines.front();
    // Everything below is scaled from the card size, so the first line must be the one that holds
    // it.
    if (printing::GetLayoutValue(printing::layoutkey::kKind, first) != printing::layoutkind::kCardSize) {
        core::ShowInfoBox(std::string("fel på csz "_cp) + first);
        return false;
    }
    // Exceptions from reading the numbers, loading the data or printing end as a message and false
    // instead of reaching the caller.
    try {
        // Millimetres to pixels: 85.6 mm at 96 dpi is 85.6 * 96 / 25.4 = 323.5, rounded to 324.
        const int w = static_cast<int>(std::nearbyint(
            printing::ParseLayoutNumber(printing::GetLayoutValue(printing::layoutkey::kWidth, first)) * dpiX / 25.4));
        const int h = static_cast<int>(std::nearbyint(
            printing::ParseLayoutNumber(printing::GetLayoutValue(printing::layoutkey::kHeight, first)) * dpiY / 25.4));
        // Both values are divisors in the fit below.
        if (w <= 0 || h <= 0) {
            core::ShowInfoBox(std::string("fel på csz "_cp) + first);
            return false;
        }
        // The fit: a quarter of the spare pixels on each side as millimetres.
        const double right = clip.x() + clip.width(), bottom = clip.y() + clip.height();
        double top = 0, left = 0;
        // A square card takes the else branch and fills the height. In a 320 x 199 clip at 0,0 a
        // 400 x 200 card gets zoom 80 and is 160 pixels high; the 39 left over give a top offset
        // of 39 / 2 / 4 = 4.875.
        if (static_cast<double>(w) / h > 1) {
            engine.SetZoom(std::nearbyint(right / w * 100));
            top = (bottom - h * right / w) / 2 / 4;
        } else {
            engine.SetZoom(std::nearbyint(bottom / h * 100));
            left = (right - w * bottom / h) / 2 / 4;
        }
        engine.LoadPrintDataFile(*path, first);
        QPainter painter(&target);
        // Keeps the drawing inside the clip even where the card, fitted by one side only, is too
        // large on the other.
        painter.setClipRect(clip);
        printing::RenderContext context;
        context.painter = &painter;
        context.target = mode == -1 ? printing::kTargetPrinter : mode;
        context.dpiX = dpiX;
        context.dpiY = dpiY;
        context.offsetTopMm = top;
        context.offsetLeftMm = left;
        context.image = &target;
        engine.PrintLayoutLines(context, lines, 0);
    } catch (const std::exception& error) {
        core::ShowInfoBox(error.what());
        return false;
    }
    return true;
}

bool RenderLayoutToBitmap(std::string_view fileName, QImage& bitmap) {
    return LibraryEngine().RenderLayoutToBitmap(fileName, bitmap);
}

}  // namespace padplugin
