// Covers printing/printers/RasterDevice.cpp, PrinterReport.cpp, CupsIF.cpp and PrinterQueues.cpp: the
// raster classification and the printer report text, from plain device values (no printer and no
// CUPS server is asked).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "core/Cp1252.h"
#include "printing/printers/CupsIF.h"
#include "printing/printers/PrinterQueues.h"
#include "printing/printers/PrinterReport.h"
#include "printing/printers/RasterDevice.h"

namespace {

using namespace core::literals;
using printing::DeviceCaps;

// Builds a device from the values that the raster rules look at. Width and height are the physical
// page in device pixels, and leaving them at 0 describes a device without paper, such as a screen.
DeviceCaps Caps(int bits, int colours, int dpiX, int dpiY, int width = 0, int height = 0, std::string name = {}) {
    DeviceCaps caps;
    caps.bitsPerPixel = bits;
    caps.colours = colours;
    caps.dpiX = dpiX;
    caps.dpiY = dpiY;
    caps.physicalWidth = width;
    caps.physicalHeight = height;
    caps.printerName = std::move(name);
    return caps;
}

struct RasterRow {
    const char* name;
    DeviceCaps caps;
    bool raster;
};

TEST(PrinterInfo, IsRasterDeviceTable) {
    // The last row is the plain case: 24 bits, -1 colours, 300 dpi and an ordinary name, which is
    // not raster. Many rows change one thing from it, so each shows a single rule. The name rules
    // ignore case; "pdf" counts at the end of the name, and "acrobat pdf" also with more text
    // after it.
    const RasterRow rows[] = {
        {"1 bit per pixel", Caps(1, 2, 300, 300), true},
        {"600 dpi both ways", Caps(24, -1, 600, 600), true},
        {"600 dpi across only", Caps(24, -1, 600, 300), false},
        {"96 dpi with a page", Caps(32, -1, 96, 96, 816, 1056), true},
        {"96 dpi without a page (a screen)", Caps(32, -1, 96, 96, 0, 0), false},
        {"96 dpi with a page of no height", Caps(32, -1, 96, 96, 816, 0), false},
        {"name ending in PDF", Caps(24, -1, 300, 300, 638, 1012, "Microsoft Print to PDF"), true},
        {"name ending in pdf, any case", Caps(24, -1, 300, 300, 638, 1012, "kort-Pdf"), true},
        {"name holding acrobat pdf", Caps(24, -1, 300, 300, 638, 1012, "Adobe ACROBAT PDFWriter"), true},
        {"name starting with PDF only", Caps(24, -1, 300, 300, 638, 1012, "PDF Kort"), false},
        {"Rimage EVEREST II", Caps(24, -1, 300, 300, 638, 1012, "Rimage EVEREST II"), true},
        {"Rimage everest ii in lower case", Caps(24, -1, 300, 300, 638, 1012, "rimage everest ii skrivare"), true},
        {"24 bits and 16777216 colours", Caps(24, 16777216, 300, 300, 638, 1012), true},
        {"16777216 colours at 32 bits", Caps(32, 16777216, 300, 300, 638, 1012), false},
        {"300-dpi colour card printer with -1 colours", Caps(24, -1, 300, 300, 638, 1012, "Kortskrivare"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(printing::IsRasterDevice(row.caps), row.raster);
    }
}

TEST(PrinterInfo, IsRasterTargetReadsTheCanvasDevice) {
    // The name alone would make this raster, so the missing painter has to be handled before the
    // name is looked at.
    EXPECT_FALSE(printing::IsRasterTarget(nullptr, "Kort PDF"));

    QImage screen(200, 100, QImage::Format_RGB32);
    // 3780 dots per metre x 0.0254 is 96.01, which rounds to 96 dpi.
    screen.setDotsPerMeterX(3780);  // 96 dpi, and no paper: not raster by its device
    screen.setDotsPerMeterY(3780);
    QPainter onScreen(&screen);
    EXPECT_FALSE(printing::IsRasterTarget(&onScreen, "Kortskrivare"));
    EXPECT_TRUE(printing::IsRasterTarget(&onScreen, "Kort PDF"));  // the printer's name still counts

    // One bit per pixel decides on its own, so the ordinary printer name does not matter.
    QImage mono(64, 64, QImage::Format_Mono);
    QPainter onMono(&mono);
    EXPECT_TRUE(printing::IsRasterTarget(&onMono, "Kortskrivare"));
}

// 638 px at 300 dpi is 54,02 mm; the down values use the dots per inch down.
TEST(PrinterInfo, ReportTextByteForByte) {
    // The resolution differs across and down on purpose, so that a mixed-up axis changes the text.
    // The page height is 2024 / 600 x 25.4 = 85.68 mm; with the dots per inch across it would be
    // twice that.
    DeviceCaps caps = Caps(24, 16777216, 300, 600, 638, 2024, "Kort");
    // 12 dots at 300 dpi and 24 dots at 600 dpi are both 1.016 mm, hence the two equal margins.
    // With the resolutions swapped they would read 0,51 and 2,03.
    caps.physicalOffsetX = 12;
    caps.physicalOffsetY = 24;
    caps.printableWidth = 614;
    caps.printableHeight = 1976;
    // Tabs, padding, CRLF line ends and the decimal comma are all part of the comparison. The
    // raster line is 1 because 24 bits together with 16777216 colours counts as raster.
    const std::string expected = std::string("Kort\r\n\r\n") + std::string("Upplösning X:   \t300 dpi\r\n"_cp) +
                                 std::string("Upplösning Y:   \t600 dpi\r\n\r\n"_cp) + "Bitar/pixel:    \t24\r\n" +
                                 std::string("Antal färger:   \t16777216\r\n"_cp) + "Rasterskrivare: \t1\r\n\r\n" +
                                 "Pappersbredd:  \t54,02 mm\r\n" + std::string("Pappershöjd:    \t85,68 mm\r\n"_cp) +
                                 "Marginal X:     \t1,02 mm\r\n" + "Marginal Y:     \t1,02 mm\r\n" +
                                 "Skrivbar bredd: \t51,99 mm\r\n" + std::string("Skrivbar höjd:  \t83,65 mm\r\n"_cp);
    EXPECT_EQ(printing::PrinterReportText("Kort", caps), expected);
    // The longer text is the same report followed by an empty line and one fixed line, so a change
    // to the report alters both.
    EXPECT_EQ(printing::PrinterInfoText("Kort", caps), expected + "\r\nGDI-egenskaper saknas (CUPS)\r\n");

    // Not raster, and a device without resolution gives lengths of 0 rather than a division by 0.
    const std::string bare = printing::PrinterReportText("", Caps(24, -1, 0, 0, 638, 1012));
    // Only these two lines matter here, so the text is searched instead of compared as a whole.
    EXPECT_NE(bare.find("Rasterskrivare: \t0\r\n"), std::string::npos);
    EXPECT_NE(bare.find("Pappersbredd:  \t0,00 mm\r\n"), std::string::npos);
}

TEST(PrinterInfo, NetworkPrinterByTwoBackslashes) {
    // Escaped, this is \\server\Kort. The second call shows that the two backslashes are enough
    // and that no server name has to follow.
    EXPECT_TRUE(printing::IsNetworkPrinter("\\\\server\\Kort"));
    EXPECT_TRUE(printing::IsNetworkPrinter("\\\\"));
}

TEST(PrinterInfo, PpdResolutionTexts) {
    // For "300x600dpi" the first number is returned, yet a zero in either part rejects the text.
    // 118 dots per centimetre x 2.54 is 299.72, so the result must be rounded; cutting it off
    // would give 299. The unit is required and must end the text, which rules out "600" and
    // "300dpix".
    const struct {
        const char* text;
        std::optional<int> dpi;
    } rows[] = {{"300dpi", 300},       {"300x600dpi", 300},    {"118dpcm", 300},           {"600", std::nullopt},
                {"dpi", std::nullopt}, {"0dpi", std::nullopt}, {"300x0dpi", std::nullopt}, {"300dpix", std::nullopt}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(printing::ParsePpdResolution(row.text), row.dpi);
    }
}

}  // namespace
