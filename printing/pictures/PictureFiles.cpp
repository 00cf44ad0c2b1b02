#include "printing/pictures/PictureFiles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <filesystem>

#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/qt/QtSafeFile.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/pictures/Metafile.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"
#include "printing/pictures/PictureKinds.h"

namespace printing {

namespace {

QString QtPath(std::string_view fileName) { return QString::fromStdString(core::DiskPath(fileName)); }

bool FileExists(std::string_view fileName) {
    std::error_code ec;
    return !fileName.empty() && std::filesystem::is_regular_file(std::filesystem::path(core::DiskPath(fileName)), ec);
}

bool ReadFile(std::string_view fileName, QByteArray* bytes) {
    QFile file(QtPath(fileName));
    if (!file.open(QIODevice::ReadOnly)) return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// The reader format of an extension (lower case, without dot); null for none.
const char* ReaderFormat(std::string_view ext) {
    if (ext == "bmp") return "bmp";
    if (ext == "jpg" || ext == "jpeg") return "jpeg";
    if (ext == "ico") return "ico";
    if (ext == "gif") return "gif";
    if (ext == "png") return "png";
    return nullptr;
}

QImage ReadAs(QIODevice& device, const char* format) {
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage ReadFileAs(std::string_view fileName, const char* format) {
    QFile file(QtPath(fileName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return ReadAs(file, format);
}

PictureKind MetafileKind(std::string_view ext) {
    if (ext == "wmf") return PictureKind::Wmf;
    if (ext == "emf") return PictureKind::Emf;
    return PictureKind::None;
}

// A metafile file read and checked (its header and a rendering that parses).
bool LoadMetafile(std::string_view fileName, PictureKind kind, Picture* picture) {
    QByteArray bytes;
    if (!ReadFile(fileName, &bytes)) return false;
    QByteArray svg;
    if (!MetafileToSvg(bytes, kind, &svg)) return false;
    picture->kind = kind;
    picture->image = QImage();
    picture->metafile = std::move(bytes);
    return true;
}

QImage DecodeJpeg(QIODevice& device, const PictureProgress& onProgress) {
    if (onProgress) onProgress(0);
    QImage jpeg = ReadAs(device, "jpeg");
    if (onProgress) onProgress(100);
    return jpeg;
}

}  // namespace

bool LoadPictureToBitmap(std::string_view fileName, QImage& bitmap, const PictureProgress& onProgress) {
    if (!FileExists(fileName)) return false;
    const std::string ext = core::AnsiLowerCase(core::GetFileExtNoDot(fileName));
    const PictureKind metafileKind = MetafileKind(ext);

    if (metafileKind != PictureKind::None) {
        Picture metafile;
        QImage drawn;
        if (LoadMetafile(fileName, metafileKind, &metafile) && DrawGraphicToBitmap(metafile, drawn)) {
            bitmap = std::move(drawn);
            return true;
        }
    } else if (const char* format = ReaderFormat(ext)) {
        QFile file(QtPath(fileName));
        if (file.open(QIODevice::ReadOnly)) {
            QImage picture = std::string_view(format) == "jpeg" ? DecodeJpeg(file, onProgress) : ReadAs(file, format);
            if (!picture.isNull()) {
                if (std::string_view(format) == "jpeg") MakeBitmap24(picture);
                bitmap = std::move(picture);
                return true;
            }
        }
    }

    // The extension lied: BMP and JPEG content load by what they are.
    const std::string kind = SniffImageFileKind(fileName);
    if (kind.empty() || core::SameTextAscii(kind, ext)) return false;
    if (kind == "bmp") {
        QImage picture = ReadFileAs(fileName, "bmp");
        if (picture.isNull()) return false;
        bitmap = std::move(picture);
        return true;
    }
    if (kind == "jpg") {
        QFile file(QtPath(fileName));
        if (!file.open(QIODevice::ReadOnly)) return false;
        QImage picture = DecodeJpeg(file, onProgress);
        if (picture.isNull()) return false;
        MakeBitmap24(picture);
        bitmap = std::move(picture);
        return true;
    }
    return false;
}

bool LoadPictureGdiPlus(std::string_view fileName, QImage& bitmap) {
    if (!FileExists(fileName)) return false;
    QImageReader reader(QtPath(fileName));
    reader.setAutoDetectImageFormat(true);
    const QImage picture = reader.read();
    if (picture.isNull()) return false;
    QImage out(picture.size(), QImage::Format_RGB32);
    if (out.isNull()) return false;
    out.fill(Qt::white);
    {
        QPainter painter(&out);
        painter.drawImage(0, 0, picture);
    }
    MakeBitmap24(out);
    bitmap = std::move(out);
    return true;
}

bool LoadPictureToImage(LayoutImage& image, std::string_view fileName) {
    QImage bitmap;
    if (!LoadPictureToBitmap(fileName, bitmap)) return false;
    image.picture = BitmapPicture(std::move(bitmap));
    image.transparentColour.reset();
    return true;
}

bool LoadImageFile(LayoutImage& image, std::string_view fileName) {
    if (!FileExists(fileName)) return false;
    const PictureKind metafileKind = MetafileKind(core::AnsiLowerCase(core::GetFileExtNoDot(fileName)));
    if (metafileKind != PictureKind::None) {
        // A metafile that does not read is not read by a second try either: false, image unchanged.
        Picture metafile;
        if (!LoadMetafile(fileName, metafileKind, &metafile)) return false;
        image.picture = std::move(metafile);
        image.transparentColour.reset();
        return true;
    }
    return LoadPictureToImage(image, fileName);
}

qint64 LoadJpegStream(QImage& bitmap, QIODevice& stream) {
    if (!stream.seek(0)) return 0;
    QImage jpeg = ReadAs(stream, "jpeg");
    if (jpeg.isNull()) return 0;
    const qint64 size = stream.size();
    if (size > 0) {
        MakeBitmap24(jpeg);
        bitmap = std::move(jpeg);
    }
    return size;
}

bool SaveBitmapToFile(const QImage& bitmap, std::string_view fileName, int jpegQuality) {
    if (bitmap.isNull() || fileName.empty()) return false;
    const std::string ext = LowerFileExt(fileName);
    const char* format = ext == ".jpg" ? "jpeg" : ext == ".bmp" ? "bmp" : nullptr;
    if (!format) return false;
    QImage picture = bitmap;
    MakeBitmap24(picture);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (ext == ".jpg") writer.setQuality(jpegQuality);
    if (!writer.write(picture)) return false;
    return core::ReplaceFileBytes(fileName, bytes, core::FileKind::Ordinary);
}

}  // namespace printing
