#include "printing/printers/DeviceCaps.h"

#include <QPagedPaintDevice>
#include <QPrinter>

#include "core/qt/QtText.h"
#include "printing/printers/CupsIF.h"

namespace printing {

namespace {

void SetPaper(DeviceCaps& caps, const QRect& paper, const QRect& printable) {
    caps.physicalWidth = paper.width();
    caps.physicalHeight = paper.height();
    caps.physicalOffsetX = printable.left() - paper.left();
    caps.physicalOffsetY = printable.top() - paper.top();
    caps.printableWidth = printable.width();
    caps.printableHeight = printable.height();
}

}  // namespace

DeviceCaps PrinterDeviceCaps(const QPrinter& printer) {
    DeviceCaps caps;
    caps.printerName = core::QStringToCp(printer.printerName());
    caps.dpiX = printer.resolution();
    caps.dpiY = printer.resolution();
    SetPaper(caps, printer.paperRect(QPrinter::DevicePixel).toRect(), printer.pageRect(QPrinter::DevicePixel).toRect());
    const auto type = CupsPrinterType(caps.printerName);
    const bool colour = type && (*type & kCupsPrinterColour);
    caps.bitsPerPixel = colour ? 24 : 1;
    caps.colours = colour ? 16777216 : 2;
    return caps;
}

DeviceCaps PaintDeviceCaps(const QPaintDevice& device, std::string_view printerName) {
    if (const auto* printer = dynamic_cast<const QPrinter*>(&device)) return PrinterDeviceCaps(*printer);
    DeviceCaps caps;
    caps.printerName = std::string(printerName);
    caps.dpiX = device.logicalDpiX();
    caps.dpiY = device.logicalDpiY();
    caps.bitsPerPixel = device.depth();
    caps.colours = caps.bitsPerPixel <= 8 ? 1 << caps.bitsPerPixel : -1;
    if (const auto* paged = dynamic_cast<const QPagedPaintDevice*>(&device)) {
        const QPageLayout layout = paged->pageLayout();
        SetPaper(caps, layout.fullRectPixels(caps.dpiX), layout.paintRectPixels(caps.dpiX));
    } else {
        caps.printableWidth = device.width();
        caps.printableHeight = device.height();
    }
    return caps;
}

}  // namespace printing
