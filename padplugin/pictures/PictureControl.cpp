/*
 * Keeps the layout image's size equal to the control's box and draws its picture cut to that box;
 * Paint and DrawOnCanvas share one routine.
 */
#include "padplugin/pictures/PictureControl.h"

#include <QPainter>

#include "printing/pictures/PictureDraw.h"

namespace padplugin {

void PictureControl::SetBounds(const QRect& bounds) {
    DesignControl::SetBounds(bounds);
    // RenderMetafileToImage fits to these two fields, so they have to follow the box.
    image.width = bounds.width();
    image.height = bounds.height();
}

void PictureControl::Paint(QPainter& painter, QImage& canvas) const { DrawOnCanvas(painter, canvas); }

bool PictureControl::DrawOnCanvas(QPainter& painter, QImage&) const {
    // Nothing to draw counts as success; false is left for a picture that failed.
    if (image.picture.IsEmpty()) return true;
    const QRect box = Bounds();
    const QRectF target = stretch ? QRectF(box) : QRectF(box.topLeft(), printing::PictureSize(image.picture));
    painter.save();
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(box, Qt::IntersectClip);
    const bool drawn = printing::DrawPicture(painter, image.picture, target,
                                             image.transparent ? image.transparentColour : std::nullopt);
    painter.restore();
    return drawn;
}

}  // namespace padplugin
