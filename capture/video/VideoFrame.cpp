#include "capture/video/VideoFrame.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

static_assert(std::endian::native == std::endian::little, "a YUYV pair is read as one little-endian word");

/// One picture pixel from its YUYV pair (Y0 U Y1 V read as a little-endian word), its luma Y0,
/// or Y1 where Second is all ones, converted as libv4lconvert converts YUYV, so that a picture
/// sampled from the bytes equals one sampled from the converted frame. With U' = U - 128 and
/// V' = V - 128:
///   R = Y + 3V'/2,  G = Y - (3U' + 6V')/8,  B = Y + 129U'/64,
/// each division rounding down and each channel clamped to 0-255; Shaded darkens the channels
/// as the shading does.
QRgb YuyvPixel(std::uint32_t pair, std::uint32_t second, bool shaded) {
    const int luma = static_cast<int>(((pair & ~second) | ((pair >> 16) & second)) & 0xff);
    const int du = static_cast<int>((pair >> 8) & 0xff) - 128, dv = static_cast<int>(pair >> 24) - 128;
    const int r = std::clamp(luma + ((3 * dv) >> 1), 0, 255);
    const int g = std::clamp(luma - ((3 * du + 6 * dv) >> 3), 0, 255);
    const int b = std::clamp(luma + ((129 * du) >> 6), 0, 255);
    if (!shaded) return qRgb(r, g, b);
    const ChannelTable& shade = ShadeTable();
    return qRgb(shade[r], shade[g], shade[b]);
}

#if defined(__SSE2__)
/// ShadeTable's channel darkening for 16-bit lanes of 0-255: (c x 192 + 127) / 255, the division
/// as (n x 0x8081) >> 23 (exact for every n below 2^16).
__m128i ShadeLanes(__m128i c) {
    static_assert(255 - kShadeAlpha == 192);
    const __m128i n = _mm_add_epi16(_mm_mullo_epi16(c, _mm_set1_epi16(192)), _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_mulhi_epu16(n, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

/// YuyvPixel for eight pixels at once, in 16-bit lanes: every value stays within -16512 and
/// 16383, and packing to bytes clamps to 0-255.
void YuyvPixels8(QRgb* out, const std::uint32_t* pairs, const std::uint32_t* seconds, bool shaded) {
    const __m128i low8 = _mm_set1_epi32(0xff), half = _mm_set1_epi16(128), zero = _mm_setzero_si128();
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 4));
    const auto luma = [low8](__m128i pair, const std::uint32_t* second) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second));
        return _mm_and_si128(_mm_or_si128(_mm_andnot_si128(s, pair), _mm_and_si128(s, _mm_srli_epi32(pair, 16))), low8);
    };
    const __m128i y = _mm_packs_epi32(luma(p0, seconds), luma(p1, seconds + 4));
    const __m128i u =
        _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(p0, 8), low8), _mm_and_si128(_mm_srli_epi32(p1, 8), low8));
    const __m128i v = _mm_packs_epi32(_mm_srli_epi32(p0, 24), _mm_srli_epi32(p1, 24));
    const __m128i du = _mm_sub_epi16(u, half), dv = _mm_sub_epi16(v, half);
    const __m128i du3 = _mm_add_epi16(_mm_add_epi16(du, du), du), dv3 = _mm_add_epi16(_mm_add_epi16(dv, dv), dv);
    __m128i r = _mm_add_epi16(y, _mm_srai_epi16(dv3, 1));
    __m128i g = _mm_sub_epi16(y, _mm_srai_epi16(_mm_add_epi16(du3, _mm_add_epi16(dv3, dv3)), 3));
    __m128i b = _mm_add_epi16(y, _mm_srai_epi16(_mm_add_epi16(_mm_slli_epi16(du, 7), du), 6));
    if (shaded) {
        const __m128i max = _mm_set1_epi16(255);
        r = ShadeLanes(_mm_min_epi16(_mm_max_epi16(r, zero), max));
        g = ShadeLanes(_mm_min_epi16(_mm_max_epi16(g, zero), max));
        b = ShadeLanes(_mm_min_epi16(_mm_max_epi16(b, zero), max));
    }
    // Bytes r0-r7 g0-g7 and b0-b7 with 255s, interleaved into B G R A pixels.
    const __m128i rg = _mm_packus_epi16(r, g), ba = _mm_packus_epi16(b, _mm_set1_epi16(255));
    const __m128i bg = _mm_unpacklo_epi8(ba, _mm_srli_si128(rg, 8));
    const __m128i ra = _mm_unpacklo_epi8(rg, _mm_set1_epi8(static_cast<char>(0xff)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bg, ra));
}
#endif

/// Pixels From to To (exclusive) of a picture line from its gathered pairs and the columns'
/// luma choices.
void YuyvSpan(QRgb* line, const std::uint32_t* pairs, const std::uint32_t* seconds, int from, int to, bool shaded) {
    int x = from;
#if defined(__SSE2__)
    for (; x + 8 <= to; x += 8) YuyvPixels8(line + x, pairs + x, seconds + x, shaded);
#endif
    for (; x < to; ++x) line[x] = YuyvPixel(pairs[x], seconds[x], shaded);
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
    const int h = PictureHeight(frame.Size(), target, top);
    if (h < 1) return {};
    // A frame the sampling cannot be worked out for (more than 4096 pixels a side) is converted.
    const YuyvBytes* yuyv = frame.Yuyv();
    const QSize picture(target.width(), h);
    if (yuyv && Samples(frame.Size(), picture)) return RenderYuyv(*yuyv, picture, frameWidth, frameHeight, countdown);
    return Render(frame.Image(), target, frameWidth, frameHeight, countdown, top);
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
    QRgb* bits = reinterpret_cast<QRgb*>(display.bits());
    const qsizetype stride = display.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    for (const DigitPixel& d : m_digits) {
        const int x = crop.left() + d.x, y = crop.top() + d.y;
        if (x < inside.left() || x > inside.right() || y < inside.top() || y > inside.bottom()) continue;
        QRgb& pixel = bits[y * stride + x];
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
    // The eight-pixel conversion may read up to seven entries past a line's end.
    SampleMap map{frame, picture, std::vector<std::uint32_t>(picture.width()),
                  std::vector<std::uint32_t>(picture.width() + 8), std::vector<int>(picture.height())};
    for (int x = 0; x < picture.width(); ++x) {
        const auto column = scaled.pixel(x, 0) & 0xfff;
        if (column >= static_cast<QRgb>(frame.width())) return nullptr;
        map.pairs[x] = column / 2 * 4;
        map.seconds[x] = column % 2 ? 0xffffffffu : 0;
    }
    for (int y = 0; y < picture.height(); ++y) {
        map.rows[y] = static_cast<int>((scaled.pixel(0, y) >> 12) & 0xfff);
        if (map.rows[y] >= frame.height()) return nullptr;
    }
    m_samples = std::move(map);
    return &m_samples;
}

QImage VideoFrameRenderer::RenderYuyv(const YuyvBytes& frame, QSize picture, int frameWidth, int frameHeight,
                                      int countdown) {
    const SampleMap* map = Samples(QSize(frame.width, frame.height), picture);
    const int w = picture.width(), h = picture.height();
    QImage& display = m_pictures.Free(picture);
    const QRect crop = CropFrameRect(w, h, frameWidth, frameHeight);
    const QRect inside = frameWidth > 0 ? crop.intersected(display.rect()) : display.rect();
    // Each line's pairs are gathered first, then converted span by span.
    m_pairs.resize(w + 8);
    std::uint32_t* pairs = m_pairs.data();
    const std::uint32_t* offsets = map->pairs.data();
    const std::uint32_t* seconds = map->seconds.data();
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = frame.bits + static_cast<std::ptrdiff_t>(map->rows[y]) * frame.bytesPerLine;
        for (int x = 0; x < w; ++x) std::memcpy(pairs + x, row + offsets[x], sizeof(std::uint32_t));
        QRgb* line = reinterpret_cast<QRgb*>(display.scanLine(y));
        if (y < inside.top() || y > inside.bottom()) {
            YuyvSpan(line, pairs, seconds, 0, w, true);
            continue;
        }
        YuyvSpan(line, pairs, seconds, 0, inside.left(), true);
        YuyvSpan(line, pairs, seconds, inside.left(), inside.right() + 1, false);
        YuyvSpan(line, pairs, seconds, inside.right() + 1, w, true);
    }
    if (frameWidth > 0 && countdown >= 0 && !inside.isEmpty()) {
        PrepareDigits(crop.size(), countdown, h / 2);
        AddDigits(display, crop, inside);
    }
    return display;
}

}  // namespace capture
