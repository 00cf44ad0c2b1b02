// Printing one card layout (front, back side, mould) and the layout cache.
#include <filesystem>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/NumberFormat.h"
#include "core/TextCompare.h"
#include "printing/engine/PageTarget.h"
#include "printing/engine/PrintEngine.h"
#include "printing/layoutfile/LayoutFile.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/printers/Printers.h"

namespace printing {

namespace {
constexpr double kPaperCorner = -999;
}  // namespace

/// The layouts of one card: the front, and the back side and mould when their files exist.
struct PrintEngine::CardSides {
    std::string front;
    std::string back;   // "" when there is none
    std::string mould;  // "" when there is none
    bool backsideNewPage = false;
};

Printers& PrintEngine::PrinterSet() {
    if (!m_printers) m_printers = std::make_unique<Printers>();
    return *m_printers;
}

bool PrintEngine::EnterPrint(std::string_view entry) {
    if (!m_printInProgress) return true;
    core::LogMessage(std::string(entry) + " refused: a print is in progress");
    return false;
}

namespace {
/// The orientation a layout's "ori" asks for: 1, 2 or 0 (none).
int LayoutOrientation(std::string_view firstLine) {
    const std::string ori = GetLayoutValue(layoutkey::kOrientation, firstLine);
    return ori == layoutvalue::kOrientationPortrait ? 1 : ori == layoutvalue::kOrientationLandscape ? 2 : 0;
}

/// The card's size in mm from a layout's first line at Zoom; 0 x 0 when it has none that reads.
std::pair<double, double> CardSizeMm(const std::vector<LayoutObject>& objects, double zoom) {
    if (objects.empty()) return {0, 0};
    try {
        return {objects.front().Width().Zoomed(zoom), objects.front().Height().Zoomed(zoom)};
    } catch (const LayoutNumberError&) {
        return {0, 0};  // the drawing tells what does not read
    }
}

/// A mould's card slot for the back side: "tpe" "b", or "bak" set.
bool IsBackSlot(const LayoutObject& slot) {
    return slot.Value(layoutkey::kSlotSide) == layoutvalue::kSlotBackSide ||
           slot.Value(layoutkey::kBackSide) == layoutvalue::kSet;
}
}  // namespace

std::string PrintEngine::GetFirstLoadedLayoutLine() const {
    return m_front.lines.empty() ? std::string() : m_front.lines.front();
}

std::string PrintEngine::LayoutKey(const std::string& path) const {
    std::error_code error;
    const std::filesystem::path file(core::CpToUtf8(path));
    const auto modified = std::filesystem::last_write_time(file, error).time_since_epoch().count();
    const auto size = std::filesystem::file_size(file, error);
    return path + '\t' + std::to_string(modified) + '\t' + std::to_string(size);
}

bool PrintEngine::LoadCached(CachedLayout& cache, const std::string& path, bool force, bool* reloaded) {
    const std::string key = LayoutKey(path);
    if (!force && key == cache.key && !cache.key.empty()) return true;
    // The key is kept only for a layout that loaded whole: a failed load leaves nothing cached.
    cache.key.clear();
    cache.lines.clear();
    cache.objects.clear();
    if (&cache == &m_front) m_images.Clear();
    if (!LoadLayoutFile(path, cache.lines, m_images)) {
        cache.lines.clear();
        return false;
    }
    cache.objects = ReadLayoutObjects(cache.lines);
    cache.key = key;
    if (reloaded) *reloaded = true;
    return true;
}

bool PrintEngine::LoadCardSides(const std::string& path, CardSides& sides) {
    sides.front = path;
    bool frontReloaded = false;
    if (!LoadCached(m_front, path, false, &frontReloaded)) return false;
    if (frontReloaded) m_back.key.clear(), m_mould.key.clear();
    const std::string first = GetFirstLoadedLayoutLine();
    LoadPrintDataFile(path, first);
    const std::string folder = FolderOfPath(path);
    const std::string back = GetLayoutValue(layoutkey::kBackSide, first);
    if (!back.empty()) {
        if (const auto file = FindExistingFile(folder + back + ".qxc")) {
            if (LoadCached(m_back, *file, frontReloaded, nullptr)) sides.back = *file;
        }
    }
    const std::string mould = GetLayoutValue(layoutkey::kMould, first);
    sides.backsideNewPage = core::IsSameText(mould, layoutvalue::kBacksideNewPage);
    if (!mould.empty() && !sides.backsideNewPage) {
        if (const auto file = FindExistingFile(folder + mould + ".qxm")) {
            if (LoadCached(m_mould, *file, frontReloaded, nullptr)) sides.mould = *file;
        }
    }
    return true;
}

std::string PrintEngine::ProgressCaption(std::string_view fileName) const {
    const std::size_t slash = fileName.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

void PrintEngine::ShowProgress(std::string_view caption, int max) {
    m_progressShown = true;
    if (m_dialogs.showProgress) m_dialogs.showProgress(caption, max);
}

void PrintEngine::StepProgress() {
    // The pad's renderer steps whatever progress window its caller opened.
    if ((m_progressShown || m_profile == RenderProfile::Library) && m_dialogs.stepProgress) m_dialogs.stepProgress({});
}

void PrintEngine::CloseProgress() {
    m_progressShown = false;
    if (m_dialogs.closeProgress) m_dialogs.closeProgress();
}

namespace {
/// The objects the renderer draws of a layout (card slots are not drawn): one progress step each.
int DrawnObjectCount(const std::vector<LayoutObject>& objects) {
    int count = 0;
    for (const LayoutObject& object : objects)
        if (!object.IsKind(layoutkind::kCardSlot)) ++count;
    return count;
}
}  // namespace

void PrintEngine::ShowDrawingError(const std::exception& error) {
    CloseProgress();
    core::ShowInfoBox(error.what());
}

void PrintEngine::DrawCardSides(PageTarget& page, const CardSides& sides, double topMm, double leftMm) {
    const bool haveBack = !sides.back.empty();
    if (!sides.mould.empty()) {
        int max = DrawnObjectCount(m_mould.objects);
        for (std::size_t i = 1; i < m_mould.objects.size(); ++i) {
            const LayoutObject& slot = m_mould.objects[i];
            if (!slot.IsKind(layoutkind::kCardSlot)) continue;
            const bool backSlot = IsBackSlot(slot);
            max += backSlot ? (haveBack ? DrawnObjectCount(m_back.objects) : 0) : DrawnObjectCount(m_front.objects);
        }
        ShowProgress(ProgressCaption(sides.front), max);
        Draw(page.Context(topMm, leftMm), m_mould.objects, 0);
        for (std::size_t i = 1; i < m_mould.objects.size(); ++i) {
            const LayoutObject& slot = m_mould.objects[i];
            if (!slot.IsKind(layoutkind::kCardSlot)) continue;
            ProcessPendingMessages();
            const int rotation = slot.Angle().Empty() ? 0 : static_cast<int>(slot.Angle().Value());
            const bool backSlot = IsBackSlot(slot);
            const double top = slot.Top().Zoomed(m_zoom) + topMm;
            const double left = slot.Left().Zoomed(m_zoom) + leftMm;
            if (!backSlot) {
                Draw(page.Context(top, left), m_front.objects, rotation);
            } else if (haveBack) {
                Draw(page.Context(top, left), m_back.objects, rotation);
            }
        }
        CloseProgress();
        return;
    }
    const bool backPage = haveBack && sides.backsideNewPage;
    ShowProgress(ProgressCaption(sides.front),
                 DrawnObjectCount(m_front.objects) + (backPage ? DrawnObjectCount(m_back.objects) : 0));
    Draw(page.Context(topMm, leftMm), m_front.objects, 0);
    if (backPage) {
        page.NewPage(true);
        Draw(page.Context(topMm, leftMm), m_back.objects, 0);
        page.FrontAgain();
    }
    CloseProgress();
}

bool PrintEngine::PrintCardLayout(std::string_view fileName, int target, int orientation, double top, double left,
                                  double zoom) {
    if (!EnterPrint("PrintCardLayout")) return false;
    core::ScopedFlag guard(m_printInProgress);
    if (target == kTargetPrinter && core::FloatToStr(left) == core::FloatToStr(0.99)) {
        PrinterSet().ShowPrinterReport("");
        return false;
    }
    m_target = target;
    ProcessPendingMessages();
    const auto path = FindExistingFile(fileName);
    if (!path) {
        core::ShowInfoBox("Failed to open " + std::string(fileName));
        return false;
    }
    SetZoom(zoom);
    CardSides sides;
    if (!LoadCardSides(*path, sides)) return false;

    std::unique_ptr<PageTarget> page;
    try {
        if (target == kTargetScreen) {
            page = PageTarget::Preview();
            top = left = 0;
        } else if (target == kTargetPrinter) {
            Printers& printers = PrinterSet();
            printers.ReapplyDeviceMode();
            // The layout's own orientation is read before the job starts, so no job is restarted.
            const int own = LayoutOrientation(sides.mould.empty() ? GetFirstLoadedLayoutLine() : m_mould.lines.front());
            if (own != 0) orientation = own;
            const auto [width, height] = CardSizeMm(sides.mould.empty() ? m_front.objects : m_mould.objects, m_zoom);
            orientation = PageTarget::CardOrientation(printers.CurrentPrinter(), width, height, orientation);
            ProcessPendingMessages();
            page = PageTarget::Printer(printers.CurrentPrinter(), printers.GetCurrentPrinterName(),
                                       std::string(core::kApplicationTitle), orientation);
            if (!page) {
                core::ShowInfoBox(PageTarget::JobFailedText(fileName, printers.GetCurrentPrinterName()));
                return false;
            }
        } else if (target == kTargetPdf) {
            if (!ExportLayoutPdf(*path)) return false;
            page = PageTarget::Pdf(*m_pdf, m_pdfResolution);
        } else {
            return false;
        }
        ProcessPendingMessages();
        if (top == kPaperCorner) {
            if (target == kTargetPrinter) {
                left = -page->PhysicalOffset().x() / (page->dpiX() / 25.4);
                top = -page->PhysicalOffset().y() / (page->dpiY() / 25.4);
            } else {
                top = left = 0;
            }
        }
        ResetLargestCard();
        DrawCardSides(*page, sides, zoom / 100 * top, zoom / 100 * left);
    } catch (const std::exception& error) {
        // Nothing of a card that failed half-way reaches the printer or a file.
        if (page) page->End(true);
        page.reset();
        if (target == kTargetPdf) FinishPdfDocument(false);
        ShowDrawingError(error);
        return false;
    }
    page->End();
    if (target == kTargetScreen) {
        const int width = LargestCardWidth();
        const int height = LargestCardHeight();
        QImage front = page->FrontImage().copy(0, 0, width, height);
        QImage back;
        if (page->BackImage()) back = page->BackImage()->copy(0, 0, width, height);
        if (m_dialogs.showPreview) m_dialogs.showPreview(front, back.isNull() ? nullptr : &back, false, false);
    }
    if (target == kTargetPdf) {
        page.reset();
        return FinishPdfDocument(true);
    }
    return true;
}

}  // namespace printing
