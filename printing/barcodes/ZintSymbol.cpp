#include "printing/barcodes/ZintSymbol.h"

#include <zint.h>

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

namespace printing {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

SymbolPtr Encode(int symbology, std::string_view data, int option2, std::string* error) {
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol) return nullptr;
    symbol->symbology = symbology;
    symbol->input_mode = DATA_MODE;
    symbol->option_2 = option2;
    symbol->show_hrt = symbology == BARCODE_EANX ? 1 : 0;
    symbol->output_options |= BARCODE_NO_QUIET_ZONES;  // the card around the symbol is its quiet zone
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                       static_cast<int>(data.size()));
    if (result >= ZINT_ERROR) {
        if (error != nullptr) *error = symbol->errtxt;
        return nullptr;
    }
    return symbol;
}

}  // namespace

int ZintQrCode() { return BARCODE_QRCODE; }
int ZintEan13() { return BARCODE_EANX; }
int ZintDataMatrix() { return BARCODE_DATAMATRIX; }

bool EncodeModuleGrid(int symbology, std::string_view data, int option2, ModuleGrid& grid, std::string* error) {
    SymbolPtr symbol = Encode(symbology, data, option2, error);
    if (!symbol) return false;
    grid.columns = symbol->width;
    grid.rows = symbol->rows;
    grid.dark.assign(static_cast<std::size_t>(grid.columns * grid.rows), false);
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            grid.dark[static_cast<std::size_t>(r * grid.columns + c)] =
                (symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1;
        }
    }
    return grid.columns > 0 && grid.rows > 0;
}

void PaintModuleGrid(const ModuleGrid& grid, int quiet, bool top, QImage& image, const QRect& area) {
    if (grid.columns <= 0 || grid.rows <= 0 || area.isEmpty()) return;
    const double across = static_cast<double>(area.width()) / (grid.columns + 2 * quiet);
    const double down = static_cast<double>(area.height()) / (grid.rows + 2 * quiet);
    double module = std::min(across, down);
    if (module >= 1) module = std::floor(module);
    const double width = module * grid.columns, height = module * grid.rows;
    const double left = area.left() + (area.width() - width) / 2;
    const double topEdge = top ? area.top() + quiet * module : area.top() + (area.height() - height) / 2;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            if (!grid.IsDark(r, c)) continue;
            painter.fillRect(QRectF(left + c * module, topEdge + r * module, module, module), Qt::black);
        }
    }
}

bool PaintEan13(std::string_view digits, QImage& image, std::string* error) {
    SymbolPtr symbol = Encode(BARCODE_EANX, digits, 0, error);
    if (!symbol) return false;
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || symbol->vector == nullptr) {
        if (error != nullptr) *error = symbol->errtxt;
        return false;
    }
    const zint_vector& vector = *symbol->vector;
    if (vector.width <= 0 || vector.height <= 0 || symbol->width <= 0) return false;
    // Whole pixels per module across, the largest that fits; the height stretches to the image.
    double unitsPerModule = 0;  // the narrowest bar is one module wide
    for (const zint_vector_rect* r = vector.rectangles; r != nullptr; r = r->next) {
        if (r->width > 0 && (unitsPerModule == 0 || r->width < unitsPerModule)) unitsPerModule = r->width;
    }
    if (unitsPerModule <= 0) return false;
    double module = image.width() / (vector.width / unitsPerModule);
    if (module >= 1) module = std::floor(module);
    const double sx = module / unitsPerModule;
    const double sy = image.height() / vector.height;
    const double shift = (image.width() - vector.width * sx) / 2;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (const zint_vector_rect* r = vector.rectangles; r != nullptr; r = r->next) {
        painter.fillRect(QRectF(shift + r->x * sx, r->y * sy, r->width * sx, r->height * sy), Qt::black);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    for (const zint_vector_string* s = vector.strings; s != nullptr; s = s->next) {
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(s->fsize * sx))));
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString text = QString::fromLatin1(reinterpret_cast<const char*>(s->text));
        const double width = painter.fontMetrics().horizontalAdvance(text);
        const double x = shift + s->x * sx;
        const double left = s->halign == 1 ? x : s->halign == 2 ? x - width : x - width / 2;
        painter.drawText(QPointF(left, s->y * sy), text);
    }
    return true;
}

}  // namespace printing
