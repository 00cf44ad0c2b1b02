#include "printing/barcodes/DataMatrix.h"

#include <array>

#include "core/TextCompare.h"
#include "printing/barcodes/ZintSymbol.h"

namespace printing {

namespace {

struct SquareSize {
    int side, numeric, text, bytes;
};
// The 24 square ECC 200 sizes with their data capacities.
constexpr std::array<SquareSize, 24> kSquares = {
    {{10, 6, 3, 1},          {12, 10, 6, 3},          {14, 16, 10, 6},         {16, 24, 16, 10},
     {18, 36, 25, 16},       {20, 44, 31, 20},        {22, 60, 43, 28},        {24, 72, 52, 34},
     {26, 88, 64, 42},       {32, 124, 91, 60},       {36, 172, 127, 84},      {40, 228, 169, 112},
     {44, 288, 214, 142},    {48, 348, 259, 172},     {52, 408, 304, 202},     {64, 560, 418, 278},
     {72, 736, 550, 366},    {80, 912, 682, 454},     {88, 1152, 862, 574},    {96, 1392, 1042, 694},
     {104, 1632, 1222, 814}, {120, 2100, 1573, 1048}, {132, 2608, 1954, 1302}, {144, 3116, 2335, 1556}}};
// The rectangular ECC 200 sizes (rows x columns) in zint's size numbers 25-30.
constexpr std::array<std::pair<int, int>, 6> kRectangles = {{{8, 18}, {8, 32}, {12, 26}, {12, 36}, {16, 36}, {16, 48}}};

// Zint's size number of Columns x Rows; 0 when it is no ECC 200 size.
int ZintSize(int columns, int rows) {
    for (std::size_t i = 0; i < kSquares.size(); ++i) {
        if (columns == kSquares[i].side && rows == kSquares[i].side) return static_cast<int>(i) + 1;
    }
    for (std::size_t i = 0; i < kRectangles.size(); ++i) {
        if (rows == kRectangles[i].first && columns == kRectangles[i].second) return static_cast<int>(i) + 25;
    }
    return 0;
}

}  // namespace

void DataMatrixAutoSize(std::string_view text, int& columns, int& rows) {
    bool digits = true, sevenBit = true;
    for (unsigned char c : text) {
        digits = digits && c >= '0' && c <= '9';
        sevenBit = sevenBit && c < 128;
    }
    const bool oneCase = sevenBit && (core::AnsiLowerCase(text) == text || core::AnsiUpperCase(text) == text);
    columns = rows = 0;
    for (const SquareSize& size : kSquares) {
        const int capacity = digits ? size.numeric : oneCase ? size.text : size.bytes;
        if (static_cast<int>(text.size()) <= capacity) {
            columns = rows = size.side;
            return;
        }
    }
}

int DrawDataMatrix(std::string_view text, QImage& image, int columns, int rows, std::string* error) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return -1;
    if (columns == 0 || rows == 0) DataMatrixAutoSize(text, columns, rows);
    const int size = ZintSize(columns, rows);
    if (size == 0) {
        if (error != nullptr) *error = "no ECC 200 size " + std::to_string(columns) + " x " + std::to_string(rows);
        return -1;
    }
    ModuleGrid grid;
    if (!EncodeModuleGrid(ZintDataMatrix(), text, size, grid, error)) return -1;
    PaintModuleGrid(grid, 1, false, image, image.rect());
    return 0;
}

}  // namespace printing
