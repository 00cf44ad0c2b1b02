/*
 * Reads and writes printer-button records through one table that pairs each item's name with a
 * pointer to its member. Both directions loop over this table, so a new item needs a single entry,
 * and the entry's position decides where it is written.
 */
#include "printing/dialogs/PrinterButton.h"

#include <array>
#include <utility>

#include "core/ParamStrings.h"

namespace printing {

namespace {

using Member = std::string PrinterButtonValues::*;

// The items in the order the editor writes them.
constexpr std::array<std::pair<std::string_view, Member>, 12> kItems{{
    {"Name", &PrinterButtonValues::name},
    {"Printer", &PrinterButtonValues::printer},
    {"FixedLayout", &PrinterButtonValues::fixedLayout},
    {"OffsetLeft", &PrinterButtonValues::offsetLeft},
    {"OffsetTop", &PrinterButtonValues::offsetTop},
    {"Orientation", &PrinterButtonValues::orientation},
    {"Status", &PrinterButtonValues::status},
    {"MultiPage", &PrinterButtonValues::multiPage},
    {"CopyPrinter", &PrinterButtonValues::copyPrinter},
    {"Mifare", &PrinterButtonValues::mifare},
    {"MagEncode", &PrinterButtonValues::magEncode},
    {"PrePrintImages", &PrinterButtonValues::prePrintImages},
}};

}  // namespace

PrinterButtonValues ReadPrinterButton(std::string_view record) {
    PrinterButtonValues values;
    for (const auto& [name, member] : kItems) values.*member = core::GetTabbedParam(name, record);
    return values;
}

std::string BuildPrinterButton(const PrinterButtonValues& values) {
    // The changes are made on a copy, leaving the caller's values alone. Name "A" with orientation
    // "1" and nothing else gives "Name=A", "Orientation=1" and "Status=0", in that order and each
    // ended by a TAB.
    PrinterButtonValues written = values;
    written.status = "0";
    written.multiPage.clear();
    written.copyPrinter.clear();
    std::string record;
    for (const auto& [name, member] : kItems) {
        const std::string& value = written.*member;
        if (value.empty()) continue;
        record.append(name).append("=").append(value).append("\t");
    }
    return record;
}

}  // namespace printing
