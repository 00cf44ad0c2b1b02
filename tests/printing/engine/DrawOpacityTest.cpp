// Covers the translucent texts and shapes of printing/engine/LayoutRenderer.cpp and
// printing/engine/PictureObjects.cpp, on images and on PDF pages, and the fixture card for people
// to look at.
#include <gtest/gtest.h>

#include "printing/engine/PrintEngine.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/PictureFixtures.h"

using fixtures::CardLine;
using fixtures::CountInk;
using fixtures::DrawLayout;
using fixtures::InkBox;
using fixtures::Near;
using fixtures::NotWhite;
using fixtures::ObjectLine;
using printing::PrintEngine;

namespace {

// Half of 255 is 127.5, so red and blue land on 127 or 128 depending on rounding; the comparisons
// allow a small tolerance for that.
const QColor kHalfRedOverBlue(127, 0, 128);

// Names a picture that must already be in the engine's image store, so StoreBlue has to run before
// this object is drawn.
std::string BluePicture() { return fixtures::TestBoxObject("fim", {"datblue.png", "rat0"}); }

// Fills with colour 255, which is pure red because red is the low byte, and draws no outline. The
// argument is added as a plain key, so callers also pass "prn0" or an empty string.
std::string RedShape(const std::string& opacity) {
    return fixtures::TestBoxObject("shp", {"bcl255", "pcl-1", opacity});
}

// The store belongs to one engine, so each new engine needs this call. At 20 x 10 pixels the
// picture has the proportions of the 200 x 100 box it fills.
void StoreBlue(PrintEngine& engine) {
    engine.ImageStore().StoreLayoutImage("blue.png", QByteArray::fromStdString(fixtures::PngBytes(20, 10, Qt::blue)));
}

// Gives the same path on each call for one directory, so writing and rendering can both ask for
// it.
std::string TempPdf(const testsupport::TempDir& dir) { return dir.file("card.pdf"); }

}  // namespace

TEST(DrawShapes, OpacityOverAPictureOnAnImage) {
    PrintEngine engine;
    StoreBlue(engine);
    const QRect box(100, 100, 200, 100);
    const QImage half = DrawLayout(engine, {CardLine(), BluePicture(), RedShape("opa50")});
    // Objects are drawn in layout order, so the shape lies over the picture. A count equal to the
    // whole area means that each pixel of the box is blended, edges included.
    EXPECT_EQ(CountInk(half, Near(kHalfRedOverBlue, 2), box), 200 * 100);
    // Full opacity must give pure red with no tolerance, and zero opacity below must leave the
    // blue untouched.
    EXPECT_EQ(CountInk(DrawLayout(engine, {CardLine(), BluePicture(), RedShape("opa100")}), Near(Qt::red, 0), box),
              200 * 100);
    EXPECT_EQ(CountInk(DrawLayout(engine, {CardLine(), BluePicture(), RedShape("opa0")}), Near(Qt::blue, 0), box),
              200 * 100);
    // Not a number: opaque.
    EXPECT_EQ(CountInk(DrawLayout(engine, {CardLine(), BluePicture(), RedShape("opahalv")}), Near(Qt::red, 0), box),
              200 * 100);
}

TEST(DrawShapes, OpacityOverAPictureOnAPdfPage) {
    testsupport::TempDir dir;
    PrintEngine engine;
    StoreBlue(engine);
    ASSERT_TRUE(fixtures::DrawLayoutToPdf(engine, {CardLine(), BluePicture(), RedShape("opa50")}, TempPdf(dir)));
    // 856 x 540 is 10 pixels per millimetre of the card, so the box has the same coordinates as in
    // the image test.
    const QImage page = fixtures::RenderPdfPage(TempPdf(dir), QSize(856, 540));
    ASSERT_FALSE(page.isNull());
    // Inside the box, away from its edges (the renderer smooths them).
    EXPECT_EQ(CountInk(page, Near(kHalfRedOverBlue, 6), QRect(105, 105, 190, 90)), 190 * 90);
    // The strip ends 10 pixels above the box, which starts at 100, so smoothed edges cannot reach
    // it.
    EXPECT_TRUE(InkBox(page, NotWhite, QRect(0, 0, 856, 90)).isEmpty());
}

TEST(DrawBoxes, NotPrintedObjectsShowOnPdfPages) {
    testsupport::TempDir dir;
    PrintEngine engine;
    ASSERT_TRUE(fixtures::DrawLayoutToPdf(engine, {CardLine(), RedShape("prn0")}, TempPdf(dir)));
    // The full box is 200 x 100 pixels; asking for more than 180 x 90 leaves room for smoothed
    // edges.
    EXPECT_GT(CountInk(fixtures::RenderPdfPage(TempPdf(dir), QSize(856, 540)), Near(Qt::red, 6)), 180 * 90);
}

TEST(DrawText, OpacityOverAShape) {
    PrintEngine engine;
    const std::string text = ObjectLine(
        {"typftx", "datHHHH", "top10,00", "lft10,00", "wid20,00", "hei10,00", "fnmArial", "fsz6,00", "col0"});
    const QImage opaque = DrawLayout(engine, {CardLine(), RedShape(""), text});
    // Keys in an object line end with a tab, so one more key can be appended to the finished line.
    const QImage half = DrawLayout(engine, {CardLine(), RedShape(""), text + "opa50\t"});
    const QRect box(100, 100, 200, 100);
    // Shows that there is enough solid text to compare; without it, finding no black in the
    // translucent image would prove little.
    EXPECT_GT(CountInk(opaque, Near(Qt::black, 10), box), 500);
    // Black at half opacity over red is about (128, 0, 0), far outside a tolerance of 60 from
    // black.
    EXPECT_EQ(CountInk(half, Near(Qt::black, 60), box), 0);
    // Where the opaque text is black, the translucent one is half black over red.
    EXPECT_GT(CountInk(half, Near(QColor(128, 0, 0), 12), box), CountInk(opaque, Near(Qt::black, 10), box) * 3 / 4);
    // The ink is still exactly the red box, so the text does not spill over its sides.
    EXPECT_EQ(InkBox(half, NotWhite), box);
}

TEST(DrawText, FixtureCardOnImageAndPdf) {
    fixtures::ProgramHomeScope home;
    // The "kndDB" object below reads 42 from the field Bild and finds this file by the number
    // padded to six digits.
    home.Write("dblogo/000042.png", fixtures::PngBytes(30, 40, QColor(40, 120, 40)));
    PrintEngine engine;
    engine.ImageStore().StoreLayoutImage("band.png",
                                         QByteArray::fromStdString(fixtures::PngBytes(80, 8, QColor(0, 90, 160))));
    engine.PrintVariables() = {"F\xF6rnamn\tAnna",    "Efternamn\tBergstr\xF6m", "F\xF6retag\tOrvanta AB",
                               "Mottagare\tPer Lind", "Datum\t2026-12-17",       "Bild\t42",
                               "Nr\t7992739871"};
    // The "knd34" object takes its picture from here, so it needs no file in the home directory.
    engine.Pictures().photo.kind = printing::PictureKind::Bmp;
    engine.Pictures().photo.image = picturefixtures::Filled(60, 80, QColor(200, 160, 120));
    // The order matters: the band comes first so that the white heading is drawn on top of it, and
    // the frame comes last without a fill so that it hides nothing.
    const std::vector<std::string> layout{
        CardLine(),
        ObjectLine({"typfim", "top0", "lft0", "wid85,60", "hei12,00", "datband.png", "rat0"}),
        ObjectLine({"typftx", "datBES\xD6KARE", "top2,00", "lft4,00", "wid60,00", "hei8,00", "fnmArial", "fsz6,00",
                    "fst1", "col16777215"}),
        ObjectLine({"typpho", "knd34", "top15,00", "lft4,00", "wid22,00", "hei30,00", "posCenter"}),
        ObjectLine(
            {"typdtx", "datF\xF6rnamn", "top16,00", "lft30,00", "wid50,00", "hei6,00", "fnmArial", "fsz4,50", "grpN"}),
        ObjectLine({"typftx", "dat ", "top16,00", "lft50,00", "wid5,00", "hei6,00", "fnmArial", "fsz4,50", "grpN"}),
        ObjectLine(
            {"typdtx", "datEfternamn", "top16,00", "lft60,00", "wid20,00", "hei6,00", "fnmArial", "fsz4,50", "grpN"}),
        ObjectLine({"typdtx", "datF\xF6retag", "top24,00", "lft30,00", "wid50,00", "hei5,00", "fnmTimes New Roman",
                    "fsz3,50", "fst2"}),
        ObjectLine({"typftx", "dat!!special:ft\"Bes\xF6ker: \"!kd\"Mottagare\"!", "top30,00", "lft30,00", "wid50,00",
                    "hei5,00", "fnmArial", "fsz3,00"}),
        ObjectLine(
            {"typdtx", "datDatum", "top36,00", "lft30,00", "wid24,00", "hei5,00", "fnmCourier New", "fsz3,00", "afs1"}),
        ObjectLine({"typftx", "datfunction_mod10(+=7992739871)", "top36,00", "lft56,00", "wid26,00", "hei5,00",
                    "fnmArial", "fsz3,00", "aliright"}),
        ObjectLine({"typpho", "kndDB", "datBild[DB]6", "top42,00", "lft70,00", "wid10,00", "hei10,00"}),
        ObjectLine({"typshp", "knd2", "top46,00", "lft4,00", "wid60,00", "hei1,00", "pcl8421504", "psz0,3"}),
        ObjectLine({"typftx", "datG\xC4ST", "top10,00", "lft82,00", "wid3,00", "hei40,00", "fnmArial", "fsz2,50",
                    "ang90", "alicenter"}),
        ObjectLine(
            {"typshp", "knd1", "top44,00", "lft55,00", "wid8,00", "hei8,00", "bcl255", "pcl0", "psz0,2", "opa50"}),
        ObjectLine({"typshp", "top0", "lft0", "wid85,60", "hei54,00", "bcl-1", "pcl0", "psz0,2"}),
    };
    const QImage card = DrawLayout(engine, layout);
    fixtures::SaveArtifact(card, "fixture_card_254dpi.png");
    ASSERT_TRUE(fixtures::DrawLayoutToPdf(engine, layout, fixtures::ArtifactPath("fixture_card_254dpi.pdf")));
    // Rendered at the card's own pixel size, so both images can be compared point by point.
    const QImage page = fixtures::RenderPdfPage(fixtures::ArtifactPath("fixture_card_254dpi.pdf"), card.size());
    ASSERT_FALSE(page.isNull());
    fixtures::SaveArtifact(page, "fixture_card_254dpi_pdf_page.png");

    // The pictures where the layout puts them, with their proportions.
    EXPECT_EQ(InkBox(card, Near(QColor(200, 160, 120), 2)), QRect(40, 154, 220, 293));
    // The height limits this one: 30 x 40 fits a 100 pixel square as 75 x 100 and starts at the
    // box's left edge.
    EXPECT_EQ(InkBox(card, Near(QColor(40, 120, 40), 2)), QRect(700, 420, 75, 100));
    // The band covers 856 x 120 pixels, but the heading, the turned text and the frame take some
    // of it.
    EXPECT_GT(CountInk(card, Near(QColor(0, 90, 160), 2), QRect(0, 0, 856, 120)), 856 * 120 * 3 / 4);
    // Texts in their boxes: the group on one line from the first member's left.
    const QRect name = InkBox(card, NotWhite, QRect(300, 160, 500, 60));
    EXPECT_NEAR(name.left(), 300, 4);
    EXPECT_LT(name.height(), 60);
    EXPECT_FALSE(InkBox(card, NotWhite, QRect(300, 240, 500, 50)).isEmpty());
    // The turned text's box is 3 mm wide from 82 mm; the searched strip stops before the card's
    // frame, which would count as ink.
    EXPECT_FALSE(InkBox(card, NotWhite, QRect(820, 100, 30, 400)).isEmpty());

    // The PDF page looks the same: compared at a tenth of the size, colour by colour.
    const QImage small = card.scaled(86, 54, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Shrinking averages out the different edge smoothing of the two renderers, leaving real
    // differences in place or colour.
    const QImage smallPage = page.scaled(86, 54, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double difference = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            const QRgb a = small.pixel(x, y), b = smallPage.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    // The sum is divided by three channels times 86 x 54 pixels, so the limit is a mean difference
    // of 4 out of 255 per channel.
    EXPECT_LT(difference / (3.0 * small.width() * small.height()), 4.0);
}
