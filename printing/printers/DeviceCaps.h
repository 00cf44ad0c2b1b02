// What a drawing device tells about itself, as the printer report and the raster classification
// read it. Filled from a QPrinter (with the queue's colour bit from CUPS) or from any other
// paint device; a plain value, so the classification and the report are pure functions of it.
#pragma once

#include <string>
#include <string_view>

class QPaintDevice;
class QPrinter;

namespace printing {

struct DeviceCaps {
    std::string printerName;  ///< the current printer's name (Windows-1252)
    int bitsPerPixel = 0;
    int colours = 0;          ///< number of colours; -1 when the device has more than a palette
    int dpiX = 0;             ///< dots per inch across
    int dpiY = 0;             ///< dots per inch down
    int physicalWidth = 0;    ///< the whole paper, px; 0 for a device without paper
    int physicalHeight = 0;   ///< px
    int physicalOffsetX = 0;  ///< from the paper's left edge to the printable area, px
    int physicalOffsetY = 0;  ///< from the paper's top edge to the printable area, px
    int printableWidth = 0;   ///< px
    int printableHeight = 0;  ///< px
};

/// A printer's device: resolution, paper (paperRect) and printable area (pageRect) in device
/// pixels, and colour from the CUPS queue's "printer-type" (24 bits and 16777216 colours for a
/// colour queue, else 1 bit and 2 colours). printerName is the printer's own name.
DeviceCaps PrinterDeviceCaps(const QPrinter& printer);

/// Any paint device. A QPrinter goes to PrinterDeviceCaps (printerName is then the printer's
/// own); another paged device (a PDF writer) has its page layout as paper; an image or widget
/// has no paper, its size is the printable area and a device deeper than 8 bits reports -1
/// colours. printerName: the current printer's name, which the classification also reads.
DeviceCaps PaintDeviceCaps(const QPaintDevice& device, std::string_view printerName);

}  // namespace printing
