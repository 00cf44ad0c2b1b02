// The target one layout is drawn onto, and what its objects show. Every target (preview or bitmap
// image, printer, PDF page) goes through the same renderer on a QPainter whose transform stays
// identity: the renderer computes everything in device pixels.
#pragma once

#include <QImage>
#include <string>

#include "printing/RenderProfile.h"
#include "printing/engine/PrintFields.h"
#include "printing/pictures/Picture.h"

class QPainter;

namespace printing {

class LayoutImageStore;

/// Target codes.
inline constexpr int kTargetScreen = 1;  // screen preview image
inline constexpr int kTargetPrinter = 2;
inline constexpr int kTargetDesign = 4;  // design rendering of layout previews
inline constexpr int kTargetPdf = 6;

/// The photo and signature sources of "pho" objects: a picture when set, else the file
/// (Windows-1252 path).
struct PictureSources {
    Picture photo;
    Picture signature;
    std::string photoFile;
    std::string signatureFile;
};

struct RenderContext {
    // The target.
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

    // What the objects show. The print engine fills these in from its own state when it draws.
    /// Zoom percent for layout positions, sizes and "fsz"/"fsp" (100 for true size; 0 none).
    double zoom = 100;
    RenderProfile profile = RenderProfile::Program;
    /// The print field list and the fixed-text list; null reads as empty.
    const FieldList* fields = nullptr;
    const FieldList* fixedTexts = nullptr;
    /// The pictures stored in the loaded layouts; null: none.
    LayoutImageStore* images = nullptr;
    /// Null: no photo and no signature.
    const PictureSources* pictures = nullptr;

    /// The lists, empty when not set.
    const FieldList& Fields() const;
    const FieldList& FixedTexts() const;
};

/// A white Format_RGB32 image of Width x Height pixels with Dpi dots per inch recorded (Qt's
/// default would be 72): 96 for previews and bitmaps.
QImage MakeTargetImage(int width, int height, double dpi = 96);

/// Millimetres to device pixels at Dpi: nearest integer, halves to even.
int MmToPx(double mm, double dpi);

/// Lets pending events other than user input run (when an application object exists): drawing
/// calls it between objects so the program's windows stay painted.
void ProcessPendingMessages();

}  // namespace printing
