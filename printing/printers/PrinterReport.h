// The texts of the two printer information reports. Windows-1252; every line ends in CR LF.
#pragma once

#include <string>
#include <string_view>

#include "printing/printers/DeviceCaps.h"

namespace printing {

/// The printer report: the heading line (the printer's name as asked), resolution, colour
/// depth, the raster classification and the paper, margins and printable area in millimetres
/// ("0.00" with the format table's decimal comma; across values with dpiX, down values with
/// dpiY). Each label is followed by a TAB.
std::string PrinterReportText(std::string_view heading, const DeviceCaps& caps);

/// The extended report: the printer report, an empty line and the line that stands for the
/// device capability bits, which CUPS devices do not have.
std::string PrinterInfoText(std::string_view heading, const DeviceCaps& caps);

}  // namespace printing
