// The installed printers: the CUPS queues that Qt's print support lists. Names are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printing {

/// Empties Strings and adds every installed printer's name (CUPS lists them alphabetically).
void ListPrinters(std::vector<std::string>& strings);

/// True when Name starts with two backslashes (a Windows printer shared on the network), or
/// names a CUPS queue shared from another host (the remote bit of its "printer-type").
bool IsNetworkPrinter(std::string_view name);

/// The maker of a printer: the "*Manufacturer" of its queue's PPD; "" when the printer is not
/// found or its queue has no PPD.
std::string GetPrinterMaker(std::string_view printerName);

}  // namespace printing
