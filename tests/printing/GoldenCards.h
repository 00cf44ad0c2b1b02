// Golden pictures: a few fixed layouts drawn at 300 dpi (texts at every angle and shapes, pictures
// with their effects, every barcode kind, a two-sided card and translucent objects through PDF
// files, a list page, a picture larger than its card on a preview page) and the comparison of a drawing with its stored
// PNG. The stored PNGs are in tests/printing/golden/; they are rewritten only by the golden_pictures target
// (scripts/regenerate-golden-pictures), never by a test.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <string>
#include <vector>

namespace golden {

inline constexpr double kGoldenDpi = 300;
/// A pixel differs when one of its channels is off by more than this.
inline constexpr int kChannelTolerance = 8;
/// A picture matches while no more than this many pixels differ.
inline constexpr int kMaxDifferingPixels = 25;

struct GoldenPicture {
    std::string name;  // the PNG's file name without ".png"
    QImage image;      // Format_RGB32
};

/// Every golden picture, drawn by today's engine. Each case runs in a temporary program home of
/// its own; a case that cannot be drawn gives a null image.
std::vector<GoldenPicture> DrawGoldenPictures();

struct PictureDifference {
    bool sizeDiffers = false;
    int differingPixels = 0;
    QRect where;  // the box of the differing pixels
    QImage diff;  // the expected picture faded, differing pixels in red
};

/// Compares Actual with Expected pixel by pixel (kChannelTolerance).
PictureDifference ComparePictures(const QImage& actual, const QImage& expected);

/// Success when Picture matches its stored PNG in Folder (no more than kMaxDifferingPixels
/// differ); otherwise the drawing and a diff image are saved as test artifacts and named.
::testing::AssertionResult MatchesStoredPicture(const GoldenPicture& picture, const std::string& folder);

}  // namespace golden
