// Whether a drawing device counts as a raster device, which decides how pictures go to it (the
// device-independent transfer or stretch drawing). Here both end in QPainter::drawImage, so the
// answer feeds the printer report and the picture-transfer failure message.
#pragma once

#include <string_view>

#include "printing/printers/DeviceCaps.h"

class QPainter;

namespace printing {

/// True for 1 bit per pixel or 600 dpi both ways; else for 96 dpi both ways with a paper above
/// 0 × 0; else when the printer name, lower-cased, holds "acrobat pdf" or "rimage everest ii"
/// or ends in "pdf"; else only for 16777216 colours at 24 bits per pixel.
bool IsRasterDevice(const DeviceCaps& caps);

/// IsRasterDevice of the canvas's device, with printerName (Windows-1252) as the current
/// printer's name. False when there is no canvas or it has no device.
bool IsRasterTarget(const QPainter* canvas, std::string_view printerName);

}  // namespace printing
