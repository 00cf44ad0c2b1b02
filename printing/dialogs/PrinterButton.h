// The printer-button record: a named print target held in one tabbed parameter string (callers
// that store lists of buttons keep each record as a semicolon parameter string and convert it).
// Values are Windows-1252 texts kept as they are stored; offsets are millimetres as typed.
#pragma once

#include <string>
#include <string_view>

namespace printing {

/// The twelve items a printer-button record may hold, read by name.
struct PrinterButtonValues {
    std::string name;            // "Name": the button's label
    std::string printer;         // "Printer": a printer name; empty for the screen preview
    std::string fixedLayout;     // "FixedLayout": a layout title in the caller's layout folder
    std::string offsetLeft;      // "OffsetLeft": mm, "," or "." as decimal sign, not validated
    std::string offsetTop;       // "OffsetTop": mm, as typed
    std::string orientation;     // "Orientation": "0" printer, "1" portrait, "2" landscape
    std::string status;          // "Status"
    std::string multiPage;       // "MultiPage"
    std::string copyPrinter;     // "CopyPrinter"
    std::string mifare;          // "Mifare"
    std::string magEncode;       // "MagEncode"
    std::string prePrintImages;  // "PrePrintImages"
};

/// The twelve items of Record (a tabbed parameter string); missing items are empty.
PrinterButtonValues ReadPrinterButton(std::string_view record);

/// The record rebuilt from nothing: the twelve items in the order above, each only when its value
/// is not empty, every one followed by a TAB. "Status" is always "0"; "MultiPage" and
/// "CopyPrinter" are never written; the other values are written as given.
std::string BuildPrinterButton(const PrinterButtonValues& values);

}  // namespace printing
