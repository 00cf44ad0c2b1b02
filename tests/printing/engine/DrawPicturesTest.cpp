// Covers printing/engine/PictureObjects.cpp and printing/engine/PicturePlacement.cpp: fixed pictures,
// photos and signatures, data pictures, placement, angles and effects on the card.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include "printing/engine/PicturePlacement.h"
#include "printing/engine/PrintEngine.h"
#include "tests/core/RecordingSink.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/PictureFixtures.h"

using fixtures::CardLine;
using fixtures::DrawLayout;
using fixtures::InkBox;
using fixtures::Near;
using fixtures::NotWhite;
using fixtures::ObjectLine;
using printing::PrintEngine;

namespace {

// The picture box: left 10, top 10, 20 x 10 mm, pixels (100, 100) to (299, 199).
const QRect& kBox = fixtures::kTestBox;
using fixtures::TestBoxObject;

// A picture of Width x Height, its left half Left, its right half Right, in a file format.
std::string TwoColours(int width, int height, QColor left, QColor right, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(right);
    QPainter(&image).fillRect(0, 0, width / 2, height, left);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

printing::Picture RasterPicture(QColor colour) {
    printing::Picture picture;
    picture.kind = printing::PictureKind::Bmp;
    picture.image = picturefixtures::Filled(20, 10, colour);
    return picture;
}

}  // namespace

TEST(DrawPictures, FixedPicturesFromTheStoreAndFromFiles) {
    fixtures::ProgramHomeScope home;
    home.Write("bilder/blue.bmp", fixtures::BmpBytes(20, 10, Qt::blue));
    PrintEngine engine;
    engine.ImageStore().StoreLayoutImage("logo.png", QByteArray::fromStdString(fixtures::PngBytes(20, 10, Qt::red)));
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("fim", {"datLOGO.png"})}), Near(Qt::red)), kBox);
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("fim", {"datbilder\\BLUE.bmp"})}), Near(Qt::blue)),
              kBox);
}

TEST(DrawPictures, PlacementKeepsProportionsWhereAsked) {
    struct Row {
        QSize picture;
        const char* position;
        bool keepRatio;
        QRect expected;
    };
    const Row rows[] = {
        {{40, 10}, "", true, QRect(100, 100, 200, 50)},
        {{40, 10}, "LowerLeft", true, QRect(100, 150, 200, 50)},
        {{40, 10}, "LowerRight", true, QRect(100, 150, 200, 50)},
        {{40, 10}, "Center", true, QRect(100, 125, 200, 50)},
        {{40, 10}, "UpperRight", true, QRect(100, 100, 200, 50)},
        {{10, 40}, "UpperRight", true, QRect(275, 100, 25, 100)},
        {{10, 40}, "LowerRight", true, QRect(275, 100, 25, 100)},
        {{10, 40}, "Center", true, QRect(188, 100, 25, 100)},  // 87,5 rounds to the even 88
        {{10, 40}, "LowerLeft", true, QRect(100, 100, 25, 100)},
        {{30, 15}, "Center", true, kBox},
        {{10, 40}, "Center", false, kBox},
        {{3, 2}, "Center", true, QRect(125, 100, 150, 100)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.position) + " " + std::to_string(row.picture.width()));
        EXPECT_EQ(printing::FitPictureRect(row.picture, kBox, row.keepRatio, row.position), row.expected);
    }
    // Drawn: "rat0" stretches a fixed picture, any other value keeps the proportions.
    PrintEngine engine;
    engine.ImageStore().StoreLayoutImage("wide.png", QByteArray::fromStdString(fixtures::PngBytes(40, 10, Qt::red)));
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("fim", {"datwide.png", "rat0"})}), NotWhite), kBox);
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("fim", {"datwide.png", "rat1", "posLowerLeft"})}),
                     NotWhite),
              QRect(100, 150, 200, 50));
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("fim", {"datwide.png", "posCenter"})}), NotWhite),
              QRect(100, 125, 200, 50));
}

TEST(DrawPictures, PictureAngleAddsTheCardTurn) {
    PrintEngine engine;
    engine.ImageStore().StoreLayoutImage("two.png", QByteArray::fromStdString(TwoColours(20, 10, Qt::red, Qt::blue)));
    const std::string turned = TestBoxObject("fim", {"dattwo.png", "rat0", "ang180"});
    // Turned 180 on an upright card: red on the right.
    const QImage upright = DrawLayout(engine, {CardLine(), turned});
    EXPECT_GT(InkBox(upright, Near(Qt::red)).left(), InkBox(upright, Near(Qt::blue)).left());
    // Turned 180 on a card turned 180: drawn unturned in the turned box (red on the left).
    const QImage both = DrawLayout(engine, {CardLine(), turned}, {180});
    const QRect box(556, 340, 200, 100);
    EXPECT_EQ(InkBox(both, NotWhite), box);
    EXPECT_EQ(InkBox(both, Near(Qt::red)), QRect(556, 340, 100, 100));
}

TEST(DrawPictures, EffectsSkipPngFilesAndConvertMetafiles) {
    PrintEngine engine;
    // Keypad 7 keys out the top-left colour: everything of a one-colour picture.
    engine.ImageStore().StoreLayoutImage("red.png", QByteArray::fromStdString(fixtures::PngBytes(20, 10, Qt::red)));
    engine.ImageStore().StoreLayoutImage("red.bmp", QByteArray::fromStdString(fixtures::BmpBytes(20, 10, Qt::red)));
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("fim", {"datred.png", "trp7"})}), Near(Qt::red)),
              kBox);
    EXPECT_TRUE(
        InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("fim", {"datred.bmp", "trp7"})}), NotWhite).isEmpty());
    // Gray scale turns the bitmap gray.
    const QImage gray = DrawLayout(engine, {CardLine(), TestBoxObject("fim", {"datred.bmp", "ImFx=GrayScale"})});
    EXPECT_EQ(InkBox(gray, Near(QColor(76, 76, 76), 2)), kBox);

    // A metafile with black ink on its left half, over a blue shape.
    engine.ImageStore().StoreLayoutImage(
        "half.wmf", QByteArray::fromStdString(picturefixtures::InkedWmf({40, 20}, QRect(0, 0, 20, 20), Qt::black)));
    const std::string blue = TestBoxObject("shp", {"bcl16711680", "pcl-1"});
    // Without effects it is drawn as a metafile: black, then the blue beneath.
    const QImage plain = DrawLayout(engine, {CardLine(), blue, TestBoxObject("fim", {"dathalf.wmf", "rat0"})});
    EXPECT_EQ(InkBox(plain, Near(Qt::black, 40)), QRect(100, 100, 100, 100));
    EXPECT_EQ(InkBox(plain, Near(Qt::blue, 40)), QRect(200, 100, 100, 100));
    // With a key colour it becomes a white bitmap of the box first, whose bottom-left colour (the
    // black) is see-through when the effects take it: the box comes out white.
    const QImage keyed =
        DrawLayout(engine, {CardLine(), blue, TestBoxObject("fim", {"dathalf.wmf", "rat0", "trp000000"})});
    EXPECT_TRUE(InkBox(keyed, NotWhite).isEmpty());
}

TEST(DrawPictures, PhotosAndSignatures) {
    fixtures::ProgramHomeScope home;
    const std::string photoFile = home.Write("temp/photo.jpg", fixtures::JpegBytes(20, 10, Qt::green));
    PrintEngine engine;
    const QColor green(0, 255, 0);
    // Without sources nothing is drawn.
    for (const char* kind : {"knd34", "knd41", "knd", "knd11"}) {
        EXPECT_TRUE(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("pho", {kind})}), NotWhite).isEmpty()) << kind;
    }
    engine.Pictures().photoFile = photoFile;
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("pho", {"knd34"})}), Near(green, 24)), kBox);
    engine.Pictures().photo = RasterPicture(Qt::red);  // a picture wins over the file
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("pho", {"knd34"})}), Near(Qt::red)), kBox);
    EXPECT_TRUE(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("pho", {"knd41"})}), NotWhite).isEmpty());
    engine.Pictures().signature = RasterPicture(Qt::blue);
    EXPECT_EQ(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("pho", {"knd41"})}), Near(Qt::blue)), kBox);
    EXPECT_TRUE(InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("pho", {"knd11"})}), NotWhite).isEmpty());
    // Photos keep their proportions: a 20 x 10 picture in a 20 x 20 mm box.
    EXPECT_EQ(
        InkBox(DrawLayout(engine, {CardLine(), ObjectLine({"typpho", "top10", "lft10", "wid20", "hei20", "rat0"})}),
               NotWhite),
        QRect(100, 100, 200, 100));
}

TEST(DrawPictures, DataPicturesByBareNameOnly) {
    fixtures::ProgramHomeScope home("P/");
    home.Write("dblogo/000042.jpg", fixtures::JpegBytes(20, 10, Qt::red));
    home.Write("logo/12.bmp", fixtures::BmpBytes(20, 10, Qt::blue));
    home.Write("Kort.PNG", fixtures::PngBytes(20, 10, Qt::green));
    home.Write("dblogo/a/b.png", fixtures::PngBytes(20, 10, Qt::red));
    testsupport::WriteFileBytes(home.root() + "x.png", fixtures::PngBytes(20, 10, Qt::red));
    const std::string outside = home.root() + "x.png";
    struct Row {
        const char* name;
        std::string value;
        const char* data;
        bool drawn;
    };
    const Row rows[] = {
        {"padded to six digits", "42", "datBild[DB]6", true},
        {"cut to two characters", "12345", "datBild[db]2", true},
        {"no length: as it stands", "kort", "datBild", true},
        {"a longer non-number is not padded", "4x", "datBild[DB]6", false},
        {"climbing out", "../x", "datBild", false},
        {"absolute path", outside, "datBild", false},
        {"a sub-folder", "a/b", "datBild", false},
        {"backslashes", "a\\b", "datBild", false},
        {"network name", "\\\\host\\x", "datBild", false},
        {"drive name", "c:x", "datBild", false},
        {"missing field", "", "datSaknas", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrintEngine engine;
        engine.SetPrintVariable("Bild", row.value);
        const QImage image = DrawLayout(engine, {CardLine(), TestBoxObject("pho", {"kndDB", row.data})});
        EXPECT_EQ(!InkBox(image, NotWhite).isEmpty(), row.drawn);
    }
    // An expression may name the picture.
    PrintEngine engine;
    engine.SetPrintVariable("Nr", "42");
    EXPECT_FALSE(
        InkBox(DrawLayout(engine, {CardLine(), TestBoxObject("pho", {"kndDB", "dat!!special:kd6\"Nr\"!"})}), NotWhite)
            .isEmpty());
}

TEST(DrawPictures, MissingLogosReportAndTheCardGoesOn) {
    testsupport::ScopedRecordingSink sink;
    PrintEngine engine;
    const std::string missing = TestBoxObject("fim", {"datsaknas.png"});
    const QImage image = DrawLayout(
        engine, {CardLine(), missing, ObjectLine({"typshp", "top30", "lft10", "wid10", "hei10", "bcl255", "pcl-1"})});
    ASSERT_EQ(sink->boxes.size(), 2u);  // once, not again for the shadow image
    EXPECT_EQ(sink->boxes[0].text, "Failed to load logo saknas.png");
    EXPECT_EQ(sink->boxes[1].text, "Misslyckades att printa logo.\r\n" + missing);
    EXPECT_EQ(InkBox(image, Near(Qt::red)), QRect(100, 300, 100, 100));

    // A stored picture that does not decode: the loader's message, then the engine's.
    sink->boxes.clear();
    engine.ImageStore().StoreLayoutImage("trasig.png", QByteArray("not a picture"));
    const std::string broken = TestBoxObject("fim", {"dattrasig.png"});
    DrawLayout(engine, {CardLine(), broken});
    ASSERT_EQ(sink->boxes.size(), 2u);
    EXPECT_EQ(sink->boxes[0].text, "Failed to open trasig.png");
    EXPECT_EQ(sink->boxes[1].text, "Misslyckades att ladda logo.\r\n" + broken);
}
