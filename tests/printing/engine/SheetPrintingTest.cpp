#include <gtest/gtest.h>

#include <QPdfDocument>
#include <QRegularExpression>

#include "printing/printers/Printers.h"
#include "tests/printing/PrintJobFixtures.h"

using fixtures::BlackBox;
using fixtures::CardLine;
using fixtures::InkBox;
using fixtures::NotWhite;
using fixtures::ObjectLine;
using fixtures::WriteLayout;
using printing::kTargetPdf;
using printing::kTargetScreen;
using printing::PrintEngine;

namespace {

struct SheetRun : fixtures::PrintJobRun {
    bool Phase(const std::string& path, int target, int phase, int columns = 1, int records = -1) {
        return engine.PrintLayoutSheet(path, target, phase, 0, 0, 100, columns, -1, 0, records, -1, -1);
    }
    void Run(const std::string& path, int target, int records, int columns = 1) {
        ASSERT_TRUE(Phase(path, target, 1, columns, records));
        for (int i = 0; i < records; ++i) {
            if (target == kTargetScreen && engine.PreviewClosed()) break;
            Phase(path, target, 2, columns, records);
        }
        Phase(path, target, 3, columns, records);
    }
};

}  // namespace

TEST(SheetPrint, PreviewPagesOfFiveRowsWithPageCount) {
    SheetRun run;
    const std::string path = WriteLayout(run.home, "Card.qxb", {CardLine(), BlackBox("0,00", "0,00", "5,00", "5,00")});
    run.dialogs.answers = {printing::kPreviewNext, printing::kPreviewNext};
    run.engine.SetPreviewMayPrint(true);
    run.Run(path, kTargetScreen, 11);
    // 54 mm at 96 dpi is 204 pixels: (1128 - 0) div 204 = 5 rows; 11 records make 3 pages.
    ASSERT_EQ(run.dialogs.previews.size(), 3u);
    EXPECT_EQ(run.engine.GetPrintVariable("PageCount"), "3");
    EXPECT_EQ(run.engine.GetPrintVariable("PageNo"), "3");
    EXPECT_TRUE(run.dialogs.previews[0].nextButton);
    EXPECT_TRUE(run.dialogs.previews[0].printButton);
    EXPECT_FALSE(run.dialogs.previews[2].nextButton);
    EXPECT_TRUE(run.engine.PreviewClosed());
    EXPECT_FALSE(run.engine.PreviewPrintAsked());
    // The page shows all five rows, not only the first card: the 5-mm mark (19 pixels) of the
    // fifth card starts 4 x 204 pixels down.
    EXPECT_EQ(run.dialogs.previews[0].front.size(), QSize(324, 5 * 204));
    EXPECT_EQ(InkBox(run.dialogs.previews[0].front, NotWhite), QRect(0, 0, 19, 4 * 204 + 19));
    EXPECT_EQ(InkBox(run.dialogs.previews[2].front, NotWhite), QRect(0, 0, 19, 19));  // one record left
}

TEST(SheetPrint, ColumnsAreSeventyMillimetresApartOnA210Width) {
    SheetRun run;
    // A 54 x 85,6 card: with Columns 3 the pitch is 210 / 3 = 70 mm whatever the card's width.
    const std::string path =
        WriteLayout(run.home, "Card.qxb", {CardLine("54,00", "85,60"), BlackBox("0,00", "0,00", "5,00", "5,00")});
    run.Run(path, kTargetScreen, 3, 3);
    ASSERT_EQ(run.dialogs.previews.size(), 1u);
    const QImage& page = run.dialogs.previews[0].front;
    // 70 mm is 265 pixels, 140 mm 529; each card is 204 wide.
    EXPECT_EQ(page.width(), 529 + 204);
    for (const int left : {0, 265, 529})
        EXPECT_EQ(InkBox(page, NotWhite, QRect(left, 0, 40, 40)), QRect(left, 0, 19, 19)) << left;
}

TEST(SheetPrint, AnotherLayoutNamedMidRunIsLoadedAtThePageBreak) {
    SheetRun run;
    const std::string first = WriteLayout(run.home, "A.qxb", {CardLine(), BlackBox("10,00", "5,00", "5,00", "5,00")});
    const std::string second = WriteLayout(run.home, "B.qxb", {CardLine(), BlackBox("50,00", "5,00", "5,00", "5,00")});
    run.dialogs.answers = {printing::kPreviewNext, printing::kPreviewNext};
    const auto phase = [&](const std::string& path, int phase) {
        return run.engine.PrintLayoutSheet(path, kTargetScreen, phase, 0, 0, 100, 1, 2, 0, 6, -1, -1);
    };
    ASSERT_TRUE(phase(first, 1));
    // Two rows a page: the third record names B, so page 2 is drawn with it from its first row.
    for (const std::string* path : {&first, &first, &second, &second, &first, &first}) ASSERT_TRUE(phase(*path, 2));
    ASSERT_TRUE(phase(first, 3));
    ASSERT_EQ(run.dialogs.previews.size(), 3u);
    // 10 mm is 38 pixels, 50 mm 189.
    EXPECT_EQ(InkBox(run.dialogs.previews[0].front, NotWhite).left(), 38);
    EXPECT_EQ(InkBox(run.dialogs.previews[1].front, NotWhite).left(), 189);
    EXPECT_EQ(InkBox(run.dialogs.previews[1].front, NotWhite).bottom(), 204 + 19 + 19 - 1);  // both rows
    // The fifth record names A again: page 3 goes back to it.
    EXPECT_EQ(InkBox(run.dialogs.previews[2].front, NotWhite).left(), 38);
}

TEST(SheetPrint, PreviewPrintAndCloseResults) {
    SheetRun run;
    const std::string path = WriteLayout(run.home, "Card.qxb", {CardLine(), BlackBox("0,00", "0,00", "5,00", "5,00")});
    run.dialogs.answers = {printing::kPreviewPrint};
    run.engine.SetPreviewMayPrint(true);
    run.Run(path, kTargetScreen, 11);
    EXPECT_EQ(run.dialogs.previews.size(), 1u);  // printing asked ends the preview
    EXPECT_TRUE(run.engine.PreviewPrintAsked());
    EXPECT_TRUE(run.engine.PreviewClosed());
    // The next preview run starts unanswered: the last run's "Skriv ut" is not carried over.
    run.dialogs.answers = {printing::kPreviewPrint, printing::kPreviewClosed};
    run.Run(path, kTargetScreen, 3);
    EXPECT_EQ(run.dialogs.previews.size(), 2u);
    EXPECT_FALSE(run.engine.PreviewPrintAsked());
    EXPECT_TRUE(run.engine.PreviewClosed());
}

TEST(SheetPrint, PdfPagesAndPdfPrinterName) {
    SheetRun run;
    const std::string path = WriteLayout(run.home, "Card.qxb", {CardLine(), BlackBox("0,00", "0,00", "5,00", "5,00")});
    const std::string pdf = run.home.home() + "sheet.pdf";
    run.engine.SetPdfExportSettings("\tFilename=" + pdf + "\t");
    // "pdf" is no printer, but it turns the printer target into a PDF file.
    EXPECT_FALSE(run.engine.PrinterSet().SelectPrinter("pdf"));
    run.Run(path, printing::kTargetPrinter, 3);
    // The PDF page is the card: one row per page.
    EXPECT_EQ(fixtures::PdfPageCount(pdf), 3);
    EXPECT_EQ(run.engine.GetPrintVariable("PageNo"), "3");
}

TEST(SheetPrint, ListRepeatsItsHeadingAndPrintsRows) {
    SheetRun run;
    const std::string path = WriteLayout(
        run.home, "Evac.qxl",
        {ObjectLine({"typcsz", "wid210,00", "hei297,00"}), BlackBox("10,00", "5,00", "5,00", "5,00"),
         ObjectLine({"typlob", "top20,00", "lft10,00", "wid100,00", "hei105,00", "rco20", "fsz4,00", "pcl0"})});
    run.engine.SetListColumns({"Namn\tFirma", "160\t160", "-1\t-1"});
    const std::string pdf = run.home.home() + "list.pdf";
    run.engine.SetPdfExportSettings("\tFilename=" + pdf + "\tResolution=96\t");
    ASSERT_TRUE(run.Phase(path, kTargetPdf, 1));
    for (int i = 0; i < 25; ++i) {
        run.engine.SetPrintVariable("Namn", "Guest " + std::to_string(i));
        run.engine.SetPrintVariable("SumInfo", i == 24 ? "Total 25" : "");
        ASSERT_TRUE(run.Phase(path, kTargetPdf, 2));
    }
    ASSERT_TRUE(run.Phase(path, kTargetPdf, 3));
    EXPECT_EQ(fixtures::PdfPageCount(pdf), 2);
    const QImage second = fixtures::RenderPdfPage(pdf, QSize(794, 1123));
    fixtures::SaveArtifact(second, "list-pdf-page.png");
    // The list layout's own mark and the heading rule are on the last page too.
    EXPECT_TRUE(NotWhite(second.pixel(39, 20)));
    EXPECT_FALSE(InkBox(second, NotWhite, QRect(38, 76, 400, 60)).isEmpty());
}

TEST(SheetPrint, RowsOfOneAndLaterPhasesWithoutABeginning) {
    SheetRun run;
    const std::string path =
        WriteLayout(run.home, "Evac.qxl",
                    {ObjectLine({"typcsz", "wid210,00", "hei297,00"}),
                     ObjectLine({"typlob", "top20,00", "lft10,00", "wid100,00", "hei105,00", "rco1", "fsz4,00"})});
    EXPECT_FALSE(run.Phase(path, kTargetScreen, 2));
    EXPECT_FALSE(run.Phase(path, kTargetScreen, 3));
    EXPECT_TRUE(run.dialogs.previews.empty());
    run.dialogs.answers = {printing::kPreviewNext};
    run.Run(path, kTargetScreen, 51);
    EXPECT_EQ(run.dialogs.previews.size(), 2u);  // "rco" 1 prints 50-row pages
    EXPECT_FALSE(run.Phase(run.home.home() + "Gone.qxl", kTargetScreen, 1));
    ASSERT_FALSE(run.boxes.texts().empty());
    EXPECT_EQ(run.boxes.texts().back(), "Layout " + run.home.home() + "Gone.qxl missing.");
}

TEST(SheetPrint, ListValuesAreTheEnginesFieldLookUp) {
    SheetRun run;
    const std::string path = WriteLayout(
        run.home, "Evac.qxl",
        {ObjectLine({"typcsz", "wid210,00", "hei297,00"}),
         ObjectLine({"typlob", "top20,00", "lft10,00", "wid150,00", "hei105,00", "rco20", "fsz4,00", "pcl0"})});
    run.engine.SetListColumns({"Namn\tFirma", "320\t240", "-1\t-1"});
    const std::string pdf = run.home.home() + "list.pdf";
    run.engine.SetPdfExportSettings("\tFilename=" + pdf + "\tResolution=96\t");
    ASSERT_TRUE(run.Phase(path, kTargetPdf, 1));
    // A value with placeholders is expanded against the list; of repeated lines the last wins.
    run.engine.PrintVariables() = {"Namn\t{Fornamn} {Efternamn}", "Fornamn\tAnna", "Efternamn\tBerg", "Firma\tFirst",
                                   "Firma\tLast"};
    ASSERT_TRUE(run.Phase(path, kTargetPdf, 2));
    ASSERT_TRUE(run.Phase(path, kTargetPdf, 3));
    QPdfDocument document;
    ASSERT_EQ(document.load(QString::fromStdString(pdf)), QPdfDocument::Error::None);
    // QtPdf gives the page's characters one a line: compare without white space.
    QString text = document.getAllText(0).text();
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(text.contains(QStringLiteral("AnnaBerg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Last"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("First"))) << text.toStdString();
}
