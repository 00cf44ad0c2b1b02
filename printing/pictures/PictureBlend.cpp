#include "printing/pictures/PictureBlend.h"

#include <algorithm>

#include "printing/pictures/PictureColours.h"

namespace printing {

int OpacityToAlpha(int percent) {
    // Exact in integers: (100 - p) * 255 / 100, halves to even.
    const int scaled = (100 - percent) * 255;
    int q = scaled / 100;
    const int r = scaled % 100;
    if (r > 50 || (r == 50 && (q & 1))) ++q;
    if (r < -50 || (r == -50 && (q & 1))) --q;
    return std::clamp(q, 0, 255);
}

bool AlphaBlendBitmap(int constantAlpha, QImage& target, const QImage& source, int alphaFormat) {
    if (target.isNull() || source.isNull()) return false;
    if (source.width() < target.width() || source.height() < target.height()) return false;
    const int ca = std::clamp(constantAlpha, 0, 255);
    const bool perPixel = alphaFormat == 1;
    const QImage src = source.convertToFormat(perPixel ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage out = target;
    MakeBitmap24(out);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb sp = s[x], dp = d[x];
            // Premultiplied source: each channel scaled by the constant alpha; the target keeps
            // what the scaled source alpha leaves.
            const int sa = perPixel ? (qAlpha(sp) * ca + 127) / 255 : ca;
            const auto mix = [&](int sc, int dc) {
                return std::clamp((sc * ca + dc * (255 - sa) + 127) / 255, 0, 255);
            };
            d[x] = qRgb(mix(qRed(sp), qRed(dp)), mix(qGreen(sp), qGreen(dp)), mix(qBlue(sp), qBlue(dp)));
        }
    }
    target = std::move(out);
    return true;
}

bool BlendBitmapOpacity(int percent, QImage& target, const QImage& source) {
    return AlphaBlendBitmap(OpacityToAlpha(percent), target, source, 0);
}

}  // namespace printing
