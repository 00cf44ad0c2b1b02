#include "capture/video/VideoFrame.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace capture {

namespace {

constexpr int kShadeAlpha = 63;
constexpr int kDigitAlpha = 95;
const QColor kMaroon(128, 0, 0);

/// Countdown's digits in maroon centred on a black picture of Size: only where the digits are
/// drawn is a colour other than black.
QImage DigitLayer(QSize size, int countdown, int pixelHeight) {
    QImage digits(size, QImage::Format_RGB32);
    digits.fill(Qt::black);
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
    return digits;
}

/// The channels of an RGB32 pixel each mapped through Table.
QRgb MapChannels(QRgb pixel, const std::array<std::uint8_t, 256>& table) {
    return qRgb(table[qRed(pixel)], table[qGreen(pixel)], table[qBlue(pixel)]);
}

/// Each channel of Pixel darkened as black blended over it at kShadeAlpha: c x (255 - a) / 255,
/// rounded.
const std::array<std::uint8_t, 256>& ShadeTable() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = static_cast<std::uint8_t>((c * (255 - kShadeAlpha) + 127) / 255);
        return t;
    }();
    return table;
}

/// The digit's colour added to Pixel at kDigitAlpha (the layer has no alpha of its own, so the
/// picture keeps all of its colour): c + d x a / 255, rounded and clamped.
QRgb AddDigit(QRgb pixel, QRgb digit) {
    const auto add = [](int c, int d) { return std::min((d * kDigitAlpha + c * 255 + 127) / 255, 255); };
    return qRgb(add(qRed(pixel), qRed(digit)), add(qGreen(pixel), qGreen(digit)), add(qBlue(pixel), qBlue(digit)));
}

}  // namespace

QRect CropFrameRect(int w, int h, int frameWidth, int frameHeight) {
    const int left = static_cast<int>(std::nearbyint((w - frameWidth) / 2.0));
    const int top = static_cast<int>(std::nearbyint((h - frameHeight) / 2.0));
    return {left, top, frameWidth, frameHeight};
}

QImage RenderVideoFrame(const QImage& frame, QSize target, int frameWidth, int frameHeight, int countdown, int* top) {
    return VideoFrameRenderer().Render(frame, target, frameWidth, frameHeight, countdown, top);
}

QImage VideoFrameRenderer::Render(const QImage& frame, QSize target, int frameWidth, int frameHeight, int countdown,
                                  int* top) {
    if (frame.isNull() || target.width() < 1 || target.height() < 1) return {};
    const int w = target.width();
    const int h = static_cast<int>(std::nearbyint(w / (double(frame.width()) / frame.height())));
    if (h < 1) return {};
    if (top) *top = (target.height() - h) / 2;
    QImage display =
        frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
    if (frameWidth <= 0) return display;
    // Everything outside the part of the crop frame that lies on the picture is darkened in place;
    // the digits are added inside it.
    const QRect crop = CropFrameRect(w, h, frameWidth, frameHeight);
    const QRect inside = crop.intersected(display.rect());
    const bool digits = countdown >= 0 && !inside.isEmpty();
    if (digits && (m_digits.size() != crop.size() || m_digitsCountdown != countdown || m_digitsHeight != h / 2)) {
        m_digits = DigitLayer(crop.size(), countdown, h / 2);
        m_digitsCountdown = countdown;
        m_digitsHeight = h / 2;
    }
    const auto& shade = ShadeTable();
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(display.scanLine(y));
        if (y < inside.top() || y > inside.bottom()) {
            for (int x = 0; x < w; ++x) line[x] = MapChannels(line[x], shade);
            continue;
        }
        for (int x = 0; x < inside.left(); ++x) line[x] = MapChannels(line[x], shade);
        for (int x = inside.right() + 1; x < w; ++x) line[x] = MapChannels(line[x], shade);
        if (!digits) continue;
        const QRgb* layer = reinterpret_cast<const QRgb*>(m_digits.constScanLine(y - crop.top()));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb digit = layer[x - crop.left()];
            if ((digit & 0x00ffffffu) != 0) line[x] = AddDigit(line[x], digit);
        }
    }
    return display;
}

}  // namespace capture
