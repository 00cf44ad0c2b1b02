// Covers the shapes of printing/engine/LayoutRenderer.cpp: rectangles, ellipses, lines, pens and fills.
#include <gtest/gtest.h>

#include "printing/engine/PrintEngine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "tests/printing/DrawingFixtures.h"

using fixtures::CardLine;
using fixtures::CountInk;
using fixtures::DrawLayout;
using fixtures::InkBox;
using fixtures::Near;
using fixtures::NotWhite;
using printing::PrintEngine;

namespace {

// A shape at left 10, top 10, 20 x 10 mm: pixels (100, 100) to (299, 199).
const QRect& kShapesBox = fixtures::kTestBox;

QImage Shape(const std::vector<std::string>& keys) {
    PrintEngine engine;
    return DrawLayout(engine, {CardLine(), fixtures::TestBoxObject("shp", keys)});
}

}  // namespace

TEST(DrawShapes, EachKindCoversItsPixels) {
    struct Row {
        const char* kind;
        QRect ink;
    };
    const Row rows[] = {
        {"knd0", kShapesBox},
        {"knd", kShapesBox},
        {"knd9", kShapesBox},
        {"knd1", kShapesBox},                 // ellipse
        {"knd2", QRect(100, 150, 200, 1)},    // across the middle, end point left out
        {"knd3", QRect(200, 100, 1, 100)},    // down the middle
        {"knd4", kShapesBox},                 // top left to bottom right
        {"knd5", QRect(100, 101, 200, 100)},  // from (x, y + h) to top right, end point left out
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const QImage image = Shape({row.kind, "bcl-1", "pcl0", "psz0,1"});
        EXPECT_EQ(InkBox(image, NotWhite), row.ink);
        EXPECT_EQ(CountInk(image, Near(Qt::black, 100)), CountInk(image, NotWhite));
    }
    // The diagonals run corner to corner.
    const QImage falling = Shape({"knd4", "bcl-1", "pcl0", "psz0,1"});
    EXPECT_TRUE(NotWhite(falling.pixel(100, 100)));
    EXPECT_TRUE(NotWhite(falling.pixel(298, 199)) || NotWhite(falling.pixel(299, 198)));
    const QImage rising = Shape({"knd5", "bcl-1", "pcl0", "psz0,1"});
    EXPECT_TRUE(NotWhite(rising.pixel(100, 200)));
    EXPECT_TRUE(NotWhite(rising.pixel(299, 101)) || NotWhite(rising.pixel(298, 101)));
}

TEST(DrawShapes, RectangleCoverageMatchesTheBox) {
    const QImage image = Shape({"bcl16711680", "pcl0", "psz0,1"});  // blue fill, black 1-pixel outline
    EXPECT_EQ(InkBox(image, NotWhite), kShapesBox);
    EXPECT_EQ(InkBox(image, Near(Qt::black)), kShapesBox);
    EXPECT_EQ(InkBox(image, Near(Qt::blue)), kShapesBox.adjusted(1, 1, -1, -1));
    EXPECT_EQ(CountInk(image, Near(Qt::black)), 2 * 200 + 2 * 98);

    // A wider pen is centred on the outermost pixels: 3 pixels from one outside to one inside.
    const QImage wide = Shape({"bcl-1", "pcl0", "psz0,3"});
    EXPECT_EQ(InkBox(wide, NotWhite), kShapesBox.adjusted(-1, -1, 1, 1));
    EXPECT_EQ(InkBox(wide, NotWhite, kShapesBox.adjusted(3, 3, -3, -3)), QRect());
}

TEST(DrawShapes, PenSizeZeroTakesTheFillColour) {
    const QImage image = Shape({"bcl255", "pcl0", "psz0"});
    EXPECT_EQ(InkBox(image, NotWhite), kShapesBox);
    EXPECT_EQ(CountInk(image, Near(Qt::red, 0)), 200 * 100);  // red, no border of another colour
}

TEST(DrawShapes, NoFillNoPenAndSystemColours) {
    EXPECT_TRUE(InkBox(Shape({"bcl-1", "pcl-1"}), NotWhite).isEmpty());
    EXPECT_TRUE(InkBox(Shape({"bcl536870911", "pcl536870911"}), NotWhite).isEmpty());  // clNone

    const QImage frame = Shape({"bcl-1", "pcl255", "psz0,1"});
    EXPECT_EQ(InkBox(frame, Near(Qt::red)), kShapesBox);
    EXPECT_TRUE(InkBox(frame, NotWhite, kShapesBox.adjusted(1, 1, -1, -1)).isEmpty());

    // clWindowText, the layout editor's "Automatic", is black.
    EXPECT_EQ(InkBox(Shape({"bcl-2147483640", "pcl-1"}), Near(Qt::black, 0)), kShapesBox);
    // Lines never fill.
    EXPECT_EQ(InkBox(Shape({"knd2", "bcl255", "pcl0", "psz0,1"}), Near(Qt::red)), QRect());
}

TEST(DrawShapes, ColoursMustBeNumbers) {
    EXPECT_THROW(Shape({"bclred", "pcl0"}), printing::LayoutNumberError);
    EXPECT_THROW(Shape({"bcl-1", "pcl1.5"}), printing::LayoutNumberError);
    EXPECT_THROW(Shape({"bcl-1", "pcl0", "pszbred"}), printing::LayoutNumberError);
}
