/*
 * Checks how a size text and a capture kind become the pixel size of a cut, and how that cut is
 * taken from the middle of a picture. The first test walks a table: CutSize turns each row's text
 * into a size, and CenteredRect then places that size on the picture. The second test runs
 * CutPicture on an image whose pixels encode their own position, so a shift by a single pixel
 * shows up. Where the cut is larger than the picture, the source rectangle starts at a negative
 * coordinate and the uncovered part must be white.
 */
#include <gtest/gtest.h>

#include "capture/settings/PictureCut.h"

namespace {

using capture::CaptureKind;

struct CutRow {
    const char* name;
    const char* spec;
    QSize picture;
    CaptureKind kind;
    QRect from;  // size of the result and where it is taken from
    // True when the text is rejected; the expected size is then the default of the row's kind, as
    // if the text were empty.
    bool unusable;
};

// Margins ending in one half go to the even number. 35:45 at 300 dpi gives 35 / 25.4 * 300 = 413
// by 531 pixels, so left is 113.5, taken as 114, and top is -25.5, taken as -26.
const CutRow kCutRows[] = {
    {"photo default 3:4 from a landscape picture", "", {640, 480}, CaptureKind::Photo, {140, 0, 360, 480}, false},
    {"signature default 4:1", "", {640, 480}, CaptureKind::Signature, {0, 160, 640, 160}, false},
    {"an odd margin rounds half to even", "", {641, 480}, CaptureKind::Photo, {140, 0, 360, 480}, false},
    {"a picture already 3:4 is kept whole (a tie takes the full width)",
     "",
     {480, 640},
     CaptureKind::Photo,
     {0, 0, 480, 640},
     false},
    {"a 1 x 1 picture stays 1 x 1", "", {1, 1}, CaptureKind::Photo, {0, 0, 1, 1}, false},
    {"millimetres at 300 dpi, larger than the picture",
     "35:45|300",
     {640, 480},
     CaptureKind::Photo,
     {114, -26, 413, 531},
     false},
    {"pixels with a pipe", "300:400|px", {640, 480}, CaptureKind::Photo, {170, 40, 300, 400}, false},
    {"pixels with a semicolon and upper case",
     "300:400;PX",
     {640, 480},
     CaptureKind::Signature,
     {170, 40, 300, 400},
     false},
    {"a tiny pixel size is still a size", "3:4|px", {640, 480}, CaptureKind::Photo, {318, 238, 3, 4}, false},
    {"a bare proportion", "2:3", {640, 480}, CaptureKind::Photo, {160, 0, 320, 480}, false},
    {"decimal comma and point", "3,5:4.5", {640, 480}, CaptureKind::Photo, {134, 0, 373, 480}, false},
    {"all keeps the whole picture", "all", {640, 480}, CaptureKind::Photo, {0, 0, 640, 480}, false},
    {"an item 1 that is no whole number is ignored: a lone sign",
     "35:45|-",
     {640, 480},
     CaptureKind::Signature,
     {134, 0, 373, 480},
     false},
    {"an item 1 that is no whole number is ignored: beyond 32 bits",
     "35:45|99999999999",
     {640, 480},
     CaptureKind::Photo,
     {134, 0, 373, 480},
     false},
    {"ALL is not all", "ALL", {640, 480}, CaptureKind::Photo, {140, 0, 360, 480}, true},
    {"a colon alone", ":", {640, 480}, CaptureKind::Photo, {140, 0, 360, 480}, true},
    {"zero numbers", "0:0", {640, 480}, CaptureKind::Signature, {0, 160, 640, 160}, true},
    {"text that is no number", "abc:def", {640, 480}, CaptureKind::Photo, {140, 0, 360, 480}, true},
    {"a negative resolution", "35:45|-300", {640, 480}, CaptureKind::Photo, {140, 0, 360, 480}, true},
    {"millimetres beyond 20 000 pixels", "35:45|30000", {640, 480}, CaptureKind::Photo, {140, 0, 360, 480}, true},
    {"pixel numbers that are not whole", "1.5:2|px", {640, 480}, CaptureKind::Photo, {140, 0, 360, 480}, true},
    {"a negative proportion", "-3:4", {640, 480}, CaptureKind::Photo, {140, 0, 360, 480}, true},
};

TEST(SizeSpec, TargetSizeAndSourceRectangle) {
    for (const CutRow& row : kCutRows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of the expected answer, so CutSize has to write the flag for
        // accepted texts as well as for rejected ones.
        bool unusable = !row.unusable;
        const QSize size = capture::CutSize(row.spec, row.kind, row.picture, &unusable);
        EXPECT_EQ(size, row.from.size());
        EXPECT_EQ(unusable, row.unusable);
        EXPECT_EQ(capture::CenteredRect(row.picture.width(), row.picture.height(), size.width(), size.height()),
                  row.from);
    }
}

// Red and green hold the low bytes of x and y, blue the higher bits of both: (314, 274) gives 58,
// 18 and 17. Within 640 x 480 every position has its own colour and none is white.
QRgb Probe(int x, int y) { return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8)); }

TEST(SizeSpec, CutCopiesOneToOneAndLeavesTheRestWhite) {
    // Each pixel of the picture tells where it came from; the alpha channel must not survive.
    QImage picture(640, 480, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, Probe(x, y));

    // Cut pixel (x, y) shows picture pixel (x + 114, y - 26). Rows 0 to 25 and 506 to 530
    // therefore lie off the picture.
    const QImage cut = capture::CutPicture(picture, {413, 531});  // taken from (114, -26)
    ASSERT_EQ(cut.size(), QSize(413, 531));
    EXPECT_EQ(cut.format(), QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(cut.pixel(0, 0), white);
    EXPECT_EQ(cut.pixel(412, 25), white);
    EXPECT_EQ(cut.pixel(0, 26), Probe(114, 0));
    EXPECT_EQ(cut.pixel(412, 26), Probe(526, 0));
    EXPECT_EQ(cut.pixel(200, 300), Probe(314, 274));
    EXPECT_EQ(cut.pixel(412, 505), Probe(526, 479));
    EXPECT_EQ(cut.pixel(0, 506), white);
    EXPECT_EQ(cut.pixel(412, 530), white);

    // This size fits inside the picture, so both opposite corners must show picture pixels, moved
    // by 140 columns and no rows.
    const QImage inside = capture::CutPicture(picture, {360, 480});
    EXPECT_EQ(inside.pixel(0, 0), Probe(140, 0));
    EXPECT_EQ(inside.pixel(359, 479), Probe(499, 479));
}

}  // namespace
