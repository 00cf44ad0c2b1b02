/*
 * Layout files are written into the home directory of a CardRun, printed through its engine, and
 * checked by measuring the ink that comes out. Screen runs go through CardRun::Preview and leave
 * their images in run.dialogs.previews, while PDF runs first give the engine a file name with
 * SetPdfExportSettings and then call PrintCardLayout with kTargetPdf. Progress calls and message
 * texts are recorded in run.dialogs and run.boxes. A test that prints several times reads the
 * newest preview from the end of the list.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPdfDocument>
#include <filesystem>

#include "core/DateTime.h"
#include "tests/printing/PrintJobFixtures.h"

using fixtures::BlackBox;
using fixtures::CardLine;
using fixtures::InkBox;
using fixtures::NotWhite;
using fixtures::ObjectLine;
using fixtures::PdfPageCount;
using fixtures::WriteLayout;
using printing::kTargetPdf;
using printing::kTargetScreen;
using printing::PrintEngine;

namespace {

// At 96 dpi: 10 mm is 38 pixels, 20 mm 76, 5 mm 19; the 85,6 x 54 card is 324 x 204.
constexpr int kCardW = 324;
// The exact sizes are 85.6 * 96 / 25.4 = 323.5 and 54 * 96 / 25.4 = 204.1, each rounded to the
// nearest pixel.
constexpr int kCardH = 204;

struct CardRun : fixtures::PrintJobRun {
    bool Preview(const std::string& path, double zoom = 100, double left = 0) {
        // The engine takes the left offset before the zoom, the reverse of this helper's own
        // order.
        return engine.PrintCardLayout(path, kTargetScreen, 0, 0, left, zoom);
    }
    // Needs at least one recorded preview, so the tests assert that Preview succeeded before they
    // call it.
    const QImage& LastFront() const { return dialogs.previews.back().front; }
};

// Sets the date explicitly, so the cache tests do not depend on how fast two writes follow each
// other.
void SetModified(const std::string& path, std::filesystem::file_time_type time) {
    std::filesystem::last_write_time(path, time);
}

}  // namespace

TEST(CardPrint, PreviewShowsTheFrontCutToTheCard) {
    CardRun run;
    const std::string path =
        WriteLayout(run.home, "Badge.qxb", {CardLine(), BlackBox("10,00", "5,00", "20,00", "10,00")});
    ASSERT_TRUE(run.Preview(path));
    ASSERT_EQ(run.dialogs.previews.size(), 1u);
    const auto& shown = run.dialogs.previews[0];
    EXPECT_EQ(shown.front.size(), QSize(kCardW, kCardH));
    EXPECT_TRUE(shown.back.isNull());
    EXPECT_FALSE(shown.printButton);
    EXPECT_FALSE(shown.nextButton);
    // BlackBox takes left, top, width and height in millimetres: 10, 5, 20 and 10 become 38, 19,
    // 76 and 38 pixels.
    EXPECT_EQ(InkBox(shown.front, NotWhite), QRect(38, 19, 76, 38));
    EXPECT_EQ(run.dialogs.progressCaptions, std::vector<std::string>{"Badge.qxb"});
    EXPECT_EQ(run.dialogs.progressMax, std::vector<int>{2});
    EXPECT_EQ(run.dialogs.steps, 2);  // one step per object drawn, the card line included
    EXPECT_EQ(run.dialogs.closes, 1);
    // Left 0,99 only means the printer report on the printer: the preview prints normally.
    ASSERT_TRUE(run.Preview(path, 100, 0.99));
    // Applied as an offset, 0.99 mm would move the box by about 4 pixels; a left edge still at 38
    // shows that it is not.
    EXPECT_EQ(InkBox(run.LastFront(), NotWhite), QRect(38, 19, 76, 38));
    EXPECT_TRUE(run.boxes.texts().empty());
}

TEST(CardPrint, MissingLayoutIsReportedAndNothingShown) {
    CardRun run;
    EXPECT_FALSE(run.Preview(run.home.home() + "Nothing.qxb"));
    ASSERT_EQ(run.boxes.texts().size(), 1u);
    EXPECT_EQ(run.boxes.texts()[0], "Failed to open " + run.home.home() + "Nothing.qxb");
    EXPECT_TRUE(run.dialogs.previews.empty());
}

TEST(CardPrint, CacheReadsAnUnchangedFileOnceAndAgainAfterATouch) {
    CardRun run;
    const std::string path =
        WriteLayout(run.home, "Badge.qxb", {CardLine(), BlackBox("10,00", "5,00", "20,00", "10,00")});
    // Must be read before the file is rewritten, since the second write replaces the date that is
    // put back below.
    const auto stamp = std::filesystem::last_write_time(path);
    ASSERT_TRUE(run.Preview(path));
    // Same size and date, other content: the cached lines are printed.
    WriteLayout(run.home, "Badge.qxb", {CardLine(), BlackBox("20,00", "5,00", "20,00", "10,00")});
    SetModified(path, stamp);
    ASSERT_TRUE(run.Preview(path));
    EXPECT_EQ(InkBox(run.LastFront(), NotWhite).left(), 38);
    // Only the date changes here, not the content. Two whole seconds remain visible even where a
    // file system stores times coarsely.
    SetModified(path, stamp + std::chrono::seconds(2));
    ASSERT_TRUE(run.Preview(path));
    // The box from the second write, at 20 mm, appears now, although that content was already on
    // disk during the previous preview.
    EXPECT_EQ(InkBox(run.LastFront(), NotWhite).left(), 76);
}

TEST(CardPrint, FailedLoadLeavesNothingCached) {
    CardRun run;
    const std::vector<std::string> lines{CardLine(), BlackBox("10,00", "5,00", "20,00", "10,00"),
                                         BlackBox("50,00", "30,00", "10,00", "10,00")};
    fixtures::ContainerDamage damage;
    damage.pastEndItem = 1;
    const std::string path = run.home.Write(
        "Badge.qxb", fixtures::ContainerBytes(fixtures::JoinLines(lines), {fixtures::PngBytes(2, 2, Qt::red)}, damage));
    EXPECT_FALSE(run.Preview(path));
    EXPECT_FALSE(run.Preview(path));  // the unchanged damaged file is rejected again, not printed half
    // One message per attempt: had the first failure left lines in the cache, the second preview
    // could have passed without a message.
    EXPECT_EQ(run.boxes.texts().size(), 2u);
    EXPECT_TRUE(run.dialogs.previews.empty());
    const auto stamp = std::filesystem::last_write_time(path);
    WriteLayout(run.home, "Badge.qxb", lines);
    // Moves the repaired file's date clearly past the damaged one's, so the reload does not depend
    // on the two writes getting different times.
    SetModified(path, stamp + std::chrono::seconds(2));
    ASSERT_TRUE(run.Preview(path));
    // The ink spans both boxes. The second starts at 189, 113 and is 38 pixels square, so the
    // width is 189 + 38 - 38 = 189 and the height 113 + 38 - 19 = 132.
    EXPECT_EQ(InkBox(run.LastFront(), NotWhite), QRect(38, 19, 189, 132));
}

TEST(CardPrint, BacksideNewPageGivesTwoSidesAndTwoPdfPages) {
    CardRun run;
    const std::string path =
        WriteLayout(run.home, "Badge.qxb",
                    {ObjectLine({"typcsz", "wid85,60", "hei54,00", "bakBack", "malBacksideNewPage"}),
                     BlackBox("10,00", "5,00", "20,00", "10,00")});
    // The front's "bakBack" key gives the name without its extension; the back side is read from
    // Back.qxc in the same home.
    WriteLayout(run.home, "Back.qxc", {CardLine(), BlackBox("40,00", "20,00", "10,00", "10,00")});
    ASSERT_TRUE(run.Preview(path));
    ASSERT_EQ(run.dialogs.previews.size(), 1u);
    const auto& shown = run.dialogs.previews[0];
    EXPECT_EQ(InkBox(shown.front, NotWhite), QRect(38, 19, 76, 38));
    ASSERT_FALSE(shown.back.isNull());
    EXPECT_EQ(shown.back.size(), QSize(kCardW, kCardH));
    EXPECT_EQ(InkBox(shown.back, NotWhite), QRect(151, 76, 38, 38));

    // The settings are name=value pairs set off by tabs, and they must reach the engine before the
    // PDF print starts.
    run.engine.SetPdfExportSettings("\tFilename=" + run.home.home() + "badge.pdf\t");
    ASSERT_TRUE(run.engine.PrintCardLayout(path, kTargetPdf, 0, 0, 0, 100));
    EXPECT_EQ(PdfPageCount(run.home.home() + "badge.pdf"), 2);
    // Without "BacksideNewPage" (and without a mould) the back is not printed.
    WriteLayout(
        run.home, "Front.qxb",
        {ObjectLine({"typcsz", "wid85,60", "hei54,00", "bakBack"}), BlackBox("10,00", "5,00", "20,00", "10,00")});
    ASSERT_TRUE(run.Preview(run.home.home() + "Front.qxb"));
    // The first back() picks the newest preview, the second is that preview's back side image.
    EXPECT_TRUE(run.dialogs.previews.back().back.isNull());
}

TEST(CardPrint, MouldPutsEachSlotTurnedByItsAngle) {
    CardRun run;
    // A 20 x 10 mm card with a 5 x 5 mark at its top left corner.
    const std::string path = WriteLayout(run.home, "Small.qxb",
                                         {ObjectLine({"typcsz", "wid20,00", "hei10,00", "bakSmallBack", "malSheet"}),
                                          BlackBox("0,00", "0,00", "5,00", "5,00")});
    // The back's mark sits at the bottom right corner, so it cannot be mistaken for the front's
    // mark at the top left.
    WriteLayout(run.home, "SmallBack.qxc",
                {ObjectLine({"typcsz", "wid20,00", "hei10,00"}), BlackBox("15,00", "5,00", "5,00", "5,00")});
    // The mould has three slots: the front upright, the front turned by "ang90" in a slot 10 mm
    // wide and 20 mm high, and the back side, chosen by "tpeb".
    WriteLayout(run.home, "Sheet.qxm",
                {ObjectLine({"typcsz", "wid100,00", "hei60,00"}),
                 ObjectLine({"typcrd", "top0,00", "lft0,00", "wid20,00", "hei10,00"}),
                 ObjectLine({"typcrd", "top20,00", "lft40,00", "wid10,00", "hei20,00", "ang90"}),
                 ObjectLine({"typcrd", "top40,00", "lft0,00", "wid20,00", "hei10,00", "tpeb"})});
    ASSERT_TRUE(run.Preview(path));
    ASSERT_EQ(run.dialogs.previews.size(), 1u);
    // The progress counts the mould's own objects and each slot's card, slots not drawn themselves.
    ASSERT_EQ(run.dialogs.progressMax.size(), 1u);
    EXPECT_EQ(run.dialogs.steps, run.dialogs.progressMax[0]);
    const QImage& page = run.dialogs.previews[0].front;
    EXPECT_EQ(page.size(), QSize(378, 227));                                       // the mould's extent
    EXPECT_EQ(InkBox(page, NotWhite, QRect(0, 0, 100, 60)), QRect(0, 0, 19, 19));  // front, upright
    // Turned 90 degrees clockwise the mark moves to the slot's top right corner.
    const QRect turned = InkBox(page, NotWhite, QRect(140, 60, 100, 100));
    EXPECT_EQ(turned.top(), 76);
    // The slot ends at 40 + 10 = 50 mm, which is pixel 189, and QRect::right() is the last pixel
    // inside, 188.
    EXPECT_EQ(turned.right(), 188);
    // Across, 15 mm gives 57. Down, the slot's 40 mm gives 151 and the mark's 5 mm another 19,
    // together 170.
    EXPECT_EQ(InkBox(page, NotWhite, QRect(0, 140, 100, 60)), QRect(57, 170, 19, 19));  // the back side
    // The back has already been placed in a slot of the same page, so there is no second side to
    // show.
    EXPECT_TRUE(run.dialogs.previews[0].back.isNull());
}

TEST(CardPrint, ZoomFiftyHalvesPositionsSizesAndOffsets) {
    CardRun run;
    const std::string path =
        WriteLayout(run.home, "Badge.qxb", {CardLine(), BlackBox("20,00", "10,00", "40,00", "20,00")});
    // 254 dpi is exactly 10 dots per millimetre, the same scale at which the page is rendered
    // below.
    run.engine.SetPdfExportSettings("\tFilename=" + run.home.home() + "zoom.pdf\tResolution=254\t");
    ASSERT_TRUE(run.engine.PrintCardLayout(path, kTargetPdf, 0, 10, 10, 50));
    const QImage page = fixtures::RenderPdfPage(run.home.home() + "zoom.pdf", QSize(856, 540));
    ASSERT_FALSE(page.isNull());
    // (10 + 20) / 2 = 15 mm across, (10 + 10) / 2 = 10 mm down, 20 x 10 mm: 10 pixels per mm.
    const QRect ink = InkBox(page, NotWhite);
    // A few pixels of slack are allowed because the page is measured after PDF rendering, which
    // smooths edges.
    EXPECT_NEAR(ink.left(), 150, 2);
    EXPECT_NEAR(ink.top(), 100, 2);
    EXPECT_NEAR(ink.width(), 200, 3);
    EXPECT_NEAR(ink.height(), 100, 3);
}

TEST(CardPrint, PrintDataFileOverridesTheCallersFields) {
    CardRun run;
    const std::string path =
        WriteLayout(run.home, "Badge.qxb", {ObjectLine({"typcsz", "wid85,60", "hei54,00", "tblGuests"})});
    // "tblGuests" leads to Guests.dat, whose line holds a field name, a tab and the value.
    run.home.Write("Guests.dat", "Namn\tFrom the file\r\n");
    // Set before the print, so the value read afterwards shows which source won.
    run.engine.SetPrintVariable("Namn", "From the caller");
    ASSERT_TRUE(run.Preview(path));
    EXPECT_EQ(run.engine.GetPrintVariable("Namn"), "From the file");
}

TEST(CardPrint, BadNumberShowsItsErrorAndLeavesNoPdf) {
    CardRun run;
    const std::string path =
        WriteLayout(run.home, "Bad.qxb",
                    {CardLine(), BlackBox("10,00", "5,00", "20,00", "10,00"),
                     BlackBox("30,00", "5,00", "20,00", "10,00"), BlackBox("1x", "5,00", "20,00", "10,00")});
    // Two readable boxes precede the bad one, so the number fails after drawing has begun and a
    // partly made PDF would be noticed.
    const std::string pdf = run.home.home() + "bad.pdf";
    run.engine.SetPdfExportSettings("\tFilename=" + pdf + "\t");
    EXPECT_FALSE(run.engine.PrintCardLayout(path, kTargetPdf, 0, 0, 0, 100));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    ASSERT_EQ(run.boxes.texts().size(), 1u);
    // The message is in a single-byte encoding where \xE4 is the letter a with dots. The r after
    // it is no hex digit, so it ends the escape.
    EXPECT_NE(run.boxes.texts()[0].find("'1x' \xE4r inte ett giltigt tal"), std::string::npos);
    EXPECT_EQ(run.dialogs.closes, 1);  // the progress window is gone before the message
    // The failure path has to clear this state too, otherwise the next print would be refused as a
    // nested one.
    EXPECT_FALSE(run.engine.PrintInProgress());
    EXPECT_FALSE(run.Preview(path));
    EXPECT_TRUE(run.dialogs.previews.empty());
}

TEST(CardPrint, NestedEntryDuringAPrintIsRefused) {
    CardRun run;
    const std::string path =
        WriteLayout(run.home, "Badge.qxb", {CardLine(), BlackBox("10,00", "5,00", "20,00", "10,00")});
    std::vector<bool> nested;
    // Replaces the recording callback with one that runs in the middle of the outer print, where
    // it tries both entry points again.
    run.engine.Dialogs().showProgress = [&](std::string_view, int) {
        EXPECT_TRUE(run.engine.PrintInProgress());
        nested.push_back(run.engine.PrintCardLayout(path, kTargetScreen, 0, 0, 0, 100));
        QImage bitmap = printing::MakeTargetImage(64, 64);
        nested.push_back(run.engine.RenderLayoutToBitmap(path, bitmap));
    };
    ASSERT_TRUE(run.Preview(path));
    // Two entries also show that the callback ran exactly once: the refused calls did not open a
    // progress of their own and recurse.
    EXPECT_EQ(nested, (std::vector<bool>{false, false}));
    // The refusal leaves the outer print undisturbed: it still delivers its preview, and the
    // nested screen print adds none.
    EXPECT_EQ(run.dialogs.previews.size(), 1u);
    EXPECT_FALSE(run.engine.PrintInProgress());
}
