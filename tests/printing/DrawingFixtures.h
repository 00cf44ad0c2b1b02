// Drawing layouts in tests: a card rendered by the print engine into a white image at 254 dpi
// (10 pixels per millimetre, so millimetre boxes are exact pixels), and ways to find ink.
#pragma once

#include <QImage>
#include <QRect>
#include <functional>
#include <string>
#include <vector>

#include "printing/engine/PrintEngine.h"
#include "tests/printing/LayoutFixtures.h"

namespace fixtures {

inline constexpr double kTestDpi = 254;

/// The card size line of an 85,6 x 54 mm card (or the size given).
std::string CardLine(const std::string& width = "85,60", const std::string& height = "54,00");
/// An object line of Kind ("shp", "fim", ...) in the box Left, Top, Width x Height (millimetres as
/// written, "10,00"), Keys after the box.
std::string BoxedObject(const std::string& kind, const std::string& left, const std::string& top,
                        const std::string& width, const std::string& height, const std::vector<std::string>& keys = {});
/// The box most drawing tests use: left 10, top 10, 20 x 10 mm, at kTestDpi the pixels (100, 100)
/// to (299, 199); and an object of Kind in it.
inline const QRect kTestBox(100, 100, 200, 100);
std::string TestBoxObject(const std::string& kind, const std::vector<std::string>& keys = {});

struct DrawOptions {
    int rotation = 0;
    int target = printing::kTargetScreen;
    double offsetTopMm = 0;
    double offsetLeftMm = 0;
    double dpi = kTestDpi;
};

/// The layout drawn by Engine into a white image of the card's size plus the offsets (the card
/// turned when Rotation is 90 or 270).
QImage DrawLayout(printing::PrintEngine& engine, const std::vector<std::string>& lines,
                  const DrawOptions& options = {});

/// The layout drawn by Engine onto a one-page PDF file at Path (the page the card's size, no
/// margins, Options.dpi as the PDF resolution); false when the file could not be written.
bool DrawLayoutToPdf(printing::PrintEngine& engine, const std::vector<std::string>& lines, const std::string& path,
                     const DrawOptions& options = {});
/// Page 0 of a PDF file rendered back with QtPdf at Size pixels, as Format_RGB32 over white; a
/// null image when the file does not load.
QImage RenderPdfPage(const std::string& path, QSize size);

/// The bounding box of the pixels that satisfy Ink inside Within (the whole image when empty);
/// an empty rectangle when there are none.
QRect InkBox(const QImage& image, const std::function<bool(QRgb)>& ink, QRect within = {});
/// Any pixel that is not white.
bool NotWhite(QRgb pixel);
/// A pixel close to Colour (each channel within Tolerance).
std::function<bool(QRgb)> Near(QColor colour, int tolerance = 8);
/// How many pixels satisfy Ink inside Within.
int CountInk(const QImage& image, const std::function<bool(QRgb)>& ink, QRect within = {});

/// Saves an image under build/test-artifacts/ (for people to look at); returns the path.
std::string SaveArtifact(const QImage& image, const std::string& name);
std::string ArtifactPath(const std::string& name);

}  // namespace fixtures
