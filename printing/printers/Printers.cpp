#include "printing/printers/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "core/MessageSink.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "printing/printers/CupsIF.h"
#include "printing/printers/PrinterReport.h"
#include "printing/printers/RasterDevice.h"

namespace printing {

namespace {

constexpr int kFallbackResolution = 300;  // dpi, for a queue that states none

}  // namespace

Printers::Printers() = default;
Printers::~Printers() = default;

void Printers::MakePrinter(const QPrinterInfo& info) {
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // A new QPrinter starts on Qt's own default paper and margins: take the queue's default paper,
    // and margins that leave the queue's printable area of it.
    if (!info.isNull()) {
        printer->setPageSize(info.defaultPageSize());
        printer->setPageMargins(printer->pageLayout().minimumMargins(), printer->pageLayout().units());
    }
    const std::string queue = core::QStringToCp(info.printerName());
    printer->setResolution(queue.empty() ? kFallbackResolution
                                         : CupsDefaultResolution(queue).value_or(kFallbackResolution));
    m_printer = std::move(printer);
}

bool Printers::SelectPrinter(std::string_view name) {
    m_askedName = std::string(name);
    if (name.empty()) {
        MakePrinter(QPrinterInfo::defaultPrinter());
        return true;
    }
    const std::string wanted = core::AnsiLowerCase(name);
    for (const QString& listed : QPrinterInfo::availablePrinterNames()) {
        std::string listedName = core::QStringToCp(listed);
        if (core::AnsiLowerCase(listedName) != wanted) continue;
        m_askedName = std::move(listedName);
        MakePrinter(QPrinterInfo::printerInfo(listed));
        return true;
    }
    return false;
}

std::string Printers::GetCurrentPrinterName() const {
    const QString name = m_printer ? m_printer->printerName() : QPrinterInfo::defaultPrinterName();
    if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name)) return {};
    return core::QStringToCp(name);
}

void Printers::ReapplyDeviceMode() {
    const QString name = m_printer ? m_printer->printerName() : QPrinterInfo::defaultPrinterName();
    MakePrinter(name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name));
}

QPrinter& Printers::CurrentPrinter() {
    if (!m_printer) MakePrinter(QPrinterInfo::defaultPrinter());
    return *m_printer;
}

bool Printers::IsRasterTarget(const QPainter* canvas) const {
    return printing::IsRasterTarget(canvas, GetCurrentPrinterName());
}

std::string Printers::PrepareReport(std::string_view printerName) {
    std::string heading(printerName);
    if (heading.empty()) {
        heading = GetCurrentPrinterName();
    } else {
        SelectPrinter(printerName);
    }
    ReapplyDeviceMode();
    return heading;
}

void Printers::ShowPrinterReport(std::string_view printerName) {
    const std::string heading = PrepareReport(printerName);
    core::ShowInfoBox(PrinterReportText(heading, PrinterDeviceCaps(CurrentPrinter())));
}

bool Printers::ShowPrinterInfo(std::string_view printerName) {
    const std::string heading = PrepareReport(printerName);
    core::ShowInfoBox(PrinterInfoText(heading, PrinterDeviceCaps(CurrentPrinter())));
    return false;
}

}  // namespace printing
