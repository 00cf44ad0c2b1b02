/*
 * Exercises the picture helpers of the pad plug-in with small generated images: JPEG streams, the
 * inversion of one-bit bitmaps, metafiles scaled into an image's box, fitted drawing, and loading
 * and saving by file type. Expected sizes follow from keeping the aspect ratio inside a box, and
 * single pixels show where ink and background end up. The failure cases check the return value and
 * also that the target picture keeps its earlier contents.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <string>

#include "padplugin/pictures/LibPictures.h"
#include "printing/pictures/PictureColours.h"
#include "tests/printing/PictureFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace padplugin;
using printing::LayoutImage;
using printing::Picture;
using printing::PictureKind;

TEST(LibPictures, SaveJpegStreamFillsAnEmptyStreamFromItsStart) {
    MemoryStream stream;
    const int size = SaveJpegStream(picturefixtures::Filled(64, 48, Qt::red), 100, stream);
    EXPECT_GT(size, 0);
    EXPECT_EQ(size, stream.bytes.size());
    // The position is back at the start although the whole JPEG was just written, so a reader can
    // take the stream as it is.
    EXPECT_EQ(stream.position, 0);
    QBuffer buffer(&stream.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QImage decoded = reader.read();
    EXPECT_EQ(decoded.size(), QSize(64, 48));
}

TEST(LibPictures, InvertMonoBitmapTwiceIsTheIdentity) {
    // 320 pixels fill exactly 40 bytes, while 321 leave a single used bit in the 41st, which a
    // loop over whole bytes would miss.
    for (const int width : {320, 321}) {
        QImage mono(width, 3, QImage::Format_Mono);
        mono.fill(0);
        for (int x = 0; x < width; x += 3) mono.setPixel(x, x % 3, 1);
        mono.setPixel(width - 1, 2, 1);
        // A deep copy, so that the inversion in place cannot reach the picture it is compared
        // with.
        const QImage original = mono.copy();
        InvertMonoBitmap(mono);
        EXPECT_EQ(mono.pixelIndex(0, 0), 1 - original.pixelIndex(0, 0)) << width;
        EXPECT_EQ(mono.pixelIndex(width - 1, 2), 0) << "the last, partial byte too: " << width;
        EXPECT_EQ(mono.pixelIndex(width - 1, 1), 1) << width;
        InvertMonoBitmap(mono);
        EXPECT_EQ(mono, original) << width;
    }
}

TEST(LibPictures, MetafilesFitTheImageBox) {
    testsupport::TempDir dir;
    const std::string wmf = dir.file("wide.wmf");
    testsupport::WriteFileBytes(wmf, picturefixtures::InkedWmf(QSize(400, 100), QRect(0, 0, 400, 100), Qt::blue));
    const std::string emf = dir.file("wide.emf");
    testsupport::WriteFileBytes(emf, picturefixtures::InkedEmf(QSize(400, 100), QRect(0, 0, 400, 100), Qt::blue));
    struct Case {
        std::string file;
        int width, height;
        bool swap;
        QSize expected;
    };
    // The picture is four times as wide as high. A 100 x 100 box gives 100 x 25. With swap, 100 x
    // 50 is taken as 50 wide and 100 high, and 50 / 4 = 12.5 is cut to 12. In a 100 x 10 box the
    // height is the limit, which gives 40 x 10.
    for (const Case& c : {Case{wmf, 100, 100, false, {100, 25}}, Case{wmf, 100, 50, true, {50, 12}},
                          Case{emf, 100, 100, false, {100, 25}}, Case{wmf, 100, 10, false, {40, 10}}}) {
        LayoutImage image;
        image.width = c.width;
        image.height = c.height;
        ASSERT_TRUE(LoadMetafileFileToImage(image, c.file, c.swap)) << c.file;
        EXPECT_EQ(image.picture.image.size(), c.expected) << c.file << " " << c.width << "x" << c.height;
        // The result has no alpha channel. Transparency is carried by one colour instead, the one
        // in the bottom left pixel.
        EXPECT_EQ(image.picture.image.format(), QImage::Format_RGB32);
        EXPECT_TRUE(image.transparent);
        EXPECT_EQ(image.transparentColour,
                  printing::RgbToColor(image.picture.image.pixel(0, image.picture.image.height() - 1)));
    }

    // From a stream as from a file.
    LayoutImage fromStream;
    fromStream.width = fromStream.height = 100;
    ASSERT_TRUE(LoadMetafileStreamToImage(
        fromStream, MemoryStream{QByteArray::fromStdString(testsupport::ReadFileBytes(wmf)), 0}, false));
    EXPECT_EQ(fromStream.picture.image.size(), QSize(100, 25));

    // A missing file or damaged data leave the image as it was.
    testsupport::WriteFileBytes(dir.file("damaged.wmf"), "\xd7\xcd\xc6\x9a garbage");
    // The damaged file exists and can be opened, so its failure has to come from reading the
    // contents. The image starts with a recognisable 5 x 5 picture because an empty one could not
    // show whether a failed load had cleared it.
    for (const std::string& bad : {dir.file("missing.wmf"), dir.file("damaged.wmf")}) {
        LayoutImage image;
        image.width = image.height = 100;
        image.picture.kind = PictureKind::Bmp;
        image.picture.image = picturefixtures::Filled(5, 5, Qt::green);
        EXPECT_FALSE(LoadMetafileFileToImage(image, bad, false)) << bad;
        EXPECT_EQ(image.picture.image.size(), QSize(5, 5)) << bad;
        EXPECT_FALSE(image.transparent) << bad;
    }
}

TEST(LibPictures, StretchDrawFitLeavesTheRestOfTheBitmap) {
    Picture graphic;
    graphic.kind = PictureKind::Bmp;
    graphic.image = picturefixtures::Filled(200, 100, Qt::blue);
    struct Case {
        bool centre;
        int top;
    };
    // 200 x 100 is halved to 100 x 50. Centred in a height of 100 it starts at row (100 - 50) / 2
    // = 25, otherwise at row 0.
    for (const Case c : {Case{true, 25}, Case{false, 0}}) {
        QImage bitmap = picturefixtures::Filled(100, 100, Qt::red);
        EXPECT_EQ(StretchDrawFit(graphic, bitmap, c.centre), QSize(100, 50));
        EXPECT_EQ(picturefixtures::Hex(bitmap, 50, c.top), "0000FF") << c.centre;
        // The last drawn row and the first row below it are both checked, so a picture one row too
        // high or too low fails. The red must survive outside the drawn area, as the bitmap is not
        // cleared first.
        EXPECT_EQ(picturefixtures::Hex(bitmap, 99, c.top + 49), "0000FF") << c.centre;
        EXPECT_EQ(picturefixtures::Hex(bitmap, 50, c.top + 50), "FF0000") << c.centre;
        if (c.top > 0) EXPECT_EQ(picturefixtures::Hex(bitmap, 0, c.top - 1), "FF0000");
    }
}

TEST(LibPictures, PicturesLoadAndSaveAsBitmaps) {
    testsupport::TempDir dir;
    const std::string png = dir.file("in.png");
    QImage alpha(8, 4, QImage::Format_ARGB32);
    // Partly transparent on purpose: loading has to turn the PNG into a plain bitmap without an
    // alpha channel.
    alpha.fill(qRgba(0, 255, 0, 100));
    ASSERT_TRUE(alpha.save(QString::fromStdString(png)));

    Picture picture;
    LoadPictureToPicture(picture, png);
    EXPECT_EQ(picture.kind, PictureKind::Bmp);
    EXPECT_EQ(picture.image.size(), QSize(8, 4));
    EXPECT_FALSE(picture.image.hasAlphaChannel());
    // The same picture object is used again, so a failed load that emptied it would be noticed.
    LoadPictureToPicture(picture, dir.file("missing.png"));
    EXPECT_EQ(picture.image.size(), QSize(8, 4)) << "nothing on failure";

    LayoutImage image;
    image.picture = picture;
    EXPECT_TRUE(SaveImageToFile(&image, dir.file("out.jpg"), 90));
    EXPECT_EQ(QImage(QString::fromStdString(dir.file("out.jpg"))).size(), QSize(8, 4));
    EXPECT_TRUE(SaveImageToFile(&image, dir.file("out.bmp"), 90));
    // The extension selects the format, and only the .jpg and .bmp names are accepted here. A .png
    // name is refused even though the picture itself is valid, and a null image gives false
    // instead of a crash.
    EXPECT_FALSE(SaveImageToFile(&image, dir.file("out.png"), 90));
    EXPECT_FALSE(SaveImageToFile(nullptr, dir.file("none.jpg"), 90));
    // Only the metafile bytes are set and the pixel image stays empty, so saving has to draw the
    // metafile at its own size of 30 x 20 first.
    LayoutImage metafile;
    metafile.picture.kind = PictureKind::Wmf;
    metafile.picture.metafile =
        QByteArray::fromStdString(picturefixtures::InkedWmf(QSize(30, 20), QRect(0, 0, 30, 20), Qt::blue));
    EXPECT_TRUE(SaveImageToFile(&metafile, dir.file("meta.bmp"), 90));
    EXPECT_EQ(QImage(QString::fromStdString(dir.file("meta.bmp"))).size(), QSize(30, 20));
}

}  // namespace
