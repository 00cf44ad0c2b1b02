// Card sheets and lists, record by record, on the preview, the printer or a PDF file.
#include <QFontMetrics>
#include <cmath>

#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "printing/engine/LayoutColours.h"
#include "printing/engine/PageTarget.h"
#include "printing/layoutfile/LayoutFile.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/printers/Printers.h"

namespace printing {

namespace {
double Number(std::string_view key, std::string_view line, double fallback) {
    const std::string value = GetLayoutValue(key, line);
    return value.empty() ? fallback : ParseLayoutNumber(value);
}

std::vector<std::string> Items(std::string_view list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size() && !list.empty()) {
        const std::size_t tab = list.find('\t', start);
        items.emplace_back(list.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return items;
}
}  // namespace

bool PrintEngine::PrintLayoutSheet(std::string_view fileName, int target, int phase, double top, double left,
                                   double zoom, int columns, int rowsPerPage, int orientation, int recordCount,
                                   int pageCount, int pageNo, int /*extra*/) {
    if (!EnterPrint("PrintLayoutSheet")) return false;
    core::ScopedFlag guard(m_printInProgress);
    if (target == kTargetPrinter && core::IsSameText(PrinterSet().LastAskedPrinterName(), "pdf")) target = kTargetPdf;
    try {
        if (phase == 1) {
            if (m_sheet) SheetEnd(true);
            const auto path = FindExistingFile(fileName);
            if (!path) {
                core::ShowAppMessageBox("Layout " + std::string(fileName) + " missing.", "Error",
                                        core::MB_OK | core::MB_ICONERROR | core::MB_SYSTEMMODAL);
                return false;
            }
            return SheetBegin(*path, target, top, left, zoom, columns, rowsPerPage, orientation);
        }
        if (!m_sheet) return false;
        if (phase == 2) {
            SheetRecord(fileName, columns, rowsPerPage, recordCount, pageCount, pageNo);
            return true;
        }
        if (phase == 3) {
            SheetEnd(false);
            return true;
        }
        if (phase == 4) SheetEnd(true);
        return false;
    } catch (const std::exception& error) {
        // A run that failed half-way leaves nothing with the printer or in a file; later phases
        // find no run.
        SheetEnd(true);
        ShowDrawingError(error);
        return false;
    }
}

bool PrintEngine::SheetBegin(const std::string& path, int target, double top, double left, double zoom, int columns,
                             int rowsPerPage, int orientation) {
    auto run = std::make_unique<SheetRun>();
    m_target = target;
    SetZoom(zoom);
    if (!LoadCached(m_front, path, false, nullptr)) return false;
    run->path = path;
    run->objects = m_front.objects;
    const std::string first = run->objects.empty() ? std::string() : run->objects.front().Line();
    const std::string mould = GetLayoutValue(layoutkey::kMould, first);
    if (!mould.empty() && !core::IsSameText(mould, layoutvalue::kBacksideNewPage)) {
        if (const auto file = FindExistingFile(FolderOfPath(path) + mould + ".qxm")) {
            if (LoadCached(m_mould, *file, false, nullptr)) run->mould = m_mould.objects;
        }
    }
    const bool a4Landscape =
        GetLayoutValue(layoutkey::kWidth, first) == "297" && GetLayoutValue(layoutkey::kHeight, first) == "210";
    if (target == kTargetScreen) {
        // A preview run starts unanswered: nothing of the last run's answers is carried over.
        m_previewClosed = false;
        m_previewPrintAsked = false;
        run->page = PageTarget::Preview();
        top = left = 0;
    } else if (target == kTargetPrinter) {
        Printers& printers = PrinterSet();
        printers.ReapplyDeviceMode();
        if (orientation == 0) orientation = a4Landscape ? 2 : 1;
        // The layout's own orientation is applied before the job starts.
        const std::string ori =
            GetLayoutValue(layoutkey::kOrientation, run->mould.empty() ? first : run->mould.front().Line());
        if (ori == layoutvalue::kOrientationPortrait) orientation = a4Landscape ? 2 : 1;
        if (ori == layoutvalue::kOrientationLandscape) orientation = 2;
        run->page =
            PageTarget::Printer(printers.CurrentPrinter(), printers.GetCurrentPrinterName(), "Quorvex", orientation);
        if (!run->page) {
            core::ShowInfoBox(PageTarget::JobFailedText(path, printers.GetCurrentPrinterName()));
            return false;
        }
    } else if (target == kTargetPdf) {
        if (!ExportLayoutPdf(path)) return false;
        run->page = PageTarget::Pdf(*m_pdf, m_pdfResolution);
    } else {
        return false;
    }
    ResetLargestCard();
    run->top = top;
    run->left = left;
    run->mouldHeightMm = run->mould.empty() ? 0 : Number(layoutkey::kHeight, run->mould.front().Line(), 0);
    TakeSheetLayout(*run, columns, rowsPerPage);
    const double pxDown = run->page->dpiY() / 25.4;
    // A list's rows come from its list object (TakeSheetLayout); a card sheet's from the page.
    if (!run->list && rowsPerPage > 0) {
        run->rowsPerPage = rowsPerPage;
    } else if (!run->list) {
        const long cardPx = std::lround(run->cardHeightMm * pxDown);
        if (cardPx < 1) {
            core::ShowInfoBox("Fel i layout: " + path + " hei");
            run->page->End(true);
            if (target == kTargetPdf) FinishPdfDocument(false);
            return false;
        }
        const long usable = target == kTargetScreen ? std::lround(zoom / 100 * 1128) : run->page->PrintableHeight();
        run->rowsPerPage = static_cast<int>((usable - std::lround(run->mouldHeightMm * pxDown)) / cardPx);
    }
    if (run->rowsPerPage < 1) run->rowsPerPage = 1;
    m_sheet = std::move(run);
    return true;
}

void PrintEngine::TakeSheetLayout(SheetRun& run, int columns, int rowsPerPage) {
    const std::string first = run.objects.empty() ? std::string() : run.objects.front().Line();
    run.list = LowerFileExt(run.path) == ".qxl";
    m_listObjectLine.clear();
    for (const LayoutObject& object : run.objects)
        if (object.IsKind(layoutkind::kListObject)) {
            m_listObjectLine = object.Line();
            break;
        }
    run.cardHeightMm = Number(layoutkey::kHeight, first, 0);
    if (run.list) {
        const std::string rco = GetLayoutValue(layoutkey::kRowCount, m_listObjectLine);
        char* end = nullptr;
        const long rows = std::strtol(rco.c_str(), &end, 10);
        run.rowsPerPage = rowsPerPage > 0
                              ? rowsPerPage
                              : (!rco.empty() && *end == 0 && rows >= 2 ? rows : layoutdefault::kRowsPerPage);
    }
    run.extraColumns = columns > 1 ? columns - 1 : 0;
    run.pitchMm = run.extraColumns > 0 ? 210.0 / columns : Number(layoutkey::kWidth, first, 0);
}

void PrintEngine::SheetRecord(std::string_view fileName, int columns, int rowsPerPage, int recordCount, int pageCount,
                              int pageNo) {
    SheetRun& run = *m_sheet;
    std::string count;
    if (pageCount >= 0)
        count = std::to_string(pageCount);
    else if (recordCount >= 0)
        count = std::to_string((recordCount + run.rowsPerPage - 1) / run.rowsPerPage);
    SetPrintVariable("PageCount", count);
    SetPrintVariable("PageNo", std::to_string(pageNo >= 0 ? pageNo : run.pageNumber));
    if (run.page->target() == kTargetScreen && m_previewClosed) return;
    if (run.row == run.rowsPerPage) {
        run.row = 0;
        ++run.pageNumber;
        if (run.page->target() == kTargetScreen) ShowSheetPreview(recordCount >= 0);
        run.page->NewPage();
        // The caller may name another layout from here on: the new page is drawn with it.
        const auto path = FindExistingFile(fileName);
        if (path && *path != run.path && LoadCached(m_front, *path, false, nullptr)) {
            run.path = *path;
            run.objects = m_front.objects;
            TakeSheetLayout(run, columns, rowsPerPage);
        }
        if (pageNo < 0) SetPrintVariable("PageNo", std::to_string(run.pageNumber));
        if (run.page->target() == kTargetScreen && m_previewClosed) return;
    }
    const QPoint physical = run.page->PhysicalOffset();
    const double x = run.left - physical.x() / (run.page->dpiX() / 25.4);
    const double y = run.top - physical.y() / (run.page->dpiY() / 25.4);
    if (run.row == 0 && run.column == 0) {
        if (run.list) {
            Draw(run.page->Context(y, x), run.objects, 0);
            DrawListObject(-1, x, y);
        } else if (!run.mould.empty()) {
            Draw(run.page->Context(y, x), run.mould, 0);
        }
    }
    if (run.list) {
        DrawListObject(run.row, x, y);
        ++run.row;
        return;
    }
    Draw(run.page->Context(y + run.row * run.cardHeightMm + run.mouldHeightMm, x + run.column * run.pitchMm),
         run.objects, 0);
    if (run.column < run.extraColumns) {
        ++run.column;
    } else {
        run.column = 0;
        ++run.row;
    }
}

void PrintEngine::ShowSheetPreview(bool nextButton) {
    SheetRun& run = *m_sheet;
    // The page is cut to what was drawn on it: the largest card, or the rows and columns of cards
    // when they reach further (the card extents alone would show only a sheet's first card).
    const QImage& page = run.page->FrontImage();
    const int width = std::min(page.width(), std::max(LargestCardWidth(), m_renderer.DrawnRight()));
    const int height = std::min(page.height(), std::max(LargestCardHeight(), m_renderer.DrawnBottom()));
    QImage shown = page.copy(0, 0, width, height);
    const int result =
        m_dialogs.showPreview ? m_dialogs.showPreview(shown, nullptr, m_previewMayPrint, nextButton) : kPreviewClosed;
    if (result == kPreviewPrint && m_previewMayPrint) m_previewPrintAsked = true;
    if (result != kPreviewNext) m_previewClosed = true;
}

void PrintEngine::SheetEnd(bool abort) {
    std::unique_ptr<SheetRun> run = std::move(m_sheet);
    if (!run) return;
    const int target = run->page->target();
    if (!abort && target == kTargetScreen && !m_previewClosed) {
        m_sheet = std::move(run);
        ShowSheetPreview(false);
        run = std::move(m_sheet);
        m_previewClosed = true;
    }
    run->page->End(abort);
    run->page.reset();
    if (target == kTargetPdf) FinishPdfDocument(!abort);
}

void PrintEngine::DrawListObject(int row, double xMm, double yMm) {
    const std::string& line = m_listObjectLine;
    if (line.empty() || !m_sheet) return;
    PageTarget& page = *m_sheet->page;
    QPainter& painter = page.painter();
    const double across = page.dpiX() / 25.4 * m_zoom / 100;
    const double down = page.dpiY() / 25.4 * m_zoom / 100;
    const auto num = [&](std::string_view key) { return ParseLayoutNumber(GetLayoutValueOrDefault(key, line)); };
    const int left = static_cast<int>(std::lround(num(layoutkey::kLeft) * across) + std::lround(xMm * across));
    const int top = static_cast<int>(std::lround(num(layoutkey::kTop) * down) + std::lround(yMm * down));
    const int width = static_cast<int>(std::lround(num(layoutkey::kWidth) * across));
    const int height = static_cast<int>(std::lround(num(layoutkey::kHeight) * down));
    const int pad = static_cast<int>(std::lround(across * 0.25));
    const int rule = std::max(2, static_cast<int>(std::lround(num(layoutkey::kPenWidth) * across)));
    const int colRule = GetLayoutValue(layoutkey::kColumnRules, line) == "0" ? 0 : rule;
    const int rowRule = GetLayoutValue(layoutkey::kRowRules, line) == layoutvalue::kSet ? rule : 0;
    int rowHeight = static_cast<int>(std::lround(num(layoutkey::kRowHeight) * across));
    const std::vector<std::string> captions = Items(m_listColumns.captions);
    const std::vector<std::string> widths = Items(m_listColumns.widths);
    const std::vector<std::string> aligns = Items(m_listColumns.alignments);
    std::vector<int> columnWidths;
    int total = colRule;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const double quarterMm = i < widths.size() && !widths[i].empty() ? ParseLayoutNumber(widths[i]) : 0;
        const int w = static_cast<int>(std::lround(quarterMm / 4 * across));
        if (total + w + colRule > width) break;
        columnWidths.push_back(w);
        total += w + colRule;
    }
    const std::string rco = GetLayoutValue(layoutkey::kRowCount, line);
    char* end = nullptr;
    const long rcoRows = std::strtol(rco.c_str(), &end, 10);
    int rows = 0;
    if (!rco.empty() && *end == 0 && rcoRows >= 2) {
        rows = static_cast<int>(rcoRows);
        rowHeight = (height - rowRule) / (rows - 1);
    } else if (rowHeight >= 1) {
        rows = (height - rowRule - rowHeight - rule) / rowHeight;
    }
    if (rowHeight < 1) throw std::runtime_error("Fel i layout: " + GetFirstLoadedLayoutLine() + " rhe");
    QFont font(core::CpToQString(GetLayoutValue(layoutkey::kFontName, line)));
    const std::string points = GetLayoutValue(layoutkey::kFontPoints, line);
    const int pixels = points.empty() ? static_cast<int>(std::lround(num(layoutkey::kFontHeight) * down))
                                      : static_cast<int>(std::lround(ParseLayoutNumber(points) * page.dpiY() / 72));
    font.setPixelSize(std::max(1, pixels));
    const std::string style = GetLayoutValue(layoutkey::kFontStyle, line);
    font.setBold(style.find('b') != std::string::npos || style.find('B') != std::string::npos);
    font.setItalic(style.find('i') != std::string::npos || style.find('I') != std::string::npos);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int textPad = (rowHeight - metrics.height()) / 2;
    const std::string colour = GetLayoutValue(layoutkey::kColour, line);
    painter.setPen(ParseLayoutColour(colour).value_or(QColor(Qt::black)));
    const auto fitted = [&](std::string text, int room) {
        while (!text.empty() && metrics.horizontalAdvance(core::CpToQString(text)) > room) text.pop_back();
        return text;
    };
    const auto place = [&](int column, int columnLeft, int w, const std::string& text, int y) {
        const std::string shown = fitted(text, w - 2 * pad);
        const int tw = metrics.horizontalAdvance(core::CpToQString(shown));
        const std::string align = column < static_cast<int>(aligns.size()) ? aligns[column] : "-1";
        const int x = align == "0" ? (w - tw) / 2 : align == "1" ? w - tw - pad : pad;
        painter.drawText(columnLeft + x, y + textPad + metrics.ascent(), core::CpToQString(shown));
    };
    if (row < 0) {
        const std::string fill = GetLayoutValue(layoutkey::kFillColour, line);
        const QColor rules = ParseLayoutColour(GetLayoutValue(layoutkey::kPenColour, line)).value_or(QColor(Qt::black));
        if (const auto background = ParseLayoutColour(fill, std::nullopt))
            painter.fillRect(QRect(left, top, total, rule + rowHeight + rows * rowHeight), *background);
        painter.fillRect(QRect(left, top + rowHeight, total, rule), rules);
        if (rowRule > 0) {
            painter.fillRect(QRect(left, top, total, rowRule), rules);
            for (int i = 1; i <= rows; ++i)
                painter.fillRect(QRect(left, top + rowHeight + i * rowHeight, total, rowRule), rules);
        }
        int x = left;
        if (colRule > 0) painter.fillRect(QRect(x, top, colRule, rule + rowHeight + rows * rowHeight), rules);
        x += colRule;
        for (std::size_t i = 0; i < columnWidths.size(); ++i) {
            place(static_cast<int>(i), x, columnWidths[i], captions[i], top + rowRule);
            x += columnWidths[i];
            if (colRule > 0) painter.fillRect(QRect(x, top, colRule, rule + rowHeight + rows * rowHeight), rules);
            x += colRule;
        }
        return;
    }
    const int rowTop = top + rowHeight + rule + row * rowHeight;
    const std::string sum = GetPrintVariable("SumInfo");
    const std::string info = GetPrintVariable("RowInfo");
    if (!sum.empty()) {
        const int tw = metrics.horizontalAdvance(core::CpToQString(sum));
        painter.drawText(left + total - pad - tw, rowTop + textPad + metrics.ascent(), core::CpToQString(sum));
        return;
    }
    if (!info.empty()) {
        if (!columnWidths.empty()) place(0, left + colRule, columnWidths[0], info, rowTop);
        return;
    }
    int x = left + colRule;
    for (std::size_t i = 0; i < columnWidths.size(); ++i) {
        place(static_cast<int>(i), x, columnWidths[i], LookupFieldValue(captions[i], m_fields, ""), rowTop);
        x += columnWidths[i] + colRule;
    }
}

}  // namespace printing
