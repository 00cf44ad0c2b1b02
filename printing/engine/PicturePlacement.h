// Placing a picture in an object's box: stretched, or with its proportions kept and the free
// space put where "pos" asks. Sizes and boxes are device pixels.
#pragma once

#include <QRect>
#include <QSize>
#include <string_view>

#include "printing/pictures/LayoutImage.h"

class QPainter;

namespace printing {

/// The rectangle a picture of PictureSize takes in Box: the box itself unless KeepRatio; else the
/// largest rectangle of the picture's proportions (the other side rounded, halves to even), the
/// free space above it for "LowerLeft"/"LowerRight", to its left for "UpperRight"/"LowerRight",
/// split in half (rounded) for "Center", else below or to the right of it.
QRect FitPictureRect(QSize pictureSize, const QRect& box, bool keepRatio, std::string_view position);

/// Stretch-draws the image's picture into FitPictureRect; its transparent colour, when it is drawn
/// transparently, becomes see-through. False when nothing could be drawn.
bool StretchDrawFitted(QPainter& painter, const LayoutImage& image, const QRect& box, bool keepRatio,
                       std::string_view position);

/// The device-independent transfer for raster printers: the same placement, for raster pictures
/// only, with the box's width and height within 16 bits. False otherwise or when the transfer
/// fails.
bool DrawPictureAsDibFitted(QPainter& painter, const LayoutImage& image, const QRect& box, bool keepRatio,
                            std::string_view position);

}  // namespace printing
