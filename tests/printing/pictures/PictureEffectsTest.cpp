// The pixel effects and the effect pipeline of layout object lines: key colour (everywhere, by
// flood fill, feathered), gray scale, the line raster and their order.
#include <gtest/gtest.h>

#include <chrono>

#include "printing/pictures/ImageEffects.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"
#include "printing/pictures/PictureEffects.h"
#include "tests/printing/PictureFixtures.h"

using namespace printing;
using picturefixtures::Filled;
using picturefixtures::Hex;

namespace {

// A layout image holding Picture in a box of its own size, with the object line Line.
LayoutImage ImageOf(const QImage& picture, const std::string& line) {
    LayoutImage image;
    image.picture = BitmapPicture(picture);
    image.width = picture.width();
    image.height = picture.height();
    image.hint = line;
    return image;
}

// Runs the pipeline with the picture at (5, 5) of a card of one colour.
bool Apply(LayoutImage& image, QColor card) {
    const QImage canvas = Filled(image.width + 10, image.height + 10, card);
    return ApplyImageEffects(5, 5, image.width, canvas, image, image.height);
}

// 10 x 10 white, a key-coloured block top left (0-2, 0-2), near-key pixels joined to it (column
// 3, rows 0-2) and a near-key patch apart from it (7-8, 7-8).
QImage KeyFixture() {
    QImage picture = Filled(10, 10, Qt::white);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) picture.setPixel(x, y, qRgb(200, 0, 0));
        picture.setPixel(3, y, qRgb(203, 0, 0));
    }
    for (int y = 7; y < 9; ++y)
        for (int x = 7; x < 9; ++x) picture.setPixel(x, y, qRgb(205, 4, 0));
    return picture;
}

}  // namespace

TEST(PictureEffects, KeyColourEverywhereOrByFloodFill) {
    struct Row {
        const char* name;
        std::string line;
        const char* patch;  // the near-key patch apart from the key block
    };
    const Row rows[] = {
        {"top-left keypad, no feather: every match", "typfim\ttrp7\ttpt10\t", "000000"},
        {"feather 0: only the region joined to the top-left pixel", "typfim\ttrp7\ttpf0\ttpt10\t", "CD0400"},
        {"keys written with '='", "typ=fim\ttrp=7\ttpf=0\ttpt=10", "CD0400"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayoutImage image = ImageOf(KeyFixture(), row.line);
        ASSERT_TRUE(Apply(image, Qt::black));
        const QImage& out = image.picture.image;
        EXPECT_EQ(Hex(out, 0, 0), "000000");  // key block: the card shows through
        EXPECT_EQ(Hex(out, 3, 1), "000000");  // near-key, joined
        EXPECT_EQ(Hex(out, 5, 5), "FFFFFF");
        EXPECT_EQ(Hex(out, 7, 7), row.patch);
        EXPECT_FALSE(image.transparentColour.has_value());
    }
}

TEST(PictureEffects, FeatherWidensTheRegionAsACross) {
    QImage picture = Filled(9, 9, Qt::white);
    picture.setPixel(4, 4, qRgb(0, 0, 255));
    ASSERT_TRUE(ReplaceColorInBitmap(picture, 0xFF0000 /* blue */, 0, 2, QPoint(4, 4)));
    // The region is the one pixel; the feather adds two pixels each way along its row and column.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool inCross = (y == 4 && std::abs(x - 4) <= 2) || (x == 4 && std::abs(y - 4) <= 2);
            EXPECT_EQ(Hex(picture, x, y), inCross ? "0000FF" : "FFFFFF") << x << "," << y;
        }
    }
    // Without a start point the feather is not used: only matching pixels.
    QImage again = Filled(9, 9, Qt::white);
    again.setPixel(4, 4, qRgb(0, 0, 255));
    ASSERT_TRUE(ReplaceColorInBitmap(again, 0xFF0000, 0, 2, std::nullopt));
    EXPECT_EQ(Hex(again, 5, 4), "FFFFFF");
    // Failures: a start outside the picture, an empty picture, no colour.
    EXPECT_FALSE(ReplaceColorInBitmap(again, 0xFF0000, 0, 0, QPoint(9, 0)));
    QImage empty;
    EXPECT_FALSE(ReplaceColorInBitmap(empty, 0xFF0000, 0, 0, std::nullopt));
    std::optional<int> key;
    EXPECT_FALSE(MakeBitmapTransparent(again, -1, 0, 0, std::nullopt, key));
    EXPECT_FALSE(key.has_value());
}

TEST(PictureEffects, HexKeyWithTolerance) {
    QImage picture = Filled(4, 1, Qt::white);
    picture.setPixel(0, 0, qRgb(250, 250, 250));
    picture.setPixel(1, 0, qRgb(245, 246, 255));
    picture.setPixel(2, 0, qRgb(244, 250, 250));
    LayoutImage image = ImageOf(picture, "typfim\ttrpFFFFFF\ttpt10\t");
    ASSERT_TRUE(Apply(image, Qt::blue));
    const QImage& out = image.picture.image;
    EXPECT_EQ(Hex(out, 0, 0), "0000FF");
    EXPECT_EQ(Hex(out, 1, 0), "0000FF");
    EXPECT_EQ(Hex(out, 2, 0), "F4FAFA");
    EXPECT_EQ(Hex(out, 3, 0), "0000FF");

    // MakeBitmapTransparent itself sets the matches to pure white and white as the key.
    std::optional<int> key;
    ASSERT_TRUE(MakeBitmapTransparent(picture, 0xFFFFFF, 10, 0, std::nullopt, key));
    EXPECT_EQ(key, 0xFFFFFF);
    EXPECT_EQ(Hex(picture, 1, 0), "FFFFFF");
    EXPECT_EQ(Hex(picture, 2, 0), "F4FAFA");
}

TEST(PictureEffects, FloodFillOfSeveralMillionPixels) {
    // 4000 x 1000 with a wall at column 3000: the region left of it holds 3 million pixels, far
    // beyond a fixed work list.
    QImage picture = Filled(4000, 1000, Qt::white);
    for (int y = 0; y < 1000; ++y) picture.setPixel(3000, y, qRgb(0, 0, 0));
    std::vector<std::uint8_t> mask;
    ASSERT_TRUE(FloodFillMask(picture, 0xFFFFFF, 0, QPoint(0, 0), mask));
    ASSERT_EQ(mask.size(), 4000u * 1000u);
    std::size_t marked = 0;
    for (std::uint8_t m : mask) marked += m;
    EXPECT_EQ(marked, 3000u * 1000u);
    EXPECT_EQ(mask[999u * 4000u + 2999u], 1);
    EXPECT_EQ(mask[0u * 4000u + 3001u], 0);
}

TEST(PictureEffects, GrayScaleMovesTheKeyColour) {
    QImage picture = Filled(3, 1, Qt::white);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(10, 200, 30));
    std::optional<int> key = 0x0000FF;  // red
    GrayScaleBitmap(picture, &key);
    EXPECT_EQ(Hex(picture, 0, 0), "4C4C4C");  // 77 * 255 >> 8 = 76
    EXPECT_EQ(Hex(picture, 1, 0), "7B7B7B");  // (770 + 30000 + 870) >> 8 = 123
    EXPECT_EQ(Hex(picture, 2, 0), "FFFFFF");
    EXPECT_EQ(key, 0x4C4C4C);  // still matches what the red pixels became
    EXPECT_EQ(GrayOfColor(0x808080), 0x808080);
    EXPECT_TRUE(IsGrayColor(0x111111));
    EXPECT_FALSE(IsGrayColor(0x111112));

    // Through the pipeline: the red key stays transparent after the gray scale.
    QImage redGreen = Filled(2, 1, Qt::white);
    redGreen.setPixel(0, 0, qRgb(255, 0, 0));
    redGreen.setPixel(1, 0, qRgb(0, 255, 0));
    LayoutImage image = ImageOf(redGreen, "typfim\ttrpFF0000\tImFx=grayscale\t");
    ASSERT_TRUE(Apply(image, Qt::blue));
    EXPECT_EQ(Hex(image.picture.image, 0, 0), "0000FF");
    EXPECT_EQ(Hex(image.picture.image, 1, 0), "959595");
}

namespace {

// Rows of the result that carry the line colour red, for a picture of one colour WxH.
std::vector<int> RedRows(QColor colour, int height, const std::string& line) {
    LayoutImage image = ImageOf(Filled(4, height, colour), line);
    Apply(image, Qt::blue);
    std::vector<int> rows;
    for (int y = 0; y < image.picture.image.height(); ++y)
        if (Hex(image.picture.image, 1, y) == "FF0000") rows.push_back(y);
    return rows;
}

std::vector<int> EveryTenth(int height) {
    std::vector<int> rows;
    for (int r = 9; r < height; r += 10) rows.push_back(r);
    return rows;
}

}  // namespace

TEST(PictureEffects, LineRasterRows) {
    const std::string line = "typfim\thei40\tImFx=Line\tImFxLineSpace=1\tImFxLineColor=FF0000\t";
    // Bright picture: one row every 10th (400 px for 40 mm at 1 mm).
    EXPECT_EQ(RedRows(Qt::white, 400, line), EveryTenth(400));
    // The rest is transparent: the card shows.
    LayoutImage image = ImageOf(Filled(4, 400, Qt::white), line);
    Apply(image, Qt::blue);
    EXPECT_EQ(Hex(image.picture.image, 1, 0), "0000FF");
    // Dark picture: three rows around each.
    std::vector<int> dark;
    for (int r = 9; r < 400; r += 10) {
        dark.push_back(r - 1);
        dark.push_back(r);
        if (r + 1 < 400) dark.push_back(r + 1);
    }
    EXPECT_EQ(RedRows(Qt::black, 400, line), dark);
    // "0,5" mm spacing with a comma (40 rows for 4 mm): every 5th row.
    EXPECT_EQ(RedRows(Qt::white, 40, "hei4\tImFx=line\tImFxLineSpace=0,5\tImFxLineColor=FF0000\t"),
              (std::vector<int>{4, 9, 14, 19, 24, 29, 34, 39}));
    // A threshold above white counts every pixel as dark: three rows each.
    EXPECT_EQ(
        RedRows(Qt::white, 20, "hei10\tImFx=Line\tImFxLineSpace=5\tImFxLineColor=FF0000\tImFxLineThreshold=256\t"),
        (std::vector<int>{8, 9, 10, 18, 19}));

    // Direct: the line raster makes white the key colour; Period below 1 does nothing.
    QImage bitmap = Filled(3, 5, Qt::black);
    std::optional<int> key;
    ASSERT_TRUE(ApplyLineRaster(bitmap, 127, 5, 0x0000FF, &key));
    EXPECT_EQ(key, 0xFFFFFF);
    EXPECT_EQ(Hex(bitmap, 0, 3), "FF0000");
    EXPECT_EQ(Hex(bitmap, 0, 4), "FF0000");
    EXPECT_EQ(Hex(bitmap, 0, 2), "FFFFFF");
    EXPECT_FALSE(ApplyLineRaster(bitmap, 127, 0, 0x0000FF, &key));

    // The pixel below a dark pixel: the program sets it wherever that row is in the picture, the
    // pad plug-in only while the line's row is above the last two (a 5-row picture).
    const struct {
        const char* name;
        int period;
        LineRasterRule rule;
        std::vector<int> red;
    } rules[] = {
        {"program, line on row 2", 3, LineRasterRule::BelowInsidePicture, {1, 2, 3}},
        {"plug-in, line on row 2", 3, LineRasterRule::BelowAboveLastTwoRows, {1, 2, 3}},
        {"program, line on the second-last row", 4, LineRasterRule::BelowInsidePicture, {2, 3, 4}},
        {"plug-in, line on the second-last row", 4, LineRasterRule::BelowAboveLastTwoRows, {2, 3}},
        {"program, line on the last row", 5, LineRasterRule::BelowInsidePicture, {3, 4}},
        {"plug-in, line on the last row", 5, LineRasterRule::BelowAboveLastTwoRows, {3, 4}},
    };
    for (const auto& row : rules) {
        SCOPED_TRACE(row.name);
        QImage dark = Filled(3, 5, Qt::black);
        ASSERT_TRUE(ApplyLineRaster(dark, 127, row.period, 0x0000FF, nullptr, row.rule));
        std::vector<int> red;
        for (int y = 0; y < 5; ++y) {
            if (Hex(dark, 1, y) == "FF0000") red.push_back(y);
        }
        EXPECT_EQ(red, row.red);
    }
}

TEST(PictureEffects, LineRasterSkippedOrUnwrapped) {
    struct Row {
        const char* name;
        int height;
        std::string line;
        std::vector<int> red;
        const char* untouched;  // the colour of row 0: the picture (white) when the raster is skipped
    };
    const Row rows[] = {
        {"spacing 0", 40, "hei40\tImFx=Line\tImFxLineSpace=0\tImFxLineColor=FF0000\t", {}, "FFFFFF"},
        {"negative spacing", 40, "hei40\tImFx=Line\tImFxLineSpace=-1\tImFxLineColor=FF0000\t", {}, "FFFFFF"},
        {"height 0", 40, "hei0\tImFx=Line\tImFxLineColor=FF0000\t", {}, "FFFFFF"},
        {"Period rounds to 0", 2, "hei40\tImFx=Line\tImFxLineColor=FF0000\t", {}, "FFFFFF"},
        // 300 rows for 1 mm at 1 mm: one line at row 299, not one every 44 rows.
        {"no wrap at 256", 300, "hei1\tImFx=Line\tImFxLineColor=FF0000\t", {299}, "0000FF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RedRows(Qt::white, row.height, row.line), row.red);
        LayoutImage image = ImageOf(Filled(4, row.height, Qt::white), row.line);
        Apply(image, Qt::blue);
        EXPECT_EQ(Hex(image.picture.image, 1, 0), row.untouched);
    }
}

TEST(PictureEffects, PipelineOrder) {
    // Red is the key, green turns gray, the card is blue, then half opacity over the card: the
    // gray runs before the picture is laid on the card, so the card keeps its colour.
    QImage picture = Filled(2, 1, Qt::white);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    LayoutImage image = ImageOf(picture, "typfim\ttrpFF0000\tImFx=GrayScale\topa50\t");
    ASSERT_TRUE(Apply(image, Qt::blue));
    const QImage& out = image.picture.image;
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(Hex(out, 0, 0), "0000FF");
    // 149 gray at 50 % over blue (alpha 128 for the card): red and green 149 * 127 / 255, blue
    // (255 * 128 + 149 * 127) / 255.
    const QRgb mixed = out.pixel(1, 0);
    EXPECT_NEAR(qRed(mixed), 74, 1);
    EXPECT_NEAR(qGreen(mixed), 74, 1);
    EXPECT_NEAR(qBlue(mixed), 202, 1);

    // A picture stretched to the box first: 2 x 1 into 6 x 3.
    LayoutImage stretched = ImageOf(picture, "typfim\topa100\t");
    stretched.width = 6;
    stretched.height = 3;
    ASSERT_TRUE(Apply(stretched, Qt::blue));
    EXPECT_EQ(stretched.picture.image.size(), QSize(6, 3));
    EXPECT_EQ(Hex(stretched.picture.image, 5, 2), "00FF00");
}

TEST(PictureEffects, NothingToDoOrBadKeypad) {
    const QImage picture = Filled(4, 4, Qt::red);
    for (const char* line : {"typfim\ttrp10\t", "typfim\ttrp0\ttrp=5\t"}) {
        SCOPED_TRACE(line);
        LayoutImage image = ImageOf(picture, line);
        image.picture.kind = PictureKind::Jpg;
        EXPECT_FALSE(Apply(image, Qt::blue));
        EXPECT_EQ(image.picture.kind, PictureKind::Jpg);  // unchanged
        EXPECT_EQ(image.picture.image, picture);
    }
}

TEST(PictureEffects, ObjectLineRules) {
    EXPECT_EQ(NormalizeObjectLine("typfim\tlft1,5\tImFx=Line\tdatC:\\a=b.jpg\t"),
              "typ=fim\tlft=1,5\tImFx=Line\tdatC:\\a=b.jpg\t");
    EXPECT_EQ(NormalizeObjectLine("ab\t\ttrp7"), "ab=\ttrp=7\t");
    struct Row {
        const char* line;
        bool needs;
    };
    const Row rows[] = {
        {"typ=fim\t", false},         {"typ=fim\ttrp=0\topa=0\t", false}, {"typ=fim\ttrp=7\t", true},
        {"typ=fim\topa=100\t", true}, {"typ=fim;opa=50;", true},          {"typ=fim\tImFx=GrayScale\t", true},
        {"typ=fim\tImFx=\t", false},
    };
    for (const Row& row : rows) EXPECT_EQ(LineNeedsEffects(row.line), row.needs) << row.line;
    LayoutImage image;
    image.hint = "typfim\ttrp7\t";
    EXPECT_TRUE(NeedsImageEffects(image));

    const QImage bitmap = Filled(5, 4, Qt::white);
    struct Key {
        int position, x, y;
    };
    const Key keys[] = {{1, 0, 3}, {2, 2, 3}, {3, 4, 3}, {4, 0, 2}, {5, 2, 2},
                        {6, 4, 2}, {7, 0, 0}, {8, 2, 0}, {9, 4, 0}};
    for (const Key& k : keys) {
        int x = -1, y = -1;
        ASSERT_TRUE(KeyPointToPixel(k.position, bitmap, x, y)) << k.position;
        EXPECT_EQ(QPoint(x, y), QPoint(k.x, k.y)) << k.position;
    }
    int x = 0, y = 0;
    EXPECT_FALSE(KeyPointToPixel(0, bitmap, x, y));
    EXPECT_FALSE(KeyPointToPixel(10, bitmap, x, y));
}
