/*
 * Gives the engine one way to paint on three outputs: a pair of preview images, a held printer job
 * or a PDF document. A factory method sets up the painter and resolution, Context hands them to
 * the drawing together with an offset, NewPage and FrontAgain move between pages and sides, and
 * End closes the output. The target value and the printer or PDF pointer set by the factory decide
 * what the other methods do.
 */
#include "printing/engine/PageTarget.h"

#include <QPageLayout>
#include <QPrinter>

namespace printing {

namespace {
constexpr int kPreviewSize = 1188;
constexpr double kPreviewDpi = 96;
// A card "fits" a page up to this much larger: a CR80 card of 54 mm on its 153 pt (53,98 mm) page.
constexpr double kFitSlackMm = 1.0;
}  // namespace

// Returns 1 for portrait, 2 for landscape and 0 to leave the printer as it is. A turn is asked for
// only when the card fits no other way: 86 x 54 mm on an upright page of 54 x 86 gives 2.
int PrintEngine::PageTarget::CardOrientation(const QPrinter& printer, double widthMm, double heightMm,
                                             int orientation) {
    if (orientation == 1 || orientation == 2) return orientation;
    if (widthMm <= 0 || heightMm <= 0) return 0;
    const QRectF page = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    const auto fits = [](double width, double height, double pageWidth, double pageHeight) {
        return width <= pageWidth + kFitSlackMm && height <= pageHeight + kFitSlackMm;
    };
    if (fits(widthMm, heightMm, page.width(), page.height())) return 0;
    if (!fits(widthMm, heightMm, page.height(), page.width())) return 0;
    return printer.pageLayout().orientation() == QPageLayout::Portrait ? 2 : 1;
}

std::unique_ptr<PrintEngine::PageTarget> PrintEngine::PageTarget::Preview() {
    std::unique_ptr<PageTarget> page(new PageTarget);
    page->m_target = kTargetScreen;
    page->m_front = MakeTargetImage(kPreviewSize, kPreviewSize, kPreviewDpi);
    page->m_back = MakeTargetImage(kPreviewSize, kPreviewSize, kPreviewDpi);
    page->m_ownPainter.begin(&page->m_front);
    return page;
}

std::string PrintEngine::PageTarget::JobFailedText(std::string_view fileName, std::string_view printerName) {
    return "Det gick inte att skriva ut " + std::string(fileName) + " p\xE5 skrivaren " + std::string(printerName) +
           ".";
}

std::unique_ptr<PrintEngine::PageTarget> PrintEngine::PageTarget::Printer(QPrinter& printer,
                                                                          const std::string& printerName,
                                                                          const std::string& docName, int orientation) {
    std::unique_ptr<PageTarget> page(new PageTarget);
    page->m_target = kTargetPrinter;
    page->m_printer = &printer;
    page->m_printerName = printerName;
    // Orientation and document name have to be set before begin, which starts the job with them.
    if (orientation == 1) printer.setPageOrientation(QPageLayout::Portrait);
    if (orientation == 2) printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QString::fromLatin1(docName.c_str()));
    // The hold comes before begin so that it is in place when the job starts. Callers get null if
    // the printer cannot be painted on.
    page->m_held.Hold(printer);
    if (!page->m_ownPainter.begin(&printer)) {
        page->m_held.Finish(printer, false);
        return nullptr;
    }
    page->m_dpiX = printer.logicalDpiX();
    page->m_dpiY = printer.logicalDpiY();
    page->m_physical = printer.pageRect(QPrinter::DevicePixel).topLeft().toPoint() -
                       printer.paperRect(QPrinter::DevicePixel).topLeft().toPoint();
    return page;
}

std::unique_ptr<PrintEngine::PageTarget> PrintEngine::PageTarget::Pdf(PdfDocument& document, double resolution) {
    std::unique_ptr<PageTarget> page(new PageTarget);
    page->m_target = kTargetPdf;
    // Painter and writer belong to the document, which must outlive this page; End does not close
    // them.
    page->m_painter = &document.painter;
    page->m_pdf = document.writer.get();
    page->m_dpiX = page->m_dpiY = resolution;
    return page;
}

// A page that goes away without End, for instance through an exception, counts as aborted. After
// End(false) this does nothing.
PrintEngine::PageTarget::~PageTarget() { End(true); }

int PrintEngine::PageTarget::PrintableHeight() const {
    if (m_printer) return static_cast<int>(m_printer->pageRect(QPrinter::DevicePixel).height());
    if (m_pdf) return m_pdf->height();
    return 1128;
}

RenderContext PrintEngine::PageTarget::Context(double topMm, double leftMm) {
    RenderContext context;
    context.painter = m_painter;
    context.target = m_target;
    context.dpiX = m_dpiX;
    context.dpiY = m_dpiY;
    context.offsetTopMm = topMm;
    context.offsetLeftMm = leftMm;
    // The image is chosen at the time of the call, so a context taken before a change of side
    // still points to the old one.
    if (m_target == kTargetScreen) context.image = m_onBack ? &m_back : &m_front;
    context.printerName = m_printerName;
    return context;
}

bool PrintEngine::PageTarget::NewPage(bool back) {
    if (m_printer) return m_printer->newPage();
    if (m_pdf) return m_pdf->newPage();
    // The painter must leave its image before that image is replaced or another one is begun.
    m_ownPainter.end();
    if (back) {
        m_onBack = m_backUsed = true;
        return m_ownPainter.begin(&m_back);
    }
    m_front = MakeTargetImage(kPreviewSize, kPreviewSize, kPreviewDpi);
    return m_ownPainter.begin(&m_front);
}

// Unlike NewPage(false), keeps what is already drawn on the front.
void PrintEngine::PageTarget::FrontAgain() {
    if (m_target != kTargetScreen || !m_onBack) return;
    m_ownPainter.end();
    m_onBack = false;
    m_ownPainter.begin(&m_front);
}

void PrintEngine::PageTarget::End(bool abort) {
    if (m_ended) return;
    m_ended = true;
    // The abort comes before the painter ends, because ending it would complete the job.
    if (m_printer && abort) m_printer->abort();
    if (m_ownPainter.isActive()) m_ownPainter.end();
    // The queue held the job: it prints now, or never when the run was aborted.
    if (m_printer) m_held.Finish(*m_printer, !abort);
}

}  // namespace printing
