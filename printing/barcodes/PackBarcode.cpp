#include "printing/barcodes/PackBarcode.h"

#include <QPainter>

#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "printing/barcodes/ZintSymbol.h"
#include "printing/layoutfile/LayoutKeys.h"

namespace printing {

PackSymbology BarcodeTypeToSymbology(std::string_view typeName) {
    if (core::SameTextAscii(typeName, "QrCode")) return PackSymbology::QrCode;
    if (core::SameTextAscii(typeName, "EAN-13")) return PackSymbology::Ean13;
    return PackSymbology::None;
}

QImage RenderPackBarcode(std::string_view text, std::string_view options, QSize size, std::string* error) {
    if (text.empty() || size.isEmpty()) return {};
    const std::string tabbed = core::ReplaceAll(";", "\t", options);
    const bool hasParams = tabbed.find('\t') != std::string::npos || tabbed.find('=') != std::string::npos;
    const std::string type = hasParams ? core::GetTabbedParam("Type", tabbed) : std::string(options);
    const std::string lineBreaks = hasParams ? core::GetTabbedParam(layoutkey::kLineBreaks, tabbed) : std::string();
    std::string data(text);
    if (core::SameTextAscii(lineBreaks, "Lf")) {
        data = core::ReplaceAll("\r\n", "\n", data);
    } else if (!core::SameTextAscii(lineBreaks, "CrLf")) {
        data = core::ReplaceAll("\r\n", "\r", data);
    }
    const PackSymbology symbology = BarcodeTypeToSymbology(type);
    if (symbology == PackSymbology::None) return {};

    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (symbology == PackSymbology::QrCode) {
        ModuleGrid grid;
        if (!EncodeModuleGrid(ZintQrCode(), data, 0, grid, error)) return {};
        PaintModuleGrid(grid, 0, true, image, image.rect());
        return image;
    }
    std::string digits;
    for (char c : data) {
        if (c >= '0' && c <= '9') digits += c;
    }
    if (digits.size() < 12) digits.insert(0, 12 - digits.size(), '0');
    if (!PaintEan13(digits, image, error)) return {};
    return image;
}

void DrawKeyedImage(QPainter& painter, const QImage& image, QPoint topLeft) {
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == 0xFFFFFF) row[x] = 0;
        }
    }
    painter.drawImage(topLeft, keyed);
}

bool DrawPackBarcode(std::string_view text, std::string_view options, QPainter& painter, QRect rect) {
    if (rect.right() == 0 || rect.bottom() == 0) {
        const QRect whole =
            painter.hasClipping()
                ? painter.clipBoundingRect().toRect()
                : QRect(QPoint(0, 0),
                        painter.device() ? QSize(painter.device()->width(), painter.device()->height()) : QSize());
        if (rect.right() == 0) rect.setRight(whole.right());
        if (rect.bottom() == 0) rect.setBottom(whole.bottom());
    }
    const QImage image = RenderPackBarcode(text, options, rect.size());
    if (image.isNull()) return false;
    DrawKeyedImage(painter, image, rect.topLeft());
    return true;
}

}  // namespace printing
