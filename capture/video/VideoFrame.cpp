#include "capture/video/VideoFrame.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "printing/pictures/PictureBlend.h"

namespace capture {

namespace {

constexpr int kShadeAlpha = 63;
constexpr int kDigitAlpha = 95;
const QColor kMaroon(128, 0, 0);

/// Countdown's digits centred on a black picture of Size, alpha bytes 0 as the digits leave them
/// where no colour was drawn: blended per pixel, only their colour adds in.
QImage DigitLayer(QSize size, int countdown, int pixelHeight) {
    QImage digits(size, QImage::Format_RGB32);
    digits.fill(Qt::black);
    {
        QPainter painter(&digits);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(std::max(1, pixelHeight));
        painter.setFont(font);
        painter.setPen(kMaroon);
        const QString text = QString::number(countdown);
        const QFontMetrics metrics(font);
        const int x = (size.width() - metrics.horizontalAdvance(text)) / 2;
        const int y = (size.height() - metrics.height()) / 2;
        painter.drawText(QPoint(x, y + metrics.ascent()), text);
    }
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(digits.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < size.width(); ++x) d[x] = s[x] & 0x00ffffffu;
    }
    return layer;
}

}  // namespace

QRect CropFrameRect(int w, int h, int frameWidth, int frameHeight) {
    const int left = static_cast<int>(std::nearbyint((w - frameWidth) / 2.0));
    const int top = static_cast<int>(std::nearbyint((h - frameHeight) / 2.0));
    return {left, top, frameWidth, frameHeight};
}

QImage RenderVideoFrame(const QImage& frame, QSize target, int frameWidth, int frameHeight, int countdown, int* top) {
    if (frame.isNull() || target.width() < 1 || target.height() < 1) return {};
    const int w = target.width();
    const int h = static_cast<int>(std::nearbyint(w / (double(frame.width()) / frame.height())));
    if (h < 1) return {};
    if (top) *top = (target.height() - h) / 2;
    QImage display =
        frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
    if (frameWidth <= 0) return display;
    // Only the part of the crop frame that lies on the picture is kept aside and put back.
    const QRect crop = CropFrameRect(w, h, frameWidth, frameHeight);
    const QRect inside = crop.intersected(display.rect());
    QImage part = display.copy(inside);
    if (countdown >= 0 && !inside.isEmpty()) {
        const QImage layer = DigitLayer(crop.size(), countdown, h / 2);
        printing::AlphaBlendBitmap(kDigitAlpha, part,
                                   layer.copy(QRect(inside.topLeft() - crop.topLeft(), inside.size())), 1);
    }
    QImage black(display.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    printing::AlphaBlendBitmap(kShadeAlpha, display, black, 0);
    if (!inside.isEmpty()) {
        QPainter painter(&display);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(inside.topLeft(), part);
    }
    return display;
}

}  // namespace capture
