/*
 * Turns a layout's first line, and the line of its list object, into values of the document and of
 * the shared unit values. Both readers work in two steps: a Reader collects and checks the
 * required values, then, if it holds no error, everything is applied. A failed line therefore
 * leaves the previous values in place. The kind flags, the file name and the zoom factor must be
 * set before ReadFirstLine, and ReadListObjectLine comes after it, because the list's right and
 * bottom margins are measured against the sheet size it stores.
 */
#include "layouteditor/model/LayoutFirstLine.h"

#include <QFile>
#include <cmath>
#include <optional>

#include "core/Cp1252.h"
#include "core/NumberFormat.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/background/PageBackground.h"
#include "printing/engine/LayoutColours.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutNumberError.h"

namespace layouteditor {

namespace {

namespace key = printing::layoutkey;

// Required values: the first failure is kept and nothing is applied.
class Reader {
public:
    // Keeps references to the document and the line, and a view of the kind, so all three must
    // outlive the Reader. The kind selects which defaults fill in empty values.
    Reader(const LayoutDocument& doc, const std::string& line, std::string_view kind)
        : m_doc(doc), m_line(line), m_kind(kind) {}

    std::string Key(std::string_view name) const { return core::GetKeyValue(name, m_line); }
    // The case-insensitive look-up with the bare key.
    std::string Tabbed(std::string_view name) const { return core::FindTabbedValue(name, m_line); }
    // Key or Tabbed, or the key's default (the print engine's) when the line leaves it out or empty.
    std::string Read(std::string_view name) const { return OrDefault(name, Key(name)); }
    std::string ReadTabbed(std::string_view name) const { return OrDefault(name, Tabbed(name)); }

    int Int(std::string_view text) {
        std::int32_t value = 0;
        if (core::IsInteger(text) && core::TryStrToInt32(text, &value)) return value;
        // The returned 0 only lets the reading go on; callers must look at the error before using
        // any value.
        Fail(printing::NotAnIntegerMessage(text));
        return 0;
    }
    // An integer when present; Fallback when the value is empty.
    int IntIfPresent(std::string_view text, int fallback) { return text.empty() ? fallback : Int(text); }
    // Converts at the document's current zoom. Some callers drop the result and use this just to
    // check that a text is a length.
    int Pixels(std::string_view text) {
        const PixelResult result = m_doc.MmTextToScreenPixels(text);
        if (!result.ok()) Fail(result.error);
        return result.pixels;
    }
    void Fail(std::string message) {
        if (error.empty()) error = std::move(message);
    }

    std::string error;

private:
    std::string OrDefault(std::string_view name, std::string value) const {
        return value.empty() ? std::string(printing::LineKeyDefaultValue(m_kind, name)) : value;
    }

    const LayoutDocument& m_doc;
    const std::string& m_line;
    std::string_view m_kind;
};

// "fst" as the print engine reads it: 1 bold, 2 italic, 3 both, any other text regular.
int StyleNumber(const std::string& text) { return text == "1" ? 1 : text == "2" ? 2 : text == "3" ? 3 : 0; }

bool HasExtension(const std::string& name, std::string_view ext) {
    // The length is tested first, since the unsigned subtraction would wrap for a name shorter
    // than the extension.
    return name.size() >= ext.size() && core::IsSameText(std::string_view(name).substr(name.size() - ext.size()), ext);
}

bool FileExists(const std::string& path) { return QFile::exists(QString::fromUtf8(core::CpToUtf8(path))); }

// Style number of a font: 1 bold, 2 italic, 3 both, anything else regular.
void ApplyStyle(QFont& font, int style) {
    // Both properties are set every time, so style 0 also removes what an earlier layout left on
    // the font.
    font.setBold(style == 1 || style == 3);
    font.setItalic(style == 2 || style == 3);
}

// A value without a layout colour becomes black.
QColor ColourOf(int value) { return printing::LayoutColour(value).value_or(QColor(Qt::black)); }

// Points of a size text, whole points (as the list page shows them).
int WholePoints(const std::string& text) {
    // Halves go to even, so "7,5" and "8,5" both give 8. Results below 1 are raised to 1, because
    // Qt wants a point size above zero.
    const double points = std::nearbyint(core::StrToFloatAnySep(text));
    return points >= 1 ? static_cast<int>(points) : 1;
}

}  // namespace

std::string TableFieldListFile(const std::string& tableName) {
    const std::string home = core::ProgramFolder();
    if (tableName.empty()) {
        const std::string sys = core::ResolveNoCase(home, "Sys/QuorvexN.tab");
        return FileExists(sys) ? sys : std::string();
    }
    const std::string fileName = tableName + ".tab";
    // The table name is text from the layout, so one whose path leads out of the program folder
    // gets no list.
    if (!core::PathInside(home, fileName)) return {};
    for (const std::string& candidate :
         {core::ResolveNoCase(home, fileName), core::ResolveNoCase(home, "Sys/" + fileName)})
        if (FileExists(candidate)) return candidate;
    return {};
}

std::string ReadFirstLine(LayoutDocument& doc, const std::string& line) {
    EditorUnitValues& unit = UnitValues();
    Reader r(doc, line, printing::layoutkind::kCardSize);
    const std::string wid = r.Read(key::kWidth), hei = r.Read(key::kHeight);
    // At zoom 1.0 a width of "85,6" is 342.4 and gives 342 pixels; at 2.0 it is 684.8 and gives
    // 685.
    const QSize panel(r.Pixels(wid), r.Pixels(hei));
    struct Label {
        int columns = 1, rows = 1;
        std::string left, top, right, bottom;
    } label;
    if (unit.LabelFlag) {
        // A count below 1 would divide the sheet by zero or turn it inside out.
        label.columns = std::max(1, r.Int(r.ReadTabbed("etk")));
        label.rows = std::max(1, r.Int(r.ReadTabbed("etr")));
        label.left = r.ReadTabbed("eml");
        label.top = r.ReadTabbed("emt");
        label.right = r.ReadTabbed("emr");
        label.bottom = r.ReadTabbed("emb");
        // The margins are stored as text; these conversions only report a left or top margin that
        // is not a length. The right and bottom texts are taken as they are.
        r.Pixels(label.left);
        r.Pixels(label.top);
    }
    // Last exit before anything changes: doc and unit are untouched up to here, and no later step
    // returns an error.
    if (!r.error.empty()) return r.error;

    doc.PanelHint = line;
    doc.PanelSize = panel;
    const std::string ori = r.Key(key::kOrientation);
    std::int32_t orientation = 0;
    // An unreadable orientation counts as 0 and does not fail the line.
    doc.Orientation = core::IsInteger(ori) && core::TryStrToInt32(ori, &orientation) ? orientation : 0;
    // Only these two kinds take a mould and a back side from the line. For others the names are
    // emptied, so that those of the layout opened before do not linger.
    if (HasExtension(doc.FileName, ".qxa") || HasExtension(doc.FileName, ".qxb")) {
        doc.MouldName = r.Key(key::kMould);
        doc.BackName = r.Key(key::kBackSide);
    } else {
        doc.MouldName.clear();
        doc.BackName.clear();
    }
    doc.TableName = r.Key(key::kDataTable);
    doc.BackgroundAsObject = false;
    SetBackground(doc, r.Key("bgb"));

    if (unit.ListFlag) {
        // Kept as text with defaults filled in; ReadListObjectLine subtracts the list's box from
        // this size.
        unit.ListSheetWidth = wid;
        unit.ListSheetHeight = hei;
        unit.ListTable = doc.TableName;
    }
    if (unit.LabelFlag) {
        unit.LabelSheetWidth = wid;
        unit.LabelSheetHeight = hei;
        unit.LabelTable = doc.TableName;
        unit.LabelColumns = label.columns;
        unit.LabelRows = label.rows;
        unit.LabelMarginLeft = label.left;
        unit.LabelMarginTop = label.top;
        unit.LabelMarginRight = label.right;
        unit.LabelMarginBottom = label.bottom;
        SetBackground(doc, "etik");
    }

    // Without a list file the load is skipped. It comes before the track texts because
    // CombinedToEdit is given the document.
    const std::string fieldList = TableFieldListFile(doc.TableName);
    if (!fieldList.empty()) LoadTableFieldList(doc, fieldList);

    unit.Track1Text = CombinedToEdit(doc, r.Key(key::kMagTrack1));
    unit.Track2Text = CombinedToEdit(doc, r.Key(key::kMagTrack2));
    unit.Track3Text = CombinedToEdit(doc, r.Key(key::kMagTrack3));
    unit.ChipLayoutName = r.Key("che");
    return {};
}

std::string ReadListObjectLine(LayoutDocument& doc, const std::string& line) {
    EditorUnitValues& unit = UnitValues();
    Reader r(doc, line, printing::layoutkind::kListObject);
    const std::string left = r.ReadTabbed(key::kLeft), top = r.ReadTabbed(key::kTop);
    // Width and height serve only to work out the far margins, so they skip the length check and
    // get no default.
    const double width = core::StrToFloatAnySep(r.Tabbed(key::kWidth));
    const double height = core::StrToFloatAnySep(r.Tabbed(key::kHeight));
    r.Pixels(left);
    r.Pixels(top);
    const std::string bcl = r.Key("bcl"), cco = r.Key("cco");
    // Without a value the background is white, which is 0xFFFFFF in either byte order.
    const int back = r.IntIfPresent(bcl, 0xFFFFFF);
    const int lineColour = r.Int(r.Read(key::kPenColour));
    const std::string fst = r.Read(key::kFontStyle), cft = r.Key("cft");
    const int rowStyle = StyleNumber(fst);
    // A column heading without its own style follows the rows' style.
    const int columnStyle = StyleNumber(cft.empty() ? fst : cft);
    const std::string colText = r.Key(key::kColour);
    std::int32_t col = 0;
    // An unreadable row colour quietly becomes 0, while a column colour that is present but
    // unreadable fails the line. An empty column colour takes the row colour.
    if (!core::IsInteger(colText) || !core::TryStrToInt32(colText, &col)) col = 0;
    const int columnColour = r.IntIfPresent(cco, col);
    if (!r.error.empty()) return r.error;

    unit.ListMarginLeft = left;
    unit.ListMarginTop = top;
    const double leftMm = core::StrToFloatAnySep(left), topMm = core::StrToFloatAnySep(top);
    // The line gives position and size, the dialog edits margins: on a sheet of 210 with left 10
    // and width 190 the right margin is "10,00".
    unit.ListMarginRight = core::FormatFloat("0.00", core::StrToFloatAnySep(unit.ListSheetWidth) - (leftMm + width));
    unit.ListMarginBottom = core::FormatFloat("0.00", core::StrToFloatAnySep(unit.ListSheetHeight) - (topMm + height));
    unit.ListBackColor = ColourOf(back);
    unit.ListLineColor = ColourOf(lineColour);
    unit.ListLineSize = r.Read(key::kPenWidth);

    unit.ListRowFontColour = ColourOf(col);
    const std::string fnm = r.Key(key::kFontName);
    // Without a name the font keeps the family it had. The row font is completed before the column
    // font, which falls back on its family and size.
    if (!fnm.empty()) unit.ListRowFont.setFamily(core::CpToQString(fnm));
    ApplyStyle(unit.ListRowFont, rowStyle);
    std::string fsp = r.Key(key::kFontPoints);
    if (fsp.empty()) {
        // Points are derived from the character height when the line has none: at zoom 1.0 "3,33"
        // is 13 pixels, so 9.75 points. An unreadable height gives "8", since the values are
        // already being applied and an error can no longer be returned.
        const PixelResult pixels = doc.MmTextToScreenPixels(r.Read(key::kFontHeight));
        fsp = pixels.ok() ? core::FloatToStr(pixels.pixels * 72.0 / 96.0) : std::string("8");
    }
    unit.ListRowFontSize = fsp;
    // The font takes whole points, so 9.75 shows as 10, while the text above keeps the fraction.
    unit.ListRowFont.setPointSize(WholePoints(fsp));

    unit.ListColumnFontColour = ColourOf(columnColour);
    const std::string cfn = r.Key("cfn");
    unit.ListColumnFont.setFamily(cfn.empty() ? unit.ListRowFont.family() : core::CpToQString(cfn));
    ApplyStyle(unit.ListColumnFont, columnStyle);
    const std::string cfp = r.Key("cfp");
    unit.ListColumnFontSize = cfp.empty() ? unit.ListRowFontSize : cfp;
    unit.ListColumnFont.setPointSize(WholePoints(unit.ListColumnFontSize));

    // Only the exact text "1" turns the lines on.
    unit.ListRowLines = r.Key("ron") == "1";
    unit.ListColumnLines = r.Key("con") == "1";
    unit.ListRowHeight = r.Read(key::kRowHeight);
    unit.ListColumnNames = core::SemicolonsToTabs(r.Key("cnm"));
    unit.ListColumnWidths = core::SemicolonsToTabs(r.Key("cwd"));
    SetBackground(doc, "list");
    // Uses the bare keys without defaults, so a key the line lacks stays empty. It must follow the
    // row font size set above, which is recorded as the state these texts belong to.
    unit.ListAsRead = {r.Key(key::kFontHeight), r.Key(key::kFontPoints), r.Key("rco"), unit.ListRowFontSize,
                       unit.ListRowCount};
    return {};
}

bool EncodingInUse() {
    // One filled value is enough. The answer follows the shared values, so it is that of the
    // layout read last and shifts with later edits to them.
    const EditorUnitValues& unit = UnitValues();
    return !unit.Track1Text.empty() || !unit.Track2Text.empty() || !unit.Track3Text.empty() ||
           !unit.ChipLayoutName.empty();
}

// Evaluated afresh at each call, so the image has to be asked for again after a track text or the
// chip layout changes.
int EncodingButtonImage() { return EncodingInUse() ? 4 : 24; }

}  // namespace layouteditor
