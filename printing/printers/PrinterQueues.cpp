#include "printing/printers/PrinterQueues.h"

#include <QPrinterInfo>

#include "core/qt/QtText.h"
#include "printing/printers/CupsIF.h"

namespace printing {

void ListPrinters(std::vector<std::string>& strings) {
    strings.clear();
    for (const QString& name : QPrinterInfo::availablePrinterNames()) strings.push_back(core::QStringToCp(name));
}

bool IsNetworkPrinter(std::string_view name) {
    if (name.starts_with("\\\\")) return true;
    const auto type = CupsPrinterType(name);
    return type && (*type & kCupsPrinterRemote);
}

std::string GetPrinterMaker(std::string_view printerName) { return CupsPrinterManufacturer(printerName); }

}  // namespace printing
