// Object lines written back: each kind's items in order, byte for byte, from objects the factory
// built; the caption rules (data texts, line breaks, TABs), the barcode's data reference, the
// engine's keys carried through, system colours kept, and the first and list lines.
#include <gtest/gtest.h>

#include "core/ParamStrings.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutWriter.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/background/PageBackground.h"
#include "padplugin/controls/RotateLabel.h"
#include "tests/layouteditor/FactoryFixtures.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;

using fixtures::Made;

namespace {

// Answers every box and keeps its text.
struct Boxes {
    std::vector<std::string> texts;
    core::MessageBoxResponder previous;
    Boxes() {
        // The responder holds a pointer to this object, so a Boxes must stay where it was made
        // until its destructor puts the previous responder back.
        previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            texts.push_back(box.text);
            return 1;
        });
    }
    ~Boxes() { core::SetMessageBoxResponder(previous); }
};

}  // namespace

// Reads a line, builds the object and writes it back. The expected line differs from the one read
// where the writer fills in defaults, puts items in its own order or formats numbers.
TEST(LayoutWriter, EachKindByteForByte) {
    fixtures::ProgramHomeScope home;
    // The fixed picture row names this file; with it in place no box about a missing picture
    // should appear.
    home.Write("logo.png", fixtures::PngBytes(8, 4, Qt::red));
    Boxes boxes;
    // In the text rows a size in points gets a height beside it, a third of the points: fsp10 adds
    // fsz3,33 and fsp8 adds fsz2,67. Missing items such as "ang", "col" and "fxs" are written as
    // 0. The classic barcode writes its measures with two decimals, so lft1 becomes lft1,00. Rows
    // with "dat" end without a TAB, while shape and card keep theirs.
    const struct {
        const char* name;
        std::string read;
        std::string written;
    } rows[] = {
        {"fixed text", "typftx\tlft5\ttop5\twid40\thei6\tfnmArial\tfsp10\tfst0\tcol0\tdatHej\t",
         "typftx\tlft5\ttop5\twid40\thei6\tang0\tfnmArial\tfsz3,33\tfsp10\tfst0\tcol0\tfxs0\tdatHej"},
        // A character height alone stays alone: points beside it would print another size.
        {"text with everything",
         "typftx\tlft1\ttop2\twid30\thei9\taliright\tang90\tfnmTimes\tfsz4\tfst3\tcol255\tprn0\tena0\tctx1\t"
         "grpA\tdblX\tfxs20\topa50\twwp1\tvalCenter\tafs1\tlsp1,5\tdatA\xFF"
         "B\t",
         "typftx\tlft1\ttop2\twid30\thei9\taliright\tang90\tfnmTimes\tfsz4\tfst3\tcol255\tprn0\t"
         "ena0\tctx1\tgrpA\tdblX\tfxs20\topa50\twwp1\tvalCenter\tafs1\tlsp1,5\tdatA\xFF"
         "B"},
        {"vertical alignment carried", "typftx\tlft0\ttop0\twid10\thei5\tfsp8\tfst0\tvalBottom\tdat\t",
         "typftx\tlft0\ttop0\twid10\thei5\tang0\tfnmArial\tfsz2,"
         "67\tfsp8\tfst0\tcol0\tfxs0\tvalBottom\tdat"},
        {"system colour kept", "typftx\tlft0\ttop0\twid10\thei5\tfnmArial\tfsp8\tfst0\tcol-2147483640\tdatX\t",
         "typftx\tlft0\ttop0\twid10\thei5\tang0\tfnmArial\tfsz2,67\tfsp8\tfst0\tcol-"
         "2147483640\tfxs0\tdatX"},
        {"data text", "typdtx\tlft0\ttop0\twid10\thei5\tfnmArial\tfsp8\tfst0\tdatFNAMN[DB]\t",
         "typdtx\tlft0\ttop0\twid10\thei5\tang0\tfnmArial\tfsz2,67\tfsp8\tfst0\tcol0\tfxs0\tdatFNAMN[DB]"},
        {"data field",
         "typdfl\tlft2\ttop3\twid40\thei9\tbcl16777215\tfnmArial\tfsz4\tfst1\tcol255\tprn0\tlon1\tlfx2\tmul1\tdatFNAMN["
         "DB]\t",
         "typdfl\tlft2\ttop3\twid40\thei9\tbcl16777215\tfnmArial\tfsz4\tfst1\tcol255\tprn0\tlon1\tlfx2\t"
         "mul1\tdatFNAMN[DB]"},
        {"classic barcode", "typbar\tlft1\ttop1\twid40\thei10\tdig6\ttic1\ttin0,5\tang0\tchk1\tdat123456\t",
         "typbar\tlft1,00\ttop1,00\twid40,00\thei10,00\tdig6\ttic1,00\ttin0,50\tang0\tchk1\tdat123456"},
        {"shape", "typshp\tlft1\ttop1\twid10\thei5\tbcl-1\tpcl255\tpsz0,5\topa40\tknd4\tprn0\t",
         "typshp\tlft1\ttop1\twid10\thei5\tbcl-1\tpcl255\tpsz0,5\topa40\tknd4\tprn0\t"},
        {"card", "typcrd\tlft0\ttop0\twid85,6\thei54\ttpeb\tprn0\t",
         "typcrd\tlft0\ttop0\twid85,6\thei54\tbak1\tprn0\t"},
        {"barcode picture without type", "typbam\tlft1\ttop1\twid30\thei10\tchk1\tlbk1\tdatFNAMN[DB]\t",
         "typbam\tlft1\ttop1\twid30\thei10\tbtp\tang\ttdt\tchk1\tlbk1\tdatFNAMN[DB]"},
        {"barcode reference with width",
         "typbam\tlft1\ttop1\twid30\thei10\tbtpcode39\tang0\ttdt1\tchk1\tdatFNAMN[DB]8\t",
         "typbam\tlft1\ttop1\twid30\thei10\tbtpcode39\tang0\ttdt1\tchk1\tdatFNAMN[DB]8"},
        {"fixed picture with effects",
         "typfim\tlft1\ttop1\twid8\thei4\tprn0\talp1\ttrp1\ttpf2\tgry1\tImFx=GrayScale\tImFxLineColor=255\t"
         "rat1\tang0\tpos5\tdat\\logo.png\t",
         "typfim\tlft1\ttop1\twid8\thei4\tprn0\talp1\ttrp1\ttpf2\tgry1\tImFx=GrayScale\t"
         "ImFxLineColor=255\trat1\tang0\tpos5\tdat\\logo.png"},
        {"dynamic picture", "typpho\tlft1\ttop1\twid30\thei40\trat1\tkndDB\tang0\tdatFOTO[DB]\t",
         "typpho\tlft1\ttop1\twid30\thei40\trat1\tkndDB\tang0\tdatFOTO[DB]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new document for each row, so no object or setting carries over to the next.
        LayoutDocument doc;
        // Needed in both directions: FNAMN becomes the display name in the caption and is turned
        // back into the key on writing.
        doc.DataFields = {"F\xF6rnamn=FNAMN"};
        LayoutObject* object = Made(doc, row.read);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(WriteObjectLine(doc, *object), row.written);
    }
    // A box during reading or writing would mean that a row was not handled silently, even if its
    // line came out right.
    EXPECT_TRUE(boxes.texts.empty());
}

// The rows change the caption of one and the same object. The type written follows the present
// caption and not the line that was read: a lone field gives "typdtx", and the next row is
// "typftx" again.
TEST(LayoutWriter, CaptionsOnOneLine) {
    LayoutDocument doc;
    doc.DataFields = {"F\xF6rnamn=FNAMN"};
    LayoutObject* object = Made(doc, "typftx\tlft0\ttop0\twid10\thei5\tfnmArial\tfsp8\tfst0\tdatX\t");
    ASSERT_NE(object, nullptr);
    const std::string head = "typftx\tlft0\ttop0\twid10\thei5\tang0\tfnmArial\tfsz2,67\tfsp8\tfst0\tcol0\tfxs0\t";
    // "\r\n", "\r" and "\n" each become a single 0xFF, so "a\r\nb\rc\nd" holds three of them. A
    // TAB becomes a space, because a TAB in the caption would end the item. Bytes from 0x80 up
    // pass unchanged. Text mixed with a field becomes a "!!special:" value, with ft for the text
    // and kd for the field's key.
    const struct {
        const char* caption;
        std::string written;
    } rows[] = {
        {"{F\xF6rnamn[DB]}", "typdtx" + head.substr(6) + "datFNAMN[DB]"},
        {"a\r\nb\rc\nd", head + "data\xFF"
                                "b\xFF"
                                "c\xFF"
                                "d"},
        {"a\tb", head + "data b"},
        {"\x80\x9F\xFF", head + "dat\x80\x9F\xFF"},
        {"Nr: {F\xF6rnamn[DB]}", head + "dat!!special:ft\"Nr: \"!kd\"FNAMN\"!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        object->Label()->caption = row.caption;
        EXPECT_EQ(WriteObjectLine(doc, *object), row.written);
    }
}

// A reference standing alone is written as it is, with its digit; once there is text around it the
// value is converted to the combined form.
TEST(LayoutWriter, BarcodeReferenceAloneOrMixed) {
    LayoutDocument doc;
    LayoutObject* object = Made(doc, "typbam\tlft1\ttop1\twid30\thei10\tbtpcode39\tchk1\tdatFNAMN[DB]8\t");
    ASSERT_NE(object, nullptr);
    // "ang" and "tdt" were not in the line read and are written as empty items, not as 0.
    const std::string head = "typbam\tlft1\ttop1\twid30\thei10\tbtpcode39\tang\ttdt\tchk1\t";
    EXPECT_EQ(WriteObjectLine(doc, *object), head + "datFNAMN[DB]8");
    // Changes the data in the object's Hint, which is where the writer takes the barcode's "dat"
    // from.
    object->Hint = core::PutSepParam("dat", "Nr: {FNAMN[DB]8}", object->Hint, "\t");
    EXPECT_EQ(WriteObjectLine(doc, *object), head + "dat" + EditToCombined(doc, "Nr: {FNAMN[DB]8}"));
    // The line above takes its expected value from EditToCombined itself, so this check makes sure
    // that the function really converts the text.
    EXPECT_TRUE(EditToCombined(doc, "Nr: {FNAMN[DB]8}").starts_with("!!special:"));
}

TEST(LayoutWriter, FirstListAndBackgroundLines) {
    // List and label settings live in the shared unit values, so the test starts from defaults
    // here and again before the label sheet.
    UnitValues() = EditorUnitValues();
    LayoutDocument doc;
    doc.FileName = "a.qxl";
    doc.RecomputeKindFlags(doc.FileName);
    // First and list lines make no object, so Made returns null; what they say goes to the
    // document and the unit values instead.
    ASSERT_EQ(Made(doc, "typcsz\tver4.11\twid210\thei297\ttblT\tori1\tmt2;12{FNAMN[DB]}\tchechip.qxx\t"), nullptr);
    ASSERT_EQ(Made(doc,
                   "typlob\tlft10\ttop20\twid190\thei250\tbcl255\tpcl0\tpsz0,3\tfnmArial\trhe5\tfsp10\tfst1\t"
                   "col0\tron1\tcon0\tcco255\tcfnTimes\tcfp12\tcft2\tcnmNamn;Firma\tcwd50;60\t"),
              nullptr);
    // A list is neither a front side nor a template's card: "mal" and "bak" go.
    doc.MouldName = "M";
    // "mt2" was read as ";12" followed by a field and is written in the combined form. The empty
    // "mt1" and "mt3" are written too, and "ori" comes before "tbl" although it was read after it.
    EXPECT_EQ(WriteFirstLine(doc, "a.qxl"),
              "typcsz\tver4.11\twid210\thei297\tori1\ttblT\tmt1!!special:\tmt2!!special:ft\";12\"!kd\"FNAMN\"!\t"
              "mt3!!special:\tchechip.qxx\t");
    // Writing the first line is not free of side effects: it also clears the mould name set above.
    EXPECT_TRUE(doc.MouldName.empty());
    // Makes sure that a real row count was worked out, since the expected line below takes "rco"
    // from this same value.
    ASSERT_GT(UnitValues().ListRowCount, 1);
    // Takes no document: the list is described entirely by the unit values that reading the
    // "typlob" line filled in.
    EXPECT_EQ(WriteListObjectLine(),
              "typlob\tlft10\ttop20\twid190,00\thei250,00\tbcl255\tpcl0\tpsz0,3\tfnmArial\trhe5\t"
              "fsz3,25\tfsp10\tfst1\tcol0\tron1\tcon0\trco" +
                  std::to_string(UnitValues().ListRowCount) +
                  "\tcco255\tcfnTimes\tcfp12\tcft2\tcnmNamn;Firma\tcwd50;60\t");

    UnitValues() = EditorUnitValues();
    // Set before the line is read, so that the sheet is handled as a label sheet.
    UnitValues().LabelFlag = true;
    LayoutDocument label;
    ASSERT_EQ(Made(label, "typcsz\twid210\thei297\temt5\teml5\temr5\tetk2\tetr4\t"), nullptr);
    // A sheet without "emb" has none: the default 0 is written.
    label.imBG.picture = QImage(100, 50, QImage::Format_RGB32);
    // The picture has no name yet, so no "bgb" is written. "ver4.11" appears although the line
    // read had no version.
    EXPECT_EQ(WriteFirstLine(label, "s.qxe"), "typcsz\tver4.11\twid210\thei297\temt5\teml5\temr5\temb0\tetk2\tetr4\t");
    label.BackgroundName = "x.png";
    // The background lies under the whole card, whatever the picture's own size in pixels.
    EXPECT_EQ(WriteBackgroundObjectLine(label),
              "typfim\tlft0,00\ttop0,00\twid210\thei297\tprn0\ttrp0\trat0\tdatbgb_x.png");
    // Zoom and panel size are doubled together, as in a zoomed view. The line must stay the same,
    // since sizes in the file are millimetres and do not depend on the view.
    label.ZoomFactor = 2;
    label.PanelSize *= 2;
    EXPECT_EQ(WriteBackgroundObjectLine(label),
              "typfim\tlft0,00\ttop0,00\twid210\thei297\tprn0\ttrp0\trat0\tdatbgb_x.png");
    // Now that the background has a name, "bgb" appears right after the height.
    EXPECT_EQ(WriteFirstLine(label, "s.qxe"),
              "typcsz\tver4.11\twid210\thei297\tbgbx.png\temt5\teml5\temr5\temb0\tetk2\tetr4\t");
    // Turns LabelFlag off again, so that tests running later do not find it set.
    UnitValues() = EditorUnitValues();
}

// A list line read from a file may hold a character height and a row count that the editor would
// not work out itself. They are written back unchanged as long as the list is untouched, and
// replaced once its row font or height changes.
TEST(LayoutWriter, ListLineKeepsItsHeightAndRowCountUntilTheListChanges) {
    UnitValues() = EditorUnitValues();
    LayoutDocument doc;
    doc.FileName = "a.qxl";
    doc.RecomputeKindFlags(doc.FileName);
    ASSERT_EQ(Made(doc, "typcsz\twid210\thei297\t"), nullptr);
    ASSERT_EQ(Made(doc, "typlob\tlft10\ttop25\twid190\thei250\tfnmArial\tfsz3,20\trco40\tcnmNamn\tcwd50\t"), nullptr);
    EditorUnitValues& unit = UnitValues();
    // The editor's own count must differ from the 40 in the file; if they were equal, the check of
    // "rco" could not tell which one was written.
    ASSERT_NE(unit.ListRowCount, 40);
    const std::string asRead = WriteListObjectLine();
    EXPECT_EQ(core::GetKeyValue("fsz", asRead), "3,20");
    // The line gave the size as a height alone, so no points are added beside it.
    EXPECT_EQ(core::GetKeyValue("fsp", asRead), "");
    EXPECT_EQ(core::GetKeyValue("rco", asRead), "40");
    // Another row font and another row height: the editor's points and its own count.
    unit.ListRowFontSize = "12";
    unit.ListRowFont.setPointSize(12);
    unit.ListRowHeight = "8";
    SetBackground(doc, "list");
    const std::string changed = WriteListObjectLine();
    EXPECT_EQ(core::GetKeyValue("fsp", changed), "12");
    EXPECT_NE(core::GetKeyValue("fsz", changed), "3,20");
    // Compared with the count as it stands now, because the new row height may have changed it.
    EXPECT_EQ(core::GetKeyValue("rco", changed), std::to_string(unit.ListRowCount));
    // Rules out that the new count happens to be 40, which would hide an old value still being
    // written.
    EXPECT_NE(unit.ListRowCount, 40);
}
