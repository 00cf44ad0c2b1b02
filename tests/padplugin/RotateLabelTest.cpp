// The rotated label: size exchange on turning, where each alignment and angle starts the text,
// line layout, extra character space, opacity over what lies beneath, and drawing on another
// canvas.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "tests/printing/DrawingFixtures.h"

using namespace padplugin;
using fixtures::InkBox;
using fixtures::NotWhite;

namespace {

// A font whose text height (QFontMetrics::height) is exactly Height pixels.
QFont FontOfHeight(int height) {
    QFont font(QStringLiteral("Liberation Sans"));
    for (int size = 4; size < 200; ++size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() >= height) break;
    }
    return font;
}

RotateLabel Label(const std::string& caption, QRect box, WyAngle angle = WyAngle::Ang0) {
    RotateLabel label;
    label.font = FontOfHeight(20);
    label.caption = caption;
    label.SetLoading(true);  // the box as given for every angle
    label.SetBounds(box);
    label.SetAngle(angle);
    label.SetLoading(false);
    return label;
}

QImage White(QSize size = {300, 300}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage Painted(const RotateLabel& label, QSize size = {300, 300}) {
    QImage image = White(size);
    QPainter painter(&image);
    label.Paint(painter, image);
    return image;
}

int TextWidth(const RotateLabel& label) { return QFontMetrics(label.font).horizontalAdvance(QStringLiteral("HHH")); }

}  // namespace

TEST(RotateLabel, TurningExchangesWidthAndHeightBetweenHorizontalAndVertical) {
    RotateLabel label;
    label.SetBounds(QRect(5, 6, 100, 20));
    label.SetAngle(WyAngle::Ang90);
    EXPECT_EQ(label.Bounds(), QRect(5, 6, 20, 100));
    label.SetAngle(WyAngle::Ang270);
    EXPECT_EQ(label.Bounds().size(), QSize(20, 100));
    label.SetAngle(WyAngle::Ang270);
    EXPECT_EQ(label.Bounds().size(), QSize(20, 100));
    label.SetAngle(WyAngle::Ang180);
    EXPECT_EQ(label.Bounds().size(), QSize(100, 20));

    RotateLabel loaded;
    loaded.SetLoading(true);
    loaded.SetBounds(QRect(0, 0, 100, 20));
    loaded.SetAngle(WyAngle::Ang90);
    EXPECT_EQ(loaded.Bounds().size(), QSize(100, 20));

    // Assign copies the angle without exchanging, and leaves opacity, word wrap and layout.
    RotateLabel copy;
    copy.opacity = 40;
    copy.SetWordWrap(true);
    copy.layout = printing::VAlign::Bottom;
    label.extraSpace = 7;
    label.clipText = true;
    copy.Assign(label);
    EXPECT_EQ(copy.Angle(), WyAngle::Ang180);
    EXPECT_EQ(copy.Bounds(), label.Bounds());
    EXPECT_EQ(copy.extraSpace, 7);
    EXPECT_TRUE(copy.clipText);
    EXPECT_EQ(copy.opacity, 40);
    EXPECT_TRUE(copy.WordWrap());
    EXPECT_EQ(copy.layout, printing::VAlign::Bottom);
}

TEST(RotateLabel, OriginByAlignmentAndAngle) {
    using A = printing::HAlign;
    const RotateLabel probe = Label("HHH", QRect(0, 0, 1, 1));
    const int tw = TextWidth(probe);
    const int x = 10, y = 20, w = 200, h = 40;  // horizontal box; vertical ones are h x w
    const struct {
        WyAngle angle;
        A align;
        QPoint origin;
    } rows[] = {
        {WyAngle::Ang0, A::Left, {x, y}},
        {WyAngle::Ang0, A::Right, {x + w - tw, y}},
        {WyAngle::Ang0, A::Center, {x + (w - tw) / 2, y}},
        {WyAngle::Ang90, A::Left, {x, y + w}},
        {WyAngle::Ang90, A::Right, {x, y + tw}},  // ends at the top edge
        {WyAngle::Ang90, A::Center, {x, y + w - (w - tw) / 2}},
        {WyAngle::Ang180, A::Left, {x + w, y + h}},
        {WyAngle::Ang180, A::Right, {x + tw, y + h}},
        {WyAngle::Ang270, A::Left, {x + h, y}},
        {WyAngle::Ang270, A::Right, {x + h, y + w - tw}},
        {WyAngle::Ang270, A::Center, {x + h, y + (w - tw) / 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.angle) * 90);
        SCOPED_TRACE(static_cast<int>(row.align));
        const bool vertical = row.angle == WyAngle::Ang90 || row.angle == WyAngle::Ang270;
        RotateLabel label = Label("HHH", QRect(x, y, vertical ? h : w, vertical ? w : h), row.angle);
        label.alignment = row.align;
        EXPECT_EQ(label.RotatedTextOrigin(x, y), row.origin);
    }

    // A text longer than the box is placed as if it were exactly as long as the box.
    RotateLabel longer = Label(std::string(80, 'H'), QRect(x, y, h, 100), WyAngle::Ang90);
    longer.alignment = A::Right;
    EXPECT_EQ(longer.RotatedTextOrigin(x, y), QPoint(x, y + 100));

    // Drawn: right-aligned at 90 degrees the ink reads upwards and ends at the top edge.
    RotateLabel up = Label("HHH", QRect(x, y, h, w), WyAngle::Ang90);
    up.alignment = A::Right;
    const QRect ink = InkBox(Painted(up), NotWhite);
    EXPECT_NEAR(ink.top(), y, 3);
    EXPECT_NEAR(ink.bottom(), y + tw, 3);
    EXPECT_GE(ink.left(), x);
}

TEST(RotateLabel, LinesOfATextWithLineBreaks) {
    const QRect box(0, 0, 200, 120);
    const int lineHeight = QFontMetrics(FontOfHeight(20)).height();
    const auto inkTop = [&](const std::string& caption, printing::VAlign layout) {
        RotateLabel label = Label(caption, box);
        label.layout = layout;
        return InkBox(Painted(label), NotWhite).top();
    };
    const int top = inkTop("HH\r\nHH", printing::VAlign::Top);
    EXPECT_EQ(inkTop("HH\r\nHH", printing::VAlign::Bottom), top + 120 - 2 * lineHeight);
    EXPECT_EQ(inkTop("HH\r\nHH", printing::VAlign::Center), top + (120 - 2 * lineHeight) / 2);

    // A TAB starts a new line too, and a break at the very end adds no line.
    EXPECT_EQ(Painted(Label("HH\tHH\r\n", box)), Painted(Label("HH\r\nHH", box)));
    EXPECT_EQ(inkTop("HH\tHH\r\n", printing::VAlign::Bottom), top + 120 - 2 * lineHeight);
    // Two breaks in a row give an empty line.
    const QRect three = InkBox(Painted(Label("HH\r\n\r\nHH", box)), NotWhite);
    const QRect two = InkBox(Painted(Label("HH\r\nHH", box)), NotWhite);
    EXPECT_EQ(three.bottom(), two.bottom() + lineHeight);
}

TEST(RotateLabel, ExtraSpaceGoesBetweenCharacters) {
    RotateLabel label = Label("HHH", QRect(10, 10, 250, 60));
    label.alignment = printing::HAlign::Center;  // one run at the origin
    ASSERT_EQ(QFontMetrics(label.font).height(), 20);
    const int plain = InkBox(Painted(label), NotWhite).width();
    label.extraSpace = 10;
    EXPECT_EQ(label.CharExtraPixels(), 2);
    const int spaced = InkBox(Painted(label), NotWhite).width();
    EXPECT_EQ(spaced, plain + 2 * 2);  // two gaps

    // Turned text spreads along its own direction; a negative space pulls characters together.
    RotateLabel turned = Label("HHH", QRect(10, 10, 60, 250), WyAngle::Ang90);
    turned.alignment = printing::HAlign::Center;
    const int tall = InkBox(Painted(turned), NotWhite).height();
    turned.extraSpace = 10;
    EXPECT_EQ(InkBox(Painted(turned), NotWhite).height(), tall + 4);
    label.extraSpace = -10;
    EXPECT_EQ(InkBox(Painted(label), NotWhite).width(), plain - 4);
}

TEST(RotateLabel, OpacityBlendsOverWhatLiesBeneath) {
    RotateLabel label = Label("HHH", QRect(20, 20, 150, 40));
    const QImage opaque = Painted(label);
    std::vector<QPoint> black;
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            if (opaque.pixel(x, y) == qRgb(0, 0, 0)) black.emplace_back(x, y);
    ASSERT_GT(black.size(), 50u);

    const struct {
        int opacity;
        int level;  // what a black pixel of the text becomes over white
    } rows[] = {{0, 255}, {50, 127}, {70, 76}, {100, 0}, {255, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.opacity);
        label.opacity = static_cast<std::uint8_t>(row.opacity);
        const QImage image = Painted(label);
        for (const QPoint& p : black) ASSERT_NEAR(qRed(image.pixel(p)), row.level, 1) << p.x() << "," << p.y();
        if (row.opacity == 0) {
            EXPECT_EQ(image, White());
        }
    }
}

TEST(RotateLabel, BackgroundWhenNotTransparent) {
    RotateLabel label = Label("HHH", QRect(20, 20, 150, 40));
    label.transparent = false;
    label.color = Qt::yellow;
    const QImage image = Painted(label);
    EXPECT_GT(fixtures::CountInk(image, fixtures::Near(Qt::yellow)), 100);
    EXPECT_TRUE(QRect(20, 20, 150, 40).contains(InkBox(image, fixtures::Near(Qt::yellow))));
}

TEST(RotateLabel, OnAnotherCanvasAtItsPlaceAndNotCut) {
    RotateLabel label = Label("HHH", QRect(0, 0, 150, 40));
    const QRect atOrigin = InkBox(Painted(label), NotWhite);
    label.SetBounds(QRect(30, 40, 150, 40));
    QImage canvas = White();
    {
        QPainter painter(&canvas);
        DrawRotateLabelOnCanvas(label, painter, canvas);
    }
    EXPECT_EQ(InkBox(canvas, NotWhite), atOrigin.translated(30, 40));

    // A centred text wider than its box shows whole, as the card prints it, in the label's own
    // painting as on another canvas.
    RotateLabel wide = Label("HHHHHHHHHHHH", QRect(100, 40, 40, 40));
    wide.alignment = printing::HAlign::Center;
    EXPECT_GT(InkBox(Painted(wide), NotWhite).right(), 140);
    QImage uncut = White();
    {
        QPainter painter(&uncut);
        wide.DrawOnCanvas(painter, uncut);
    }
    EXPECT_GT(InkBox(uncut, NotWhite).right(), 140);

    // Clipped turned text keeps to its box instead of vanishing.
    RotateLabel clipped = Label(std::string(40, 'H'), QRect(100, 20, 40, 100), WyAngle::Ang90);
    clipped.clipText = true;
    const QRect ink = InkBox(Painted(clipped), NotWhite);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(100, 20, 40, 100).contains(ink));
}

TEST(RotateLabel, AwkwardCaptionsAndBoxesDrawWithoutFault) {
    for (const std::string& caption : {std::string(), std::string("\xC5\xC4\xD6 \x80\xFF"), std::string("\r"),
                                       std::string("\n\n"), std::string("a\r\n"), std::string("\t\t")}) {
        for (const QRect& box : {QRect(10, 10, 0, 0), QRect(-20, -30, 50, 20), QRect(10, 10, 100, 30)}) {
            for (const WyAngle angle : {WyAngle::Ang0, WyAngle::Ang90, WyAngle::Ang180, WyAngle::Ang270}) {
                RotateLabel label = Label(caption, box, angle);
                label.opacity = 50;
                label.clipText = true;
                (void)Painted(label);
            }
        }
    }
    // Windows-1252 letters reach the painter as themselves.
    EXPECT_FALSE(InkBox(Painted(Label("\xC5", QRect(10, 10, 100, 30))), NotWhite).isEmpty());
}

TEST(RotateLabel, PictureOfEachAngleOverAShape) {
    QImage canvas = White({420, 220});
    QPainter painter(&canvas);
    ExShape shape;
    shape.SetBounds(QRect(10, 10, 400, 200));
    shape.brush.colour = QColor(120, 170, 255);
    shape.pen.width = 0;
    shape.Paint(painter, canvas);
    const struct {
        WyAngle angle;
        QRect box;
    } labels[] = {{WyAngle::Ang0, {60, 20, 200, 30}},
                  {WyAngle::Ang90, {20, 20, 30, 180}},
                  {WyAngle::Ang180, {160, 160, 200, 30}},
                  {WyAngle::Ang270, {370, 20, 30, 180}}};
    for (const auto& entry : labels) {
        RotateLabel label = Label("Besök 50 %", entry.box, entry.angle);
        label.caption = "Bes\xF6k 50 %";
        label.opacity = 50;
        label.Paint(painter, canvas);
    }
    painter.end();
    fixtures::SaveArtifact(canvas, "rotate-labels-opacity-50.png");
    // Half-strength black text over the blue shape: no pure black left.
    EXPECT_EQ(fixtures::CountInk(canvas, [](QRgb p) { return p == qRgb(0, 0, 0); }), 0);
    EXPECT_GT(fixtures::CountInk(canvas, fixtures::Near(QColor(60, 85, 128), 3)), 50);
}
