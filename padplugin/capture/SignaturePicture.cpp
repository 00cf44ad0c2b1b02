/*
 * Turns strokes into a picture on white, and the picture into the bytes of a file. A failure
 * travels down the chain as a null image or an empty byte array, and the encoder answers a null
 * image with empty bytes. BMP and JPEG go through Qt's image writer, GIF through giflib; both
 * collect their output in memory, so no file is touched before the separate write step.
 */
#include "padplugin/capture/SignaturePicture.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstring>

#include "core/qt/QtSafeFile.h"

namespace padplugin {

namespace {

QByteArray EncodeWithQt(const QImage& picture, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's own default in place.
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB888))) return {};
    return bytes;
}

// giflib's output callback: UserData is the byte array handed to EGifOpen. giflib takes a returned
// count other than the requested length as a write error.
int AppendToBytes(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// Qt reads GIF but has no writer: giflib writes one image with an 8-bit palette made by Qt's
// conversion to Indexed8.
QByteArray EncodeGif(const QImage& picture) {
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (indexed.isNull()) return {};
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendToBytes, &error);
    if (!gif) return {};
    const QList<QRgb> table = indexed.colorTable();
    GifColorType colours[256] = {};
    for (int i = 0; i < table.size() && i < 256; ++i) {
        colours[i].Red = static_cast<GifByteType>(qRed(table[i]));
        colours[i].Green = static_cast<GifByteType>(qGreen(table[i]));
        colours[i].Blue = static_cast<GifByteType>(qBlue(table[i]));
    }
    // giflib accepts only powers of two as colour map sizes, so all 256 entries are passed; those
    // beyond the picture's own table stay black.
    ColorMapObject* map = GifMakeMapObject(256, colours);
    bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    // Rows of a QImage may be padded to a multiple of four bytes, so just the width is copied: 321
    // of 324 bytes, for example. EGifPutLine also wants a writable buffer, which the const image
    // cannot give.
    std::vector<GifPixelType> line(static_cast<std::size_t>(indexed.width()));
    for (int y = 0; ok && y < indexed.height(); ++y) {
        std::memcpy(line.data(), indexed.constScanLine(y), line.size());
        ok = EGifPutLine(gif, line.data(), indexed.width()) == GIF_OK;
    }
    GifFreeMapObject(map);
    // Closing writes the end of the GIF and releases the handle, so it runs even after a failed
    // step, and the bytes are complete only after it.
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    return ok ? bytes : QByteArray();
}

}  // namespace

QImage DrawSignature(const SignatureStrokes& strokes, QSize size, const QColor& colour, int penWidth) {
    if (size.isEmpty()) return {};
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull()) return {};
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, std::max(1, penWidth), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Relative points become pixels: (0.5, 0.25) at 320 x 240 lands on (160, 60).
    const QTransform toPixels = QTransform::fromScale(size.width(), size.height());
    for (const QPolygonF& stroke : strokes) {
        const QPolygonF points = toPixels.map(stroke);
        // A polyline needs two points to draw a line, so a single point is drawn as such.
        if (points.size() == 1)
            painter.drawPoint(points.front());
        else
            painter.drawPolyline(points);
    }
    return picture;
}

QByteArray EncodeSignatureFile(const QImage& picture, int type, int quality) {
    if (picture.isNull()) return {};
    switch (type) {
        case 0:
            return EncodeWithQt(picture, "bmp", -1);
        case 1:
            return EncodeWithQt(picture, "jpeg", quality);
        case 2:
            return EncodeGif(picture);
        default:
            return {};
    }
}

bool WriteFileReplacing(const std::string& fileName, const QByteArray& bytes) {
    if (fileName.empty()) return false;
    return core::ReplaceFileBytes(fileName, bytes, core::FileKind::Ordinary);
}

}  // namespace padplugin
