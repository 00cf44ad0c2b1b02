#include "printing/pictures/PictureRotate.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"

namespace printing {

namespace {

// The picture as 32-bit pixels, keeping alpha when it has some.
QImage As32Bit(const QImage& image) {
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

const QRgb* Row(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }
QRgb* Row(QImage& image, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); }

// new(x, y) = old(Map(x, y)) over a new image of the given size.
template <typename Map>
void Remap(QImage& bitmap, int newWidth, int newHeight, Map map) {
    if (bitmap.isNull()) return;
    const QImage old = As32Bit(bitmap);
    QImage out(newWidth, newHeight, old.format());
    if (out.isNull()) return;
    for (int y = 0; y < newHeight; ++y) {
        QRgb* row = Row(out, y);
        for (int x = 0; x < newWidth; ++x) {
            const QPoint p = map(x, y);
            row[x] = Row(old, p.y())[p.x()];
        }
    }
    bitmap = std::move(out);
}

// The rotation step shared by RotateBitmapFree and RotateImageByAngle.
QImage RotateFree(const QImage& source, double angle, int centreX, int centreY) {
    QImage picture = source;
    MakeBitmap24(picture);
    const int w = picture.width(), h = picture.height();
    const int side = std::max(w, h);
    QImage work(side, side, QImage::Format_RGB32);
    if (work.isNull()) return {};
    work.fill(Qt::white);
    const int ox = (side - w) / 2, oy = (side - h) / 2;
    for (int y = 0; y < h; ++y) std::copy_n(Row(picture, y), w, Row(work, y + oy) + ox);
    const int cx = ox + centreX, cy = oy + centreY;
    const double t = -angle * std::numbers::pi / 180.0;
    const double s = std::sin(t), c = std::cos(t);
    QImage out(side, side, QImage::Format_RGB32);
    if (out.isNull()) return {};
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < side; ++y) {
        QRgb* row = Row(out, y);
        const double dy = 2.0 * (y - cy) + 1;
        for (int x = 0; x < side; ++x) {
            const double dx = 2.0 * (x - cx) + 1;
            // Halved with truncation toward zero.
            const int u = (static_cast<int>(std::nearbyint(dx * c - dy * s)) - 1) / 2;
            const int v = (static_cast<int>(std::nearbyint(dx * s + dy * c)) - 1) / 2;
            const int sx = u + cx, sy = v + cy;
            row[x] = (sx >= 0 && sy >= 0 && sx < side && sy < side) ? Row(work, sy)[sx] : white;
        }
    }
    return out;
}

}  // namespace

void RotateBitmap90(QImage& bitmap) {
    const int h = bitmap.height();
    Remap(bitmap, bitmap.height(), bitmap.width(), [h](int x, int y) { return QPoint(y, h - 1 - x); });
}

void RotateBitmap180(QImage& bitmap) {
    const int w = bitmap.width(), h = bitmap.height();
    Remap(bitmap, w, h, [w, h](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); });
}

void RotateBitmap270(QImage& bitmap) {
    const int w = bitmap.width();
    Remap(bitmap, bitmap.height(), bitmap.width(), [w](int x, int y) { return QPoint(w - 1 - y, x); });
}

void RotateBitmap(double angle, QImage& bitmap) {
    MakeBitmap24(bitmap);
    if (angle == 90)
        RotateBitmap90(bitmap);
    else if (angle == 180)
        RotateBitmap180(bitmap);
    else if (angle == 270)
        RotateBitmap270(bitmap);
    else if (angle != 0)
        RotateBitmapFree(angle, bitmap);
}

void RotateBitmapFree(double angle, QImage& bitmap) {
    if (angle == 0 || bitmap.isNull()) return;
    QImage out = RotateFree(bitmap, angle, bitmap.width() / 2, bitmap.height() / 2);
    if (!out.isNull()) bitmap = std::move(out);
}

void RotateImageByAngle(const QImage& source, QImage& target, double angle, int centreY, int centreX) {
    if (angle == 0 || source.isNull()) return;
    QImage out = RotateFree(source, angle, centreX, centreY);
    if (!out.isNull()) target = std::move(out);
}

double NormalizeAngle(double angle) {
    if (!std::isfinite(angle)) return 0;
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

void RotatePngImage(const QImage& source, QImage& target, double angle) {
    if (source.isNull()) return;
    const float a = -static_cast<float>(NormalizeAngle(angle)) * 2.0f * std::numbers::pi_v<float> / 360.0f;
    const float s = sinf(a), c = cosf(a);
    const int w = source.width(), h = source.height();
    if (std::fabs(a) * static_cast<float>(std::max(w, h)) <= 1.0f) {
        target = source;
        return;
    }
    const auto roundf = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    const int newW = std::abs(roundf(h * s)) + std::abs(roundf(w * c));
    const int newH = std::abs(roundf(w * s)) + std::abs(roundf(h * c));
    const bool alpha = source.hasAlphaChannel();
    const QImage src = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage out(newW, newH, src.format());
    if (out.isNull()) return;
    const QRgb outside = Row(src, h - 1)[0] & (alpha ? 0x00FFFFFFu : 0xFFFFFFFFu);
    for (int y = 0; y < newH; ++y) {
        QRgb* row = Row(out, y);
        const float e = static_cast<float>(2 * y - newH + 1);
        for (int x = 0; x < newW; ++x) {
            const float d = static_cast<float>(2 * x - newW + 1);
            const int sx = (w - 1 + roundf(c * d - s * e)) / 2;
            const int sy = (h - 1 + roundf(s * d + c * e)) / 2;
            row[x] = (sx >= 0 && sy >= 0 && sx < w && sy < h) ? Row(src, sy)[sx] : outside;
        }
    }
    target = std::move(out);
}

void RotateImage(double angle, LayoutImage& image, bool keepPngAlpha) {
    Picture& picture = image.picture;
    if (picture.IsMetafile()) {
        QImage bitmap;
        if (!DrawGraphicToBitmap(picture, bitmap)) return;
        picture = BitmapPicture(std::move(bitmap));
    }
    if (keepPngAlpha && picture.kind == PictureKind::Png) {
        QImage turned;
        RotatePngImage(picture.image, turned, angle);
        if (!turned.isNull()) picture.image = std::move(turned);
        return;
    }
    if (picture.IsEmpty() || picture.image.isNull()) return;
    picture.kind = PictureKind::Bmp;
    MakeBitmap24(picture.image);
    if (angle == 90)
        RotateBitmap90(picture.image);
    else if (angle == 180)
        RotateBitmap180(picture.image);
    else if (angle == 270)
        RotateBitmap270(picture.image);
}

void StretchImageToBitmap(int width, int height, LayoutImage& image) {
    if (image.picture.IsEmpty()) return;
    if (width == 0) width = image.width;
    if (height == 0) height = image.height;
    if (width <= 0 || height <= 0) return;
    QImage bitmap(width, height, QImage::Format_RGB32);
    if (bitmap.isNull()) return;
    bitmap.fill(Qt::white);
    {
        QPainter painter(&bitmap);
        DrawPicture(painter, image.picture, QRectF(0, 0, width, height), image.transparentColour);
    }
    MakeBitmap24(bitmap);
    image.transparentColour = RgbToColor(Row(bitmap, height - 1)[0]);
    image.transparent = true;
    image.picture = BitmapPicture(std::move(bitmap));
}

}  // namespace printing
