// Resampling a bitmap to another size with a chosen filter: a two-pass separable resampler
// (rows, then columns) with normalised weights and clamped results.
//
// Filters by index, with their support in source pixels at scale 1: 0 Box (0.5), 1 Triangle (1),
// 2 Hermite (1), 3 Bell (1.5), 4 B-Spline (2), 5 Lanczos3 (3), 6 Mitchell (2, B = C = 1/3).
// -1, and any other index, means 5.
#pragma once

#include <QImage>

namespace printing {

/// Resamples Source onto Target's current width and height; Target becomes a 24-bit bitmap of
/// that size. Nothing happens when either is empty.
void ResampleBitmap(const QImage& source, QImage& target, int filterIndex);

}  // namespace printing
