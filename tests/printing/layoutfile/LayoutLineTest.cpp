/*
 * Pins how a tab-separated layout line is read. GetLayoutValue finds an item by the key it starts
 * with and can scale its number by a zoom in percent, GetLayoutValueAsWritten returns the raw
 * text, ParseLayoutNumber turns such text into a double, and SplitLayoutText cuts a text into
 * lines. Most tests run a table of inputs through one loop, with a trace that names the failing
 * row. The tests share no changing state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"

using namespace printing;

namespace {

// An expected value of "" covers both a missing key and a key with nothing after it; the lookup
// result does not tell the two apart.
struct LookupRow {
    const char* name;
    std::string line;
    std::string key;
    std::string value;
};

// A key counts where an item starts. In "typftx\tfnmlft\tdatx\t" the letters lft belong to the
// item fnmlft, whose key is fnm, so looking up lft gives "". Without a TAB the whole line is a
// single item, and its spaces stay in the value.
const LookupRow kLookups[] = {
    {"first occurrence wins", "typftx\tdatFirst\tdatSecond\t", "dat", "First"},
    {"keys are case-sensitive", "typftx\tDATupper\t", "dat", ""},
    {"upper-case key found as written", "typftx\tDATupper\t", "DAT", "upper"},
    {"no TAB after the last value", "typftx\tdatLast", "dat", "Last"},
    {"the first item needs no TAB", "typftx\tdat1\t", "typ", "ftx"},
    {"a key inside a value is not a key", "typftx\tfnmlft\tdatx\t", "lft", ""},
    {"a key after a value holding it", "typftx\tdatlft3\tlft4\t", "lft", "4"},
    {"a line without TABs is one kind", "typftx lft10 top5", "typ", "ftx lft10 top5"},
    {"a line without TABs has no other key", "typftx lft10 top5", "lft", ""},
    {"empty value", "typftx\tcol\tdat\t", "col", ""},
    {"empty line", "", "typ", ""},
    {"byte 255 in a value is data", "typftx\tdatRad1\xFFRad2\t", "dat", "Rad1\xFFRad2"},
};

}  // namespace

TEST(LayoutLine, LookupTable) {
    for (const auto& row : kLookups) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetLayoutValue(row.key, row.line), row.value);
    }
}

// One line of each kind, written as the layout editor writes it, read back through the constants.
TEST(LayoutLine, EveryKeyReadsThroughItsConstant) {
    struct KeyRow {
        std::string_view key;
        std::string value;
    };
    struct KindRow {
        std::string_view kind;
        std::string line;
        std::vector<KeyRow> keys;
    };
    namespace k = layoutkey;
    // Values are compared as raw text, so "85,60" keeps its comma and "Namn=Namn;Firma" its own
    // "=" and ";". A key may serve several kinds: kBackSide reads "Baksida" on the card size line
    // and "1" on the slot line. The ImFx items of the photo line are not looked up here; the
    // spelling of their names is checked at the end of the test.
    const std::vector<KindRow> kinds = {
        {layoutkind::kCardSize,
         "typcsz\twid85,60\thei53,98\tori2\tmalMall\tbakBaksida\ttblGaster\tver3.1\tmt1%A?\tmt2;1?\tmt3;2?\t",
         {{k::kWidth, "85,60"},
          {k::kHeight, "53,98"},
          {k::kOrientation, "2"},
          {k::kMould, "Mall"},
          {k::kBackSide, "Baksida"},
          {k::kDataTable, "Gaster"},
          {k::kEditorVersion, "3.1"},
          {k::kMagTrack1, "%A?"},
          {k::kMagTrack2, ";1?"},
          {k::kMagTrack3, ";2?"}}},
        {layoutkind::kDataText,
         "typdtx\ttop1\tlft2\twid3\thei4\tdatNamn[DB]\tfnmArial\tfsp10\tfsz3\tfst1\tcol255\talicenter\tvalbottom\t"
         "ang90\twwp1\tafs1\tlsp1,5\tfxs10\topa50\tgrp2\tdblFirma:A,B\tprn0\t",
         {{k::kTop, "1"},          {k::kLeft, "2"},         {k::kWidth, "3"},        {k::kHeight, "4"},
          {k::kData, "Namn[DB]"},  {k::kFontName, "Arial"}, {k::kFontPoints, "10"},  {k::kFontHeight, "3"},
          {k::kFontStyle, "1"},    {k::kColour, "255"},     {k::kAlign, "center"},   {k::kVerticalAlign, "bottom"},
          {k::kAngle, "90"},       {k::kWordWrap, "1"},     {k::kAutoFontSize, "1"}, {k::kLineSpacing, "1,5"},
          {k::kCharSpacing, "10"}, {k::kOpacity, "50"},     {k::kGroup, "2"},        {k::kShowCondition, "Firma:A,B"},
          {k::kPrinted, "0"}}},
        {layoutkind::kPhoto,
         "typpho\tknd41\tratx\tposCenter\tang180\ttrpFFFFFF\ttpf2\ttpt10\tImFx=Line\tImFxLineSpace=1,5\t"
         "ImFxLineColor=FF0000\tImFxLineThreshold=100\topa80\tprn1\tdatFoto[DB]6\t",
         {{k::kKindOf, "41"},
          {k::kKeepRatio, "x"},
          {k::kPlacement, "Center"},
          {k::kAngle, "180"},
          {k::kTransparent, "FFFFFF"},
          {k::kTransparentFeather, "2"},
          {k::kTransparentTolerance, "10"},
          {k::kOpacity, "80"},
          {k::kPrinted, "1"},
          {k::kData, "Foto[DB]6"}}},
        {layoutkind::kBarcode,
         "typbam\tbtp12\tdatBesoksnr\ttdt123\tchk1\tdxw16\tdxh16\tdxt1\tlbk2\t",
         {{k::kBarcodeType, "12"},
          {k::kData, "Besoksnr"},
          {k::kTestData, "123"},
          {k::kCheckDigit, "1"},
          {k::kDataMatrixWidth, "16"},
          {k::kDataMatrixHeight, "16"},
          {k::kDataMatrixType, "1"},
          {k::kLineBreaks, "2"}}},
        {layoutkind::kShape,
         "typshp\tknd1\tbcl-1\tpcl0\tpsz0,5\t",
         {{k::kKindOf, "1"}, {k::kFillColour, "-1"}, {k::kPenColour, "0"}, {k::kPenWidth, "0,5"}}},
        {layoutkind::kListObject,
         "typlob\trhe6\trco20\tpsz0,3\tcon0\tron1\tpcl1\tbcl2\tcol3\tcnmNamn=Namn;Firma\tcwd40;30\t",
         {{k::kRowHeight, "6"},
          {k::kRowCount, "20"},
          {k::kPenWidth, "0,3"},
          {k::kColumnRules, "0"},
          {k::kRowRules, "1"},
          {k::kPenColour, "1"},
          {k::kFillColour, "2"},
          {k::kColour, "3"},
          {k::kColumnNames, "Namn=Namn;Firma"},
          {k::kColumnWidths, "40;30"}}},
        {layoutkind::kCardSlot,
         "typcrd\ttop10\tlft20\tang90\ttpeb\tbak1\t",
         {{k::kTop, "10"}, {k::kLeft, "20"}, {k::kAngle, "90"}, {k::kSlotSide, "b"}, {k::kBackSide, "1"}}},
    };
    for (const auto& kind : kinds) {
        // This trace and the one in the inner loop nest, so a failed lookup reports both the kind
        // and the key.
        SCOPED_TRACE(std::string(kind.kind));
        EXPECT_EQ(GetLayoutValue(layoutkey::kKind, kind.line), kind.kind);
        for (const auto& key : kind.keys) {
            SCOPED_TRACE(std::string(key.key));
            EXPECT_EQ(GetLayoutValue(key.key, kind.line), key.value);
        }
    }
    // The view is copied into a std::string first because a string literal and a string_view
    // cannot be joined with +.
    for (std::string_view kind : {layoutkind::kFixedText, layoutkind::kFixedPicture, layoutkind::kNoDrawing})
        EXPECT_EQ(GetLayoutValue(layoutkey::kKind, "typ" + std::string(kind) + "\t"), kind);
    // The long picture-effect names are items of name, "=" and value, not three-letter keys.
    EXPECT_EQ(layoutkey::kImageEffect, "ImFx");
    EXPECT_EQ(layoutkey::kImageEffectLineSpace, "ImFxLineSpace");
    EXPECT_EQ(layoutkey::kImageEffectLineColour, "ImFxLineColor");
    EXPECT_EQ(layoutkey::kImageEffectLineThreshold, "ImFxLineThreshold");
}

TEST(LayoutLine, ParseLayoutNumberAccepts) {
    const std::pair<const char*, double> accepted[] = {
        {"", 0},   {"12,50", 12.5}, {"12.50", 12.5}, {",5", 0.5},      {"5,", 5}, {".5", 0.5},      {"-3,25", -3.25},
        {"+4", 4}, {" 7,5 ", 7.5},  {"1e2", 100},    {"1,5E-1", 0.15}, {"0", 0},  {"085,60", 85.6},
    };
    for (const auto& [text, value] : accepted) {
        SCOPED_TRACE(text);
        // The comparison allows a few units in the last place, since values such as 0.15 have no
        // exact binary form.
        EXPECT_DOUBLE_EQ(ParseLayoutNumber(text), value);
    }
}

// The whole text has to be one number: trailing letters, a second separator, an inner space or an
// exponent without digits refuse it. A single space is refused although empty text gives 0.
TEST(LayoutLine, ParseLayoutNumberRefuses) {
    for (const char* text :
         {"12,5x", "1,2,3", "1.2,3", "abc", ",", "-", " ", "1e", "1e+", "--1", "1 2", "0x10", "12 mm", "\xFF"}) {
        SCOPED_TRACE(text);
        try {
            ParseLayoutNumber(text);
            // Reached when nothing was thrown. It records a failure without leaving the loop, so
            // the remaining texts are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const LayoutNumberError& e) {
            // The message quotes the refused text byte for byte, even the lone \xFF. Its "ä" is
            // the single byte E4 as in Latin-1, not the two bytes of UTF-8, so the encoding is
            // part of what is compared.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' \xE4r inte ett giltigt tal");
        }
    }
}

TEST(LayoutLine, ZoomScalesOnlyPositionsSizesAndCharacterHeight) {
    const std::string line = "typftx\tlft10,5\ttop2.5\twid\thei4\tfsz4\tpsz0,5\tfsp10\tang90\t";
    EXPECT_EQ(GetLayoutValue("fsz", line, 150), "6");
    EXPECT_EQ(GetLayoutValue("lft", line, 150), "15,75");
    EXPECT_EQ(GetLayoutValue("top", line, 150), "3,75");
    EXPECT_EQ(GetLayoutValue("wid", line, 150), "");  // empty stays empty
    EXPECT_EQ(GetLayoutValue("psz", line, 150), "0,5");
    EXPECT_EQ(GetLayoutValue("fsp", line, 150), "10");
    EXPECT_EQ(GetLayoutValue("ang", line, 150), "90");
    // At 100 a zoomed key is written again with ","; without a zoom it stays as written.
    EXPECT_EQ(GetLayoutValue("top", line, 100), "2,5");
    EXPECT_EQ(GetLayoutValue("top", line), "2.5");
    // A negative zoom means no zoom, so the point survives here while 100 turns it into a comma.
    EXPECT_EQ(GetLayoutValue("top", line, -1), "2.5");
    // Scaling has to parse the value, so a bad number throws even at 100. The same item read
    // without a zoom is plain text and comes back untouched.
    EXPECT_THROW(GetLayoutValue("hei", "typftx\thei4x\t", 100), LayoutNumberError);
    EXPECT_EQ(GetLayoutValue("hei", "typftx\thei4x\t"), "4x");
}

TEST(LayoutLine, CommaAndPointLandAtTheSamePlace) {
    // Both sides are read at zoom 100 because that rewrites them in one form; read without a zoom
    // they would differ as "10,00" and "10.00".
    EXPECT_EQ(GetLayoutValue("lft", "typftx\tlft10,00\t", 100), GetLayoutValue("lft", "typftx\tlft10.00\t", 100));
    EXPECT_DOUBLE_EQ(ParseLayoutNumber(GetLayoutValue("lft", "typftx\tlft10,00\t")), 10.0);
}

// This reader finds its key in the middle of an item too: "typcszwid85,6" gives 85,6, where
// GetLayoutValue would see one item with the key typ. A missing key gives "", and the decimal sign
// is kept as it stands.
TEST(LayoutLine, ValueAsWritten) {
    EXPECT_EQ(GetLayoutValueAsWritten("wid", "typcsz\twid85,6\thei54\t"), "85,6");
    EXPECT_EQ(GetLayoutValueAsWritten("wid", "typcszwid85,6"), "85,6");  // no TAB in front needed
    EXPECT_EQ(GetLayoutValueAsWritten("hei", "typcsz\twid85,6\t"), "");
    EXPECT_EQ(GetLayoutValueAsWritten("wid", "typcsz\twid85.6\t"), "85.6");
}

// "\r\n", "\n" and "\r" each end a line, and "\r\n" counts once. A break at the end adds no
// further line, but an empty line between two breaks is kept. So "\r\n" alone gives one empty
// line, while empty text gives none.
TEST(LayoutLine, SplitLayoutText) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(SplitLayoutText(""), Lines{});
    EXPECT_EQ(SplitLayoutText("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitLayoutText("a\nb\rc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(SplitLayoutText("a\r\n\r\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(SplitLayoutText("\r\n"), Lines{""});
    // The literal is split because b is a hex digit and would otherwise be taken into the \xFF
    // escape.
    EXPECT_EQ(SplitLayoutText("a\xFF"
                              "b"),
              Lines{"a\xFF"
                    "b"});
}
