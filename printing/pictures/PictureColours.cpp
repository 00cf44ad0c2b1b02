#include "printing/pictures/PictureColours.h"

namespace printing {

const std::array<int, 16> BasicColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

int BasicColorIndex(int color) {
    for (std::size_t i = 0; i < BasicColors.size(); ++i)
        if (BasicColors[i] == color) return static_cast<int>(i);
    return -1;
}

int ColorLuminance(int color) { return RgbLuminance(ColorToRgb(color)); }

bool IsGrayColor(int color) {
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return r == g && g == b;
}

int GrayOfColor(int color) {
    if (IsGrayColor(color)) return color;
    const int y = ColorLuminance(color);
    return y | (y << 8) | (y << 16);
}

void MakeBitmap24(QImage& bitmap) {
    if (bitmap.isNull()) return;
    if (bitmap.format() != QImage::Format_RGB32) {
        // Transparent pixels of a picture with alpha become what they hold under it, as a
        // 24-bit copy of it would: the colour bytes without the alpha.
        if (bitmap.hasAlphaChannel())
            bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
        else
            bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    }
    for (int y = 0; y < bitmap.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) row[x] |= 0xFF000000u;
    }
    if (bitmap.format() != QImage::Format_RGB32) bitmap.reinterpretAsFormat(QImage::Format_RGB32);
}

}  // namespace printing
