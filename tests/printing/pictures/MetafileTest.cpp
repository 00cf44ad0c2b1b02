// Metafiles rendered from memory at their own size, kept as metafiles by LoadImageFile, and
// damaged ones refused.
#include <gtest/gtest.h>

#include <QPainter>

#include "printing/pictures/Metafile.h"
#include "printing/pictures/PictureDraw.h"
#include "printing/pictures/PictureFiles.h"
#include "tests/printing/PictureFixtures.h"
#include "tests/support/TestSupport.h"

using namespace printing;
using picturefixtures::Hex;

namespace {

struct MetafileCase {
    const char* name;
    const char* file;
    PictureKind kind;
    std::string bytes;
};

// Both formats hold the same drawing, 100 x 50 with red in columns 0 to 49, so the tests can use
// one set of expected sizes and pixels for the two.
std::vector<MetafileCase> Cases() {
    const QSize size(100, 50);
    const QRect ink(0, 0, 50, 50);  // the left half
    return {{"WMF", "ink.wmf", PictureKind::Wmf, picturefixtures::InkedWmf(size, ink, Qt::red)},
            {"EMF", "ink.emf", PictureKind::Emf, picturefixtures::InkedEmf(size, ink, Qt::red)}};
}

}  // namespace

TEST(Metafile, RendersAtOwnSizeWithInk) {
    for (const MetafileCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The length is passed explicitly because metafile data contains zero bytes, and without
        // it QByteArray would stop at the first one.
        const QByteArray bytes(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()));
        EXPECT_EQ(MetafileSize(bytes, c.kind), QSize(100, 50));
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.file(c.file), c.bytes));
        QImage bitmap;
        ASSERT_TRUE(LoadPictureToBitmap(dir.file(c.file), bitmap));
        EXPECT_EQ(bitmap.size(), QSize(100, 50));
        EXPECT_EQ(bitmap.format(), QImage::Format_RGB32);
        // The sample points lie at least ten columns from the ink's edge at x = 50, so smoothing
        // there cannot affect them. Where nothing is drawn the bitmap must be white.
        EXPECT_EQ(Hex(bitmap, 10, 25), "FF0000");
        EXPECT_EQ(Hex(bitmap, 40, 10), "FF0000");
        EXPECT_EQ(Hex(bitmap, 60, 25), "FFFFFF");
        EXPECT_EQ(Hex(bitmap, 95, 45), "FFFFFF");
    }
}

TEST(Metafile, LoadImageFileKeepsMetafiles) {
    for (const MetafileCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        ASSERT_TRUE(testsupport::WriteFileBytes(dir.file(c.file), c.bytes));
        LayoutImage image;
        ASSERT_TRUE(LoadImageFile(image, dir.file(c.file)));
        EXPECT_EQ(image.picture.kind, c.kind);
        // A null image shows that the metafile was not turned into pixels on loading; its size
        // still comes from PictureSize.
        EXPECT_TRUE(image.picture.image.isNull());
        EXPECT_EQ(PictureSize(image.picture), QSize(100, 50));
        // Drawn stretched into a box twice its size, the ink follows.
        QImage card(200, 100, QImage::Format_RGB32);
        // At twice the size the ink's edge moves from x = 50 to x = 100, so column 90 is red and
        // column 110 white. Drawn unscaled, column 90 would be white.
        card.fill(Qt::white);
        QPainter painter(&card);
        EXPECT_TRUE(DrawPicture(painter, image.picture, QRectF(0, 0, 200, 100)));
        // Ends the painting before the card's pixels are read.
        painter.end();
        EXPECT_EQ(Hex(card, 90, 50), "FF0000");
        EXPECT_EQ(Hex(card, 110, 50), "FFFFFF");
    }
}

TEST(Metafile, DamagedMetafilesGiveFalse) {
    for (const MetafileCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        struct Damage {
            const char* what;
            std::string bytes;
        };
        // The cuts are taken from the valid file: its first 30 bytes, then all but its last 20.
        // The 200 letters are longer than the first cut, so that row does not rest on a very short
        // file.
        const Damage damages[] = {
            {"truncated header", c.bytes.substr(0, 30)},
            {"cut records", c.bytes.substr(0, c.bytes.size() - 20)},
            {"not a metafile", std::string(200, 'x')},
            {"empty", ""},
        };
        for (const Damage& d : damages) {
            SCOPED_TRACE(d.what);
            ASSERT_TRUE(testsupport::WriteFileBytes(dir.file(c.file), d.bytes));
            LayoutImage image;
            // The image starts with a bitmap, whose kind is neither Wmf nor Emf, so a failed load
            // that had already replaced the picture would show in the check below.
            image.picture = BitmapPicture(picturefixtures::Filled(3, 3, Qt::blue));
            EXPECT_FALSE(LoadImageFile(image, dir.file(c.file)));
            EXPECT_EQ(image.picture.kind, PictureKind::Bmp);  // unchanged
            QImage bitmap;
            EXPECT_FALSE(LoadPictureToBitmap(dir.file(c.file), bitmap));
            // The bitmap started out null, so a failed load must not leave a blank or half-drawn
            // picture behind.
            EXPECT_TRUE(bitmap.isNull());
        }
    }
}
