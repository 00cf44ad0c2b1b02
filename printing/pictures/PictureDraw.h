// Drawing a picture (raster or metafile) onto a painter, and its own size.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <optional>

#include "printing/pictures/Picture.h"

class QPainter;

namespace printing {

/// The picture's own size in pixels (metafiles at 96 dpi); empty for an empty picture.
QSize PictureSize(const Picture& picture);

/// A raster image ready to draw: with a transparent colour (colour number), the pixels of exactly
/// that colour get alpha 0; otherwise the image itself.
QImage ToDrawable(const QImage& image, std::optional<int> transparentColour);

/// Stretches the picture into Target (no smoothing, as a plain stretch copy does). False for an
/// empty picture or a metafile that cannot be read.
bool DrawPicture(QPainter& painter, const Picture& picture, const QRectF& target,
                 std::optional<int> transparentColour = std::nullopt);

/// Bitmap becomes a 24-bit bitmap of the graphic's own size, white, with the graphic drawn at
/// 0,0. False, Bitmap unchanged, for an empty graphic or a failure.
bool DrawGraphicToBitmap(const Picture& graphic, QImage& bitmap);

/// A raster picture of kind Bmp holding Image.
Picture BitmapPicture(QImage image);

}  // namespace printing
