/*
 * Draws a layout into a bitmap supplied by the caller, as a picker's thumbnail, and checks the
 * scaling, the messages for unusable layouts and what the call leaves behind in the engine.
 * Rendering shares the loaded layout and the print variables with ordinary printing, so a render
 * between two prints changes the state that the second one starts from.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/printing/PrintJobFixtures.h"

using fixtures::BlackBox;
using fixtures::BoxRecorder;
using fixtures::CardLine;
using fixtures::InkBox;
using fixtures::ObjectLine;
using fixtures::ProgramHomeScope;
using fixtures::WriteLayout;
using printing::PrintEngine;

TEST(RenderBitmap, FitsTheCardAndDrawsItsOutline) {
    ProgramHomeScope home;
    PrintEngine engine;
    BoxRecorder boxes;
    const std::string path = WriteLayout(home, "Badge.qxb", {CardLine()});
    QImage bitmap = printing::MakeTargetImage(128, 128);
    ASSERT_TRUE(engine.RenderLayoutToBitmap(path, bitmap));
    // Wider than high: zoom round(128 / 342 x 100) = 37, top offset (128 - 216 x 128 / 342) / 8 mm.
    EXPECT_EQ(engine.Zoom(), 37);
    const int width = engine.LargestCardWidth();
    const int height = engine.LargestCardHeight();
    // 85,6 x 0,37 is 31,7 mm, and 31,7 / 25,4 x 96 gives 119,7 pixels, rounded to 120.
    EXPECT_EQ(width, 120);  // 85,6 x 0,37 mm at 96 dpi
    // The tolerance of 40 also accepts shades close to black. The outline's ink is one pixel
    // smaller than the card each way.
    EXPECT_EQ(InkBox(bitmap, fixtures::Near(Qt::black, 40)), QRect(0, 24, width - 1, height - 1));
    EXPECT_TRUE(boxes.texts().empty());
}

TEST(RenderBitmap, BadLayoutsAreNamed) {
    ProgramHomeScope home;
    PrintEngine engine;
    BoxRecorder boxes;
    QImage bitmap = printing::MakeTargetImage(64, 64);
    EXPECT_FALSE(engine.RenderLayoutToBitmap(home.Write("Empty.qxi", ""), bitmap));
    const std::string text = ObjectLine({"typftx", "datHello"});
    EXPECT_FALSE(engine.RenderLayoutToBitmap(home.Write("Text.qxi", text), bitmap));
    EXPECT_FALSE(engine.RenderLayoutToBitmap(home.home() + "Missing.qxb", bitmap));
    // One message per failed call, in call order: no lines at all, a first line that is not a card
    // line, and no file. The count is asserted first because the entries are indexed below.
    ASSERT_EQ(boxes.texts().size(), 3u);
    EXPECT_EQ(boxes.texts()[0], "fel p\xE5 lay");
    EXPECT_EQ(boxes.texts()[1], "fel p\xE5 csz " + text);
    EXPECT_EQ(boxes.texts()[2], "Failed to open " + home.home() + "Missing.qxb");
}

TEST(RenderBitmap, ForgetsTheCachedFrontAndEmptiesTheFields) {
    ProgramHomeScope home;
    PrintEngine engine;
    BoxRecorder boxes;
    const std::string path = WriteLayout(home, "Badge.qxb", {CardLine(), BlackBox("10,00", "5,00", "20,00", "10,00")});
    ASSERT_TRUE(engine.PrintCardLayout(path, printing::kTargetScreen, 0, 0, 0, 100));
    EXPECT_FALSE(engine.GetFirstLoadedLayoutLine().empty());
    engine.SetPrintVariable("Namn", "Anna");
    QImage bitmap = printing::MakeTargetImage(64, 64);
    ASSERT_TRUE(engine.RenderLayoutToBitmap(path, bitmap));
    // Line 0 of the rendered layout stays readable (the picker's size caption) ...
    EXPECT_EQ(engine.GetFirstLoadedLayoutLine(), CardLine());
    // Rendering clears the caller's fields, so they must be set again before the next print.
    EXPECT_TRUE(engine.PrintVariables().empty());
    // ... but the next print reads the file again, even unchanged in date and size.
    fixtures::DialogRecorder dialogs;
    // Installed after the first print, so the single preview counted below belongs to the second.
    dialogs.Install(engine);
    // The new text is as long as the old, 30,00 for 10,00, and the old file time is put back, so
    // neither size nor time gives the change away.
    const auto stamp = std::filesystem::last_write_time(path);
    WriteLayout(home, "Badge.qxb", {CardLine(), BlackBox("30,00", "5,00", "20,00", "10,00")});
    std::filesystem::last_write_time(path, stamp);
    ASSERT_TRUE(engine.PrintCardLayout(path, printing::kTargetScreen, 0, 0, 0, 100));
    ASSERT_EQ(dialogs.previews.size(), 1u);
    // A layout kept from the first print would give 38 here, which is 10 mm.
    EXPECT_EQ(InkBox(dialogs.previews[0].front, fixtures::NotWhite).left(), 113);  // 30 mm at 96 dpi
    // With "tbl" the print data file fills the fields.
    const std::string withTable =
        WriteLayout(home, "Table.qxb", {ObjectLine({"typcsz", "wid85,60", "hei54,00", "tblGuests"})});
    home.Write("Guests.dat", "Namn\tBo\r\n");
    ASSERT_TRUE(engine.RenderLayoutToBitmap(withTable, bitmap));
    EXPECT_EQ(engine.GetPrintVariable("Namn"), "Bo");
}
