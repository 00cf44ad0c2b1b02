// Inside the print engine: the canvas a card or sheet run draws on, whichever the target is (the
// preview's images, the current printer's job, the open PDF document), with its resolution, its
// physical offsets, new pages and the end of the run.
#pragma once

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPoint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/SafeFile.h"
#include "core/ScopedFlag.h"
#include "printing/engine/HeldPrintJob.h"
#include "printing/engine/PrintEngine.h"

class QPrinter;

namespace printing {

/// The PDF document between ExportLayoutPdf and FinishPdfDocument: written to the replacement of
/// its file, which takes the file's place only when the document is finished and saved.
struct PrintEngine::PdfDocument {
    explicit PdfDocument(const std::string& name) : fileName(name), replacement(name, core::FileKind::Ordinary) {}
    std::string fileName;  // Windows-1252
    core::FileReplacement replacement;
    QFile file;  // on the replacement's descriptor
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
};

class PrintEngine::PageTarget {
public:
    /// A preview: a white 1188 x 1188 image at 96 dpi is the canvas.
    static std::unique_ptr<PageTarget> Preview();
    /// A job on Printer, titled DocName, in Orientation (1 portrait, 2 landscape, else left).
    /// Null when the job cannot start.
    static std::unique_ptr<PageTarget> Printer(QPrinter& printer, const std::string& printerName,
                                               const std::string& docName, int orientation);
    /// The orientation a card of WidthMm x HeightMm goes on Printer with: Orientation when it is 1
    /// or 2; else the printer's own (0) while the card fits its page as the page stands, and the
    /// page turned (1 or 2) when the card fits only that way (a landscape badge on a card
    /// printer's portrait page). A card that fits neither way, or of no size, keeps 0.
    static int CardOrientation(const QPrinter& printer, double widthMm, double heightMm, int orientation);
    /// What the user is told when a job of FileName on PrinterName cannot start (Windows-1252).
    static std::string JobFailedText(std::string_view fileName, std::string_view printerName);
    /// The engine's open PDF document at Resolution.
    static std::unique_ptr<PageTarget> Pdf(PdfDocument& document, double resolution);
    ~PageTarget();

    int target() const { return m_target; }
    QPainter& painter() { return *m_painter; }
    double dpiX() const { return m_dpiX; }
    double dpiY() const { return m_dpiY; }
    /// The printable area's corner on the paper, device pixels (0, 0 off the printer).
    QPoint PhysicalOffset() const { return m_physical; }
    /// The printable height in device pixels (the page's height for PDF, 1128 for the preview).
    int PrintableHeight() const;
    /// The drawing context of this canvas with offsets in mm (already zoomed).
    RenderContext Context(double topMm, double leftMm);

    /// A new page: the printer's next page, a new PDF page, or the preview's back image (Back) or a
    /// fresh preview image.
    bool NewPage(bool back = false);
    /// Back on the preview's front image after the back side.
    void FrontAgain();
    /// The preview's images; Back is null when nothing was drawn on it.
    QImage& FrontImage() { return m_front; }
    QImage* BackImage() { return m_backUsed ? &m_back : nullptr; }
    /// Ends the run: the printer's job ends (Abort: it is aborted). PDF pages stay with the document.
    void End(bool abort = false);

private:
    PageTarget() = default;
    int m_target = kTargetScreen;
    QPainter m_ownPainter;
    QPainter* m_painter = &m_ownPainter;
    QPrinter* m_printer = nullptr;
    HeldPrintJob m_held;
    QPdfWriter* m_pdf = nullptr;
    std::string m_printerName;
    double m_dpiX = 96;
    double m_dpiY = 96;
    QPoint m_physical;
    QImage m_front;
    QImage m_back;
    bool m_onBack = false;
    bool m_backUsed = false;
    bool m_ended = false;
};

/// The state of a sheet or list run between its phases.
struct PrintEngine::SheetRun {
    std::unique_ptr<PageTarget> page;
    std::string path;                   // the layout's file
    std::vector<LayoutObject> objects;  // the run's own copy of the layout
    std::vector<LayoutObject> mould;
    bool list = false;
    int rowsPerPage = 1;
    int extraColumns = 0;
    double pitchMm = 0;
    double cardHeightMm = 0;
    double mouldHeightMm = 0;
    int row = 0;
    int column = 0;
    int pageNumber = 1;
    double top = 0;
    double left = 0;
};

}  // namespace printing
