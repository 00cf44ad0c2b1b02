// The target one layout is drawn onto. Every target (preview or bitmap image, printer, PDF page)
// goes through the same drawing routine on a QPainter whose transform stays identity: the engine
// computes everything in device pixels.
#pragma once

#include <QImage>
#include <string>

class QPainter;

namespace printing {

/// Target codes.
inline constexpr int kTargetScreen = 1;  // screen preview image
inline constexpr int kTargetPrinter = 2;
inline constexpr int kTargetDesign = 4;  // design rendering of layout previews
inline constexpr int kTargetPdf = 6;

struct RenderContext {
    QPainter* painter = nullptr;
    int target = kTargetScreen;
    double dpiX = 96;  // device pixels per inch across and down
    double dpiY = 96;
    double offsetTopMm = 0;  // already multiplied by the zoom
    double offsetLeftMm = 0;
    /// The painter's device when it is an image that can be read back (it may hold a sheet's mould
    /// and earlier cards); null for printers and PDF pages.
    QImage* image = nullptr;
    /// The current printer's name (Windows-1252), for the picture transfer on printers.
    std::string printerName;
};

/// A white Format_RGB32 image of Width x Height pixels with Dpi dots per inch recorded (Qt's
/// default would be 72): 96 for previews and bitmaps.
QImage MakeTargetImage(int width, int height, double dpi = 96);

/// Millimetres to device pixels at Dpi: nearest integer, halves to even.
int MmToPx(double mm, double dpi);

}  // namespace printing
