/*
 * Turns pictures into bitmaps, bitmaps into files or streams, and metafiles into the raster
 * picture of a layout image, leaving decoding, drawing and rotation to the print engine. Both
 * metafile loaders go through RenderMetafileToImage, which finds the format from the data, renders
 * into a separate bitmap and assigns to the image last. Functions that load or render work on
 * local copies in the same way, so a failure leaves the caller's picture as it was.
 */
#include "padplugin/pictures/LibPictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

#include "core/Cp1252.h"
#include "printing/pictures/Metafile.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"
#include "printing/pictures/PictureFiles.h"
#include "printing/pictures/PictureFit.h"
#include "printing/pictures/PictureKinds.h"
#include "printing/pictures/PictureRotate.h"

namespace padplugin {

using printing::LayoutImage;
using printing::Picture;
using printing::PictureKind;

namespace {

// Decides from the content, never from a file name. QBuffer needs a non-const array, hence the
// copy; anything that is neither WMF nor EMF gives no value.
std::optional<PictureKind> MetafileKind(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::string kind = printing::SniffImageStreamKind(buffer);
    if (kind == "wmf") return PictureKind::Wmf;
    if (kind == "emf") return PictureKind::Emf;
    return std::nullopt;
}

}  // namespace

int SaveJpegStream(const QImage& bitmap, int quality, MemoryStream& stream) {
    QBuffer buffer(&stream.bytes);
    // ReadWrite keeps the bytes already in the stream, so writing starts at the position behind
    // them. With 100 bytes held and position 100, a JPEG of 300 bytes makes the function return
    // 400, not 300.
    if (buffer.open(QIODevice::ReadWrite) && buffer.seek(stream.position)) {
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        if (writer.write(bitmap.convertToFormat(QImage::Format_RGB888))) stream.position = buffer.pos();
    }
    stream.position = 0;
    return static_cast<int>(stream.bytes.size());
}

void InvertMonoBitmap(QImage& bitmap) {
    if (bitmap.format() != QImage::Format_Mono && bitmap.format() != QImage::Format_MonoLSB) return;
    // Rounded up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2. The padding that Qt adds to
    // align each row is not touched.
    const int rowBytes = (bitmap.width() + 7) / 8;
    for (int y = 0; y < bitmap.height(); ++y) {
        // scanLine detaches the pixel data, so other QImage copies sharing it keep their old bits.
        uchar* row = bitmap.scanLine(y);
        for (int x = 0; x < rowBytes; ++x) row[x] = static_cast<uchar>(~row[x]);
    }
}

bool RenderMetafileToImage(LayoutImage& image, std::string_view fileName, const QByteArray& bytes, bool swap) {
    QByteArray data = bytes;
    // A file name wins over the bytes, which are then ignored.
    if (!fileName.empty()) {
        QFile file(QString::fromStdString(core::CpToUtf8(fileName)));
        if (!file.open(QIODevice::ReadOnly)) return false;
        data = file.readAll();
    }
    const std::optional<PictureKind> kind = MetafileKind(data);
    if (!kind) return false;
    const QSize size = printing::MetafileSize(data, *kind);
    // With swap the box is measured as turned: an image of 200 x 100 is fitted as 100 x 200.
    const int boxWidth = swap ? image.height : image.width;
    const int boxHeight = swap ? image.width : image.height;
    // Both sizes are divisors below, so empty ones must be refused first.
    if (size.isEmpty() || boxWidth <= 0 || boxHeight <= 0) return false;
    const double metaWidth = size.width();
    const double metaHeight = size.height();
    int width = boxWidth;
    int height = boxHeight;
    // A box wider in proportion than the metafile limits by height, otherwise by width. For a 200
    // x 100 box, a 100 x 100 metafile keeps height 100 and gets width 100; a 400 x 100 one keeps
    // width 200 and gets height 100 / (400 / 200) = 50.
    if (static_cast<double>(boxWidth) / boxHeight >= metaWidth / metaHeight)
        width = static_cast<int>(std::nearbyint(metaWidth / (metaHeight / boxHeight)));
    else
        height = static_cast<int>(std::nearbyint(metaHeight / (metaWidth / boxWidth)));
    // A very long, thin metafile can round to nothing: 1000 x 1 in a 100 x 100 box gives a height
    // of 0.1, so 0.
    if (width <= 0 || height <= 0) return false;
    QImage bitmap(width, height, QImage::Format_RGB32);
    if (bitmap.isNull()) return false;
    bitmap.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read and the bitmap is moved
        // away.
        QPainter painter(&bitmap);
        if (!printing::DrawMetafile(painter, data, *kind, QRectF(0, 0, width, height))) return false;
    }
    // Must be read before the move below empties the bitmap. It is white unless the drawing
    // reaches that corner.
    image.transparentColour = printing::RgbToColor(bitmap.pixel(0, height - 1));
    image.transparent = true;
    image.picture = printing::BitmapPicture(std::move(bitmap));
    return true;
}

bool LoadMetafileFileToImage(LayoutImage& image, std::string_view fileName, bool swap) {
    // An empty name would make RenderMetafileToImage turn to its bytes, so it is stopped here.
    if (fileName.empty()) return false;
    return RenderMetafileToImage(image, fileName, {}, swap);
}

bool LoadMetafileStreamToImage(LayoutImage& image, const MemoryStream& stream, bool swap) {
    // Passes all the bytes, whatever the stream's position is.
    return RenderMetafileToImage(image, {}, stream.bytes, swap);
}

void LoadPictureToPicture(Picture& picture, std::string_view fileName) {
    QImage bitmap;
    if (!printing::LoadPictureToBitmap(fileName, bitmap) || bitmap.isNull()) return;
    printing::MakeBitmap24(bitmap);
    picture = printing::BitmapPicture(std::move(bitmap));
}

bool SaveImageToFile(const LayoutImage* image, std::string_view fileName, int jpegQuality) {
    if (!image || image->picture.IsEmpty()) return false;
    QImage bitmap;
    if (image->picture.IsMetafile()) {
        if (!printing::DrawGraphicToBitmap(image->picture, bitmap)) return false;
    } else {
        bitmap = image->picture.image;
    }
    if (bitmap.isNull()) return false;
    return printing::SaveBitmapToFile(bitmap, fileName, jpegQuality);
}

QSize StretchDrawFit(const Picture& graphic, QImage& bitmap, bool centre) {
    return printing::StretchDrawFit(graphic, bitmap, std::nullopt, centre);
}

void RotateImage(double angle, LayoutImage& image) { printing::RotateImage(angle, image, false); }

}  // namespace padplugin
