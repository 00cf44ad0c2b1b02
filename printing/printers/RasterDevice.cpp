#include "printing/printers/RasterDevice.h"

#include <QPainter>

#include "core/TextCompare.h"

namespace printing {

bool IsRasterDevice(const DeviceCaps& caps) {
    if (caps.bitsPerPixel == 1 || (caps.dpiX == 600 && caps.dpiY == 600)) return true;
    if (caps.dpiX == 96 && caps.dpiY == 96 && caps.physicalWidth > 0 && caps.physicalHeight > 0) return true;
    const std::string name = core::AnsiLowerCase(caps.printerName);
    if (name.find("acrobat pdf") != std::string::npos || name.ends_with("pdf") ||
        name.find("rimage everest ii") != std::string::npos) {
        return true;
    }
    return caps.colours == 16777216 && caps.bitsPerPixel == 24;
}

bool IsRasterTarget(const QPainter* canvas, std::string_view printerName) {
    if (!canvas || !canvas->device()) return false;
    return IsRasterDevice(PaintDeviceCaps(*canvas->device(), printerName));
}

}  // namespace printing
