// Covers printing/pictures/PictureFiles.cpp, PictureKinds.cpp, PictureFit.cpp, PictureColours.cpp and
// Resample.cpp: kind sniffing, loading with the content fall-back, JPEG from memory, saving by
// extension, fitting, basic colours and the resampler.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>

#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"
#include "printing/pictures/PictureFiles.h"
#include "printing/pictures/PictureFit.h"
#include "printing/pictures/PictureKinds.h"
#include "printing/pictures/Resample.h"
#include "tests/printing/PictureFixtures.h"
#include "tests/support/TestSupport.h"

using namespace printing;
using picturefixtures::Filled;
using picturefixtures::Hex;

namespace {

// Encodes in memory with Qt's writer, so the tests need no picture files of their own. A quality
// of -1 leaves the choice to the format's default. The bytes travel in a std::string, which
// carries its length, because encoded pictures contain zero bytes. A failed write marks the test
// as failed but does not stop it.
std::string Encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image));
    return bytes.toStdString();
}

// A JPEG whose APP0 marker is replaced by an Exif-style APP1 marker of the same length.
std::string ExifJpeg(const QImage& image) {
    std::string jpeg = Encoded(image, "jpeg");
    // The JPEG must start FF D8 FF E0 for the next line to hit the marker and nothing else. The
    // segment's length and content stay as they were, so both JPEGs differ in this one byte, and a
    // different answer from the sniffer can come only from it.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[3]), 0xE0);
    jpeg[3] = static_cast<char>(0xE1);
    return jpeg;
}

}  // namespace

TEST(PictureIO, SniffTable) {
    const QImage red = Filled(8, 4, Qt::red);
    // The file and the stream sniffer have separate expectations because they know different
    // kinds. An empty text means no kind was recognised.
    struct Row {
        const char* name;
        std::string bytes;
        const char* fileKind;
        const char* streamKind;
    };
    // The TIFF heads contain a zero byte, so they are built with an explicit length of 8; without
    // it the strings would end after "II*" and "MM". The short JPEG head has three bytes and lacks
    // the fourth, which tells APP0 from APP1.
    const Row rows[] = {
        {"bitmap", Encoded(red, "bmp"), "bmp", "bmp"},
        {"APP0 JPEG", Encoded(red, "jpeg"), "jpg", "jpg"},
        {"Exif JPEG not recognised", ExifJpeg(red), "", ""},
        {"placeable WMF only in streams", picturefixtures::InkedWmf({10, 10}, {0, 0, 5, 5}, Qt::red), "", "wmf"},
        {"EMF only in streams", picturefixtures::InkedEmf({10, 10}, {0, 0, 5, 5}, Qt::red), "", "emf"},
        {"PDF", "%PDF-1.4\n%...", "pdf", "pdf"},
        {"TIFF little-endian", std::string("II*\0rest", 8), "tif", "tif"},
        {"TIFF big-endian", std::string("MM\0*rest", 8), "tif", "tif"},
        {"PNG is no kind", Encoded(red, "png"), "", ""},
        {"short file", "B", "", ""},
        {"short JPEG head", "\xFF\xD8\xFF", "", ""},
        {"empty", "", "", ""},
    };
    testsupport::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same neutral name is overwritten for each row, so the extension gives no hint and
        // the kind has to come from the content.
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("pic.dat"), row.bytes));
        EXPECT_EQ(SniffImageFileKind(dir.file("pic.dat")), row.fileKind);
        QByteArray bytes = QByteArray::fromStdString(row.bytes);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // Starting in the middle shows that the sniffer looks at the beginning wherever the caller
        // left the stream. Afterwards the position must be 0, not the old one, so a loader can
        // read the whole picture straight away.
        stream.seek(stream.size() / 2);
        EXPECT_EQ(SniffImageStreamKind(stream), row.streamKind);
        EXPECT_EQ(stream.pos(), 0);
    }
    // A file that cannot be opened gives the same empty answer as unknown content. SaveByExtension
    // relies on this for the files that must not be written.
    EXPECT_EQ(SniffImageFileKind(dir.file("missing.bmp")), "");
}

TEST(PictureIO, LoadFallsBackToContentForBmpAndApp0Jpeg) {
    testsupport::TempDir dir;
    const QImage picture = Filled(20, 10, QColor(0, 0, 255));
    struct Row {
        const char* name;
        const char* file;
        std::string bytes;
        bool loads;
    };
    // The rows pair a name with content that may not belong to it. A bitmap and an APP0 JPEG load
    // under each other's extension, while the PNG in h.xyz is intact and is still refused because
    // the extension is unknown.
    const Row rows[] = {
        {"JPEG named .bmp loads", "a.bmp", Encoded(picture, "jpeg", 95), true},
        {"Exif JPEG named .bmp fails", "b.bmp", ExifJpeg(picture), false},
        {"bitmap named .jpg loads", "c.jpg", Encoded(picture, "bmp"), true},
        {"PNG named .png loads", "d.png", Encoded(picture, "png"), true},
        {"PDF content is never loaded", "f.jpg", "%PDF-1.4 nothing", false},
        {"truncated JPEG fails", "g.jpg", Encoded(picture, "jpeg").substr(0, 30), false},
        {"unknown extension, PNG content", "h.xyz", Encoded(picture, "png"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.file(row.file), row.bytes));
        // A new 1 x 1 bitmap for each row serves as a marker: after a failed load it must still
        // have this size, so a partly decoded picture must not reach the caller's bitmap.
        QImage bitmap = Filled(1, 1, Qt::green);
        EXPECT_EQ(LoadPictureToBitmap(dir.file(row.file), bitmap), row.loads);
        if (row.loads) {
            EXPECT_EQ(bitmap.size(), QSize(20, 10));
            // JPEG is lossy, so pure blue may come back as low as 247 instead of 255. The bitmap
            // and PNG rows pass through the same tolerance.
            EXPECT_LE(std::abs(qBlue(bitmap.pixel(5, 5)) - 255), 8);
        } else {
            EXPECT_EQ(bitmap.size(), QSize(1, 1));  // unchanged
        }
    }
    QImage bitmap;
    EXPECT_FALSE(LoadPictureToBitmap(dir.file("missing.jpg"), bitmap));
    // GIF goes through Qt's reader (a one-pixel white GIF, written by hand).
    const std::string gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00"
        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
        35);
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("w.gif"), gif));
    ASSERT_TRUE(LoadPictureToBitmap(dir.file("w.gif"), bitmap));
    EXPECT_EQ(bitmap.size(), QSize(1, 1));
    EXPECT_EQ(Hex(bitmap, 0, 0), "FFFFFF");
}

TEST(PictureIO, JpegProgressAndGdiPlusLoader) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("p.jpg"), Encoded(Filled(4, 4, Qt::red), "jpeg")));
    std::vector<int> steps;
    QImage bitmap;
    ASSERT_TRUE(LoadPictureToBitmap(dir.file("p.jpg"), bitmap, [&](int percent) { steps.push_back(percent); }));
    // The whole list is compared, so an extra step between 0 and 100, or a repeated one, fails the
    // test as well.
    EXPECT_EQ(steps, (std::vector<int>{0, 100}));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);

    // The GDI+ stand-in reads by content, whatever the extension, into 24 bits.
    QImage alpha(6, 3, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    // The extension .bin names no picture format. LoadPictureToBitmap refuses a PNG under an
    // unknown extension, so this load shows where the two loaders differ.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("q.bin"), Encoded(alpha, "png")));
    ASSERT_TRUE(LoadPictureGdiPlus(dir.file("q.bin"), bitmap));
    // The bitmap still holds the 4 x 4 picture from above, so the new size proves that it was
    // replaced.
    EXPECT_EQ(bitmap.size(), QSize(6, 3));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
    EXPECT_FALSE(LoadPictureGdiPlus(dir.file("missing.png"), bitmap));
}

TEST(PictureIO, SaveByExtension) {
    testsupport::TempDir dir;
    const QImage picture = Filled(16, 8, QColor(200, 100, 50));
    struct Row {
        const char* file;
        bool saved;
        const char* kind;
    };
    // The extension is compared without regard to case, but "jpeg" does not count as "jpg". An
    // unsupported or absent extension is refused instead of falling back to a default format.
    const Row rows[] = {
        {"up.JPG", true, "jpg"}, {"plain.jpg", true, "jpg"}, {"pic.bmp", true, "bmp"},
        {"pic.jpeg", false, ""}, {"pic.png", false, ""},     {"noext", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_EQ(SaveBitmapToFile(picture, dir.file(row.file), 90), row.saved);
        // A refused save must not leave an empty file behind. The sniffer then finds no file and
        // returns the empty kind that the row expects.
        EXPECT_EQ(testsupport::PathExists(dir.file(row.file)), row.saved);
        EXPECT_EQ(SniffImageFileKind(dir.file(row.file)), row.kind);
    }
    // A BMP is written with 24 bits per pixel.
    const std::string bmp = testsupport::ReadFileBytes(dir.file("pic.bmp"));
    // Guards the read of byte 28 below, where the BMP header keeps the low byte of its bits per
    // pixel.
    ASSERT_GT(bmp.size(), 30u);
    EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
    // The extension is a good one here, so the refusal comes from the null image. In the next call
    // it comes from the folder, which is not created on demand.
    EXPECT_FALSE(SaveBitmapToFile(QImage(), dir.file("empty.jpg"), 90));
    EXPECT_FALSE(SaveBitmapToFile(picture, dir.file("no/such/folder/x.jpg"), 90));
}

TEST(PictureIO, JpegQualityRoundTrip) {
    testsupport::TempDir dir;
    // A picture with detail: the lower quality must give a smaller file, both decode to it.
    QImage picture(64, 64, QImage::Format_RGB32);
    // The products wrap at 256, which gives hard jumps between neighbours: red goes from 222 at x
    // = 6 to 3 at x = 7. Such detail costs JPEG many bytes, so the two qualities differ clearly in
    // size.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x ^ y) * 9) % 256));
    ASSERT_TRUE(SaveBitmapToFile(picture, dir.file("low.jpg"), 10));
    ASSERT_TRUE(SaveBitmapToFile(picture, dir.file("high.jpg"), 95));
    EXPECT_LT(testsupport::ReadFileBytes(dir.file("low.jpg")).size(),
              testsupport::ReadFileBytes(dir.file("high.jpg")).size());
    QImage back;
    ASSERT_TRUE(LoadPictureToBitmap(dir.file("high.jpg"), back));
    EXPECT_EQ(back.size(), picture.size());
    EXPECT_EQ(back.format(), QImage::Format_RGB32);
}

TEST(PictureIO, LoadJpegStreamGivesSizeOrZero) {
    QByteArray jpeg = QByteArray::fromStdString(Encoded(Filled(12, 7, Qt::red), "jpeg"));
    QBuffer stream(&jpeg);
    stream.open(QIODevice::ReadOnly);
    // The stream is deliberately not at its start. The full size is still expected back, so the
    // loader must rewind before it reads.
    stream.seek(5);
    QImage bitmap;
    EXPECT_EQ(LoadJpegStream(bitmap, stream), jpeg.size());
    EXPECT_EQ(bitmap.size(), QSize(12, 7));
    EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);

    QByteArray png = QByteArray::fromStdString(Encoded(Filled(3, 3, Qt::red), "png"));
    QBuffer notJpeg(&png);
    notJpeg.open(QIODevice::ReadOnly);
    // Zero is the only sign of failure here, and the bitmap keeps the 12 x 7 picture of the
    // earlier load.
    EXPECT_EQ(LoadJpegStream(bitmap, notJpeg), 0);
    EXPECT_EQ(bitmap.size(), QSize(12, 7));  // unchanged
}

// One side is kept and the other shrinks, so the result never exceeds the given box. For 100 x 100
// at 2:1 the box is too narrow for the ratio, so the width stays and the height becomes 100 / 2 =
// 50.
TEST(PictureIO, FitToAspectRatio) {
    struct Row {
        int w, h;
        double rw, rh;
        int ew, eh;
    };
    const Row rows[] = {
        {400, 300, 1, 1, 300, 300},                        // wider than the ratio: the width shrinks
        {300, 400, 1, 1, 300, 300},                        // taller: the height shrinks
        {100, 100, 2, 1, 100, 50},  {5, 10, 2, 5, 4, 10},  // 10 x 0.4 = 4
        {7, 2, 1, 2, 1, 2},                                // 2 x 0.5 = 1
        {3, 10, 1, 2, 3, 6},                               // 3 / 0.5 = 6
        {100, 100, 0, 1, 100, 100},                        // no ratio: unchanged
    };
    for (const Row& r : rows) {
        // The function changes its arguments in place, so it works on copies and the row keeps the
        // original size for the failure message.
        int w = r.w, h = r.h;
        FitToAspectRatio(w, h, r.rw, r.rh);
        EXPECT_EQ(w, r.ew) << r.w << "x" << r.h;
        EXPECT_EQ(h, r.eh) << r.w << "x" << r.h;
    }
}

TEST(PictureIO, StretchDrawFit) {
    const QImage graphic = Filled(200, 100, Qt::red);
    struct Row {
        const char* name;
        std::optional<int> back;
        bool centre;
        QPoint redAt, otherAt;
        const char* other;
    };
    // The 200 x 100 graphic is halved to 100 x 50. Centred, it starts at row (100 - 50) / 2 = 25;
    // otherwise it covers rows 0 to 49. Without a fill colour, the blue already in the bitmap must
    // survive around it.
    const Row rows[] = {
        {"filled and centred", 0x00FF00, true, {50, 25}, {50, 10}, "00FF00"},
        {"centred without fill", std::nullopt, true, {50, 74}, {50, 80}, "0000FF"},
        {"top left without fill", std::nullopt, false, {50, 0}, {50, 60}, "0000FF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QImage bitmap = Filled(100, 100, Qt::blue);
        EXPECT_EQ(StretchDrawFit(graphic, bitmap, row.back, row.centre), QSize(100, 50));
        EXPECT_EQ(Hex(bitmap, row.redAt.x(), row.redAt.y()), "FF0000");
        EXPECT_EQ(Hex(bitmap, row.otherAt.x(), row.otherAt.y()), row.other);
    }
    // Centred: exactly rows 25 to 74.
    QImage bitmap = Filled(100, 100, Qt::blue);
    StretchDrawFit(graphic, bitmap, 0xFFFFFF, true);
    EXPECT_EQ(Hex(bitmap, 0, 24), "FFFFFF");
    EXPECT_EQ(Hex(bitmap, 0, 25), "FF0000");
    EXPECT_EQ(Hex(bitmap, 99, 74), "FF0000");
    EXPECT_EQ(Hex(bitmap, 99, 75), "FFFFFF");
    // A tall graphic fits the height.
    QImage wide = Filled(100, 50, Qt::blue);
    // The height sets the factor, 50 / 20 = 2.5, so the width is 10 x 2.5 = 25. Small graphics are
    // thus enlarged too.
    EXPECT_EQ(StretchDrawFit(Filled(10, 20, Qt::red), wide, std::nullopt), QSize(25, 50));
    // An empty picture gives the invalid default QSize, which is -1 x -1 and not 0 x 0.
    EXPECT_EQ(StretchDrawFit(Picture{}, wide, std::nullopt), QSize());
}

TEST(PictureIO, BasicColorIndex) {
    EXPECT_EQ(BasicColorIndex(0xC0C0C0), 8);
    // Only an exact match counts; a colour outside the table is not moved to its nearest
    // neighbour.
    EXPECT_EQ(BasicColorIndex(0x123456), -1);
    EXPECT_EQ(BasicColorIndex(128), 1);      // maroon: red in the low byte
    EXPECT_EQ(BasicColorIndex(8388608), 4);  // navy
    EXPECT_EQ(BasicColorIndex(0xFFFFFF), 15);
    EXPECT_EQ(BasicColorIndex(0), 0);
    // Masked to 24 bits, -1 would equal white and give 15, so the value must be compared unmasked.
    EXPECT_EQ(BasicColorIndex(-1), -1);
}

TEST(PictureIO, ResamplerInvariants) {
    // Red reaches 39 x 6 = 234 and green 29 x 8 = 232, so neither wraps. Blue stays constant for
    // the check below.
    QImage gradient(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) gradient.setPixel(x, y, qRgb(x * 6, y * 8, 128));
    const QImage flat = Filled(40, 30, QColor(10, 200, 77));
    // The range runs from the default, -1, to 6, one past the index 5 used further down, so
    // out-of-range values must work at each size too.
    for (int filter = -1; filter <= 6; ++filter) {
        SCOPED_TRACE(filter);
        for (const QSize size : {QSize(13, 7), QSize(97, 61), QSize(40, 30), QSize(1, 1)}) {
            QImage target(size, QImage::Format_RGB32);
            ResampleBitmap(flat, target, filter);
            ASSERT_EQ(target.size(), size);
            // The corners are where a kernel reaches beyond the source and its weights must still
            // add up to one. At 1 x 1 all three points are the same pixel.
            for (const QPoint p : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1),
                                   QPoint(size.width() / 2, size.height() / 2)})
                EXPECT_EQ(Hex(target, p.x(), p.y()), "0AC84D");
            // Within the source's range, however the kernel rings.
            ResampleBitmap(gradient, target, filter);
            // Blue is 128 throughout the source, so any error in the sum of the weights shows up
            // in this channel.
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) EXPECT_EQ(qBlue(target.pixel(x, y)), 128);
        }
    }
    // -1 is Lanczos3, and so is an index outside the table.
    QImage a(23, 17, QImage::Format_RGB32), b(23, 17, QImage::Format_RGB32), c(23, 17, QImage::Format_RGB32);
    ResampleBitmap(gradient, a, -1);
    ResampleBitmap(gradient, b, 5);
    ResampleBitmap(gradient, c, 0);
    EXPECT_EQ(a, b);
    // Shows that the filter index has an effect at all; otherwise the equality above would prove
    // nothing.
    EXPECT_NE(a, c);
    // Equal sizes with a box filter copy.
    QImage same(40, 30, QImage::Format_RGB32);
    ResampleBitmap(gradient, same, 0);
    EXPECT_EQ(same, gradient);
}

TEST(PictureIO, OptimizePaletteKeepsColours) {
    LayoutImage image;
    QImage picture(30, 10, QImage::Format_RGB32);
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 10; ++y)
            picture.setPixel(x, y, x < 10 ? qRgb(255, 0, 0) : x < 20 ? qRgb(12, 34, 56) : qRgb(250, 250, 250));
    image.picture = BitmapPicture(picture);
    OptimizeImagePalette(image);
    EXPECT_EQ(image.picture.image.format(), QImage::Format_Indexed8);
    EXPECT_LE(image.picture.image.colorCount(), 256);
    // The three bands are 10 pixels wide and are read in their middle. The colours must come back
    // unchanged, so the palette has to be built from the picture: a fixed one could move 12, 34,
    // 56 or turn 250 into 255.
    EXPECT_EQ(Hex(image.picture.image, 5, 5), "FF0000");
    EXPECT_EQ(Hex(image.picture.image, 15, 5), "0C2238");
    EXPECT_EQ(Hex(image.picture.image, 25, 5), "FAFAFA");
    // The count depends on the machine running the test, so only a lower limit can be checked.
    EXPECT_GE(GetScreenColorCount(), 2);
}
