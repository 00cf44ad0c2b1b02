#include "printing/pictures/PictureDraw.h"

#include <QPainter>

#include "printing/pictures/Metafile.h"
#include "printing/pictures/PictureColours.h"

namespace printing {

QSize PictureSize(const Picture& picture) {
    if (picture.IsMetafile()) return MetafileSize(picture.metafile, picture.kind);
    if (picture.IsEmpty()) return {};
    return picture.image.size();
}

QImage ToDrawable(const QImage& image, std::optional<int> transparentColour) {
    if (!transparentColour || image.isNull()) return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColorToRgb(*transparentColour) & 0x00FFFFFFu;
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] & 0x00FFFFFFu) == key) row[x] = key;
    }
    return out;
}

bool DrawPicture(QPainter& painter, const Picture& picture, const QRectF& target,
                 std::optional<int> transparentColour) {
    if (picture.IsEmpty()) return false;
    if (picture.IsMetafile()) return DrawMetafile(painter, picture.metafile, picture.kind, target);
    if (picture.image.isNull()) return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, ToDrawable(picture.image, transparentColour));
    painter.restore();
    return true;
}

bool DrawGraphicToBitmap(const Picture& graphic, QImage& bitmap) {
    const QSize size = PictureSize(graphic);
    if (size.isEmpty()) return false;
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull()) return false;
    out.fill(Qt::white);
    {
        QPainter painter(&out);
        if (!DrawPicture(painter, graphic, QRectF(QPointF(0, 0), QSizeF(size)))) return false;
    }
    MakeBitmap24(out);
    bitmap = std::move(out);
    return true;
}

Picture BitmapPicture(QImage image) {
    Picture picture;
    picture.kind = PictureKind::Bmp;
    picture.image = std::move(image);
    return picture;
}

}  // namespace printing
