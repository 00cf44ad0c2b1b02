// Blending one bitmap over another with a constant alpha (0-255) and, optionally, the source's
// own alpha. Works on images only; the painter-side blend of the card is OpacityBlender.
#pragma once

#include <QImage>

namespace printing {

/// The constant alpha of an opacity percent: (100 - Percent) x 2.55 rounded half to even
/// (50 gives 128, 100 gives 0), clamped to 0-255.
int OpacityToAlpha(int percent);

/// Source over all of Target (Target's size, both from 0,0): dst = src x a + dst x (1 - a) with
/// a = ConstantAlpha / 255; with AlphaFormat 1 the source's own alpha multiplies in. Target is
/// made 24-bit. False, Target unchanged, when Source is smaller than Target or either is empty.
bool AlphaBlendBitmap(int constantAlpha, QImage& target, const QImage& source, int alphaFormat);

/// AlphaBlendBitmap with OpacityToAlpha(Percent) and no per-pixel alpha.
bool BlendBitmapOpacity(int percent, QImage& target, const QImage& source);

}  // namespace printing
