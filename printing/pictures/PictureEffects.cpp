#include "printing/pictures/PictureEffects.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "printing/pictures/PictureColours.h"

namespace printing {

namespace {

bool WithinTolerance(QRgb pixel, QRgb key, int tolerance) {
    return std::abs(qRed(pixel) - qRed(key)) <= tolerance && std::abs(qGreen(pixel) - qGreen(key)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(key)) <= tolerance;
}

// Marks every pixel that lies 1 to Feather pixels from a marked pixel in its row or its column.
std::vector<std::uint8_t> Feathered(const std::vector<std::uint8_t>& mask, int width, int height, int feather) {
    std::vector<std::uint8_t> out = mask;
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    // Distance to the nearest marked pixel, swept in each of the four directions.
    for (int y = 0; y < height; ++y) {
        int last = -1;
        for (int x = 0; x < width; ++x) {
            if (mask[at(x, y)])
                last = x;
            else if (last >= 0 && x - last <= feather)
                out[at(x, y)] = 1;
        }
        last = -1;
        for (int x = width - 1; x >= 0; --x) {
            if (mask[at(x, y)])
                last = x;
            else if (last >= 0 && last - x <= feather)
                out[at(x, y)] = 1;
        }
    }
    for (int x = 0; x < width; ++x) {
        int last = -1;
        for (int y = 0; y < height; ++y) {
            if (mask[at(x, y)])
                last = y;
            else if (last >= 0 && y - last <= feather)
                out[at(x, y)] = 1;
        }
        last = -1;
        for (int y = height - 1; y >= 0; --y) {
            if (mask[at(x, y)])
                last = y;
            else if (last >= 0 && last - y <= feather)
                out[at(x, y)] = 1;
        }
    }
    return out;
}

}  // namespace

void GrayScaleBitmap(QImage& bitmap, std::optional<int>* transparentColour) {
    if (bitmap.isNull()) return;
    QImage copy = bitmap;
    MakeBitmap24(copy);
    for (int y = 0; y < copy.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            const QRgb p = row[x];
            if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) continue;
            const int g = RgbLuminance(p);
            row[x] = qRgb(g, g, g);
        }
    }
    bitmap = std::move(copy);
    if (transparentColour && transparentColour->has_value()) *transparentColour = GrayOfColor(**transparentColour);
}

bool ApplyLineRaster(QImage& bitmap, int threshold, int period, int lineColor, std::optional<int>* transparentColour,
                     LineRasterRule rule) {
    if (bitmap.isNull() || period < 1) return false;
    QImage source = bitmap;
    MakeBitmap24(source);
    const int w = source.width(), h = source.height();
    QImage lines(w, h, QImage::Format_RGB32);
    if (lines.isNull()) return false;
    lines.fill(Qt::white);
    const QRgb ink = ColorToRgb(lineColor);
    const int lastRowWithBelow = rule == LineRasterRule::BelowInsidePicture ? h - 2 : h - 3;
    for (int r = period - 1; r < h; r += period) {
        const QRgb* src = reinterpret_cast<const QRgb*>(source.constScanLine(r));
        QRgb* here = reinterpret_cast<QRgb*>(lines.scanLine(r));
        QRgb* above = r > 0 ? reinterpret_cast<QRgb*>(lines.scanLine(r - 1)) : nullptr;
        QRgb* below = r <= lastRowWithBelow ? reinterpret_cast<QRgb*>(lines.scanLine(r + 1)) : nullptr;
        for (int x = 0; x < w; ++x) {
            here[x] = ink;
            if (RgbLuminance(src[x]) >= threshold) continue;
            if (above) above[x] = ink;
            if (below) below[x] = ink;
        }
    }
    bitmap = std::move(lines);
    if (transparentColour) *transparentColour = 0xFFFFFF;
    return true;
}

bool FloodFillMask(const QImage& bitmap, int keyColor, int tolerance, std::optional<QPoint> start,
                   std::vector<std::uint8_t>& mask) {
    if (bitmap.isNull()) return false;
    QImage source = bitmap;
    MakeBitmap24(source);
    const int w = source.width(), h = source.height();
    if (start && (start->x() < 0 || start->y() < 0 || start->x() >= w || start->y() >= h)) return false;
    const QRgb key = ColorToRgb(keyColor);
    const auto matches = [&](int x, int y) {
        return WithinTolerance(reinterpret_cast<const QRgb*>(source.constScanLine(y))[x], key, tolerance);
    };
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(w) * h, 0);
    const auto at = [w](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
    if (!start) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) marked[at(x, y)] = matches(x, y) ? 1 : 0;
        mask = std::move(marked);
        return true;
    }
    // A growable work list: any region size, each pixel marked once.
    std::deque<QPoint> work;
    if (matches(start->x(), start->y())) marked[at(start->x(), start->y())] = 1;
    work.push_back(*start);
    static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};  // right, left, down, up
    while (!work.empty()) {
        const QPoint p = work.front();
        work.pop_front();
        for (const auto& step : kSteps) {
            const int nx = p.x() + step[0], ny = p.y() + step[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || marked[at(nx, ny)] || !matches(nx, ny)) continue;
            marked[at(nx, ny)] = 1;
            work.emplace_back(nx, ny);
        }
    }
    mask = std::move(marked);
    return true;
}

bool ReplaceColorInBitmap(QImage& bitmap, int color, int tolerance, int feather, std::optional<QPoint> start) {
    if (bitmap.isNull() || color < 0 || color > 0xFFFFFF) return false;
    std::vector<std::uint8_t> mask;
    if (!FloodFillMask(bitmap, color, tolerance, start, mask)) return false;
    QImage out = bitmap;
    MakeBitmap24(out);
    const int w = out.width(), h = out.height();
    if (start && feather > 0) mask = Feathered(mask, w, h, feather);
    const QRgb key = ColorToRgb(color);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const std::uint8_t* m = mask.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            if (m[x]) row[x] = key;
    }
    bitmap = std::move(out);
    return true;
}

bool MakeBitmapTransparent(QImage& bitmap, int color, int tolerance, int feather, std::optional<QPoint> start,
                           std::optional<int>& transparentColour) {
    if (!ReplaceColorInBitmap(bitmap, color, tolerance, feather, start)) return false;
    transparentColour = color;
    return true;
}

}  // namespace printing
