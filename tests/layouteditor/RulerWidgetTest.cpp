// The ruler's painting: tick spacing by zoom, the kinds of tick and their lengths on each side, the
// active part and the border line.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include "layouteditor/ui/RulerWidget.h"

using layouteditor::PaintRuler;
using layouteditor::RulerProps;
using layouteditor::RulerSide;

namespace {

// Paints rulers into images and reads single pixels back, so the expected results are positions
// and exact colours, not stored pictures. Props builds the settings, Paint runs PaintRuler on a
// fresh image, and ExpectTicks walks along the ruler using the probe positions in kSides. At 100 %
// one mm is 4 pixels, which is where the tick steps and active lengths come from. The last test
// goes through RulerWidget instead, and can also save its picture.
const QColor kBackground(Qt::white);
const QColor kActive(255, 255, 0);

RulerProps Props(RulerSide side, double zoom = 1.0) {
    RulerProps props;
    props.side = side;
    props.font = QFont(QStringLiteral("Liberation Sans"));
    props.font.setPixelSize(7);
    props.color = kBackground;
    props.activeColor = kActive;
    props.zr = zoom;
    return props;
}

QImage Paint(const RulerProps& props, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // Magenta is neither background, active colour nor ink, so a spot the painting leaves out
    // fails the comparisons instead of passing as background.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    PaintRuler(painter, size, props);
    return image;
}

// Only pure black counts, so a blended or coloured pixel is not taken for a tick.
bool IsInk(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

// Where a tick at P along the ruler crosses the line C pixels from the ruler's outer edge.
QPoint At(RulerSide side, int p, int c) {
    return side == RulerSide::Top || side == RulerSide::Bottom ? QPoint(p, c) : QPoint(c, p);
}

// The three across positions lie at different depths, because longer ticks start further from the
// edge that all ticks run to. For the top ruler a label tick covers rows 12, 18 and 30, a middle
// tick 18 and 30, and an ordinary tick just 30.
struct SideRow {
    const char* name;
    RulerSide side;
    QSize size;
    int labelOnly, labelOrMiddle, every;  // across positions that only these ticks reach
    QLine border;
};

const SideRow kSides[] = {
    {"top: ticks hang down to the bottom edge", RulerSide::Top, {200, 40}, 12, 18, 30, {0, 39, 199, 39}},
    {"bottom: ticks rise to the top edge", RulerSide::Bottom, {200, 40}, 28, 22, 8, {0, 0, 199, 0}},
    {"left: ticks run to the right edge", RulerSide::Left, {40, 200}, 12, 18, 30, {39, 0, 39, 199}},
    {"right: ticks run to the left edge", RulerSide::Right, {40, 200}, 27, 22, 8, {0, 0, 0, 199}},
};

// Checks the ticks of a ruler every Step pixels: every tick reaches Every, middle and label ticks
// LabelOrMiddle, only label ticks LabelOnly; nothing between ticks.
void ExpectTicks(const QImage& image, const SideRow& row, int step) {
    const int length =
        row.side == RulerSide::Top || row.side == RulerSide::Bottom ? row.size.width() : row.size.height();
    for (int p = 0; p < length; ++p) {
        SCOPED_TRACE(p);
        const bool tick = p % step == 0;
        // The tick's number means something just where tick is true. At a step of 4, p = 20 is
        // tick 5, a middle one, and p = 40 is tick 10, which is labelled and so reaches the middle
        // position too.
        const int n = p / step;
        const QPoint every = At(row.side, p, row.every);
        const QPoint middle = At(row.side, p, row.labelOrMiddle);
        const QPoint label = At(row.side, p, row.labelOnly);
        EXPECT_EQ(IsInk(image, every.x(), every.y()), tick);
        EXPECT_EQ(IsInk(image, middle.x(), middle.y()), tick && n % 5 == 0);
        EXPECT_EQ(IsInk(image, label.x(), label.y()), tick && n % 10 == 0);
    }
}

}  // namespace

TEST(Ruler, TickSpacingFollowsTheZoom) {
    const struct {
        double zoom;
        // The step is 4 pixels times the zoom.
        int step;
    } rows[] = {{1.0, 4}, {2.0, 8}, {0.5, 2}};
    for (const auto& zoom : rows) {
        SCOPED_TRACE(zoom.zoom);
        const SideRow& top = kSides[0];
        ExpectTicks(Paint(Props(RulerSide::Top, zoom.zoom), top.size), top, zoom.step);
    }
}

TEST(Ruler, EachSideHasItsTickLengthsAndBorder) {
    for (const SideRow& row : kSides) {
        SCOPED_TRACE(row.name);
        const QImage image = Paint(Props(row.side), row.size);
        ExpectTicks(image, row, 4);
        // A border is horizontal or vertical, so one of dx and dy is 0 and the larger gives the
        // length. Both ends count: 0 to 199 are 200 pixels.
        for (int i = 0; i <= std::max(row.border.dx(), row.border.dy()); ++i) {
            const QPoint p = row.border.dx() != 0 ? QPoint(i, row.border.y1()) : QPoint(row.border.x1(), i);
            ASSERT_TRUE(IsInk(image, p.x(), p.y())) << "border at " << p.x() << "," << p.y();
        }
    }
}

TEST(Ruler, FirstTickIsLabelledZero) {
    const QImage image = Paint(Props(RulerSide::Top), {200, 40});
    // A "0" right of the first tick, and nothing of a second digit after it.
    int ink = 0;
    // The search starts at x = 2 to keep clear of the tick at x = 0. It asks for more than 4 inked
    // pixels, not for a shape, since the glyph depends on the font. Column 9 must then be empty,
    // or a wider label such as "10" would pass.
    for (int y = 0; y < 12; ++y)
        for (int x = 2; x < 8; ++x) ink += image.pixel(x, y) != kBackground.rgb() ? 1 : 0;
    EXPECT_GT(ink, 4);
    for (int y = 0; y < 12; ++y) EXPECT_EQ(image.pixel(9, y), kBackground.rgb()) << y;
}

TEST(Ruler, ActivePartCoversTheCardLength) {
    RulerProps props = Props(RulerSide::Top);
    props.activeSz = 54;  // mm, a card's width
    const QImage image = Paint(props, {300, 40});
    // Row 35 lies where every tick reaches, so multiples of 4 are ink and skipped. The active part
    // is 54 x 4 = 216 pixels long: x = 215 is the last active one, and 216 is itself a tick.
    for (int x = 0; x < 300; ++x) {
        if (x % 4 == 0) continue;  // ticks
        EXPECT_EQ(image.pixel(x, 35), x < 216 ? kActive.rgb() : kBackground.rgb()) << x;
    }
    props.activeSz = 0;
    const QImage none = Paint(props, {300, 40});
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x) ASSERT_NE(none.pixel(x, y), kActive.rgb()) << x << "," << y;

    RulerProps vertical = Props(RulerSide::Left);
    vertical.activeSz = 10;
    const QImage left = Paint(vertical, {40, 100});
    // 10 mm end at pixel 40, which is a tick, so the pixels on either side of it are compared.
    EXPECT_EQ(left.pixel(30, 39), kActive.rgb());
    EXPECT_EQ(left.pixel(30, 41), kBackground.rgb());
}

TEST(Ruler, StepBelowOnePixelDrawsNoTicks) {
    const QImage image = Paint(Props(RulerSide::Top, 0.1), {200, 40});  // 4 x 0.1 rounds to 0
    // A step of 0 must not reach the tick loop, as it would never advance. The label goes with the
    // ticks, so every row above the border stays plain background.
    for (int y = 0; y < 39; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(image.pixel(x, y), kBackground.rgb()) << x << "," << y;
    EXPECT_TRUE(IsInk(image, 100, 39));  // the border still
}

TEST(Ruler, NewRulerIsTwoHundredByTwentyAndPaintsItsLook) {
    layouteditor::RulerWidget top;
    EXPECT_EQ(top.size(), QSize(200, 20));
    top.SetActiveSz(30);
    top.SetActiveColor(kActive);
    layouteditor::RulerWidget left;
    left.SetSide(RulerSide::Left);
    left.resize(20, 200);
    left.SetActiveSz(30);
    left.SetActiveColor(kActive);
    const QImage topLook = top.grab().toImage();
    const QImage leftLook = left.grab().toImage();
    // Pixel 50 is inside the 30 x 4 = 120 active ones and no multiple of 4. Row 17 of 20 is in the
    // tick area but off the border row 19.
    EXPECT_EQ(topLook.pixelColor(50, 17), kActive);  // 120 pixels of card at 100 %
    EXPECT_EQ(leftLook.pixelColor(17, 50), kActive);
#ifdef ORVANTA_ARTIFACT_DIR
    const std::string folder = ORVANTA_ARTIFACT_DIR;
    // The picture is made just for people to look at, and only in builds that define the folder.
    // Each ruler is moved by 20 pixels, the other's thickness, so they meet at an empty corner.
    QImage both(220, 220, QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        painter.drawImage(20, 0, topLook);
        painter.drawImage(0, 20, leftLook);
    }
    QDir().mkpath(QString::fromStdString(folder));
    both.save(QString::fromStdString(folder + "/rulers.png"));
#endif
}
