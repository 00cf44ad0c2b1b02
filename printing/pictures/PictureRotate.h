// Turning pictures. Angles are degrees, clockwise on the screen for positive values. Bitmaps are
// QImages; the quarter turns keep 32-bit pixels (alpha included) as they are.
#pragma once

#include <QImage>

#include "printing/pictures/LayoutImage.h"

namespace printing {

/// Exact quarter and half turns: 90 clockwise, 270 anticlockwise (width and height exchanged).
void RotateBitmap90(QImage& bitmap);
void RotateBitmap180(QImage& bitmap);
void RotateBitmap270(QImage& bitmap);

/// Makes Bitmap 24-bit; 90, 180 and 270 exactly; any other angle but 0 by RotateBitmapFree.
void RotateBitmap(double angle, QImage& bitmap);

/// Free rotation about the middle of the picture into a white square bitmap whose side is the
/// larger of width and height. Angle 0 does nothing.
void RotateBitmapFree(double angle, QImage& bitmap);

/// Free rotation of Source about (CentreX, CentreY) (pixels of Source) into Target, a white
/// square as RotateBitmapFree makes. Angle 0 does nothing.
void RotateImageByAngle(const QImage& source, QImage& target, double angle, int centreY, int centreX);

/// The angle reduced to 0 <= a < 360.
double NormalizeAngle(double angle);

/// A PNG picture turned by any angle into its rotated bounding box; alpha kept, pixels outside
/// the source get the source's bottom-left colour and (with alpha) alpha 0. A picture without
/// alpha stays without. When the turn moves no pixel by more than one, Target is a copy.
void RotatePngImage(const QImage& source, QImage& target, double angle);

/// Turns the image's picture: a metafile becomes a 24-bit bitmap of its own size first; a PNG is
/// turned by RotatePngImage (with KeepPngAlpha); any other picture, and a PNG without
/// KeepPngAlpha, becomes a 24-bit bitmap, turned when Angle is 90, 180 or 270. An empty picture
/// stays.
void RotateImage(double angle, LayoutImage& image, bool keepPngAlpha = true);

/// The picture stretched into a new white 24-bit bitmap of Width x Height pixels (0: the box's
/// own), which becomes the picture; the colour of its bottom-left pixel becomes the transparent
/// colour and the image is drawn transparently. An empty picture stays.
void StretchImageToBitmap(int width, int height, LayoutImage& image);

}  // namespace printing
