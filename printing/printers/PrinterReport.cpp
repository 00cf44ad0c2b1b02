#include "printing/printers/PrinterReport.h"

#include "core/Cp1252.h"
#include "core/NumberFormat.h"
#include "printing/printers/RasterDevice.h"

namespace printing {

using namespace core::literals;

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Pixels at Dpi as millimetres, "0.00"; a device that gives no resolution has no lengths.
std::string Millimetres(int pixels, int dpi) {
    return core::FormatFloat("0.00", dpi > 0 ? pixels / (dpi / 25.4) : 0.0);
}

void AddLine(std::string& text, std::string_view label, const std::string& value, std::string_view unit = {}) {
    text.append(label).append("\t").append(value).append(unit).append(kCrLf);
}

}  // namespace

std::string PrinterReportText(std::string_view heading, const DeviceCaps& caps) {
    std::string text(heading);
    text.append(kCrLf).append(kCrLf);
    AddLine(text, "Upplösning X:   "_cp, std::to_string(caps.dpiX), " dpi");
    AddLine(text, "Upplösning Y:   "_cp, std::to_string(caps.dpiY), " dpi");
    text.append(kCrLf);
    AddLine(text, "Bitar/pixel:    ", std::to_string(caps.bitsPerPixel));
    AddLine(text, "Antal färger:   "_cp, std::to_string(caps.colours));
    AddLine(text, "Rasterskrivare: ", IsRasterDevice(caps) ? "1" : "0");
    text.append(kCrLf);
    AddLine(text, "Pappersbredd:  ", Millimetres(caps.physicalWidth, caps.dpiX), " mm");
    AddLine(text, "Pappershöjd:    "_cp, Millimetres(caps.physicalHeight, caps.dpiY), " mm");
    AddLine(text, "Marginal X:     ", Millimetres(caps.physicalOffsetX, caps.dpiX), " mm");
    AddLine(text, "Marginal Y:     ", Millimetres(caps.physicalOffsetY, caps.dpiY), " mm");
    AddLine(text, "Skrivbar bredd: ", Millimetres(caps.printableWidth, caps.dpiX), " mm");
    AddLine(text, "Skrivbar höjd:  "_cp, Millimetres(caps.printableHeight, caps.dpiY), " mm");
    return text;
}

std::string PrinterInfoText(std::string_view heading, const DeviceCaps& caps) {
    std::string text = PrinterReportText(heading, caps);
    text.append(kCrLf).append("GDI-egenskaper saknas (CUPS)").append(kCrLf);
    return text;
}

}  // namespace printing
