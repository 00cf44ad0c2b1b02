// Library symbols (QR code, EAN-13, DataMatrix) encoded by libzint and painted with QPainter:
// the module grid of the matrix codes, the bars and digits of EAN-13. Never through zint's own
// files. Texts are Windows-1252 bytes and go to zint unchanged (byte mode).
#pragma once

#include <QImage>
#include <QRect>
#include <string>
#include <string_view>

namespace printing {

/// The modules of an encoded matrix symbol, row by row.
struct ModuleGrid {
    int columns = 0;
    int rows = 0;
    std::vector<bool> dark;
    bool IsDark(int row, int column) const { return dark[static_cast<std::size_t>(row * columns + column)]; }
};

/// Zint symbology numbers (BARCODE_*) used here.
int ZintQrCode();
int ZintEan13();
int ZintDataMatrix();

/// Encodes Data with Symbology (DataMatrix: Option2 the size number of zint, 0 automatic).
/// False, with zint's message in Error, when zint refuses the data.
bool EncodeModuleGrid(int symbology, std::string_view data, int option2, ModuleGrid& grid, std::string* error);

/// Paints Grid onto Image (white beforehand) with whole pixels per module, the largest that
/// fits Area with Quiet modules around the symbol (a fraction when not one pixel fits); the
/// symbol at the top of Area when Top, else in its middle; centred across.
void PaintModuleGrid(const ModuleGrid& grid, int quiet, bool top, QImage& image, const QRect& area);

/// Paints the EAN-13 of Digits (12 digits; zint adds the check digit, or 13 with the right one)
/// into Image, the bars and human-readable digits filling its height. False, with zint's message,
/// when zint refuses the digits.
bool PaintEan13(std::string_view digits, QImage& image, std::string* error);

}  // namespace printing
