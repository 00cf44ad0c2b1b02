#include "capture/video/VideoFrame.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace capture {

namespace {

constexpr int kShadeAlpha = 63;
constexpr int kDigitAlpha = 95;
const QColor kMaroon(128, 0, 0);

/// Frames up to this size in each direction are sampled straight from their bytes (a column and
/// a row number each fit in 12 bits of a pixel when the sampling is worked out).
constexpr int kMaxSampledSide = 4096;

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

using ChannelTable = std::array<std::uint8_t, 256>;

/// The channels of an RGB32 pixel each mapped through Table.
QRgb MapChannels(QRgb pixel, const ChannelTable& table) {
    return qRgb(table[qRed(pixel)], table[qGreen(pixel)], table[qBlue(pixel)]);
}

/// Each channel darkened as black blended over it at kShadeAlpha: c x (255 - a) / 255, rounded.
const ChannelTable& ShadeTable() {
    static const ChannelTable table = [] {
        ChannelTable t{};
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

/// YUYV to RGB as libv4lconvert computes it, so that a picture sampled from the bytes equals one
/// sampled from the converted frame. With U' = U - 128 and V' = V - 128:
///   R = Y + 3V'/2,  G = Y - (3U' + 6V')/8,  B = Y + 129U'/64,
/// each division rounding down and each channel clamped to 0-255. The clamp tables are indexed
/// from kClampBase below zero, with one table that also darkens as the shading does.
class YuyvTables {
public:
    static constexpr int kClampBase = 384;

    YuyvTables() {
        for (int c = 0; c < 256; ++c) {
            const int d = c - 128;
            red[c] = (3 * d) >> 1;
            greenU[c] = 3 * d;
            greenV[c] = 6 * d;
            blue[c] = (129 * d) >> 6;
        }
        const ChannelTable& shade = ShadeTable();
        for (int i = 0; i < static_cast<int>(clamp.size()); ++i) {
            clamp[i] = static_cast<std::uint8_t>(std::clamp(i - kClampBase, 0, 255));
            shaded[i] = shade[clamp[i]];
        }
    }

    /// The pixel with luma Y and the chroma of its pair, its channels through Clamp (clamp or
    /// shaded, at kClampBase).
    QRgb Pixel(int y, int u, int v, const std::uint8_t* clampAt) const {
        const int r = clampAt[y + red[v]];
        const int g = clampAt[y - ((greenU[u] + greenV[v]) >> 3)];
        const int b = clampAt[y + blue[u]];
        return 0xff000000u | (static_cast<QRgb>(r) << 16) | (static_cast<QRgb>(g) << 8) | static_cast<QRgb>(b);
    }

    std::array<int, 256> red{}, greenU{}, greenV{}, blue{};
    std::array<std::uint8_t, 1024> clamp{}, shaded{};
};

const YuyvTables& Yuyv() {
    static const YuyvTables tables;
    return tables;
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

// --- VideoFrame ---

VideoFrame::VideoFrame(QImage image) {
    if (image.isNull()) return;
    m_d = std::make_shared<Data>();
    m_d->size = image.size();
    m_d->image = std::move(image);
    m_d->converted = true;
}

VideoFrame::VideoFrame(YuyvBytes bytes, std::function<QImage()> convert) : m_d(std::make_shared<Data>()) {
    m_d->size = QSize(bytes.width, bytes.height);
    m_d->bytes = bytes;
    m_d->convert = std::move(convert);
}

QSize VideoFrame::Size() const { return m_d ? m_d->size : QSize(); }

const YuyvBytes* VideoFrame::Yuyv() const { return m_d && m_d->convert ? &m_d->bytes : nullptr; }

QImage VideoFrame::Image() const {
    if (!m_d) return {};
    if (!m_d->converted && m_d->convert) {
        m_d->image = m_d->convert();
        m_d->converted = true;
    }
    return m_d->image;
}

void VideoFrame::Release() {
    if (m_d && m_d.use_count() > 1) Image();
    if (m_d) m_d->convert = nullptr;
}

void VideoFrame::Detach() {
    Image();
    if (m_d) m_d->convert = nullptr;
}

// --- ReusedImages ---

QImage& ReusedImages::Free(QSize size) {
    for (QImage& image : m_images)
        if (image.size() == size && image.isDetached()) return image;
    // None free: a new image replaces one that is held elsewhere or of another size (its holder
    // keeps its own reference).
    QImage* slot = &m_images[0];
    for (QImage& image : m_images)
        if (image.isNull() || image.size() != size) slot = &image;
    *slot = QImage(size, QImage::Format_RGB32);
    return *slot;
}

// --- VideoFrameRenderer ---

int VideoFrameRenderer::PictureHeight(QSize frame, QSize target, int* top) {
    if (frame.isEmpty() || target.width() < 1 || target.height() < 1) return 0;
    const int h = static_cast<int>(std::nearbyint(target.width() / (double(frame.width()) / frame.height())));
    if (h < 1) return 0;
    if (top) *top = (target.height() - h) / 2;
    return h;
}

QImage VideoFrameRenderer::Render(const QImage& frame, QSize target, int frameWidth, int frameHeight, int countdown,
                                  int* top) {
    const int h = PictureHeight(frame.size(), target, top);
    if (h < 1) return {};
    const int w = target.width();
    QImage display =
        frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
    if (frameWidth <= 0) return display;
    // Everything outside the part of the crop frame that lies on the picture is darkened in place;
    // the digits are added inside it.
    const QRect crop = CropFrameRect(w, h, frameWidth, frameHeight);
    const QRect inside = crop.intersected(display.rect());
    const auto& shade = ShadeTable();
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(display.scanLine(y));
        if (y < inside.top() || y > inside.bottom()) {
            for (int x = 0; x < w; ++x) line[x] = MapChannels(line[x], shade);
            continue;
        }
        for (int x = 0; x < inside.left(); ++x) line[x] = MapChannels(line[x], shade);
        for (int x = inside.right() + 1; x < w; ++x) line[x] = MapChannels(line[x], shade);
    }
    if (countdown >= 0 && !inside.isEmpty()) {
        PrepareDigits(crop.size(), countdown, h / 2);
        AddDigits(display, crop, inside);
    }
    return display;
}

QImage VideoFrameRenderer::Render(const VideoFrame& frame, QSize target, int frameWidth, int frameHeight, int countdown,
                                  int* top) {
    const YuyvBytes* yuyv = frame.Yuyv();
    if (!yuyv) return Render(frame.Image(), target, frameWidth, frameHeight, countdown, top);
    const int h = PictureHeight(frame.Size(), target, top);
    if (h < 1) return {};
    return RenderYuyv(*yuyv, QSize(target.width(), h), frameWidth, frameHeight, countdown);
}

void VideoFrameRenderer::PrepareDigits(QSize crop, int countdown, int pixelHeight) {
    if (m_digitsSize == crop && m_digitsCountdown == countdown && m_digitsHeight == pixelHeight) return;
    const QImage layer = DigitLayer(crop, countdown, pixelHeight);
    m_digits.clear();
    for (int y = 0; y < layer.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if ((line[x] & 0x00ffffffu) != 0) m_digits.push_back({x, y, line[x]});
    }
    m_digitsSize = crop;
    m_digitsCountdown = countdown;
    m_digitsHeight = pixelHeight;
}

void VideoFrameRenderer::AddDigits(QImage& display, const QRect& crop, const QRect& inside) const {
    for (const DigitPixel& d : m_digits) {
        const int x = crop.left() + d.x, y = crop.top() + d.y;
        if (!inside.contains(x, y)) continue;
        QRgb& pixel = reinterpret_cast<QRgb*>(display.scanLine(y))[x];
        pixel = AddDigit(pixel, d.colour);
    }
}

const VideoFrameRenderer::SampleMap* VideoFrameRenderer::Samples(QSize frame, QSize picture) {
    if (m_samples.frame == frame && m_samples.picture == picture) return &m_samples;
    if (frame.width() > kMaxSampledSide || frame.height() > kMaxSampledSide) return nullptr;
    // The image scaling is asked once which pixel it takes for each picture pixel: a frame whose
    // pixels hold their own column and row is scaled as Render scales a frame.
    QImage places(frame, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(places.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) line[x] = 0xff000000u | (static_cast<QRgb>(y) << 12) | x;
    }
    const QImage scaled =
        places.scaled(picture, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
    if (scaled.size() != picture) return nullptr;
    SampleMap map{frame, picture, std::vector<int>(picture.width()), std::vector<int>(picture.height())};
    for (int x = 0; x < picture.width(); ++x) map.columns[x] = static_cast<int>(scaled.pixel(x, 0) & 0xfff);
    for (int y = 0; y < picture.height(); ++y) map.rows[y] = static_cast<int>((scaled.pixel(0, y) >> 12) & 0xfff);
    const auto outside = [](const std::vector<int>& v, int n) {
        return std::any_of(v.begin(), v.end(), [n](int i) { return i >= n; });
    };
    if (outside(map.columns, frame.width()) || outside(map.rows, frame.height())) return nullptr;
    m_samples = std::move(map);
    return &m_samples;
}

QImage VideoFrameRenderer::RenderYuyv(const YuyvBytes& frame, QSize picture, int frameWidth, int frameHeight,
                                      int countdown) {
    const SampleMap* map = Samples(QSize(frame.width, frame.height), picture);
    if (!map) return {};
    const int w = picture.width(), h = picture.height();
    QImage& display = m_pictures.Free(picture);
    const QRect crop = CropFrameRect(w, h, frameWidth, frameHeight);
    const QRect inside = frameWidth > 0 ? crop.intersected(display.rect()) : display.rect();
    const YuyvTables& tables = Yuyv();
    const std::uint8_t* plain = tables.clamp.data() + YuyvTables::kClampBase;
    const std::uint8_t* shaded = tables.shaded.data() + YuyvTables::kClampBase;
    const auto convert = [&](QRgb* line, const unsigned char* row, int from, int to, const std::uint8_t* clampAt) {
        for (int x = from; x < to; ++x) {
            const int column = map->columns[x];
            const unsigned char* pair = row + (column & ~1) * 2;
            line[x] = tables.Pixel(pair[(column & 1) * 2], pair[1], pair[3], clampAt);
        }
    };
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(display.scanLine(y));
        const unsigned char* row = frame.bits + static_cast<std::ptrdiff_t>(map->rows[y]) * frame.bytesPerLine;
        if (y < inside.top() || y > inside.bottom()) {
            convert(line, row, 0, w, shaded);
            continue;
        }
        convert(line, row, 0, inside.left(), shaded);
        convert(line, row, inside.left(), inside.right() + 1, plain);
        convert(line, row, inside.right() + 1, w, shaded);
    }
    if (frameWidth > 0 && countdown >= 0 && !inside.isEmpty()) {
        PrepareDigits(crop.size(), countdown, h / 2);
        AddDigits(display, crop, inside);
    }
    return display;
}

}  // namespace capture
