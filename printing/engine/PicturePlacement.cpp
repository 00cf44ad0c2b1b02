#include "printing/engine/PicturePlacement.h"

#include <QPainter>
#include <cmath>

#include "printing/layoutfile/LayoutKeys.h"
#include "printing/pictures/PictureDraw.h"

namespace printing {

QRect FitPictureRect(QSize pictureSize, const QRect& box, bool keepRatio, std::string_view position) {
    if (!keepRatio || pictureSize.isEmpty() || box.isEmpty()) return box;
    const double pw = pictureSize.width(), ph = pictureSize.height();
    QRect placed = box;
    if (pw / box.width() > ph / box.height()) {
        const int height = static_cast<int>(std::nearbyint(ph / pw * box.width()));
        const int free = box.height() - height;
        placed.setHeight(height);
        if (position == layoutvalue::kPlaceLowerLeft || position == layoutvalue::kPlaceLowerRight) {
            placed.moveTop(box.top() + free);
        } else if (position == layoutvalue::kPlaceCenter) {
            placed.moveTop(box.top() + static_cast<int>(std::nearbyint(free / 2.0)));
        }
    } else {
        const int width = static_cast<int>(std::nearbyint(pw / ph * box.height()));
        const int free = box.width() - width;
        placed.setWidth(width);
        if (position == layoutvalue::kPlaceUpperRight || position == layoutvalue::kPlaceLowerRight) {
            placed.moveLeft(box.left() + free);
        } else if (position == layoutvalue::kPlaceCenter) {
            placed.moveLeft(box.left() + static_cast<int>(std::nearbyint(free / 2.0)));
        }
    }
    return placed;
}

bool StretchDrawFitted(QPainter& painter, const LayoutImage& image, const QRect& box, bool keepRatio,
                       std::string_view position) {
    const QRect target = FitPictureRect(PictureSize(image.picture), box, keepRatio, position);
    if (target.isEmpty()) return false;
    return DrawPicture(painter, image.picture, QRectF(target),
                       image.transparent ? image.transparentColour : std::nullopt);
}

bool DrawPictureAsDibFitted(QPainter& painter, const LayoutImage& image, const QRect& box, bool keepRatio,
                            std::string_view position) {
    constexpr int kMax16 = 32767;
    if (image.picture.IsMetafile() || image.picture.image.isNull()) return false;
    if (box.width() > kMax16 || box.height() > kMax16) return false;
    return StretchDrawFitted(painter, image, box, keepRatio, position);
}

}  // namespace printing
