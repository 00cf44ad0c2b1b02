// Fitting pictures into boxes, and reducing them to a palette. Sizes are pixels.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>

#include "printing/pictures/LayoutImage.h"

namespace printing {

/// Shrinks Width or Height so that Width / Height equals RatioWidth / RatioHeight: when
/// Width / Height is larger, Width becomes round(Height x ratio), else Height becomes
/// round(Width / ratio) (halves to even). Nothing changes for a ratio that is not above 0.
void FitToAspectRatio(int& width, int& height, double ratioWidth, double ratioHeight);

/// Stretches Graphic into Bitmap as large as fits with its aspect ratio kept: filled with
/// BackColor first when one is given (a colour number), at ((bw - w) / 2, (bh - h) / 2) with
/// Centre, else at 0,0. The drawn size; empty when nothing could be drawn.
QSize StretchDrawFit(const Picture& graphic, QImage& bitmap, std::optional<int> backColor, bool centre = true);
QSize StretchDrawFit(const QImage& graphic, QImage& bitmap, std::optional<int> backColor, bool centre = true);

/// The image's picture as an 8-bit palette picture: the 20 static Windows system colours and up
/// to 236 colours of an octree quantiser (6 colour bits) run over it. Metafiles are drawn at their
/// own size first; an empty picture stays.
void OptimizeImagePalette(LayoutImage& image);

/// 2 to the power of the screen's colour depth; 0 without a screen.
std::int64_t GetScreenColorCount();

}  // namespace printing
