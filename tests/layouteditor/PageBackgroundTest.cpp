// The design panel's backgrounds: the label sheet's grid and margins, the list page's columns and
// rows with the row count, and pictures found by name with or without "bgb_".
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/background/PageBackground.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;

namespace {

const QRgb kSilverPixel = qRgb(0xC0, 0xC0, 0xC0);
const QRgb kGreyPixel = qRgb(0x80, 0x80, 0x80);

int CountColumn(const QImage& image, int x, int top, int bottom, QRgb colour) {
    int count = 0;
    for (int y = top; y <= bottom; ++y) count += image.pixel(x, y) == colour;
    return count;
}

// A label sheet of 50 x 40 mm, two labels across and two down, with equal margins of Margin mm.
QImage LabelSheet(const std::string& margin) {
    UnitValues() = EditorUnitValues();
    EditorUnitValues& unit = UnitValues();
    unit.LabelMarginLeft = unit.LabelMarginRight = unit.LabelMarginTop = unit.LabelMarginBottom = margin;
    const int m = MmTextToPixels(margin).pixels;
    unit.LabelColumns = unit.LabelRows = 2;
    unit.LabelWidthPx = (200 - 2 * m) / 2.0;
    unit.LabelHeightPx = (160 - 2 * m) / 2.0;
    return DrawLabelSheet(QSize(200, 160), 1.0);
}

}  // namespace

TEST(PageBackground, LabelSheetGridAndMargins) {
    const QImage sheet = LabelSheet("5");
    ASSERT_EQ(sheet.size(), QSize(200, 160));
    EXPECT_EQ(sheet.format(), QImage::Format_RGB32);
    // Silver margins, the first label silver inside a black frame, the others grey.
    EXPECT_EQ(sheet.pixel(10, 80), kSilverPixel);
    EXPECT_EQ(sheet.pixel(190, 80), kSilverPixel);
    EXPECT_EQ(sheet.pixel(100, 5), kSilverPixel);
    EXPECT_EQ(sheet.pixel(50, 50), kSilverPixel);
    EXPECT_EQ(sheet.pixel(100, 50), qRgb(0, 0, 0));
    EXPECT_EQ(sheet.pixel(150, 110), kGreyPixel);
    // The grid is dotted: the line between the labels of the second row is partly black.
    const int dots = CountColumn(sheet, 100, 82, 139, qRgb(0, 0, 0));
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 50);

    const QImage bare = LabelSheet("0");
    int silverOutsideFirst = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) silverOutsideFirst += bare.pixel(x, y) == kSilverPixel && (x > 101 || y > 81);
    EXPECT_EQ(silverOutsideFirst, 0);
    EXPECT_EQ(bare.pixel(199, 120), qRgb(0, 0, 0));
    UnitValues() = EditorUnitValues();
}

TEST(PageBackground, ListPageColumnsAndRows) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        UnitValues() = EditorUnitValues();
        EditorUnitValues& unit = UnitValues();
        unit.ListSheetWidth = "100";
        unit.ListMarginLeft = "10";
        unit.ListMarginRight = "30";
        unit.ListAreaLeft = 40, unit.ListAreaTop = 40, unit.ListAreaRight = 280, unit.ListAreaBottom = 300;
        unit.ListColumnLines = unit.ListRowLines = true;
        unit.ListLineColor = Qt::black;
        unit.ListRowFontSize = unit.ListColumnFontSize = "8";
        if (named) unit.ListColumnNames = "Namn\tFirma=Företag", unit.ListColumnWidths = "20\t25";
        int rows = 0;
        const QImage page = DrawListPage(QSize(400, 400), 1.0, &rows);
        ASSERT_EQ(page.size(), QSize(400, 400));
        EXPECT_EQ(page.pixel(20, 20), kSilverPixel);
        // Column lines: with names after each column's width, without at the thirds of 60 mm.
        const std::vector<int> lines =
            named ? std::vector<int>{40 + 80, 40 + 180} : std::vector<int>{40 + 80, 40 + 160};
        for (const int x : lines) EXPECT_GT(CountColumn(page, x, 250, 299, qRgb(0, 0, 0)), 45) << x;
        EXPECT_LT(CountColumn(page, 40 + 100, 250, 299, qRgb(0, 0, 0)), 10);  // the row lines cross it
        // Rows of the row font's height plus twice the line width, below the header, while they fit.
        QFont font = unit.ListRowFont;
        font.setPointSize(8);
        const int header = QFontMetrics(font).height() + 1 + 40 + 1;
        const int h = QFontMetrics(font).height() + 2;
        int expected = 1;
        while (header + h * expected + h < 300) ++expected;
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(page.pixel(200, header + h * rows), qRgb(0, 0, 0));
    }
    UnitValues() = EditorUnitValues();
}

TEST(PageBackground, PicturesByNameWithOrWithoutPrefix) {
    fixtures::ProgramHomeScope home("L/");
    home.Write("x.png", fixtures::PngBytes(30, 20, Qt::blue));
    home.Write("../y.png", fixtures::PngBytes(5, 5, Qt::blue));
    for (const char* name : {"bgb_x.png", "x.png", "BGB_x.png"}) {
        SCOPED_TRACE(name);
        LayoutDocument doc;
        doc.FileName = home.home() + "kort.qxb";
        SetBackground(doc, name);
        EXPECT_EQ(doc.BackgroundName, "x.png");
        EXPECT_EQ(doc.imBG.picture.size(), QSize(30, 20));
        SetBackground(doc, "");
        EXPECT_TRUE(doc.imBG.picture.isNull());
        EXPECT_TRUE(doc.BackgroundName.empty());
    }
    // The picture folder's "bgb_" picture comes first.
    LayoutDocument folder;
    folder.FileName = home.home() + "kort.qxb";
    ASSERT_TRUE(EnsurePictureFolder(folder, true));
    ASSERT_TRUE(SavePictureToFolder(folder, "bgb_x.png", QByteArray::fromStdString(fixtures::PngBytes(7, 3, Qt::red))));
    SetBackground(folder, "x.png");
    EXPECT_EQ(folder.imBG.picture.size(), QSize(7, 3));
    DeletePictureFolder(folder);
    // A missing picture shows nothing but keeps its name; a name that leaves the layout's folder
    // clears the background.
    for (const auto& [name, kept] :
         {std::pair<const char*, const char*>{"saknas.png", "saknas.png"}, {"../y.png", ""}}) {
        LayoutDocument doc;
        doc.FileName = home.home() + "kort.qxb";
        doc.imBG.picture = QImage(4, 4, QImage::Format_RGB32);
        SetBackground(doc, name);
        EXPECT_TRUE(doc.imBG.picture.isNull()) << name;
        EXPECT_EQ(doc.BackgroundName, kept);
    }
}
