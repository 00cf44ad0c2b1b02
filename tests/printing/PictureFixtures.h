// Pictures for the picture tests, made in code: metafiles with ink (a filled rectangle), and
// small bitmaps painted pixel by pixel.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <string>

namespace picturefixtures {

/// A placeable WMF of Size pixels at 96 dpi (bounding box in 1440 units per inch) whose only
/// drawing is Ink filled into InkRect (pixels), without an outline.
std::string InkedWmf(QSize size, QRect inkRect, QColor ink);
/// An EMF of Size pixels (frame in 0.01 mm at 96 dpi) with InkRect filled with Ink, no outline.
std::string InkedEmf(QSize size, QRect inkRect, QColor ink);

/// A 24-bit bitmap of one colour.
QImage Filled(int width, int height, QColor colour);
/// The colour of a pixel as RRGGBB hexadecimal text, for readable failures.
std::string Hex(const QImage& image, int x, int y);

}  // namespace picturefixtures
