// Pixel effects on 24-bit bitmaps (Format_RGB32, see PictureColours.h): gray scale, the line
// raster and the key colour (everywhere, or in a flood-filled region widened by a feather).
// Colours are colour numbers; a bitmap's fixed transparent colour is kept beside it by the
// caller and passed in where an effect moves or sets it. Nothing here throws.
#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <optional>
#include <vector>

namespace printing {

/// Every pixel whose red, green and blue differ becomes the gray of its luminance; the bitmap is
/// made 24-bit. A transparent colour, when given and set, becomes GrayOfColor of itself.
void GrayScaleBitmap(QImage& bitmap, std::optional<int>* transparentColour = nullptr);

/// Where a dark pixel of the line raster also sets the pixel below its row: the program's rule
/// wherever that row lies inside the picture; the pad plug-in's rule only while the row is above
/// the last two of the picture.
enum class LineRasterRule { BelowInsidePicture, BelowAboveLastTwoRows };

/// Replaces the bitmap by a white one of the same size with lines of LineColor on every row r
/// where r % Period == Period - 1: one pixel where the source pixel's luminance is at least
/// Threshold, else the pixel with the ones above and below (above inside the picture, below by
/// Rule). White becomes the transparent colour. False, nothing changed, for Period below 1 or an
/// empty bitmap.
bool ApplyLineRaster(QImage& bitmap, int threshold, int period, int lineColor,
                     std::optional<int>* transparentColour = nullptr,
                     LineRasterRule rule = LineRasterRule::BelowInsidePicture);

/// Mask (one byte per pixel, row by row, 1 = marked) of the pixels whose channels each differ from
/// KeyColor's by at most Tolerance: with a Start, only the region connected to it through
/// right, left, lower and upper neighbours (the start pixel counts when it matches); without
/// one, every matching pixel. False, Mask unchanged, for an empty bitmap or a start outside it.
bool FloodFillMask(const QImage& bitmap, int keyColor, int tolerance, std::optional<QPoint> start,
                   std::vector<std::uint8_t>& mask);

/// The bitmap made 24-bit with every matching pixel set to exactly Color: without Start every
/// pixel within Tolerance; with Start the flood-filled region, plus, with Feather above 0, every
/// pixel that has a region pixel 1 to Feather pixels to its right, left, below or above. False,
/// bitmap unchanged, for an empty bitmap, a start outside it or Color -1.
bool ReplaceColorInBitmap(QImage& bitmap, int color, int tolerance, int feather, std::optional<QPoint> start);

/// ReplaceColorInBitmap, then Color becomes the bitmap's transparent colour. The result is
/// whether the bitmap is now transparent; false (nothing changed) on any failure.
bool MakeBitmapTransparent(QImage& bitmap, int color, int tolerance, int feather, std::optional<QPoint> start,
                           std::optional<int>& transparentColour);

}  // namespace printing
