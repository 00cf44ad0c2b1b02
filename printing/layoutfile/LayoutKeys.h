// The keys, kinds and fixed values of layout object lines, with the defaults the print engine
// uses when a key is absent or empty. Every reader and writer of object lines takes its keys from
// here. Three-letter keys are followed directly by their value ("lft12,50"); the long picture-
// effect names are written as name, "=" and value ("ImFx=GrayScale"). All texts are ASCII.
// Units: millimetres for positions and sizes, points for "fsp", whole degrees for "ang".
#pragma once

#include <cstddef>
#include <string_view>

namespace printing {

namespace layoutkind {
inline constexpr std::string_view kCardSize = "csz";  // line 0 of every layout
inline constexpr std::string_view kFixedText = "ftx";
inline constexpr std::string_view kDataText = "dtx";
inline constexpr std::string_view kBarcode = "bam";
inline constexpr std::string_view kShape = "shp";
inline constexpr std::string_view kFixedPicture = "fim";  // embedded in the layout file
inline constexpr std::string_view kPhoto = "pho";
inline constexpr std::string_view kCardSlot = "crd";  // on a mould
inline constexpr std::string_view kListObject = "lob";
inline constexpr std::string_view kNoDrawing = "dem";
}  // namespace layoutkind

namespace layoutkey {
// Every line.
inline constexpr std::string_view kKind = "typ";
inline constexpr std::string_view kTop = "top";
inline constexpr std::string_view kLeft = "lft";
inline constexpr std::string_view kWidth = "wid";
inline constexpr std::string_view kHeight = "hei";
inline constexpr std::string_view kData = "dat";
inline constexpr std::string_view kAngle = "ang";
inline constexpr std::string_view kOpacity = "opa";
inline constexpr std::string_view kPrinted = "prn";

// Card size line.
inline constexpr std::string_view kOrientation = "ori";
inline constexpr std::string_view kMould = "mal";
inline constexpr std::string_view kBackSide = "bak";  // also a card slot's back-side flag
inline constexpr std::string_view kDataTable = "tbl";
inline constexpr std::string_view kEditorVersion = "ver";
inline constexpr std::string_view kMagTrack1 = "mt1";
inline constexpr std::string_view kMagTrack2 = "mt2";
inline constexpr std::string_view kMagTrack3 = "mt3";

// Texts.
inline constexpr std::string_view kFontName = "fnm";
inline constexpr std::string_view kFontPoints = "fsp";
inline constexpr std::string_view kFontHeight = "fsz";  // character height, mm
inline constexpr std::string_view kFontStyle = "fst";
inline constexpr std::string_view kColour = "col";
inline constexpr std::string_view kAlign = "ali";
inline constexpr std::string_view kVerticalAlign = "val";
inline constexpr std::string_view kWordWrap = "wwp";
inline constexpr std::string_view kAutoFontSize = "afs";
inline constexpr std::string_view kLineSpacing = "lsp";
inline constexpr std::string_view kCharSpacing = "fxs";
inline constexpr std::string_view kGroup = "grp";
inline constexpr std::string_view kShowCondition = "dbl";

// Pictures and shapes.
inline constexpr std::string_view kKindOf = "knd";
inline constexpr std::string_view kKeepRatio = "rat";
inline constexpr std::string_view kPlacement = "pos";
inline constexpr std::string_view kTransparent = "trp";
inline constexpr std::string_view kTransparentFeather = "tpf";
inline constexpr std::string_view kTransparentTolerance = "tpt";
inline constexpr std::string_view kFillColour = "bcl";
inline constexpr std::string_view kPenColour = "pcl";
inline constexpr std::string_view kPenWidth = "psz";  // mm

// Picture effects, written as name, "=" and value.
inline constexpr std::string_view kImageEffect = "ImFx";
inline constexpr std::string_view kImageEffectLineSpace = "ImFxLineSpace";
inline constexpr std::string_view kImageEffectLineColour = "ImFxLineColor";
inline constexpr std::string_view kImageEffectLineThreshold = "ImFxLineThreshold";

// Barcodes.
inline constexpr std::string_view kBarcodeType = "btp";
inline constexpr std::string_view kTestData = "tdt";
inline constexpr std::string_view kCheckDigit = "chk";
inline constexpr std::string_view kDataMatrixWidth = "dxw";
inline constexpr std::string_view kDataMatrixHeight = "dxh";
inline constexpr std::string_view kDataMatrixType = "dxt";
inline constexpr std::string_view kLineBreaks = "lbk";

// List object.
inline constexpr std::string_view kRowHeight = "rhe";
inline constexpr std::string_view kRowCount = "rco";
inline constexpr std::string_view kColumnRules = "con";
inline constexpr std::string_view kRowRules = "ron";
inline constexpr std::string_view kColumnNames = "cnm";
inline constexpr std::string_view kColumnWidths = "cwd";

// Card slots.
inline constexpr std::string_view kSlotSide = "tpe";
}  // namespace layoutkey

namespace layoutvalue {
inline constexpr std::string_view kBacksideNewPage = "BacksideNewPage";  // "mal": no mould
inline constexpr std::string_view kOrientationPortrait = "1";
inline constexpr std::string_view kOrientationLandscape = "2";
inline constexpr std::string_view kSet = "1";
inline constexpr std::string_view kNotPrinted = "0";
inline constexpr std::string_view kStretch = "0";  // "rat"
inline constexpr std::string_view kNoTransparency = "0";
inline constexpr std::string_view kFontBold = "1";
inline constexpr std::string_view kFontItalic = "2";
inline constexpr std::string_view kFontBoldItalic = "3";
inline constexpr std::string_view kAlignCenter = "center";  // "ali" and "val", compared lower-cased
inline constexpr std::string_view kAlignRight = "right";
inline constexpr std::string_view kAlignBottom = "bottom";
inline constexpr std::string_view kPhotoVisitor = "34";  // "knd" of "pho"
inline constexpr std::string_view kPhotoSignature = "41";
inline constexpr std::string_view kPhotoDataField = "DB";
inline constexpr std::string_view kPhotoNothing = "11";
inline constexpr std::string_view kShapeEllipse = "1";  // "knd" of "shp"; anything else: rectangle
inline constexpr std::string_view kShapeHorizontalLine = "2";
inline constexpr std::string_view kShapeVerticalLine = "3";
inline constexpr std::string_view kShapeFalling = "4";
inline constexpr std::string_view kShapeRising = "5";
inline constexpr std::string_view kPlaceUpperRight = "UpperRight";  // "pos"; else upper left
inline constexpr std::string_view kPlaceCenter = "Center";
inline constexpr std::string_view kPlaceLowerLeft = "LowerLeft";
inline constexpr std::string_view kPlaceLowerRight = "LowerRight";
inline constexpr std::string_view kSlotBackSide = "b";             // "tpe"
inline constexpr std::string_view kEffectGrayScale = "GrayScale";  // "ImFx", case ignored
inline constexpr std::string_view kEffectLine = "Line";
inline constexpr std::string_view kDataFieldMarker = "[DB]";  // inside "dat" of "dtx" and "pho"
}  // namespace layoutvalue

// Kinds and keys that only the layout editor reads and writes; the print engine draws none of these
// kinds and reads none of these keys.
namespace editorkind {
inline constexpr std::string_view kClassicBarcode = "bar";  // Interleaved 2 of 5 with its bar widths
inline constexpr std::string_view kCombinedText = "ctx";    // only read; written as "ftx" or "dtx"
inline constexpr std::string_view kDataField = "dfl";       // an input field of an interface layout
}  // namespace editorkind

namespace editorkey {
// Card size line.
inline constexpr std::string_view kBackgroundPicture = "bgb";
inline constexpr std::string_view kChipLayout = "che";
inline constexpr std::string_view kSheetMarginBottom = "emb";  // label sheets, mm
inline constexpr std::string_view kSheetMarginLeft = "eml";
inline constexpr std::string_view kSheetMarginRight = "emr";
inline constexpr std::string_view kSheetMarginTop = "emt";
inline constexpr std::string_view kLabelsAcross = "etk";
inline constexpr std::string_view kLabelRows = "etr";

// Every object line but "bar".
inline constexpr std::string_view kEnabled = "ena";  // "0": locked

// Pictures.
inline constexpr std::string_view kPictureAlpha = "alp";  // kept as read
inline constexpr std::string_view kPictureGrey = "gry";   // kept as read
inline constexpr std::string_view kPictureFile = "fln";   // in an object's hint only

// Classic barcode.
inline constexpr std::string_view kDigits = "dig";
inline constexpr std::string_view kThickBar = "tic";  // mm
inline constexpr std::string_view kThinBar = "tin";   // mm

// Data field.
inline constexpr std::string_view kLabelOn = "lon";
inline constexpr std::string_view kLabelText = "lfx";
inline constexpr std::string_view kMultiLine = "mul";

// List object header font.
inline constexpr std::string_view kHeaderColour = "cco";
inline constexpr std::string_view kHeaderFontName = "cfn";
inline constexpr std::string_view kHeaderFontPoints = "cfp";
inline constexpr std::string_view kHeaderFontStyle = "cft";
}  // namespace editorkey

namespace editorvalue {
inline constexpr std::string_view kBackgroundPrefix = "bgb_";  // "dat" of the background picture line
}  // namespace editorvalue

// The value a key of an object line reads as when the line leaves it out or gives it empty: one
// row per key for the kinds named, read alike by the print engine and the layout editor. A key
// without a row has no default: its absence means something of its own (no "fsp": the font size
// comes from "fsz"). Kinds are blank-separated; "" is every kind.
struct LineKeyDefault {
    std::string_view kinds;
    std::string_view key;
    std::string_view value;
};

inline constexpr LineKeyDefault kLineKeyDefaults[] = {
    {"", layoutkey::kTop, "0"},
    {"", layoutkey::kLeft, "0"},
    {"", layoutkey::kWidth, "0"},
    {"", layoutkey::kHeight, "0"},
    {"", layoutkey::kAngle, "0"},
    {"", layoutkey::kOpacity, "100"},
    // Texts, and the rows of a list.
    {"ftx dtx ctx dfl lob", layoutkey::kFontStyle, "0"},  // normal
    {"ftx dtx ctx dfl lob", layoutkey::kColour, "0"},     // black
    {"ftx dtx ctx", layoutkey::kFontHeight, "0"},
    {"lob", layoutkey::kFontHeight, "3"},
    {"ftx dtx ctx", layoutkey::kCharSpacing, "0"},
    {"ftx dtx ctx", layoutkey::kLineSpacing, "1"},
    // Shapes and the rules of a list.
    {"shp", layoutkey::kKindOf, "0"},      // rectangle
    {"shp", layoutkey::kFillColour, "0"},  // black; -1 is no fill
    {"shp lob", layoutkey::kPenColour, "0"},
    {"shp lob", layoutkey::kPenWidth, "0,25"},
    {"lob", layoutkey::kRowHeight, "5"},
    // Pictures.
    {"fim", layoutkey::kKeepRatio, "1"},
    {"fim pho", layoutkey::kTransparent, "0"},
    {"fim pho", layoutkey::kTransparentFeather, "-1"},
    {"fim pho", layoutkey::kTransparentTolerance, "0"},
    {"fim pho", layoutkey::kImageEffectLineSpace, "1"},
    {"fim pho", layoutkey::kImageEffectLineColour, "000000"},  // hex colour text
    {"fim pho", layoutkey::kImageEffectLineThreshold, "127"},
    // Keys of the layout editor's own: the label sheet and the classic barcode.
    {"csz", editorkey::kLabelsAcross, "1"},
    {"csz", editorkey::kLabelRows, "1"},
    {"csz", editorkey::kSheetMarginLeft, "0"},
    {"csz", editorkey::kSheetMarginTop, "0"},
    {"csz", editorkey::kSheetMarginRight, "0"},
    {"csz", editorkey::kSheetMarginBottom, "0"},
    {"bar", editorkey::kDigits, "8"},
    {"bar", editorkey::kThickBar, "1,50"},
    {"bar", editorkey::kThinBar, "0,50"},
};

namespace detail {
constexpr bool KindListed(std::string_view kinds, std::string_view kind) {
    if (kinds.empty()) return true;
    while (!kinds.empty()) {
        const std::size_t blank = kinds.find(' ');
        if (kinds.substr(0, blank) == kind) return true;
        if (blank == std::string_view::npos) break;
        kinds.remove_prefix(blank + 1);
    }
    return false;
}
// A row's value as a number: an optional "-", digits, and decimals after "," or ".".
constexpr double DefaultNumber(std::string_view text) {
    double value = 0, scale = 0;
    bool negative = false;
    for (char c : text) {
        if (c == '-') {
            negative = true;
        } else if (c == ',' || c == '.') {
            scale = 1;
        } else if (scale > 0) {
            scale /= 10;
            value += (c - '0') * scale;
        } else {
            value = value * 10 + (c - '0');
        }
    }
    return negative ? -value : value;
}
}  // namespace detail

/// The default of Key in a line of Kind ("typ" as written); "" when the key has none there.
constexpr std::string_view LineKeyDefaultValue(std::string_view kind, std::string_view key) {
    for (const LineKeyDefault& row : kLineKeyDefaults)
        if (row.key == key && detail::KindListed(row.kinds, kind)) return row.value;
    return {};
}

// The table's values as numbers, for readers that take one.
namespace layoutdefault {
inline constexpr int kOpacity = static_cast<int>(detail::DefaultNumber(LineKeyDefaultValue("", layoutkey::kOpacity)));
inline constexpr std::string_view kTransparent = LineKeyDefaultValue("fim", layoutkey::kTransparent);
inline constexpr int kTransparentFeather =
    static_cast<int>(detail::DefaultNumber(LineKeyDefaultValue("fim", layoutkey::kTransparentFeather)));
inline constexpr int kTransparentTolerance =
    static_cast<int>(detail::DefaultNumber(LineKeyDefaultValue("fim", layoutkey::kTransparentTolerance)));
inline constexpr double kEffectLineSpaceMm =
    detail::DefaultNumber(LineKeyDefaultValue("fim", layoutkey::kImageEffectLineSpace));
inline constexpr std::string_view kEffectLineColour = LineKeyDefaultValue("fim", layoutkey::kImageEffectLineColour);
inline constexpr int kEffectLineThreshold =
    static_cast<int>(detail::DefaultNumber(LineKeyDefaultValue("fim", layoutkey::kImageEffectLineThreshold)));
// Not defaults of a key's value: an empty "rco" means 50 rows of "rhe" height per page (a set one
// shares the box among its rows), and the line raster takes a picture without "hei" as 40 mm high.
inline constexpr int kRowsPerPage = 50;
inline constexpr double kEffectHeightMm = 40.0;
}  // namespace layoutdefault

}  // namespace printing
