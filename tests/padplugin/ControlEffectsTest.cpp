// The picture effects of the editor's picture controls: the source kept in a cache, keypad
// positions, key colour, line raster, opacity over a backdrop composed from earlier controls, and
// the renderer's variant with and without a canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "padplugin/controls/ExShape.h"
#include "padplugin/pictures/ControlEffects.h"
#include "printing/pictures/PictureColours.h"
#include "printing/pictures/PictureDraw.h"
#include "tests/printing/PictureFixtures.h"

using namespace padplugin;
using picturefixtures::Filled;
using picturefixtures::Hex;

namespace {

PictureControl Control(const QImage& picture, const std::string& hint, QPoint at = {0, 0}) {
    PictureControl control;
    control.image.picture = printing::BitmapPicture(picture);
    control.image.hint = hint;
    control.SetBounds(QRect(at, picture.size()));
    control.stretch = true;
    return control;
}

const QImage& PictureOf(const PictureControl& control) { return control.image.picture.image; }

// Rows of column X whose pixel is red.
std::vector<int> RedRows(const QImage& image, int x = 1) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (Hex(image, x, y) == "FF0000") rows.push_back(y);
    return rows;
}

ExShape Box(QRect box, QColor colour) {
    ExShape shape;
    shape.SetBounds(box);
    shape.pen.width = 0;
    shape.brush.colour = colour;
    return shape;
}

}  // namespace

TEST(ImageEffects, NothingToDoWithoutEffectsOrCache) {
    const QImage red = Filled(20, 10, Qt::red);
    for (const std::string hint : {"typfim\thei40\t", "typfim\ttrp0\t", "typfim\topa0\t"}) {
        PictureControl control = Control(red, hint);
        EXPECT_FALSE(NeedsImageEffects(control)) << hint;
        EXPECT_FALSE(ApplyImageEffects(control, "", true)) << hint;
        EXPECT_EQ(PictureOf(control), red);
        EXPECT_FALSE(HasImageCache(control));
    }
    // Any "opa" but "0" asks for effects, "100" included, and a cache alone does too.
    EXPECT_TRUE(NeedsImageEffects(Control(red, "typfim\topa100\t")));
    PictureControl cached = Control(red, "typfim\t");
    MakeImageCache(cached);
    EXPECT_TRUE(NeedsImageEffects(cached));
    EXPECT_EQ(LayoutLineToParams("typfim\ttrp5\tImFx=Line\t"), "typ=fim\ttrp=5\tImFx=Line\t");
}

TEST(ImageEffects, CacheKeepsTheSourceSoEffectsNeverAccumulate) {
    QImage source = Filled(20, 10, Qt::red);
    for (int x = 10; x < 20; ++x)
        for (int y = 0; y < 10; ++y) source.setPixel(x, y, qRgb(0, 0, 255));
    PictureControl control = Control(source, "typfim\tImFx=GrayScale\t");
    EXPECT_FALSE(ApplyImageEffects(control, "", true));  // no key colour applied
    ASSERT_TRUE(HasImageCache(control));
    EXPECT_EQ(Hex(PictureOf(control), 2, 2), Hex(Filled(1, 1, QColor(76, 76, 76)), 0, 0));

    // A key colour next: from the cached source, so red is red again and blue is keyed.
    EXPECT_TRUE(ApplyImageEffects(control, "trp=0000FF", true));
    EXPECT_EQ(Hex(PictureOf(control), 2, 2), "FF0000");
    EXPECT_EQ(control.image.transparentColour, 0xFF0000);
    EXPECT_TRUE(control.image.transparent);
    // And another key colour, again from the source.
    EXPECT_TRUE(ApplyImageEffects(control, "trp=FF0000", true));
    EXPECT_EQ(control.image.transparentColour, 0x0000FF);
    EXPECT_EQ(Hex(PictureOf(control), 15, 2), "0000FF");

    // The line without effect keys puts the source back and drops the cache.
    control.image.hint = "typfim\thei10\t";
    EXPECT_FALSE(ApplyImageEffects(control, "", true));
    EXPECT_FALSE(HasImageCache(control));
    EXPECT_EQ(PictureOf(control), source);
    EXPECT_EQ(control.image.transparentColour, std::nullopt);

    // Dropped without putting it back: the present picture stays.
    control.image.hint = "typfim\tImFx=GrayScale\t";
    ApplyImageEffects(control, "", true);
    const QImage gray = PictureOf(control);
    EXPECT_TRUE(DropImageCache(control, false));
    EXPECT_EQ(PictureOf(control), gray);
    EXPECT_TRUE(DropImageCache(control, true));  // nothing cached: nothing happens
}

TEST(ImageEffects, KeypadPositions) {
    QImage picture = Filled(101, 51, Qt::white);
    picture.setPixel(50, 25, qRgb(1, 2, 3));
    const printing::Picture graphic = printing::BitmapPicture(picture);
    const struct {
        int position;
        QPoint point;
    } rows[] = {{5, {50, 25}}, {1, {0, 50}}, {9, {100, 0}}, {7, {0, 0}}, {3, {100, 50}}, {8, {50, 0}}};
    for (const auto& row : rows) {
        int x = -1, y = -1;
        EXPECT_TRUE(RelativePositionPoint(row.position, graphic, x, y)) << row.position;
        EXPECT_EQ(QPoint(x, y), row.point) << row.position;
    }
    EXPECT_EQ(PixelAtRelativePosition(5, graphic), 0x030201);
    int x = 0, y = 0;
    for (const int bad : {0, 10, -1}) {
        EXPECT_FALSE(RelativePositionPoint(bad, graphic, x, y)) << bad;
        EXPECT_EQ(PixelAtRelativePosition(bad, graphic), printing::kClNone) << bad;
    }
    EXPECT_EQ(PixelAtRelativePosition(5, printing::Picture{}), printing::kClNone);

    // A position as "trp": the key colour from that pixel; "10" fails and changes nothing.
    PictureControl control = Control(picture, "typfim\ttrp5\t");
    EXPECT_TRUE(ApplyImageEffects(control, "", true));
    EXPECT_EQ(control.image.transparentColour, 0x030201);
    PictureControl bad = Control(picture, "typfim\ttrp10\t");
    EXPECT_FALSE(ApplyImageEffects(bad, "", true));
    EXPECT_EQ(PictureOf(bad), picture);
    EXPECT_FALSE(PrepareImageEffects(0, 0, 101, 51, bad, nullptr));
    EXPECT_EQ(PictureOf(bad), picture);
}

TEST(ImageEffects, KeyColourWithTolerance) {
    QImage picture = Filled(4, 1, Qt::white);
    picture.setPixel(0, 0, qRgb(250, 250, 250));
    picture.setPixel(1, 0, qRgb(245, 246, 247));
    picture.setPixel(2, 0, qRgb(244, 255, 255));
    PictureControl control = Control(picture, "typfim\ttrpFFFFFF\ttpt10\t");
    EXPECT_TRUE(ApplyImageEffects(control, "", false));
    EXPECT_EQ(control.image.transparentColour, 0xFFFFFF);
    EXPECT_EQ(Hex(PictureOf(control), 0, 0), "FFFFFF");
    EXPECT_EQ(Hex(PictureOf(control), 1, 0), "FFFFFF");
    EXPECT_EQ(Hex(PictureOf(control), 2, 0), "F4FFFF");
    EXPECT_FALSE(HasImageCache(control));  // without the cache the picture itself is the source

    // A tolerance that is no number counts as 0; a key that is no colour keys nothing.
    PictureControl exact = Control(picture, "typfim\ttrpFFFFFF\ttptx\t");
    EXPECT_TRUE(ApplyImageEffects(exact, "", false));
    EXPECT_EQ(Hex(PictureOf(exact), 0, 0), "FAFAFA");
    PictureControl nonsense = Control(picture, "typfim\ttrpx\t");
    EXPECT_FALSE(ApplyImageEffects(nonsense, "", false));
}

TEST(ImageEffects, LineRaster) {
    const std::string line = "typfim\thei40\tImFx=Line\tImFxLineSpace=2\tImFxLineColor=FF0000\t";
    PictureControl bright = Control(Filled(4, 200, Qt::white), line);
    ApplyImageEffects(bright, "", true);
    std::vector<int> every10;
    for (int r = 9; r < 200; r += 10) every10.push_back(r);
    EXPECT_EQ(RedRows(PictureOf(bright)), every10);

    // A dark pixel on the second-last row sets no pixel below it here.
    const std::string nine = "typfim\thei10\tImFx=line\tImFxLineSpace=9\tImFxLineColor=FF0000\t";
    PictureControl dark = Control(Filled(4, 10, Qt::black), nine);
    ApplyImageEffects(dark, "", true);
    EXPECT_EQ(RedRows(PictureOf(dark)), (std::vector<int>{7, 8}));
    PictureControl rendered = Control(Filled(4, 10, Qt::black), nine);
    const QImage canvas = Filled(4, 10, Qt::white);
    PrepareImageEffects(0, 0, 4, 10, rendered, &canvas);
    EXPECT_EQ(RedRows(PictureOf(rendered)), (std::vector<int>{7, 8}));

    // No usable spacing: no raster, the picture as it was.
    for (const std::string skipped : {"typfim\thei40\tImFx=Line\tImFxLineSpace=0\t", "typfim\thei0\tImFx=Line\t",
                                      "typfim\thei40\tImFx=Line\tImFxLineSpace=-1\t", "typfim\tImFx=Sepia\t"}) {
        PictureControl control = Control(Filled(4, 20, Qt::black), skipped);
        ApplyImageEffects(control, "", true);
        EXPECT_EQ(PictureOf(control), Filled(4, 20, Qt::black)) << skipped;
    }
}

TEST(ImageEffects, OpacityOverTheBackdrop) {
    PictureControl control = Control(Filled(20, 20, Qt::black), "typfim\topa50\t", {10, 10});
    const ControlParent parent{{100, 100}, {&control}};
    EXPECT_FALSE(ApplyImageEffects(control, "", true, &parent));
    EXPECT_NEAR(qRed(PictureOf(control).pixel(5, 5)), 127, 1);

    for (const std::string kept : {"typfim\topa100\t", "typfim\topaabc\t"}) {
        PictureControl opaque = Control(Filled(20, 20, Qt::black), kept, {10, 10});
        const ControlParent alone{{100, 100}, {&opaque}};
        ApplyImageEffects(opaque, "", true, &alone);
        EXPECT_EQ(PictureOf(opaque), Filled(20, 20, Qt::black)) << kept;
    }

    // No parent and no held backdrop: the opacity step is skipped.
    PictureControl orphan = Control(Filled(20, 20, Qt::black), "typfim\topa50\t");
    ApplyImageEffects(orphan, "", true);
    EXPECT_EQ(PictureOf(orphan), Filled(20, 20, Qt::black));

    // A held backdrop is used instead of composing one; the key colour lets it through.
    const ExShape red = Box({0, 0, 100, 100}, Qt::red);
    PictureControl over = Control(Filled(20, 20, Qt::white), "typfim\topa0\ttrpFFFFFF\t", {10, 10});
    const ControlParent withShape{{100, 100}, {&red, &over}};
    ASSERT_TRUE(CaptureBackdrop(over, withShape));
    ASSERT_NE(HeldBackdrop(), nullptr);
    const ControlParent empty{{100, 100}, {&over}};
    ApplyImageEffects(over, "", true, &empty);
    EXPECT_EQ(Hex(PictureOf(over), 3, 3), "FF0000");
    FreeBackdrop();
    EXPECT_EQ(HeldBackdrop(), nullptr);
}

TEST(ImageEffects, BackdropHoldsEarlierOverlappingControlsInOrder) {
    const ExShape farAway = Box({0, 150, 20, 20}, Qt::green);
    const ExShape red = Box({0, 0, 100, 100}, Qt::red);
    const ExShape blue = Box({80, 80, 100, 100}, Qt::blue);
    PictureControl picture = Control(Filled(50, 50, Qt::black), "typfim\t", {60, 60});
    const ExShape later = Box({60, 60, 50, 50}, Qt::yellow);
    const ControlParent parent{{200, 200}, {&farAway, &red, &blue, &picture, &later}};
    QImage backdrop;
    ASSERT_TRUE(ComposeBackdrop(picture, parent, backdrop));
    EXPECT_EQ(backdrop.size(), QSize(50, 50));
    EXPECT_EQ(Hex(backdrop, 0, 0), "FF0000");    // the red box alone
    EXPECT_EQ(Hex(backdrop, 30, 30), "0000FF");  // blue, drawn after red
    EXPECT_EQ(Hex(backdrop, 45, 5), "FFFFFF");   // beyond the red box, above the blue one
    EXPECT_EQ(Hex(backdrop, 45, 45), "0000FF");  // not the later yellow box

    // A stretched picture below is stretched into its box; an empty parent fails and leaves the
    // bitmap as it was.
    PictureControl below = Control(Filled(2, 2, Qt::cyan), "typfim\t", {0, 0});
    below.SetBounds(QRect(0, 0, 200, 200));
    const ControlParent pictures{{200, 200}, {&below, &picture}};
    ASSERT_TRUE(ComposeBackdrop(picture, pictures, backdrop));
    EXPECT_EQ(Hex(backdrop, 25, 25), "00FFFF");
    const QImage before = backdrop;
    EXPECT_FALSE(ComposeBackdrop(picture, ControlParent{{0, 0}, {&below, &picture}}, backdrop));
    EXPECT_EQ(backdrop, before);
    // A picture that cannot be drawn fails the whole backdrop.
    PictureControl broken;
    broken.image.picture.kind = printing::PictureKind::Emf;
    broken.image.picture.metafile = "not a metafile";
    broken.SetBounds(QRect(0, 0, 200, 200));
    broken.stretch = true;
    EXPECT_FALSE(ComposeBackdrop(picture, ControlParent{{200, 200}, {&broken, &picture}}, backdrop));
}

TEST(ImageEffects, PrepareWithAndWithoutACanvas) {
    // With the card drawn so far: laid over it and blended at the object's opacity.
    QImage card = Filled(60, 60, Qt::white);
    PictureControl control = Control(Filled(20, 20, Qt::black), "typfim\topa50\t");
    EXPECT_TRUE(PrepareImageEffects(10, 10, 20, 20, control, &card));
    EXPECT_NEAR(qRed(PictureOf(control).pixel(5, 5)), 127, 1);

    // Without one: the key colour and effect only, opacity left for the caller.
    PictureControl keyed = Control(Filled(20, 20, Qt::black), "typfim\topa50\ttrp000000\t");
    EXPECT_TRUE(PrepareImageEffects(0, 0, 40, 10, keyed, nullptr));
    EXPECT_EQ(PictureOf(keyed).size(), QSize(40, 10));
    EXPECT_EQ(Hex(PictureOf(keyed), 5, 5), "000000");
    EXPECT_EQ(keyed.image.transparentColour, 0x000000);

    PictureControl plain = Control(Filled(20, 20, Qt::black), "typfim\t");
    EXPECT_FALSE(PrepareImageEffects(0, 0, 20, 20, plain, &card));
    EXPECT_FALSE(PrepareImageEffects(0, 0, 20, 20, plain, nullptr));
}
