// A decoded picture as the print engine holds it: a raster image with the kind of file it came
// from, or the bytes of a Windows metafile (WMF or EMF) that is rendered when drawn.
#pragma once

#include <QByteArray>
#include <QImage>

namespace printing {

enum class PictureKind { None, Bmp, Jpg, Png, Gif, Ico, Wmf, Emf };

struct Picture {
    PictureKind kind = PictureKind::None;
    QImage image;         // raster kinds; JPEG pictures are Format_RGB32, PNG pictures keep alpha
    QByteArray metafile;  // Wmf and Emf: the file's bytes

    bool IsEmpty() const { return kind == PictureKind::None; }
    bool IsMetafile() const { return kind == PictureKind::Wmf || kind == PictureKind::Emf; }
    void Clear() { *this = Picture{}; }
};

}  // namespace printing
