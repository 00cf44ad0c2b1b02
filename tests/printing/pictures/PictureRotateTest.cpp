// Quarter turns, free rotation on white, PNG rotation with alpha, and turning an image's picture.
#include <gtest/gtest.h>

#include "printing/pictures/PictureDraw.h"
#include "printing/pictures/PictureRotate.h"
#include "tests/printing/PictureFixtures.h"

using namespace printing;
using picturefixtures::Filled;
using picturefixtures::Hex;

namespace {

// A 3 x 2 bitmap whose pixels are all different: value 10 * (y * 3 + x) + 1 in the red channel.
QImage Numbered(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(10 * (y * w + x) + 1, 0, 0));
    return image;
}

int Id(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)); }

}  // namespace

TEST(PictureRotate, QuarterAndHalfTurns) {
    // Old layout (ids):  1 11 21 / 31 41 51
    QImage b = Numbered(3, 2);
    RotateBitmap90(b);
    ASSERT_EQ(b.size(), QSize(2, 3));
    EXPECT_EQ(Id(b, 1, 0), 1);  // old top-left at the new top-right
    EXPECT_EQ(Id(b, 0, 0), 31);
    EXPECT_EQ(Id(b, 0, 2), 51);

    b = Numbered(3, 2);
    RotateBitmap270(b);
    ASSERT_EQ(b.size(), QSize(2, 3));
    EXPECT_EQ(Id(b, 0, 2), 1);  // old top-left at the new bottom-left
    EXPECT_EQ(Id(b, 0, 0), 21);
    EXPECT_EQ(Id(b, 1, 0), 51);

    b = Numbered(3, 2);
    RotateBitmap180(b);
    ASSERT_EQ(b.size(), QSize(3, 2));
    EXPECT_EQ(Id(b, 2, 1), 1);
    EXPECT_EQ(Id(b, 0, 0), 51);

    // Four quarter turns and two half turns give the picture back; RotateBitmap picks them.
    const QImage original = Numbered(5, 3);
    b = original;
    for (int i = 0; i < 4; ++i) RotateBitmap(90, b);
    EXPECT_EQ(b, original);
    RotateBitmap(180, b);
    RotateBitmap(180, b);
    EXPECT_EQ(b, original);
    RotateBitmap(90, b);
    RotateBitmap(270, b);
    EXPECT_EQ(b, original);
    RotateBitmap(0, b);
    EXPECT_EQ(b, original);
}

TEST(PictureRotate, FreeRotationOnWhite) {
    QImage b = Filled(100, 50, Qt::black);
    RotateBitmap(45, b);
    ASSERT_EQ(b.size(), QSize(100, 100));
    EXPECT_EQ(b.format(), QImage::Format_RGB32);
    EXPECT_EQ(Hex(b, 50, 50), "000000");  // the middle stays
    EXPECT_EQ(Hex(b, 1, 1), "FFFFFF");    // corners come from outside: white
    EXPECT_EQ(Hex(b, 98, 98), "FFFFFF");
    EXPECT_EQ(Hex(b, 50, 20), "000000");  // turned by 45 the band reaches up the middle

    // A positive angle turns clockwise: a mark right of the centre moves down.
    QImage mark = Filled(41, 41, Qt::white);
    for (int x = 30; x < 38; ++x) mark.setPixel(x, 20, qRgb(255, 0, 0));
    RotateBitmapFree(90, mark);
    EXPECT_EQ(Hex(mark, 19, 34), "FF0000");  // turned about the corner point (20, 20)
    EXPECT_EQ(Hex(mark, 34, 20), "FFFFFF");

    // About a chosen centre point (CentreY before CentreX): 180 degrees about the point (10, 5)
    // takes pixel (15, 5) to (4, 4), mirroring pixel x to 2 * 10 - 1 - x.
    QImage target;
    QImage source = Filled(21, 21, Qt::white);
    source.setPixel(15, 5, qRgb(0, 0, 255));
    RotateImageByAngle(source, target, 180, 5, 10);
    ASSERT_EQ(target.size(), QSize(21, 21));
    EXPECT_EQ(Hex(target, 4, 4), "0000FF");
    EXPECT_EQ(Hex(target, 15, 5), "FFFFFF");
    QImage untouched;
    RotateImageByAngle(source, untouched, 0, 0, 0);
    EXPECT_TRUE(untouched.isNull());
}

TEST(PictureRotate, NormalizeAngle) {
    EXPECT_DOUBLE_EQ(NormalizeAngle(0), 0);
    EXPECT_DOUBLE_EQ(NormalizeAngle(360), 0);
    EXPECT_DOUBLE_EQ(NormalizeAngle(-90), 270);
    EXPECT_DOUBLE_EQ(NormalizeAngle(725.5), 5.5);
    EXPECT_DOUBLE_EQ(NormalizeAngle(-720), 0);
}

TEST(PictureRotate, PngKeepsAlphaAndGrows) {
    QImage png(100, 100, QImage::Format_ARGB32);
    png.fill(QColor(0, 128, 0, 255));
    png.setPixel(0, 99, qRgba(1, 2, 3, 255));  // bottom-left: the colour of the outside
    QImage turned;
    RotatePngImage(png, turned, 30);
    // |round(100 sin)| + |round(100 cos)| = 50 + 87
    ASSERT_EQ(turned.size(), QSize(137, 137));
    EXPECT_TRUE(turned.hasAlphaChannel());
    EXPECT_EQ(qAlpha(turned.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(turned.pixel(136, 136)), 0);
    EXPECT_EQ(turned.pixel(0, 0) & 0xFFFFFFu, 0x010203u);
    EXPECT_EQ(turned.pixel(68, 68), qRgba(0, 128, 0, 255));

    // Half a degree moves no pixel by more than one: a plain copy.
    RotatePngImage(png, turned, 0.5);
    EXPECT_EQ(turned, png);

    // Without alpha the picture stays without; the outside takes the bottom-left colour.
    QImage rgb = Filled(60, 20, Qt::red);
    rgb.setPixel(0, 19, qRgb(9, 9, 9));
    RotatePngImage(rgb, turned, 90);
    EXPECT_FALSE(turned.hasAlphaChannel());
    ASSERT_EQ(turned.size(), QSize(20, 60));
    RotatePngImage(rgb, turned, 45);
    EXPECT_EQ(Hex(turned, 0, 0), "090909");
}

TEST(PictureRotate, RotateImageByKind) {
    // A PNG turns with its alpha and stays a PNG.
    LayoutImage png;
    png.picture.kind = PictureKind::Png;
    png.picture.image = QImage(10, 4, QImage::Format_ARGB32);
    png.picture.image.fill(Qt::transparent);
    RotateImage(90, png);
    EXPECT_EQ(png.picture.kind, PictureKind::Png);
    EXPECT_EQ(png.picture.image.size(), QSize(4, 10));
    EXPECT_TRUE(png.picture.image.hasAlphaChannel());

    // A JPEG becomes a 24-bit bitmap, turned by quarter turns only.
    LayoutImage jpeg;
    jpeg.picture.kind = PictureKind::Jpg;
    jpeg.picture.image = Filled(10, 4, Qt::red);
    RotateImage(270, jpeg);
    EXPECT_EQ(jpeg.picture.kind, PictureKind::Bmp);
    EXPECT_EQ(jpeg.picture.image.size(), QSize(4, 10));
    RotateImage(45, jpeg);
    EXPECT_EQ(jpeg.picture.image.size(), QSize(4, 10));

    // An empty picture stays empty.
    LayoutImage empty;
    RotateImage(90, empty);
    EXPECT_TRUE(empty.picture.IsEmpty());
}

TEST(PictureRotate, PngWithoutKeepingAlphaTurnsLikeOtherRasterPictures) {
    // 3 x 2, half transparent; the pixel at (0, 0) is the only red one.
    LayoutImage png;
    png.picture.kind = PictureKind::Png;
    png.picture.image = QImage(3, 2, QImage::Format_ARGB32);
    png.picture.image.fill(qRgba(0, 0, 255, 128));
    png.picture.image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    RotateImage(45, png, false);
    EXPECT_EQ(png.picture.image.size(), QSize(3, 2)) << "other angles only convert";
    EXPECT_FALSE(png.picture.image.hasAlphaChannel());
    RotateImage(90, png, false);
    EXPECT_EQ(png.picture.kind, PictureKind::Bmp);
    EXPECT_FALSE(png.picture.image.hasAlphaChannel());
    ASSERT_EQ(png.picture.image.size(), QSize(2, 3));
    // A clockwise quarter turn takes the top-left pixel to the top-right.
    EXPECT_EQ(qRed(png.picture.image.pixel(1, 0)), 255);
    EXPECT_EQ(qRed(png.picture.image.pixel(0, 0)), 0);
}

TEST(PictureRotate, StretchImageToBitmapFixesBottomLeftAsTransparent) {
    LayoutImage image;
    image.width = 40;
    image.height = 20;
    QImage picture = Filled(4, 2, Qt::blue);
    picture.setPixel(0, 1, qRgb(0, 255, 0));
    image.picture.kind = PictureKind::Jpg;
    image.picture.image = picture;
    StretchImageToBitmap(0, 0, image);
    EXPECT_EQ(image.picture.kind, PictureKind::Bmp);
    EXPECT_EQ(image.picture.image.size(), QSize(40, 20));
    EXPECT_TRUE(image.transparent);
    EXPECT_EQ(image.transparentColour, 0x00FF00);
    StretchImageToBitmap(8, 0, image);
    EXPECT_EQ(image.picture.image.size(), QSize(8, 20));
}
