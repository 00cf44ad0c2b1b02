#include "printing/pictures/PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <string>

#include "core/MessageSink.h"
#include "printing/layoutfile/LayoutImageStore.h"
#include "printing/layoutfile/LayoutPaths.h"

namespace printing {

namespace {

quint32 LittleEndian32(const QByteArray& bytes, qsizetype at) {
    quint32 v = 0;
    for (qsizetype i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Decodes with the reader of exactly that format; content detection stays off.
QImage Decode(const QByteArray& bytes, const char* format) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void ShowOpenFailed(std::string_view name) {
    core::ShowAppMessageBox("Failed to open " + std::string(name), "", core::MB_OK | core::MB_ICONERROR);
}

}  // namespace

bool IsPlaceableWmf(const QByteArray& bytes) {
    // Placeable header (22 bytes) followed by the standard header (18 bytes).
    return bytes.size() >= 40 && LittleEndian32(bytes, 0) == 0x9AC6CDD7u;
}

bool IsEmf(const QByteArray& bytes) {
    // EMR_HEADER record: type 1, then " EMF" at offset 40.
    return bytes.size() >= 88 && LittleEndian32(bytes, 0) == 1u && LittleEndian32(bytes, 40) == 0x464D4520u;
}

bool DecodeLayoutImage(Picture& image, std::string_view name, const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        ShowOpenFailed(name);
        return false;
    }
    const std::string ext = LowerFileExt(name);
    Picture decoded;
    if (ext == ".jpg" || ext == ".jpeg") {
        const QImage jpeg = Decode(bytes, "jpeg");
        if (jpeg.isNull()) return false;
        decoded.kind = PictureKind::Jpg;
        decoded.image = jpeg.convertToFormat(QImage::Format_RGB32);
    } else if (ext == ".wmf" || ext == ".emf") {
        const bool wmf = ext == ".wmf";
        if (wmf ? !IsPlaceableWmf(bytes) : !IsEmf(bytes)) {
            ShowOpenFailed(name);
            return false;
        }
        decoded.kind = wmf ? PictureKind::Wmf : PictureKind::Emf;
        decoded.metafile = bytes;
    } else if (ext == ".bmp" || ext == ".png") {
        const bool bmp = ext == ".bmp";
        decoded.image = Decode(bytes, bmp ? "bmp" : "png");
        if (decoded.image.isNull()) {
            ShowOpenFailed(name);
            return false;
        }
        decoded.kind = bmp ? PictureKind::Bmp : PictureKind::Png;
    } else {
        return false;
    }
    image = std::move(decoded);
    return true;
}

bool LoadLayoutImage(Picture& image, std::string_view name, const LayoutImageStore& store) {
    return DecodeLayoutImage(image, name, store.FoundPicture());
}

}  // namespace printing
