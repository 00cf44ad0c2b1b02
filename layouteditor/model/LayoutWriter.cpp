/*
 * Turns the editor's objects and the document's settings into the TAB-separated lines of a layout.
 * WriteObjectLine picks a writer by kind code and control class, and the writer usually fills a
 * Line whose "dat" comes last. What the editor shows is taken from the control; keys it merely
 * carries come from the object's Hint, which also preserves the spelling of lengths that have not
 * changed. LineAsRead does the same for "dat": the old line is interpreted again, and if the
 * result equals what the object holds, its stored text is reused without conversion.
 * WriteFirstLine, unlike the object writers, may also change the document.
 */
#include "layouteditor/model/LayoutWriter.h"

#include <cmath>
#include <optional>

#include "core/NumberFormat.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/ObjectFactory.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/controls/Wy2of5.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/engine/LayoutColours.h"

namespace layouteditor {

namespace {

// Stands for a line break inside a "dat" text, since a real one would end the layout line.
// TextCaptionOfLine turns it back into CR LF, but just for texts with "wwp1".
constexpr char kLineBreak = '\xFF';

// One line being written: items of key, value and TAB; "dat" last without its TAB.
class Line {
public:
    // Both arguments are kept as references, so the document and the Hint string must outlive the
    // Line; a temporary string passed as hint would dangle.
    Line(const LayoutDocument& doc, const std::string& hint) : m_doc(doc), m_hint(hint) {}

    // The value is appended unescaped. A TAB inside it would start a new item on reading, so a
    // text that may hold one has to pass through OneLine first.
    void Item(std::string_view key, std::string_view value) {
        m_text += key;
        m_text += value;
        m_text += '\t';
    }
    // A length as the Hint has it while it still gives Pixels (kept as read), else written anew.
    void Mm(std::string_view key, int pixels) { Item(key, m_doc.KeptMmText(Hint(key), pixels)); }
    void Box(const QRect& box) {
        Mm("lft", box.left());
        Mm("top", box.top());
        Mm("wid", box.width());
        Mm("hei", box.height());
    }
    std::string Hint(std::string_view key) const { return core::GetKeyValue(key, m_hint); }
    // The Hint's item, always (empty when absent) or only when it has a value.
    void Copy(std::string_view key) { Item(key, Hint(key)); }
    // Computed as the Hint has it when that reads as the same number ("5,50" for "5,5").
    std::string KeptNumber(std::string_view key, const std::string& computed) const {
        // The test for empty comes first so that an absent key falls through to the computed text
        // instead of being parsed as a number.
        const std::string kept = Hint(key);
        return !kept.empty() && core::StrToFloatAnySep(kept) == core::StrToFloatAnySep(computed) ? kept : computed;
    }
    void CopyWhenPresent(std::string_view key) {
        const std::string value = Hint(key);
        if (!value.empty()) Item(key, value);
    }
    void PrintedAndEnabled(bool enabled) {
        // The print flag is carried by the Hint, the enabled state by the control. Just the value
        // "0" is written for either; a line without "ena" reads back as enabled.
        if (Hint("prn") == "0") Item("prn", "0");
        if (!enabled) Item("ena", "0");
    }
    std::string Finish() const { return m_text; }
    // No TAB follows "dat", so anything appended after it would become part of the text. It
    // therefore has to close the line.
    std::string Finish(std::string_view dat) const { return m_text + "dat" + std::string(dat); }
    std::string& Text() { return m_text; }

private:
    const LayoutDocument& m_doc;
    const std::string& m_hint;
    std::string m_text;
};

// A "dat" text on one line: every line break (CR LF, CR, LF) one byte 255, a TAB a blank so the
// text cannot split the line into items.
std::string OneLine(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // Skips the LF of a CR LF pair: "A", CR, LF, "B" becomes the three bytes A, 255, B,
            // not a text with two breaks.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += kLineBreak;
        } else if (c == '\n') {
            result += kLineBreak;
        } else {
            result += c == '\t' ? ' ' : c;
        }
    }
    return result;
}

// The text between the braces when Text is one reference "{...}" with no other "{".
bool SingleToken(std::string_view text, std::string_view ending, std::string_view* inner) {
    // Ending is "}" for any reference or "]}" for one that closes with a bracketed mark; in both
    // cases just the outer braces are cut. "{Name[DB]}" gives "Name[DB]", while "{A}{B}" is
    // refused because of its second "{". Inner is a view into the caller's text, which must stay
    // alive, and it is left untouched on false.
    if (text.size() < 2 || text.front() != '{' || !text.ends_with(ending)) return false;
    if (text.find('{', 1) != std::string_view::npos) return false;
    *inner = text.substr(1, text.size() - 2);
    return true;
}

// Bold adds 1 and italic 2, so bold italic is 3: the numbers StyleText accepts when the line is
// read.
int StyleNumber(const QFont& font) { return (font.bold() ? 1 : 0) + (font.italic() ? 2 : 0); }

std::string AngleText(padplugin::WyAngle angle) {
    switch (angle) {
        case padplugin::WyAngle::Ang90:
            return "90";
        case padplugin::WyAngle::Ang180:
            return "180";
        case padplugin::WyAngle::Ang270:
            return "270";
        default:
            return "0";
    }
}

std::string Number(long long value) { return std::to_string(value); }

// After this message the calling writer returns an empty line, so the object is treated as one
// that writes nothing.
void LayFel() { core::ShowMessageBoxFlags("Lay fel", 0); }

// Writes a text as "dtx" or "ftx". TextFromLine gives every text it reads the combined kind, so
// for those the caption decides: a single reference ending in "]}" is a data text, anything else
// an "ftx". The items are written under the provisional type, which is patched once the caption
// has been examined.
std::string TextLine(const LayoutDocument& doc, const LayoutObject& object, const padplugin::RotateLabel& label) {
    const int tag = object.Tag();
    if (tag != kFixedText && tag != kDataText && tag != kCombinedText) {
        LayFel();
        return {};
    }
    Line line(doc, object.Hint);
    line.Item("typ", tag == kDataText ? "dtx" : "ftx");
    line.Box(object.Bounds());
    if (label.alignment == padplugin::RotateLabel::HAlign::Right) line.Item("ali", "right");
    if (label.alignment == padplugin::RotateLabel::HAlign::Center) line.Item("ali", "center");
    line.Item("ang", AngleText(label.Angle()));
    line.Item("fnm", core::QStringToCp(label.font.family()));
    const std::string fsp = line.Hint("fsp");
    const std::string readFsz = core::GetKeyValue("fsz", object.LineAsRead);
    // True while the size is unedited. ApplyTextFont put the line's "fsz" and the points derived
    // from it into the Hint, so another height or other points there mean that the size was
    // changed after reading.
    if (!readFsz.empty() && core::GetKeyValue("fsp", object.LineAsRead).empty() && line.Hint("fsz") == readFsz &&
        fsp == PointsTextFromFontHeight(core::StrToFloatAnySep(readFsz))) {
        // A character height alone, as read: points beside it would print another size (the
        // engine prefers "fsp", and the editor's points are those of 96 pixels per inch).
        line.Item("fsz", readFsz);
    } else if (!fsp.empty()) {
        // The points lead here: the height is derived from them, and the Hint's "fsz" survives
        // just as another spelling of the same number.
        line.Item("fsz", line.KeptNumber("fsz", FontHeightTextFromPoints(core::StrToFloatAnySep(fsp))));
        line.Item("fsp", fsp);
    } else {
        const std::string fsz = line.Hint("fsz");
        line.Item("fsz", fsz);
        line.Item("fsp", PointsTextFromFontHeight(core::StrToFloatAnySep(fsz)));
    }
    line.Item("fst", Number(StyleNumber(label.font)));
    // A system colour stays as the line had it while the label still shows that colour.
    const bool keepRaw = object.RawColour && printing::LayoutColour(*object.RawColour) == label.fontColour;
    line.Item("col", Number(keepRaw ? *object.RawColour : ColourNumber(label.fontColour)));
    line.PrintedAndEnabled(label.Enabled());
    if (label.clipText) line.Item("ctx", "1");
    if (tag == kCombinedText) line.CopyWhenPresent("grp");
    line.CopyWhenPresent("dbl");
    line.Item("fxs", Number(label.extraSpace));
    if (label.opacity < 100) line.Item("opa", Number(label.opacity));
    if (label.WordWrap()) {
        line.Item("wwp", "1");
        if (label.layout == padplugin::RotateLabel::VAlign::Bottom) line.Item("val", "Bottom");
        if (label.layout == padplugin::RotateLabel::VAlign::Center) line.Item("val", "Center");
    }
    // Keys of the print engine that the label has no property for.
    line.CopyWhenPresent("afs");
    line.CopyWhenPresent("lsp");
    // With word wrap "val" was already written from the label's layout above. Without it the label
    // does not hold the value, so the Hint's copy is passed on; TextFromLine divides the key in
    // the same way.
    if (!label.WordWrap()) line.CopyWhenPresent("val");

    const std::string& caption = label.caption;
    // A text the object still shows as its line gave it keeps the line's "dat" (a data field
    // without "[DB]", a combined text in its own stored form), when it is written as that kind.
    std::string_view token;
    // An old "dat" may be reused only under the type it was read with. The same bytes are a field
    // name in a "dtx" line and plain or combined text in an "ftx" line, so a caption that changed
    // from one form to the other must be converted.
    const bool dataText = tag == kDataText || (tag == kCombinedText && SingleToken(caption, "]}", &token));
    const std::string readTyp = core::LowerCaseAscii(core::GetKeyValue("typ", object.LineAsRead));
    // Interpreting the old line again gives the caption it stands for; if that equals the present
    // one, nothing was edited. With an empty LineAsRead the type is empty too, and the conversion
    // below is used.
    if (readTyp == (dataText ? "dtx" : "ftx") && TextCaptionOfLine(doc, object.LineAsRead) == caption) {
        // Overwrites the six characters "typftx" in place, which works because "typ" is the first
        // item put into the Line.
        if (dataText) line.Text().replace(0, 6, "typdtx");
        return line.Finish(core::GetKeyValue("dat", object.LineAsRead));
    }
    std::string dat = caption;
    if (tag == kDataText) {
        std::string_view inner;
        dat = DisplayToFieldName(doc, SingleToken(caption, "}", &inner) ? inner : std::string_view(caption));
    } else if (tag == kCombinedText) {
        // A combined text ends in one of three ways: a lone "{Name[DB]}" becomes a data text with
        // the field's stored name, a caption with braces elsewhere is converted to the combined
        // form, and one without "{" is written as it stands.
        std::string_view inner;
        if (SingleToken(caption, "]}", &inner)) {
            dat = DisplayToFieldName(doc, inner);
            line.Text().replace(0, 6, "typdtx");
        } else if (caption.find('{') != std::string::npos) {
            dat = EditToCombined(doc, caption);
        }
    }
    return line.Finish(OneLine(dat));
}

// Writes a data field. The height enters the line just for a field of several lines ("mul1"),
// because DataFieldFromLine computes the height of a one-line field from its font.
std::string DataFieldLine(const LayoutDocument& doc, const LayoutObject& object, const DataFieldBox& field) {
    Line line(doc, object.Hint);
    const bool several = line.Hint("mul") == "1";
    const QRect box = object.Bounds();
    line.Item("typ", "dfl");
    line.Mm("lft", box.left());
    line.Mm("top", box.top());
    line.Mm("wid", box.width());
    if (several) line.Mm("hei", box.height());
    line.Item("bcl", Number(field.colourValue));
    line.Item("fnm", core::QStringToCp(field.font.family()));
    // QFont reports -1 as its pixel size when the font was set in points. Then 96 pixels per inch
    // are assumed: 8 points give 8 * 96 / 72 = 10.67, rounded to 11.
    const int pixels = field.font.pixelSize() > 0 ? field.font.pixelSize()
                                                  : static_cast<int>(std::lround(field.font.pointSizeF() * 96 / 72));
    line.Mm("fsz", std::abs(pixels));
    line.Item("fst", Number(StyleNumber(field.font)));
    line.Item("col", Number(ColourNumber(field.fontColour)));
    line.PrintedAndEnabled(field.Enabled());
    if (line.Hint("lon") == "1") {
        line.Item("lon", "1");
        line.CopyWhenPresent("lfx");
    }
    if (several) line.Item("mul", "1");
    // The Hint holds the display name that DataFieldFromLine stored there, so it has to be turned
    // back into the field name.
    return line.Finish(OneLine(DisplayToFieldName(doc, line.Hint("dat"))));
}

// Takes its values from the control, since ClassicBarcodeFromLine puts nothing into the Hint.
std::string ClassicBarcodeLine(const LayoutDocument& doc, const LayoutObject& object, const padplugin::Wy2of5& bar) {
    Line line(doc, object.Hint);
    line.Item("typ", "bar");
    line.Box(object.Bounds());
    line.Item("dig", Number(bar.MaxSiffror()));
    line.Mm("tic", bar.ThickBar());
    line.Mm("tin", bar.ThinBar());
    line.Item("ang", bar.Orientation() == padplugin::BarCodeOrientation::Vertical ? "90" : "0");
    line.Item("chk", bar.Check() ? "1" : "0");
    return line.Finish(OneLine(bar.Text()));
}

// A picture's "dat" as its line had it while the object still holds the data that line gave.
std::optional<std::string> DataAsRead(const LayoutDocument& doc, const LayoutObject& object) {
    // An object that was not read from a line has nothing to reuse. Two empty data texts count as
    // equal, so the result can be present and yet empty; callers must tell that from no result.
    if (object.LineAsRead.empty() || PictureDataOfLine(doc, object.LineAsRead) != core::GetKeyValue("dat", object.Hint))
        return std::nullopt;
    return core::GetKeyValue("dat", object.LineAsRead);
}

bool IsDataMark(std::string_view text) { return core::LowerCaseAscii(text).find("[db]") != std::string::npos; }

std::string BarcodePictureLine(const LayoutDocument& doc, const LayoutObject& object) {
    Line line(doc, object.Hint);
    line.Item("typ", "bam");
    line.Box(object.Bounds());
    if (line.Hint("prn") == "0") line.Item("prn", "0");
    line.Copy("btp");
    line.Copy("ang");
    line.CopyWhenPresent("opa");
    line.Copy("tdt");
    // A missing "chk", a "0" and a text that is no integer all lead to the same line, one without
    // the key.
    const std::string chk = line.Hint("chk");
    if (chk != "0" && core::IsInteger(chk)) line.Item("chk", chk);
    if (!object.Enabled()) line.Item("ena", "0");
    for (const char* key : {"lbk", "dxw", "dxh", "dxt"}) line.CopyWhenPresent(key);
    // One data reference stays a reference with its format as typed: the combined form would pad
    // before the check digit and pad texts with blanks, and so print another code.
    const std::string edit = line.Hint("dat");
    if (const auto read = DataAsRead(doc, object)) return line.Finish(*read);
    // Inner points into edit, so edit must live until dat is built. "{Code[DB]}" is written as a
    // field reference, whereas "{12345}", the form PictureDataOfLine gives plain digits, has no
    // "[db]" and goes through EditToCombined.
    std::string_view inner;
    const std::string dat = SingleToken(edit, "}", &inner) && IsDataMark(inner) ? DisplayToFieldName(doc, inner)
                                                                                : EditToCombined(doc, edit);
    return line.Finish(OneLine(dat));
}

// Inverse of ShapeKindOf. The two switches must change together, or a saved shape comes back as
// another kind.
std::string ShapeKindText(padplugin::ShapeKind kind) {
    switch (kind) {
        case padplugin::ShapeKind::Ellipse:
            return "1";
        case padplugin::ShapeKind::Square:
            return "2";
        case padplugin::ShapeKind::Circle:
            return "3";
        case padplugin::ShapeKind::RoundSquare:
            return "4";
        case padplugin::ShapeKind::RoundRect:
            return "5";
        default:
            return "0";
    }
}

std::string ShapeLine(const LayoutDocument& doc, const LayoutObject& object, const padplugin::ExShape& shape) {
    Line line(doc, object.Hint);
    line.Item("typ", "shp");
    line.Box(object.Bounds());
    // "-1" stands for no fill, and below for no outline. It cannot clash with a colour, as
    // ColourNumber yields 0 to 16777215.
    line.Item("bcl",
              shape.brush.style == padplugin::ShapeBrushStyle::Clear ? "-1" : Number(ColourNumber(shape.brush.colour)));
    line.Item("pcl", shape.pen.clear ? "-1" : Number(ColourNumber(shape.pen.colour)));
    line.Mm("psz", shape.pen.width);
    if (shape.opacity < 100) line.Item("opa", Number(shape.opacity));
    line.Item("knd", ShapeKindText(shape.shape));
    // A Hint that consists of nothing but "0" or "1" is itself the print flag; otherwise the flag
    // is looked up as an item.
    if (object.Hint == "0" || object.Hint == "1")
        line.Item("prn", object.Hint);
    else
        line.CopyWhenPresent("prn");
    if (!object.Enabled()) line.Item("ena", "0");
    return line.Finish();
}

// Writes both picture kinds. They share the items up to the effects; after that a dynamic picture
// closes with its data reference, if it has one, and a fixed picture with its file.
std::string PictureLine(const LayoutDocument& doc, const LayoutObject& object,
                        const padplugin::PictureControl& picture) {
    const int tag = object.Tag();
    if (tag != kFixedPicture && tag != kDynamicPicture) {
        LayFel();
        return {};
    }
    Line line(doc, object.Hint);
    line.Item("typ", tag == kFixedPicture ? "fim" : "pho");
    line.Box(object.Bounds());
    line.PrintedAndEnabled(object.Enabled());
    line.CopyWhenPresent("alp");
    line.CopyWhenPresent("opa");
    // The control decides whether the picture is transparent, the Hint supplies the details.
    // Without a "trp" there, "1" is written, which TransparencyItems reads as switched on.
    if (picture.image.transparent) {
        const std::string trp = line.Hint("trp");
        line.Item("trp", trp.empty() ? std::string("1") : trp);
        line.CopyWhenPresent("tpf");
        line.CopyWhenPresent("tpt");
    }
    line.CopyWhenPresent("gry");
    for (const char* key : {"ImFx=", "ImFxLineSpace=", "ImFxLineThreshold=", "ImFxLineColor="})
        line.Text() = CopyKey(key, object.Hint, line.Text(), false);
    if (tag == kDynamicPicture) {
        for (const char* key : {"rat", "knd", "prn", "ena", "ang", "pos"}) line.CopyWhenPresent(key);
        if (line.Hint("knd") != "DB") return line.Finish();
        // Unchanged data goes out as it was read. If it is empty, the "dat" item is left out
        // altogether instead of standing bare at the end.
        if (const auto read = DataAsRead(doc, object)) return read->empty() ? line.Finish() : line.Finish(*read);
        const std::string value = line.Hint("dat");
        if (value.empty()) return line.Finish();
        std::string_view inner;
        return line.Finish(
            OneLine(SingleToken(value, "}", &inner) ? DisplayToFieldName(doc, inner) : EditToCombined(doc, value)));
    }
    line.Copy("rat");
    line.CopyWhenPresent("ang");
    line.CopyWhenPresent("pos");
    const std::string fln = line.Hint("fln");
    // Without a file name the line could not bring the picture back, so the items gathered above
    // are dropped.
    if (fln.empty()) return {};
    return line.Finish(core::MakeRelativePath(fln));
}

}  // namespace

std::string CopyKey(std::string_view key, std::string_view fromLine, std::string_view toLine, bool always) {
    // The result is a copy made before anything is appended, so a caller may assign it to the very
    // string it passed as toLine, as PictureLine does.
    const std::string value = core::GetKeyValue(key, fromLine);
    std::string result(toLine);
    if (always || !value.empty()) result += std::string(key) + value + '\t';
    return result;
}

// Red 255, green 128 and blue 0 give 255 + 32768 + 0 = 33023.
long long ColourNumber(const QColor& colour) { return colour.red() + 256LL * colour.green() + 65536LL * colour.blue(); }

// The order matters where kinds share a control class. A barcode picture is a PictureControl too
// and must be caught by its kind code before the general picture case, which would answer it with
// "Lay fel". Shapes and cards are told apart by their codes alone.
std::string WriteObjectLine(const LayoutDocument& doc, const LayoutObject& object) {
    if (const auto* label = object.Label()) return TextLine(doc, object, *label);
    if (object.Tag() == kDataFieldObject)
        if (const auto* field = object.DataField()) return DataFieldLine(doc, object, *field);
    if (const auto* bar = object.Barcode()) return ClassicBarcodeLine(doc, object, *bar);
    if (object.Tag() == kBarcodePicture && object.Picture()) return BarcodePictureLine(doc, object);
    if (object.Tag() == kShapeObject)
        if (const auto* shape = object.Shape()) return ShapeLine(doc, object, *shape);
    // The card's Hint is written unchanged, box included, so a new position reaches the file just
    // through the Hint.
    if (object.Tag() == kCardObject) return "typcrd\t" + object.Hint;
    if (const auto* picture = object.Picture()) return PictureLine(doc, object, *picture);
    return {};
}

std::string WriteFirstLine(LayoutDocument& doc, std::string_view target) {
    // A target shorter than four characters has no ending and counts as another kind of file. The
    // names are cleared in the document itself, so a later save to ".qxa" no longer has them.
    const std::string_view ext = target.size() >= 4 ? target.substr(target.size() - 4) : std::string_view();
    if (!core::IsSameText(ext, ".qxa") && !core::IsSameText(ext, ".qxb")) {
        doc.MouldName.clear();
        doc.BackName.clear();
    }
    const EditorUnitValues& unit = UnitValues();
    Line line(doc, doc.PanelHint);
    line.Item("typ", "csz");
    line.Item("ver", doc.LayoutVersion);
    line.Mm("wid", doc.PanelSize.width());
    line.Mm("hei", doc.PanelSize.height());
    if (doc.Orientation != 0) line.Item("ori", Number(doc.Orientation));
    if (!doc.MouldName.empty()) line.Item("mal", doc.MouldName);
    if (!doc.BackName.empty()) line.Item("bak", doc.BackName);
    if (!doc.TableName.empty()) line.Item("tbl", doc.TableName);
    // The background's name also when its picture was not found: the layout keeps naming it.
    if (!doc.BackgroundName.empty()) line.Item("bgb", doc.BackgroundName);
    if (unit.LabelFlag) {
        line.Item("emt", unit.LabelMarginTop);
        line.Item("eml", unit.LabelMarginLeft);
        line.Item("emr", unit.LabelMarginRight);
        line.Item("emb", unit.LabelMarginBottom);
        line.Item("etk", Number(unit.LabelColumns));
        line.Item("etr", Number(unit.LabelRows));
    }
    // One filled track is enough to write all three items; the empty ones then appear as keys
    // without a value.
    if (!unit.Track1Text.empty() || !unit.Track2Text.empty() || !unit.Track3Text.empty()) {
        line.Item("mt1", OneLine(EditToCombined(doc, unit.Track1Text)));
        line.Item("mt2", OneLine(EditToCombined(doc, unit.Track2Text)));
        line.Item("mt3", OneLine(EditToCombined(doc, unit.Track3Text)));
    }
    if (!unit.ChipLayoutName.empty()) line.Item("che", unit.ChipLayoutName);
    return line.Finish();
}

std::string WriteListObjectLine() {
    const EditorUnitValues& unit = UnitValues();
    // A named empty string, because Line keeps a reference to it.
    const std::string none;
    const auto mm = [](const std::string& text) { return core::StrToFloatAnySep(text); };
    LayoutDocument doc;  // only for its zoom of 100 %: the list line holds no pixels
    Line line(doc, none);
    line.Item("typ", "lob");
    line.Item("lft", unit.ListMarginLeft);
    line.Item("top", unit.ListMarginTop);
    // The list box is the sheet less its margins: a sheet 210 wide with margins of 10 and 15
    // leaves 185, written with two decimals.
    line.Item("wid",
              core::FormatFloat("0.00", mm(unit.ListSheetWidth) - mm(unit.ListMarginLeft) - mm(unit.ListMarginRight)));
    line.Item("hei",
              core::FormatFloat("0.00", mm(unit.ListSheetHeight) - mm(unit.ListMarginTop) - mm(unit.ListMarginBottom)));
    line.Item("bcl", Number(ColourNumber(unit.ListBackColor)));
    line.Item("pcl", Number(ColourNumber(unit.ListLineColor)));
    line.Item("psz", unit.ListLineSize);
    line.Item("fnm", core::QStringToCp(unit.ListRowFont.family()));
    line.Item("rhe", unit.ListRowHeight);
    const EditorUnitValues::ListKeysAsRead& read = unit.ListAsRead;
    if (!read.fsz.empty() && read.fsp.empty() && unit.ListRowFontSize == read.rowFontSize) {
        // A character height alone, as read: the points derived from it print larger.
        line.Item("fsz", read.fsz);
    } else {
        // 10 points give 10 * 96 / 72 = 13.33, so 13 pixels, which Mm then writes as millimetres.
        line.Mm("fsz", static_cast<int>(std::lround(unit.ListRowFont.pointSize() * 96 / 72.0)));
        line.Item("fsp", unit.ListRowFontSize);
    }
    line.Item("fst", Number(StyleNumber(unit.ListRowFont)));
    line.Item("col", Number(ColourNumber(unit.ListRowFontColour)));
    line.Item("ron", unit.ListRowLines ? "1" : "0");
    line.Item("con", unit.ListColumnLines ? "1" : "0");
    // The print engine shares the list box among "rco" rows: a count as read stays while the page
    // gives the editor the rows it counted then.
    line.Item("rco", !read.rco.empty() && unit.ListRowCount == read.rowsCounted ? read.rco : Number(unit.ListRowCount));
    line.Item("cco", Number(ColourNumber(unit.ListColumnFontColour)));
    line.Item("cfn", core::QStringToCp(unit.ListColumnFont.family()));
    line.Item("cfp", unit.ListColumnFontSize);
    line.Item("cft", Number(StyleNumber(unit.ListColumnFont)));
    // A TAB inside a value would end the item, so the column lists cannot keep theirs.
    line.Item("cnm", core::TabsToSemicolons(unit.ListColumnNames));
    line.Item("cwd", core::TabsToSemicolons(unit.ListColumnWidths));
    return line.Finish();
}

std::string WriteBackgroundObjectLine(const LayoutDocument& doc) {
    // The background lies under the whole card: its box is the card's, in millimetres.
    Line line(doc, doc.PanelHint);
    // FixedPictureFromLine recognises the "bgb_" prefix and sets the background instead of making
    // a picture object.
    line.Item("typ", "fim");
    line.Box(QRect(QPoint(0, 0), doc.PanelSize));
    line.Item("prn", "0");
    line.Item("trp", "0");
    line.Item("rat", "0");
    return line.Finish("bgb_" + doc.BackgroundName);
}

}  // namespace layouteditor
