/*
 * Feeds binary form streams, built in memory by FormStreamWriter, to the converter that turns old
 * ".lay" forms into layout lines. Whole files go through ConvertFormLayout, which appends one line
 * per convertible object; the smaller steps are also called alone: SplitFormStream cuts a stream
 * into objects, ConvertFormObject makes a line of one object, and ReadFormProperty reads a single
 * value. The expected lines are compared byte for byte, and damaged streams check that a broken
 * object is dropped without harming those before it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Cp1252.h"
#include "printing/layoutfile/FormLayout.h"
#include "printing/layoutfile/LayoutFile.h"
#include "printing/layoutfile/LayoutImageStore.h"
#include "tests/printing/LayoutFixtures.h"

using namespace printing;
using namespace core::literals;
using fixtures::FormStreamWriter;
using fixtures::ProgramHomeScope;
using Lines = std::vector<std::string>;

namespace {

// A binary value larger than 64 KiB whose bytes look like a zero followed by a class name, so a
// reader that does not skip it whole splits the form there.
std::string PictureData() {
    // Each round adds 14 bytes: a zero, the length 6, "TLabel", the length 5 and "Shape". 5000
    // rounds reach 70000. The explicit length is needed because the literal begins with a zero
    // byte, which would otherwise end it at once.
    std::string data;
    while (data.size() < 70000) data += std::string("\0\x06TLabel\x05Shape", 14);
    return data;
}

// One component of every known class, an unknown component and a dropped picture.
FormStreamWriter EveryKind() {
    // The form's first End closes its property list and leaves it open for child components. A
    // component takes two, one for its properties and one for its own empty child list, and the
    // last End closes the form. Positions and sizes are in quarters of a millimetre: the width 340
    // becomes 85,00 and the height 216 becomes 54,00.
    FormStreamWriter w;
    w.Object("TfrmLayout", "frmLayout").Int("Width", 340).Int("Height", 216).End();
    w.Object("TDataSource", "dsPerson").End().End();  // not converted; joins the form's text
    // Sets every text property: font height -11 gives 11 / 4 = 2,75, bold and italic add up to
    // style 3, and clRed becomes 255.
    w.Object("TWyRotateLabel", "lbl1")
        .Int("Left", 40)
        .Int("Top", 20)
        .Int("Width", 200)
        .Int("Height", 30)
        .Ident("Angle", "ang90")
        .Ident("Font.Color", "clRed")
        .Int("Font.Height", -11)
        .String("Font.Name", "Arial")
        .Set("Font.Style", {"fsBold", "fsItalic"})
        .String("Caption", std::string("Välkommen"_cp))
        .End()
        .End();
    // Has no font, colour or angle, so its line shows the defaults: Arial, 2,75, style 0, an empty
    // colour and angle 0. The negative Left must keep its sign: -20 becomes -5,00.
    w.Object("TWyRotateDBText", "db1")
        .Int("Left", -20)
        .Int("Top", 60)
        .Int("Width", 160)
        .Int("Height", 24)
        .String("DataField", "Namn")
        .End()
        .End();
    // The data source decides the suffix of a memo's field: dsPerson turns "memo" into "memoPD",
    // and dsKort below turns "Memo" into "MemoKD". The field's own spelling is kept.
    w.Object("TDBMemo", "memo1")
        .Int("Left", 0)
        .Int("Top", 100)
        .Int("Width", 100)
        .Int("Height", 40)
        .Int("Font.Color", 1193046)
        .Int("Font.Height", -12)
        .String("Font.Name", "Verdana")
        .Set("Font.Style", {"fsItalic"})
        .String("DataField", "memo")
        .Ident("DataSource", "dsPerson")
        .End()
        .End();
    // The positive font height 12 comes out as 61,00, which is (256 - 12) / 4, whereas the -12 of
    // the memo above gives 3,00.
    w.Object("TDBMemo", "memo2")
        .Int("Left", 0)
        .Int("Top", 0)
        .Int("Width", 4)
        .Int("Height", 4)
        .Int("Font.Height", 12)
        .String("Font.Name", "Arial")
        .Set("Font.Style", {"fsBold"})
        .String("DataField", "Memo")
        .Ident("DataSource", "dsKort")
        .End()
        .End();
    // A label without a caption but with a colour becomes a filled shape: clBlue is its fill, and
    // it has no pen colour.
    w.Object("TLabel", "shape1")
        .Int("Left", 8)
        .Int("Top", 8)
        .Int("Width", 80)
        .Int("Height", 4)
        .Ident("Color", "clBlue");
    w.End().End();
    // The same kind of object as the label above, but with Tag 5 it becomes an outline: no fill
    // and a black pen.
    w.Object("TMyShape", "frame").Int("Tag", 5).Int("Left", 4).Int("Top", 4).Int("Width", 332).Int("Height", 208);
    w.End().End();
    // A bar code carries both its sample text and its field name, and they go to separate entries,
    // "tdt" and "dat".
    w.Object("TWy2of5", "bar")
        .Int("Left", 40)
        .Int("Top", 160)
        .Int("Width", 240)
        .Int("Height", 40)
        .Ident("Angle", "ang270")
        .String("Text", "123456")
        .String("DataField", "Besoksnr")
        .End()
        .End();
    // Tag 7 makes the image a photo place, which keeps its box but no picture. The large binary
    // value has to be skipped in full, or the class names inside it would be taken for further
    // objects.
    w.Object("TImage", "photo")
        .Int("Tag", 7)
        .Int("Left", 240)
        .Int("Top", 20)
        .Int("Width", 80)
        .Int("Height", 100)
        .Binary("Picture.Data", PictureData())
        .End()
        .End();
    // An image without a tag becomes a picture named by its Hint, provided that the file is found.
    w.Object("TImage", "logo")
        .Int("Left", 8)
        .Int("Top", 160)
        .Int("Width", 80)
        .Int("Height", 40)
        .String("Hint", "logo\\firma.bmp")
        .End()
        .End();
    // This panel names a file that does not exist and the next one names none, so neither gives a
    // line. They come last, which leaves the logo as the final line.
    w.Object("TPanel", "gone")
        .Int("Left", 1)
        .Int("Top", 1)
        .Int("Width", 1)
        .Int("Height", 1)
        .String("Hint", "saknas.bmp");
    w.End().End();
    w.Object("TPanel", "noHint").Int("Left", 1).Int("Top", 1).Int("Width", 1).Int("Height", 1).End().End();
    w.End();
    return w;
}

// One line per converted object, in stream order. Numbers have a decimal comma and two decimals,
// and each entry, including the last, ends with a tab.
const Lines kEveryKindLines = {
    "typcsz\twid85,00\thei54,00\ttblQuorvex\t",
    std::string(
        "typftx\tlft10,00\ttop5,00\twid50,00\thei7,50\tang90\tfnmArial\tfsz2,75\tfst3\tcol255\tdatVälkommen\t"_cp),
    "typdtx\tlft-5,00\ttop15,00\twid40,00\thei6,00\tang0\tfnmArial\tfsz2,75\tfst0\tcol\tdatNamn\t",
    "typdtx\tlft0,00\ttop25,00\twid25,00\thei10,00\tang0\tfnmVerdana\tfsz3,00\tfst2\tcol1193046\tdatmemoPD\t",
    "typdtx\tlft0,00\ttop0,00\twid1,00\thei1,00\tang0\tfnmArial\tfsz61,00\tfst1\tcol\tdatMemoKD\t",
    "typshp\tlft2,00\ttop2,00\twid20,00\thei1,00\tbcl16711680\tpcl-1\tpsz0,25\tknd0\tprn1\t",
    "typshp\tlft1,00\ttop1,00\twid83,00\thei52,00\tbcl-1\tpcl0\tpsz0,25\tknd0\tprn0\t",
    "typbam\tlft10,00\ttop40,00\twid60,00\thei10,00\tbtpInterleaved2of5\tang270\ttdt123456\tdatBesoksnr\t",
    "typpho\tlft60,00\ttop5,00\twid20,00\thei25,00\t",
    "typfim\tlft2,00\ttop40,00\twid20,00\thei10,00\ttrp0\trat1\tdatlogo\\firma.bmp\t",
};

}  // namespace

TEST(FormLayout, EveryKindConvertsByteForByte) {
    ProgramHomeScope home;
    // The file differs in case from the Hint "logo\firma.bmp" and lies behind a forward slash, so
    // finding it takes a lookup that ignores case and accepts the backslash. The line still
    // carries the Hint as written.
    home.Write("Logo/Firma.BMP", fixtures::BmpBytes(2, 2, Qt::black));
    const std::string path = home.Write("old.lay", EveryKind().bytes());
    Lines lines = {"kept"};
    ASSERT_TRUE(ConvertFormLayout(path, lines));
    Lines expected = kEveryKindLines;
    expected.insert(expected.begin(), "kept");  // appended
    EXPECT_EQ(lines, expected);
    // Through the loader, by extension in any case.
    Lines loaded;
    LayoutImageStore store;
    ASSERT_TRUE(LoadLayoutFile(home.Write("OLD.LAY", EveryKind().bytes()), loaded, store));
    EXPECT_EQ(loaded, kEveryKindLines);
    // The photo's embedded picture data must not end up among the layout's images.
    EXPECT_TRUE(store.IsEmpty());
}

TEST(FormLayout, MissingHintFileDropsTheImage) {
    ProgramHomeScope home;  // no logo file this time
    Lines lines;
    ASSERT_TRUE(ConvertFormLayout(home.Write("old.lay", EveryKind().bytes()), lines));
    ASSERT_EQ(lines.size(), kEveryKindLines.size() - 1);
    // The last line is now the photo, which stands just before the logo in the full list.
    EXPECT_EQ(lines.back(), kEveryKindLines[kEveryKindLines.size() - 2]);
}

TEST(FormLayout, TruncatedStreamLosesOnlyItsLastObject) {
    ProgramHomeScope home;
    FormStreamWriter w;
    w.Object("TfrmLayout", "frm").Int("Width", 340).Int("Height", 216).End();
    w.Object("TWyRotateLabel", "a").Int("Left", 4).Int("Top", 4).Int("Width", 40).Int("Height", 8).End().End();
    // The offset where the last object begins, used below to cut inside its class name.
    const std::size_t before = w.bytes().size();
    w.Object("TWyRotateLabel", "b").Int("Left", 8).Int("Top", 8).Int("Width", 40).Int("Height", 300).End().End().End();
    const std::string full = w.bytes();
    const Lines firstTwo = {"typcsz\twid85,00\thei54,00\ttblQuorvex\t",
                            "typftx\tlft1,00\ttop1,00\twid10,00\thei2,00\tang0\tfnmArial\tfsz2,75\tfst0\tcol\tdat\t"};
    Lines lines;
    ASSERT_TRUE(ConvertFormLayout(home.Write("full.lay", full), lines));
    ASSERT_EQ(lines.size(), 3u);
    // Cut inside the last object's Height value, in its name, and in the next class name.
    for (std::size_t cut : {full.size() - 4, full.size() - 6, before + 3}) {
        SCOPED_TRACE(cut);
        // Conversion appends, so the lines of the previous cut must go first.
        lines.clear();
        ASSERT_TRUE(ConvertFormLayout(home.Write("cut.lay", full.substr(0, cut)), lines));
        // A half-read object is dropped whole instead of being converted with a wrong number, and
        // the call still succeeds.
        EXPECT_EQ(lines, firstTwo);
    }
    lines.clear();
    // An unreadable file is what makes the call return false, and it adds no lines.
    EXPECT_FALSE(ConvertFormLayout(home.home() + "missing.lay", lines));
    EXPECT_TRUE(lines.empty());
}

TEST(FormLayout, DataLengthPastTheEndEndsTheScan) {
    FormStreamWriter w;
    w.Object("TfrmLayout", "frm").Int("Width", 40).Int("Height", 40).End();
    w.Object("TImage", "p").Int("Tag", 7).Int("Left", 0).Int("Top", 0).Int("Width", 4).Int("Height", 4);
    // The bytes are the name's length 12, the name, type 10 for binary data and a four-byte length
    // with its low byte first: 0x7FFFFFFF, or 2147483647, where just five bytes follow. Adding
    // that length to a position in 32 bits would overflow, so it has to be checked against what is
    // left.
    std::string bytes = w.bytes() + std::string("\x0CPicture.Data\x0A\xFF\xFF\xFF\x7F", 18) + "short";
    const std::vector<std::string> objects = SplitFormStream(bytes);
    ASSERT_EQ(objects.size(), 1u);  // the picture is dropped, the form kept
    EXPECT_EQ(FormObjectKind(objects[0]), kFormCard);
}

TEST(FormLayout, ReadFormPropertyValueTypes) {
    // An absent property and a damaged one are told apart: the first reads as an empty string, the
    // second as no value at all.
    struct Row {
        const char* name;
        const char* property;
        std::string text;
        std::optional<std::string> value;
    };
    // A property is a length byte, its name, a type byte and the value, with the low byte first in
    // numbers: D4 FE is 0xFED4, and 65236 - 65536 = -300. Lengths are given explicitly because
    // values contain zero bytes. Some literals are split after an escape, since a following letter
    // from A to F would be read as another hex digit. A set keeps its name lengths and its closing
    // zero.
    const Row rows[] = {
        {"type 2 is signed", "Left", std::string("\x04Left\x02\xEC", 7), "-20"},
        {"type 3 is signed", "Top", std::string("\x03Top\x03\xD4\xFE", 7), "-300"},
        {"type 4 uses all four bytes", "Width", std::string("\x05Width\x04\x00\x00\x00\x01", 11), "16777216"},
        {"type 4 negative", "Width", std::string("\x05Width\x04\x90\xEE\xFE\xFF", 11), "-70000"},
        {"type 11 up to the zero", "Style",
         std::string("\x05Style\x0B\x06"
                     "fsBold\x00\x05Other",
                     21),
         std::string("\x06"
                     "fsBold\x00",
                     8)},
        {"string", "Caption",
         std::string("\x07"
                     "Caption\x06\x03"
                     "Hej",
                     13),
         "Hej"},
        {"identifier", "Color",
         std::string("\x05"
                     "Color\x07\x05"
                     "clRed",
                     13),
         "clRed"},
        {"absent", "Top", std::string("\x04Left\x02\x01", 7), ""},
        {"the name needs its length byte", "Left", std::string("\x05xLeft\x02\x01", 8), ""},
        {"a longer name is another property", "Color",
         std::string("\x0A"
                     "Font.Color\x02\x01",
                     13),
         ""},
        {"value cut short", "Width", std::string("\x05Width\x04\x00\x00", 9), std::nullopt},
        {"string cut short", "Caption",
         std::string("\x07"
                     "Caption\x06\x09"
                     "Hej",
                     13),
         std::nullopt},
        {"set without its zero", "Style",
         std::string("\x05Style\x0B\x06"
                     "fsBold",
                     14),
         std::nullopt},
        {"no type byte", "Left", std::string("\x04Left", 5), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadFormProperty(row.property, row.text), row.value);
    }
}

TEST(FormLayout, ClassKindsAndColours) {
    EXPECT_EQ(FormClassKind("TWyRotateLabel"), 101);
    EXPECT_EQ(FormClassKind("twyrotatedbtext"), 102);
    EXPECT_EQ(FormClassKind("TDBMEMO"), 102);
    EXPECT_EQ(FormClassKind("TLabel"), 106);
    EXPECT_EQ(FormClassKind("TMyShape"), 106);
    EXPECT_EQ(FormClassKind("TWy2of5"), 113);
    EXPECT_EQ(FormClassKind("TImage"), 104);
    EXPECT_EQ(FormClassKind("TPanel"), 104);
    // TPF0 is the signature that opens a binary form stream, not a class, yet it has a kind of its
    // own.
    EXPECT_EQ(FormClassKind("TPF0"), 121);
    // 255 is the answer for a class that is not converted, and for an empty name.
    EXPECT_EQ(FormClassKind("TTimer"), 255);
    EXPECT_EQ(FormClassKind(""), 255);

    // Red is the lowest byte and blue the third, so clBlue is 255 x 65536 = 16711680. System
    // colours have the top bit set and come out negative. The names are case-sensitive: "clred"
    // begins with "cl" but is unknown and gives 0, while "CLRed" lacks the prefix and passes
    // through unchanged, as plain numbers do.
    const std::pair<const char*, const char*> colours[] = {
        {"clBlack", "0"},
        {"clMaroon", "128"},
        {"clGreen", "32768"},
        {"clOlive", "32896"},
        {"clNavy", "8388608"},
        {"clPurple", "8388736"},
        {"clTeal", "8421376"},
        {"clGray", "8421504"},
        {"clSilver", "12632256"},
        {"clRed", "255"},
        {"clLime", "65280"},
        {"clYellow", "65535"},
        {"clBlue", "16711680"},
        {"clFuchsia", "16711935"},
        {"clAqua", "16776960"},
        {"clLtGray", "12632256"},
        {"clDkGray", "8421504"},
        {"clWhite", "16777215"},
        {"clNone", "536870911"},
        {"clDefault", "536870912"},
        {"clWindowText", "-2147483640"},
        {"clred", "0"},
        {"clBtnFace", "0"},
        {"cl", "0"},
        {"12345", "12345"},
        {"", ""},
        {"CLRed", "CLRed"},
    };
    for (const auto& [ident, number] : colours) {
        SCOPED_TRACE(ident);
        EXPECT_EQ(ColorIdentToNumber(ident), number);
    }
}

// Every cut of a stream, and every byte of it changed, reads within bounds and converts what
// stays whole; no cut adds an object that the whole stream does not have.
TEST(FormLayout, CutAndChangedStreamsStayInBounds) {
    FormStreamWriter w;
    w.Object("TfrmLayout", "frm").Int("Width", 340).Int("Height", 216).End();
    w.Object("TWyRotateLabel", "a").Int("Left", 4).Int("Top", 4).Int("Width", 40).Int("Height", 8);
    w.Int("Font.Height", -11).Set("Font.Style", {"fsBold"}).String("Caption", "Hej").End().End();
    w.Object("TImage", "p").Int("Tag", 7).Int("Left", 0).Int("Top", 0).Int("Width", 4).Int("Height", 4);
    w.Binary("Picture.Data", std::string(300, '\x06')).End().End();
    w.Object("TWy2of5", "b").Int("Left", 8).Int("Top", 8).Int("Width", 40).Int("Height", 300).End().End().End();
    const std::string full = w.bytes();
    // Counts the lines of the undamaged stream as the upper bound for every cut: the form, the
    // label, the photo and the bar code.
    std::size_t wholeLines = 0;
    for (const std::string& object : SplitFormStream(full)) {
        std::string line;
        wholeLines += ConvertFormObject(object, &line) ? 1 : 0;
    }
    ASSERT_EQ(wholeLines, 4u);
    // Runs from the empty stream up to and including the whole one.
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
        std::size_t lines = 0;
        for (const std::string& object : SplitFormStream(full.substr(0, cut))) {
            std::string line;
            lines += ConvertFormObject(object, &line) ? 1 : 0;
        }
        // At most, not equal: a cut loses the objects it reaches, but the remains must not be read
        // as a new one.
        EXPECT_LE(lines, wholeLines) << cut;
    }
    // Sets each byte in turn to 0, 127 and 255, which disturbs lengths, types and end marks alike.
    // The lines are not compared, since a changed byte may give a different valid object; a read
    // out of bounds would show as a crash, an exception or a sanitizer report.
    for (std::size_t at = 0; at < full.size(); ++at) {
        for (char value : {'\0', '\x7F', '\xFF'}) {
            std::string changed = full;
            changed[at] = value;
            for (const std::string& object : SplitFormStream(changed)) {
                std::string line;
                ConvertFormObject(object, &line);
            }
        }
    }
}
