// The first line and the list-object line: what they set in the document and the unit values, the
// template names by extension, the label pitches, the table's field-list file, the list values'
// defaults and fallbacks, and the errors of required values.
#include <gtest/gtest.h>

#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutFirstLine.h"
#include "layouteditor/model/ObjectFactory.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;

namespace {

// Puts the text into PendingLine first, because kFromPendingLine tells the factory to take its
// line from the document. The tests then judge the returned ok(), error, line and object together
// with what changed in the document and in UnitValues().
FactoryResult Read(LayoutDocument& doc, const std::string& line) {
    doc.PendingLine = line;
    return CreateLayoutObjects(doc, kFromPendingLine);
}

// A document of FileName with fresh unit values and its kind flags.
struct Fixture {
    LayoutDocument doc;
    // The order matters: UnitValues() is shared by all tests and must be reset before a line is
    // read, and the kind flags must follow the file name, since the extension decides how a first
    // line is treated.
    explicit Fixture(const std::string& fileName) {
        UnitValues() = EditorUnitValues();
        doc.FileName = fileName;
        doc.RecomputeKindFlags(fileName);
    }
};

}  // namespace

TEST(FirstLine, PanelTemplateNamesTableAndEncoding) {
    fixtures::ProgramHomeScope home;
    // The width shows the scale of 4 pixels per millimetre: 85,60 * 4 = 342,4, kept as 342, and 54
    // * 4 = 216.
    const std::string line =
        "typcsz\tver4.11\twid85,60\thei54\tori2\tmalMall\tbakBak\ttblGaster\tche"
        "chip1\tmt1!!special:ft\"%\"!kd\"FNAMN\"!\t";
    // Cards (.qxa, .qxb) keep their template and back side names, while .qxc and .qxm lose them.
    // The upper-case "a.QXB" shows that the extension's case does not matter.
    for (const auto& [name, keeps] : {std::pair{"a.qxa", true}, {"a.QXB", true}, {"a.qxc", false}, {"a.qxm", false}}) {
        SCOPED_TRACE(name);
        Fixture f(name);
        // An old name is set beforehand so that the empty result for .qxc and .qxm proves the name
        // is cleared, not merely skipped.
        f.doc.MouldName = "old";
        const FactoryResult result = Read(f.doc, line);
        ASSERT_TRUE(result.ok()) << result.error;
        // The first line describes the document itself, so a successful read still returns no
        // object.
        EXPECT_EQ(result.object, nullptr);
        EXPECT_EQ(f.doc.PanelHint, line);
        EXPECT_EQ(f.doc.PanelSize, QSize(342, 216));
        EXPECT_EQ(f.doc.Orientation, 2);
        EXPECT_EQ(f.doc.MouldName, keeps ? "Mall" : "");
        EXPECT_EQ(f.doc.BackName, keeps ? "Bak" : "");
        EXPECT_EQ(f.doc.TableName, "Gaster");
        EXPECT_EQ(UnitValues().ChipLayoutName, "chip1");
        // The track item comes out as editor text: the fixed part "%" stays as it is and the field
        // FNAMN becomes {FNAMN[DB]}.
        EXPECT_EQ(UnitValues().Track1Text, "%{FNAMN[DB]}");
        EXPECT_EQ(EncodingButtonImage(), 4);
    }
    // The new fixture resets the unit values, so the track text read in the loop cannot affect the
    // button image expected here. An orientation that does not read, "orix", gives 0 and is no
    // error.
    Fixture plain("b.qxb");
    ASSERT_TRUE(Read(plain.doc, "typcsz\twid10\thei10\torix\t").ok());
    EXPECT_EQ(plain.doc.Orientation, 0);
    EXPECT_EQ(EncodingButtonImage(), 24);
}

TEST(FirstLine, MissingValuesTakeThePrintEnginesDefaults) {
    // A card without "wid" is 0 wide, as the print engine reads it; a sheet without "eml" has no
    // left margin and one without "etr" one row.
    Fixture card("a.qxb");
    ASSERT_TRUE(Read(card.doc, "typcsz\thei54\t").ok());
    EXPECT_EQ(card.doc.PanelSize, QSize(0, 216));
    Fixture sheet("s.qxe");
    ASSERT_TRUE(Read(sheet.doc, "typcsz\twid210\thei297\tetk2\temt5\t").ok());
    EXPECT_EQ(UnitValues().LabelLeftPx, 0);
    EXPECT_EQ(UnitValues().LabelRows, 1);
    EXPECT_EQ(UnitValues().LabelMarginLeft, "0");
}

// Shows that a required value which is present but unreadable fails the whole line, unlike a
// missing "wid", which counts as 0.
TEST(FirstLine, ValuesThatDoNotReadFailAndChangeNothing) {
    for (const char* line : {"typcsz\twid85\theix\t", "typcsz\twid210\thei297\tetkx\tetr2\teml5\temt5\t"}) {
        SCOPED_TRACE(line);
        Fixture f("s.qxe");
        // An arbitrary size that neither line would produce, so any early write to the document
        // before the failure shows up.
        f.doc.PanelSize = QSize(7, 7);
        const FactoryResult result = Read(f.doc, line);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.line, line);
        EXPECT_EQ(f.doc.PanelSize, QSize(7, 7));
        EXPECT_TRUE(f.doc.PanelHint.empty());
    }
}

// First row: the sheet is 210 * 4 = 840 pixels wide, less margins of 20 on both sides leaves 800,
// so two columns are 400 each and the first label ends at 20 + 400 = 420. The height is 297 * 4 /
// 4 rows = 297. In the second row the right margin counts 0, which leaves 840 - 20 = 820 for the
// single column.
TEST(FirstLine, LabelSheetPitches) {
    const struct {
        const char* items;
        int left, right, bottom;
        double width;
        int columns;
    } rows[] = {
        {"etk2\tetr4\teml5\temr5\temt0\temb0", 20, 420, 297, 400, 2},
        // Margins "emr"/"emb" that do not read count 0; a count of 0 counts 1.
        {"ETK0\tetr4\teml5\temrx\temt0\t", 20, 840, 297, 820, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.items);
        Fixture f("s.qxe");
        ASSERT_TRUE(Read(f.doc, std::string("typcsz\twid210\thei297\ttblT\t") + row.items + "\t").ok());
        const EditorUnitValues& unit = UnitValues();
        EXPECT_EQ(unit.LabelLeftPx, row.left);
        EXPECT_DOUBLE_EQ(unit.LabelWidthPx, row.width);
        EXPECT_EQ(unit.LabelRightPx, row.right);
        EXPECT_EQ(unit.LabelColumns, row.columns);
        EXPECT_DOUBLE_EQ(unit.LabelHeightPx, 297.0);
        EXPECT_EQ(unit.LabelBottomPx, row.bottom);
        EXPECT_EQ(unit.LabelSheetWidth, "210");
        EXPECT_EQ(unit.LabelTable, "T");
        // The background picture covers the whole sheet, not one label: 210 x 297 mm at 4 pixels
        // per millimetre.
        EXPECT_EQ(f.doc.imBG.picture.size(), QSize(840, 1188));
    }
}

// The file names differ in case from the names asked for, so the lookup has to ignore case. It
// finds tables both in the home and in its "sys/" folder, and an empty table name falls back to
// quorvexn.
TEST(FirstLine, TableFieldListFiles) {
    fixtures::ProgramHomeScope home("P/");
    home.Write("sys/quorvexn.TAB", "Namn=FNAMN\r\nFirma=FIRMA\r\n");
    home.Write("sys/GASTER.tab", "G\xE4st=GAST\r\n");
    home.Write("Egen.tab", "Egen=EGEN\r\n");
    // This file really exists, so the row "../x" shows that a name leading out of the home is
    // refused, not just not found.
    home.Write("../x.tab", "Utanf\xF6r=X\r\n");
    const struct {
        const char* tbl;
        std::vector<std::string> fields;  // empty: the list stays as it was
    } rows[] = {
        {"", {"Namn=FNAMN", "Firma=FIRMA"}},
        {"Gaster", {"G\xE4st=GAST"}},
        {"egen", {"Egen=EGEN"}},
        {"../x", {}},
        {"Saknas", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tbl);
        Fixture f("a.qxb");
        // A marker entry that no file contains, which tells an untouched list from one that was
        // replaced or emptied.
        f.doc.DataFields = {"Kvar=KVAR"};
        ASSERT_TRUE(Read(f.doc, std::string("typcsz\twid10\thei10\ttbl") + row.tbl + "\t").ok());
        EXPECT_EQ(f.doc.DataFields, row.fields.empty() ? std::vector<std::string>{"Kvar=KVAR"} : row.fields);
    }
}

TEST(ListObjectLine, MarginsDefaultsAndColumns) {
    Fixture f("l.qxl");
    f.doc.PanelSize = QSize(840, 1188);
    // The sheet line has to come first, because the list line gives no right or bottom margin and
    // these are worked out from the sheet: 210 - 10 - 190 = 10 and 297 - 20 - 250 = 27.
    ASSERT_TRUE(Read(f.doc, "typcsz\twid210\thei297\ttblT\t").ok());
    const std::string line =
        "typlob\tLFT10\ttop20\twid190\thei250\tbcl255\tfnmArial\tfst1\tcol16711680\tron1\t"
        "cnmNamn;Firma\tcwd50;60\t";
    const FactoryResult result = Read(f.doc, line);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.object, nullptr);
    const EditorUnitValues& unit = UnitValues();
    EXPECT_EQ(unit.ListSheetWidth, "210");
    EXPECT_EQ(unit.ListTable, "T");
    EXPECT_EQ(unit.ListMarginLeft, "10");
    EXPECT_EQ(unit.ListMarginRight, "10,00");
    EXPECT_EQ(unit.ListMarginBottom, "27,00");
    // The edges are in pixels at 4 per millimetre: left 10 * 4 = 40, top 20 * 4 = 80, right (10 +
    // 190) * 4 = 800 and bottom (20 + 250) * 4 = 1080.
    EXPECT_EQ(QRect(QPoint(unit.ListAreaLeft, unit.ListAreaTop), QPoint(unit.ListAreaRight, unit.ListAreaBottom)),
              QRect(QPoint(40, 80), QPoint(800, 1080)));
    // Colour numbers hold red in the lowest byte, so 255 is pure red and the font's 16711680
    // (0xFF0000) is pure blue.
    EXPECT_EQ(unit.ListBackColor, QColor(255, 0, 0));
    EXPECT_EQ(unit.ListLineColor, QColor(Qt::black));
    EXPECT_EQ(unit.ListLineSize, "0,25");
    // Without "fsp" and "fsz" the rows' font is the print engine's 3 mm, 9 points.
    EXPECT_EQ(unit.ListRowFontSize, "9");
    EXPECT_TRUE(unit.ListRowLines);
    EXPECT_FALSE(unit.ListColumnLines);
    // The line separates columns with semicolons, but the unit values hold them separated by tabs.
    EXPECT_EQ(unit.ListColumnNames, "Namn\tFirma");
    EXPECT_EQ(unit.ListColumnWidths, "50\t60");
    // The column font falls back to the row font's colour, name, size and style.
    EXPECT_EQ(unit.ListRowFontColour, QColor(0, 0, 255));
    EXPECT_EQ(unit.ListColumnFontColour, QColor(0, 0, 255));
    EXPECT_EQ(unit.ListColumnFont.family(), QStringLiteral("Arial"));
    EXPECT_EQ(unit.ListColumnFontSize, "9");
    EXPECT_TRUE(unit.ListColumnFont.bold());
    EXPECT_GT(unit.ListRowCount, 0);
    EXPECT_EQ(f.doc.imBG.picture.size(), QSize(840, 1188));
}

// In the second row "fsp" wins over "fsz", and the column font's own "cfp" and "cft" win over the
// row font's values. Unreadable styles give a regular font and no error, unlike the margins and
// colours tested at the end.
TEST(ListObjectLine, FontSizesColumnFontAndErrors) {
    const struct {
        const char* items;
        const char* rowSize;
        const char* columnSize;
        bool columnBold, columnItalic;
    } rows[] = {
        {"fsz3", "9", "9", false, false},
        {"fsp12\tfsz3\tfst2\tcfp7\tcft1", "12", "7", true, false},
        {"fst3", "9", "9", true, true},
        // A style the print engine reads as regular.
        {"fst1,5\tcftb", "9", "9", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.items);
        Fixture f("l.qxl");
        ASSERT_TRUE(Read(f.doc, std::string("typlob\tlft10\ttop10\t") + row.items + "\tcfnCourier\tcco255\t").ok());
        EXPECT_EQ(UnitValues().ListRowFontSize, row.rowSize);
        EXPECT_EQ(UnitValues().ListColumnFontSize, row.columnSize);
        EXPECT_EQ(UnitValues().ListColumnFont.bold(), row.columnBold);
        EXPECT_EQ(UnitValues().ListColumnFont.italic(), row.columnItalic);
        EXPECT_EQ(UnitValues().ListColumnFont.family(), QStringLiteral("Courier"));
        EXPECT_EQ(UnitValues().ListColumnFontColour, QColor(255, 0, 0));
    }
    // In the last two lines "lft10" reads well and only a later colour fails, so the kept margin
    // shows that nothing is stored until the whole line has been read.
    for (const char* line : {"typlob\tlftx\ttop10\t", "typlob\tlft10\ttop10\tbclx\t", "typlob\tlft10\ttop10\tccox\t"}) {
        SCOPED_TRACE(line);
        Fixture f("l.qxl");
        UnitValues().ListMarginLeft = "keep";
        EXPECT_FALSE(Read(f.doc, line).ok());
        EXPECT_EQ(UnitValues().ListMarginLeft, "keep");
    }
}
