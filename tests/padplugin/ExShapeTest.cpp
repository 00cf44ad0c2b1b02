// The shape control: the line kinds, boxes with and without a pen, opacity, and the drawing on
// another canvas without the control's inset.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "padplugin/controls/ExShape.h"
#include "tests/printing/DrawingFixtures.h"

using namespace padplugin;
using fixtures::CountInk;
using fixtures::InkBox;
using fixtures::Near;
using fixtures::NotWhite;

namespace {

ExShape Shape(ShapeKind kind, QRect box) {
    ExShape shape;
    shape.shape = kind;
    shape.SetBounds(box);
    return shape;
}

QImage Canvas(QColor fill = Qt::white) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QImage Painted(const ExShape& shape, QColor fill = Qt::white) {
    QImage image = Canvas(fill);
    QPainter painter(&image);
    shape.Paint(painter, image);
    return image;
}

QImage OnCanvas(const ExShape& shape) {
    QImage image = Canvas();
    QPainter painter(&image);
    DrawExShapeOnCanvas(shape, painter, image);
    return image;
}

}  // namespace

TEST(ExShape, LineKindsDrawOnePixelLines) {
    const struct {
        const char* name;
        ShapeKind kind;
        QRect box;
        QRect ink;
    } rows[] = {
        {"horizontal through the middle", ShapeKind::Square, {10, 20, 100, 11}, {10, 25, 100, 1}},
        {"vertical through the middle", ShapeKind::Circle, {10, 20, 11, 100}, {15, 20, 1, 100}},
        {"falling diagonal", ShapeKind::RoundSquare, {10, 20, 100, 50}, {10, 20, 100, 50}},
        {"rising diagonal from below the box", ShapeKind::RoundRect, {10, 20, 100, 50}, {12, 21, 98, 49}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExShape shape = Shape(row.kind, row.box);
        shape.brush.colour = Qt::red;  // a solid brush still draws only the line
        const QImage image = Painted(shape);
        EXPECT_EQ(InkBox(image, NotWhite), row.ink);
        EXPECT_EQ(CountInk(image, NotWhite), CountInk(image, Near(Qt::black, 0)));
        EXPECT_EQ(CountInk(image, NotWhite), std::max(row.ink.width(), row.ink.height()));  // one pixel a step
    }
    // The falling diagonal runs from corner to corner.
    const QImage falling = Painted(Shape(ShapeKind::RoundSquare, {10, 20, 100, 50}));
    EXPECT_EQ(falling.pixel(10, 20), qRgb(0, 0, 0));
    EXPECT_EQ(falling.pixel(109, 69), qRgb(0, 0, 0));
}

TEST(ExShape, BoxesWithAndWithoutAPen) {
    // Pen width 0: filled in the brush colour with an outline of the same colour.
    ExShape filled = Shape(ShapeKind::Rectangle, {20, 30, 60, 40});
    filled.pen.width = 0;
    filled.brush.colour = Qt::red;
    QImage image = Painted(filled);
    EXPECT_EQ(CountInk(image, Near(Qt::red, 0)), 60 * 40);
    EXPECT_EQ(CountInk(image, NotWhite), 60 * 40);

    // Pen width 2: a black outline two pixels wide inside the box, the brush inside it.
    ExShape outlined = Shape(ShapeKind::Rectangle, {20, 30, 60, 40});
    outlined.pen.width = 2;
    outlined.brush.colour = Qt::green;
    image = Painted(outlined);
    EXPECT_EQ(InkBox(image, NotWhite), QRect(20, 30, 60, 40));
    for (const QPoint p : {QPoint(20, 50), QPoint(21, 50), QPoint(79, 50), QPoint(78, 50), QPoint(50, 30),
                           QPoint(50, 31), QPoint(50, 69), QPoint(50, 68)}) {
        EXPECT_EQ(image.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    }
    EXPECT_EQ(image.pixel(22, 50), QColor(Qt::green).rgb());
    EXPECT_EQ(image.pixel(50, 32), QColor(Qt::green).rgb());
    EXPECT_EQ(CountInk(image, Near(Qt::black, 0)), 60 * 40 - 56 * 36);

    // A clear brush leaves the inside as it was; an ellipse keeps to its box.
    outlined.brush.style = ShapeBrushStyle::Clear;
    EXPECT_EQ(Painted(outlined).pixel(50, 50), qRgb(255, 255, 255));
    ExShape ellipse = Shape(ShapeKind::Ellipse, {20, 30, 60, 40});
    ellipse.pen.width = 3;
    ellipse.brush.colour = Qt::blue;
    image = Painted(ellipse);
    EXPECT_TRUE(QRect(20, 30, 60, 40).contains(InkBox(image, NotWhite)));
    EXPECT_EQ(image.pixel(50, 50), QColor(Qt::blue).rgb());
}

TEST(ExShape, OpacityOverWhatLiesBeneath) {
    ExShape shape = Shape(ShapeKind::Rectangle, {20, 20, 50, 50});
    shape.pen.width = 0;
    shape.brush.colour = Qt::black;
    const struct {
        int opacity;
        int level;
    } rows[] = {{0, 255}, {50, 127}, {70, 76}, {100, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.opacity);
        shape.opacity = static_cast<std::uint8_t>(row.opacity);
        const QImage image = Painted(shape);
        EXPECT_NEAR(qRed(image.pixel(40, 40)), row.level, 1);
        EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    }
    // Over a coloured canvas, opacity 0 leaves every pixel as it was.
    shape.opacity = 0;
    EXPECT_EQ(Painted(shape, Qt::cyan), Canvas(Qt::cyan));
}

TEST(ExShape, OnAnotherCanvasTheFullBoxWithoutInset) {
    ExShape shape = Shape(ShapeKind::Rectangle, {40, 50, 60, 40});
    shape.pen.width = 2;
    shape.brush.style = ShapeBrushStyle::Clear;
    // The outline centred on the box's outermost pixels, as the card printer draws it: one pixel
    // outside at the top and left, one inside at the bottom and right.
    const QImage image = OnCanvas(shape);
    EXPECT_EQ(InkBox(image, NotWhite), QRect(39, 49, 61, 41));
    EXPECT_EQ(image.pixel(40, 70), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(41, 70), qRgb(255, 255, 255));

    // Lines and pen-less boxes land at the shape's place.
    EXPECT_EQ(InkBox(OnCanvas(Shape(ShapeKind::Square, {40, 50, 60, 11})), NotWhite), QRect(40, 55, 60, 1));
    ExShape filled = Shape(ShapeKind::Rectangle, {40, 50, 60, 40});
    filled.pen.width = 0;
    filled.brush.colour = Qt::red;
    filled.opacity = 50;
    const QImage half = OnCanvas(filled);
    EXPECT_EQ(InkBox(half, NotWhite), QRect(40, 50, 60, 40));
    EXPECT_NEAR(qGreen(half.pixel(60, 60)), 127, 1);
}

TEST(ExShape, EmptyAndNegativeBoxesDrawWithoutFault) {
    for (const ShapeKind kind : {ShapeKind::Rectangle, ShapeKind::Square, ShapeKind::RoundRect, ShapeKind::RoundSquare,
                                 ShapeKind::Ellipse, ShapeKind::Circle}) {
        for (const QRect& box : {QRect(10, 10, 0, 0), QRect(-30, -30, 50, 50), QRect(190, 190, 40, 40)}) {
            ExShape shape = Shape(kind, box);
            shape.opacity = 30;
            (void)Painted(shape);
            (void)OnCanvas(shape);
        }
    }
}
