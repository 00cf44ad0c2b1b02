// Covers the object boxes of printing/engine/LayoutRenderer.cpp: millimetres to pixels, card turns,
// offsets and zoom, and the numbers that do not read.
#include <gtest/gtest.h>

#include <QPainter>

#include "printing/engine/PrintEngine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "tests/printing/DrawingFixtures.h"

using fixtures::CardLine;
using fixtures::DrawLayout;
using fixtures::InkBox;
using fixtures::NotWhite;
using fixtures::ObjectLine;
using printing::PrintEngine;

namespace {

// A red box without an outline: its ink is exactly its box.
std::string RedBox(const std::string& top, const std::string& left, const std::string& width, const std::string& height,
                   const std::vector<std::string>& extra = {}) {
    std::vector<std::string> keys{"bcl255", "pcl-1"};
    keys.insert(keys.end(), extra.begin(), extra.end());
    return fixtures::BoxedObject("shp", left, top, width, height, keys);
}

}  // namespace

TEST(DrawBoxes, CardTurnsMoveTheBox) {
    struct Row {
        int rotation;
        QRect expected;
    };
    // The 10 x 5 mm box at left 20, top 30 of an 85,6 x 54 mm card, at 10 pixels per mm.
    const Row rows[] = {
        {0, QRect(200, 300, 100, 50)},
        {90, QRect(190, 200, 50, 100)},  // top 20, left 54 - 30 - 5 = 19, 5 x 10
        {180, QRect(556, 190, 100, 50)},
        {270, QRect(300, 556, 50, 100)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rotation);
        PrintEngine engine;
        const QImage image =
            DrawLayout(engine, {CardLine(), RedBox("30,00", "20,00", "10,00", "5,00")}, {row.rotation});
        EXPECT_EQ(InkBox(image, NotWhite), row.expected);
        EXPECT_EQ(engine.LargestCardWidth(), 856);
        EXPECT_EQ(engine.LargestCardHeight(), 540);
    }
}

TEST(DrawBoxes, TextTurnsWithTheCard) {
    PrintEngine engine;
    const std::string text =
        ObjectLine({"typftx", "datWWWWWW", "top30,00", "lft20,00", "wid40,00", "hei8,00", "fnmArial", "fsz5,00"});
    const QRect upright = InkBox(DrawLayout(engine, {CardLine(), text}), NotWhite);
    const QRect turned = InkBox(DrawLayout(engine, {CardLine(), text}, {90}), NotWhite);
    ASSERT_FALSE(upright.isEmpty());
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_GT(upright.width(), upright.height());
    EXPECT_GT(turned.height(), turned.width());  // angle 270: reads downwards
    // The box lands at top 20 mm, left 54 - 30 - 8 = 16 mm, 8 mm wide; the text starts at its top.
    EXPECT_GE(turned.left(), 160);
    EXPECT_LE(turned.right(), 240);
    EXPECT_NEAR(turned.top(), 200, 6);
}

TEST(DrawBoxes, OffsetsAndZoom) {
    PrintEngine engine;
    fixtures::DrawOptions offset;
    offset.offsetTopMm = 2;
    offset.offsetLeftMm = 3;
    const std::vector<std::string> layout{CardLine(), RedBox("30,00", "20,00", "10,00", "5,00")};
    EXPECT_EQ(InkBox(DrawLayout(engine, layout, offset), NotWhite), QRect(230, 320, 100, 50));

    engine.SetZoom(50);
    EXPECT_EQ(InkBox(DrawLayout(engine, layout), NotWhite), QRect(100, 150, 50, 25));

    // Offsets that leave no shadow image still draw what is on the target.
    engine.SetZoom(100);
    fixtures::DrawOptions negative;
    negative.offsetTopMm = -100;
    negative.offsetLeftMm = -100;
    EXPECT_NO_THROW(DrawLayout(engine, {CardLine(), RedBox("130,00", "120,00", "10,00", "5,00")}, negative));
}

TEST(DrawBoxes, NotPrintedObjectsStayOffPrinters) {
    PrintEngine engine;
    const std::vector<std::string> layout{CardLine(), RedBox("30,00", "20,00", "10,00", "5,00", {"prn0"})};
    for (int target : {printing::kTargetScreen, printing::kTargetPdf, printing::kTargetDesign}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(InkBox(DrawLayout(engine, layout, {0, target}), NotWhite).isEmpty());
    }
    EXPECT_TRUE(InkBox(DrawLayout(engine, layout, {0, printing::kTargetPrinter}), NotWhite).isEmpty());
    EXPECT_FALSE(InkBox(DrawLayout(engine, {CardLine(), RedBox("30,00", "20,00", "10,00", "5,00", {"prn1"})},
                                   {0, printing::kTargetPrinter}),
                        NotWhite)
                     .isEmpty());
}

TEST(DrawBoxes, ShowConditionOnAField) {
    struct Row {
        const char* condition;
        bool shown;
    };
    const Row rows[] = {
        {"", true},
        {"dblTyp", true},
        {"dblTyp[DB]", true},
        {"dblSaknas", false},
        {"dblTom", false},
        {"dblTyp:Personal,g\xE4st", true},  // the value list ignores ASCII case
        {"dblTyp:Personal", false},
        {"dblSaknas:,x", true},  // an empty value in the list matches an empty field
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        PrintEngine engine;
        engine.PrintVariables() = {"Typ\tG\xE4st", "Tom\t"};
        std::vector<std::string> items{"typftx",   "datXXXX", "top10,00", "lft10,00",
                                       "wid40,00", "hei8,00", "fnmArial", "fsz5,00"};
        if (*row.condition) items.push_back(row.condition);
        EXPECT_EQ(!InkBox(DrawLayout(engine, {CardLine(), ObjectLine(items)}), NotWhite).isEmpty(), row.shown);
    }
}

TEST(DrawBoxes, OtherKindsDrawNothing) {
    PrintEngine engine;
    for (const char* kind : {"typcrd", "typlob", "typdem", "typFTX", "typctx", "typbar", "typdfl", "typ"}) {
        SCOPED_TRACE(kind);
        const std::string line = ObjectLine({kind, "datXXXX", "top10,00", "lft10,00", "wid40,00", "hei8,00", "fnmArial",
                                             "fsz5,00", "bcl255", "pcl0", "cnmNamn", "ctx1"});
        EXPECT_TRUE(InkBox(DrawLayout(engine, {CardLine(), line}), NotWhite).isEmpty());
    }
    // "ctx" on a text is no key of the engine: the text is drawn unclipped.
    const std::string wide = ObjectLine(
        {"typftx", "datWWWWWWWWWW", "top10,00", "lft10,00", "wid5,00", "hei8,00", "fnmArial", "fsz5,00", "ctx1"});
    EXPECT_GT(InkBox(DrawLayout(engine, {CardLine(), wide}), NotWhite).right(), 200);
}

TEST(DrawBoxes, EmptyLayoutsAndBadNumbers) {
    PrintEngine engine;
    EXPECT_TRUE(InkBox(DrawLayout(engine, {}), NotWhite).isEmpty());
    EXPECT_THROW(DrawLayout(engine, {CardLine(), RedBox("30,00", "tjugo", "10,00", "5,00")}),
                 printing::LayoutNumberError);
    EXPECT_THROW(DrawLayout(engine, {CardLine("85,6x")}), printing::LayoutNumberError);
    // Objects before the bad line are on the card.
    QImage image = printing::MakeTargetImage(856, 540, fixtures::kTestDpi);
    {
        QPainter painter(&image);
        printing::RenderContext context;
        context.painter = &painter;
        context.dpiX = context.dpiY = fixtures::kTestDpi;
        context.image = &image;
        EXPECT_THROW(engine.PrintLayoutLines(context,
                                             {CardLine(), RedBox("30,00", "20,00", "10,00", "5,00"),
                                              ObjectLine({"typshp", "top1", "lft1", "wid1", "hei1", "bclgr\xF6n"})},
                                             0),
                     printing::LayoutNumberError);
    }
    EXPECT_EQ(InkBox(image, NotWhite), QRect(200, 300, 100, 50));
}
