/*
 * Makes editor objects, either from a layout line or as new ones of a chosen kind. For a line,
 * FromLine finds the kind by "typ" and the matching function fills a control and, through Builder,
 * the Hint that LayoutWriter later draws on. Conversion errors are gathered in the Builder and
 * checked before Commit, so a line with a bad number neither adds an object nor alters the reused
 * one. In reuse mode Commit swaps the control of an existing object instead of adding one.
 * FromLine finally notes the line in LineAsRead, which lets an unchanged text be saved as it was.
 */
#include "layouteditor/model/ObjectFactory.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <typeinfo>

#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/LayoutFirstLine.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/background/PageBackground.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/controls/Wy2of5.h"
#include "padplugin/pictures/LibPictures.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/engine/LayoutColours.h"
#include "printing/engine/LayoutFonts.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/pictures/PictureFiles.h"

namespace layouteditor {

namespace {

using padplugin::DesignControl;

constexpr int kStopIcon = 16;
constexpr int kNewShapePixels = 65;

// A cancelled dialog gives an empty string, which NewObject takes as the wish to make no object.
std::string OpenPictureDefault(const LayoutDocument& doc) {
    const QString file = QFileDialog::getOpenFileName(
        nullptr, QString(), core::CpToQString(PictureStartFolder(doc, {})),
        QStringLiteral("Bilder (*.jpg *.jpeg *.bmp *.wmf *.emf *.png *.gif);;Alla filer (*)"));
    // Paths are Windows-1252 inside the editor; the file system's UTF-8 is met where a file opens.
    return core::QStringToCp(file);
}

// A number that LayoutColour cannot resolve becomes black, not an error.
QColor ColourOf(long long value) { return printing::LayoutColour(value).value_or(QColor(Qt::black)); }

// One object being configured: its line, the Hint built so far and the first conversion error.
class Builder {
public:
    // The line is kept by reference and must stay unchanged while the object is being built.
    Builder(LayoutDocument& doc, const std::string& line)
        : doc(doc), line(line), kind(core::LowerCaseAscii(core::GetKeyValue("typ", line))) {}

    LayoutDocument& doc;
    const std::string& line;
    const std::string kind;  // "typ", lower-cased
    // Grows in the order of the Item calls and reaches the object just through Commit, or in
    // NewObject by direct assignment for a fixed picture.
    std::string hint;
    std::string error;

    // The value as the line has it.
    std::string Value(std::string_view key) const { return core::GetKeyValue(key, line); }
    // The value, or the key's default (the print engine's) when the line leaves it out or empty.
    std::string Read(std::string_view key) const {
        // An empty value counts as missing. The default depends on the line's type, so the same
        // key may have different defaults for a text and a shape.
        std::string value = Value(key);
        return value.empty() ? std::string(printing::LineKeyDefaultValue(kind, key)) : value;
    }

    void Item(std::string_view key, std::string_view value) {
        hint += key;
        hint += value;
        hint += '\t';
    }
    // The item of Key when the line has a value for it.
    void ItemIfPresent(std::string_view key) {
        const std::string value = Value(key);
        if (!value.empty()) Item(key, value);
    }
    // An item written "name=value" (the picture effects), copied whole when the line has it.
    void CopyNamedItem(std::string_view nameEq) {
        // The TAB put in front lets the first item match like the others, and makes the name match
        // at the start of an item only. In "typfim", TAB, "ImFx=3", TAB the needle is found at 7
        // and the closing TAB at 14, so the 6 characters "ImFx=3" are copied. They are passed as
        // the key with an empty value.
        const std::string tabbed = '\t' + line;
        const std::string needle = '\t' + std::string(nameEq);
        const auto at = tabbed.find(needle);
        if (at == std::string::npos) return;
        const auto end = tabbed.find('\t', at + 1);
        Item(tabbed.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1), "");
    }

    // Integers and millimetre texts without a fallback: the first failure is kept as the error.
    int Int(std::string_view text) {
        std::int32_t value = 0;
        // A row of digits too large for 32 bits is an error as well. After a failure 0 is returned
        // and building goes on, so the caller has to look at error before it commits.
        if (!core::IsInteger(text) || !core::TryStrToInt32(text, &value)) {
            Fail(printing::NotAnIntegerMessage(text));
            return 0;
        }
        return value;
    }
    int Pixels(std::string_view text) {
        // Like Int, notes a failure and carries on; the pixels depend on the document's zoom.
        const PixelResult result = doc.MmTextToScreenPixels(text);
        if (!result.ok()) Fail(result.error);
        return result.pixels;
    }
    // "lft", "top", "wid" and "hei" as Hint items as read (a missing one as its default) and as
    // the box in pixels.
    QRect LineBounds() {
        QRect box;
        // The edges must be set before the sizes. QRect's setLeft moves the left edge and leaves
        // the right one in place, so a width set earlier would change; set afterwards, left 10 and
        // width 50 reach from 10 to 59.
        box.setLeft(Pixels(Read("lft")));
        box.setTop(Pixels(Read("top")));
        box.setWidth(Pixels(Read("wid")));
        box.setHeight(Pixels(Read("hei")));
        // The Hint takes the texts as read, not the rounded pixels, so that saving can keep them
        // while the box is unchanged.
        for (const char* key : {"lft", "top", "wid", "hei"}) Item(key, Read(key));
        return box;
    }
    // The Hint items of a new object's box.
    void BoundsItems(const QRect& box) {
        // A new object has no texts to keep, so its millimetres are computed from the pixels of
        // the control.
        Item("lft", doc.PixelsToMmText(box.left()));
        Item("top", doc.PixelsToMmText(box.top()));
        Item("wid", doc.PixelsToMmText(box.width()));
        Item("hei", doc.PixelsToMmText(box.height()));
    }
    void Fail(std::string message) {
        // The first message wins, since later failures may merely follow from it. An empty message
        // counts as success, which ClassicBarcodeFromLine uses when it passes on the result of
        // SetText.
        if (error.empty()) error = std::move(message);
    }
    bool Enabled() const { return Value("ena") != "0"; }
};

// An integer when the text is one, else Fallback (no error).
int IntOr(std::string_view text, int fallback) {
    std::int32_t value = 0;
    if (core::IsInteger(text) && core::TryStrToInt32(text, &value)) return value;
    return fallback;
}

// "opa": its low byte when an integer, else full opacity.
std::uint8_t OpacityOf(std::string_view text) { return static_cast<std::uint8_t>(IntOr(text, 100) & 0xFF); }

// "fst" as the print engine reads it: "1" bold, "2" italic, "3" both, any other text regular.
std::string StyleText(std::string_view fst) { return fst == "1" || fst == "2" || fst == "3" ? std::string(fst) : "0"; }

// A fresh control of Kind's class, or in reuse mode a copy of the reuse object's control when it
// is of that class.
template <class Control>
std::unique_ptr<Control> Fresh(const LayoutDocument& doc) {
    // The typeid comparison is needed beside the cast: dynamic_cast accepts derived classes too,
    // and copying one of those as Control would cut off its own part. The copy carries over the
    // properties that the line does not set.
    if (doc.ReuseMode && doc.ReuseObject)
        if (const auto* existing = dynamic_cast<const Control*>(&doc.ReuseObject->Control()))
            if (typeid(*existing) == typeid(Control)) return std::make_unique<Control>(*existing);
    return std::make_unique<Control>();
}

// The one place where a built control enters the document. In reuse mode ReuseObject must be set,
// which FromLine checks beforehand; the object itself stays and just its control is replaced. A
// null hint leaves the object's Hint as it is.
LayoutObject* Commit(LayoutDocument& doc, int kind, std::unique_ptr<DesignControl> control, const std::string* hint) {
    LayoutObject* object = nullptr;
    if (doc.ReuseMode) {
        object = doc.ReuseObject;
        object->ReplaceControl(std::move(control));
    } else {
        object = doc.AddObject(kind, std::move(control));
    }
    // Needed in both cases, because a reused object may have had another kind code.
    object->SetTag(kind);
    if (hint) object->Hint = *hint;
    return object;
}

// The text's font: the engine's font of the face and style, at whole points times the zoom when
// the line gives "fsp", else at the character height in pixels.
void ApplyTextFont(Builder& b, padplugin::RotateLabel& label) {
    // A line without "fnm" keeps the face the label already has, which in reuse mode is that of
    // the reused object.
    const std::string name = b.Value("fnm").empty() ? core::QStringToCp(label.font.family()) : b.Value("fnm");
    const std::string fsp = b.Value("fsp");
    QFont font;
    if (!fsp.empty()) {
        const double points = core::StrToFloatAnySep(fsp);
        // When the line gives points they decide alone: the height in the Hint is derived from
        // them, and an "fsz" in the line is not consulted.
        b.Item("fsz", FontHeightTextFromPoints(points));
        b.Item("fsp", fsp);
        font = printing::MakeLayoutFont(name, 10, StyleText(b.Read("fst")));
        // Replaces the size 10 passed just above. With the default rounding mode halves go to the
        // even number, so 10.5 points become 10, and at zoom 2 the font gets 20.
        font.setPointSizeF(std::nearbyint(points) * b.doc.ZoomFactor);
    } else {
        const std::string fsz = b.Read("fsz");
        b.Item("fsz", fsz);
        const int height = b.Pixels(fsz);
        // Stores the points that belong to the height. TextLine computes the same value again to
        // find out whether the size was edited.
        b.Item("fsp", PointsTextFromFontHeight(core::StrToFloatAnySep(fsz)));
        font = printing::MakeLayoutFont(name, height, StyleText(b.Read("fst")));
    }
    label.font = font;
}

// Reads the three text types alike and commits them as combined texts. The difference lives in the
// caption, where a data field stands in braces, and TextLine works the type out again from it.
FactoryResult TextFromLine(LayoutDocument& doc, const std::string& line) {
    Builder b(doc, line);
    auto label = Fresh<padplugin::RotateLabel>(doc);
    const std::string ang = b.Value("ang");
    label->SetAngle(ang == "90"    ? padplugin::WyAngle::Ang90
                    : ang == "180" ? padplugin::WyAngle::Ang180
                    : ang == "270" ? padplugin::WyAngle::Ang270
                                   : padplugin::WyAngle::Ang0);
    label->SetBounds(b.LineBounds());
    const std::string ali = core::LowerCaseAscii(b.Value("ali"));
    if (ali == "center") label->alignment = padplugin::RotateLabel::HAlign::Center;
    if (ali == "right") label->alignment = padplugin::RotateLabel::HAlign::Right;
    // Read supplies the default for a missing colour; a text that is no integer fails the line.
    const int colour = b.Int(b.Read("col"));
    label->fontColour = ColourOf(colour);
    ApplyTextFont(b, *label);
    if (b.Value("prn") == "0") b.Item("prn", "0");
    label->SetEnabled(b.Enabled());
    if (b.Value("ctx") == "1") label->clipText = true;
    b.ItemIfPresent("grp");
    b.ItemIfPresent("dbl");
    const bool wordWrap = b.Value("wwp") == "1";
    // Keys the print engine reads that no property of the label holds.
    b.ItemIfPresent("afs");
    b.ItemIfPresent("lsp");
    // For a wrapped text "val" becomes the label's layout below; otherwise the Hint has to carry
    // it, or it would be lost on saving.
    if (!wordWrap) b.ItemIfPresent("val");
    label->extraSpace = IntOr(b.Value("fxs"), 0);
    label->opacity = OpacityOf(b.Value("opa"));
    label->SetWordWrap(wordWrap);
    if (wordWrap) {
        const std::string val = core::LowerCaseAscii(b.Value("val"));
        if (val == "bottom") label->layout = padplugin::RotateLabel::VAlign::Bottom;
        if (val == "center") label->layout = padplugin::RotateLabel::VAlign::Center;
    }
    // TextLine calls the same function on the same line to see whether the caption was edited, so
    // any further change to the caption here would make each text look edited.
    label->caption = TextCaptionOfLine(doc, line);
    label->SetVisible(true);
    label->transparent = true;
    // Must stand before Commit: up to here the document and a reused object are untouched.
    if (!b.error.empty()) return {nullptr, b.error, line};
    LayoutObject* object = Commit(doc, kCombinedText, std::move(label), &b.hint);
    // Just negative numbers, the system colours, are remembered; an ordinary colour can be rebuilt
    // from the label. The null value also clears what a reused object remembered.
    object->RawColour = colour < 0 ? std::optional<long long>(colour) : std::nullopt;
    return {object, {}, {}};
}

// Reads a data field box. Missing colours and a missing "fsz" are filled in here without an error:
// window colour for the ground, black for the text, and 8 points for the font.
FactoryResult DataFieldFromLine(LayoutDocument& doc, const std::string& line) {
    Builder b(doc, line);
    auto field = Fresh<DataFieldBox>(doc);
    field->font = printing::MakeLayoutFont("MS Sans Serif", 10, "0");
    field->font.setPointSize(8);
    QRect box = b.LineBounds();
    const bool several = b.Value("mul") == "1";
    const std::string bcl = b.Value("bcl");
    field->colourValue = bcl.empty() ? DataFieldBox::kWindowColourValue : b.Int(bcl);
    const std::string col = b.Value("col");
    field->fontColour = col.empty() ? QColor(Qt::black) : ColourOf(b.Int(col));
    if (!b.Value("fnm").empty()) field->font.setFamily(core::CpToQString(b.Value("fnm")));
    const std::string fsz = b.Value("fsz");
    if (!fsz.empty()) {
        b.Item("fsz", fsz);
        // QFont accepts pixel sizes above 0 only, so a very small height at a small zoom is raised
        // to 1.
        field->font.setPixelSize(std::max(1, b.Pixels(fsz)));
    }
    const std::string style = StyleText(b.Read("fst"));
    field->font.setBold(style == "1" || style == "3");
    field->font.setItalic(style == "2" || style == "3");
    if (b.Value("prn") == "0") b.Item("prn", "0");
    field->SetEnabled(b.Enabled());
    if (b.Value("lon") == "1") {
        b.Item("lon", "1");
        b.ItemIfPresent("lfx");
    }
    if (several) b.Item("mul", "1");
    // The Hint keeps the name as shown to the user; DataFieldLine converts it back to the stored
    // field name.
    b.Item("dat", FieldToDisplayName(doc, b.Value("dat")));
    // A one-line field is as high as its font shows in the edit frame.
    if (!several) box.setHeight(QFontMetrics(field->font).height() + 6);
    field->SetBounds(box);
    field->SetVisible(true);
    if (!b.error.empty()) return {nullptr, b.error, line};
    LayoutObject* object = Commit(doc, kDataFieldObject, std::move(field), &b.hint);
    // Has to follow Commit, since the paint handler needs the identity of the object and must sit
    // on the control the object now owns.
    PaintThroughDisplay(doc, *object);
    return {object, {}, {}};
}

// The picture-effect items and the engine's keys of a picture, in the line's own form.
void EffectItems(Builder& b) {
    for (const char* name : {"ImFx=", "ImFxLineSpace=", "ImFxLineThreshold=", "ImFxLineColor="}) b.CopyNamedItem(name);
}

void TransparencyItems(Builder& b, padplugin::PictureControl& picture) {
    const std::string trp = b.Value("trp");
    // Any value except "0" switches transparency on. The items are copied even when it is off, so
    // the Hint still has them.
    picture.image.transparent = !trp.empty() && trp != "0";
    for (const char* key : {"trp", "tpf", "tpt", "gry"}) b.ItemIfPresent(key);
}

// Reads a fixed picture, or sets the background when the name begins with "bgb_". In that case the
// result holds neither an object nor an error, and a caller must not take the null object for a
// failure.
FactoryResult FixedPictureFromLine(LayoutDocument& doc, const std::string& line) {
    Builder b(doc, line);
    const std::string dat = b.Value("dat");
    if (dat.starts_with("bgb_")) {
        doc.BackgroundAsObject = true;
        if (Hooks().setBackground)
            Hooks().setBackground(dat);
        else
            SetBackground(doc, dat);
        return {};
    }
    auto picture = Fresh<padplugin::PictureControl>(doc);
    const int angle = IntOr(b.Value("ang"), 0);
    picture->SetBounds(b.LineBounds());
    // Checked before the picture is loaded; nothing after this point can add an error.
    if (!b.error.empty()) return {nullptr, b.error, line};
    // A control copied in reuse mode still holds the former picture, which must not remain on show
    // when the new one cannot be loaded.
    picture->image.picture.Clear();
    std::string fileName = dat;  // the folder's name as read, or the file's absolute path
    // The picture folder is tried for a kReaderContainer layout only; for other kinds, or when the
    // folder does not have the picture, the name is taken as a file path. The outcome of loading
    // the file is not examined: the object is made anyway and keeps the name in "fln", so saving
    // does not lose it.
    if (doc.LayoutKind != kReaderContainer || !LoadPictureFromFolder(doc, picture->image, dat)) {
        fileName = core::ExpandRelativePath(dat);
        LoadPictureFile(picture->image, fileName);
    }
    b.Item("rat", b.Value("rat"));
    b.Item("ang", std::to_string(angle));
    b.Item("fln", fileName);
    b.ItemIfPresent("prn");
    picture->SetEnabled(b.Enabled());
    b.ItemIfPresent("alp");
    b.ItemIfPresent("opa");
    TransparencyItems(b, *picture);
    EffectItems(b);
    b.ItemIfPresent("pos");
    picture->SetVisible(true);
    // Turns the image that was just loaded, so it has to come after loading. The angle itself
    // stays in the Hint for saving.
    if (angle != 0) padplugin::RotateImage(angle, picture->image);
    picture->stretch = true;
    return {Commit(doc, kFixedPicture, std::move(picture), &b.hint), {}, {}};
}

// Reads a dynamic picture, which shows a sample chosen by "knd" in place of its real content. Data
// is kept in the Hint just when PictureDataOfLine finds some.
FactoryResult DynamicPictureFromLine(LayoutDocument& doc, const std::string& line) {
    Builder b(doc, line);
    auto picture = Fresh<padplugin::PictureControl>(doc);
    picture->SetBounds(b.LineBounds());
    for (const char* key : {"rat", "knd", "prn"}) b.ItemIfPresent(key);
    picture->SetEnabled(b.Enabled());
    const std::string knd = b.Value("knd");
    ShowDynamicSample(doc, *picture, knd);
    // A turn that is not a whole number is none, as the print engine reads it.
    const std::string ang = b.Read("ang");
    // The Hint takes the text as read even if it is not a whole number; the fallback 0 affects the
    // display alone.
    b.Item("ang", ang);
    const int angle = IntOr(ang, 0);
    b.ItemIfPresent("opa");
    TransparencyItems(b, *picture);
    EffectItems(b);
    b.ItemIfPresent("pos");
    const std::string data = PictureDataOfLine(doc, line);
    if (!data.empty()) b.Item("dat", data);
    picture->SetVisible(true);
    picture->stretch = true;
    if (!b.error.empty()) return {nullptr, b.error, line};
    if (angle != 0) padplugin::RotateImage(angle, picture->image);
    return {Commit(doc, kDynamicPicture, std::move(picture), &b.hint), {}, {}};
}

// Reads a barcode picture. Its settings stay in the Hint as texts, and the image is drawn
// afterwards.
FactoryResult BarcodePictureFromLine(LayoutDocument& doc, const std::string& line) {
    Builder b(doc, line);
    auto picture = Fresh<padplugin::PictureControl>(doc);
    const QRect box = b.LineBounds();
    for (const char* key : {"btp", "ang", "tdt", "chk", "prn", "opa"}) b.ItemIfPresent(key);
    // Keys the print engine reads for two-dimensional codes.
    for (const char* key : {"lbk", "dxw", "dxh", "dxt"}) b.ItemIfPresent(key);
    picture->SetEnabled(b.Enabled());
    const std::string data = PictureDataOfLine(doc, line);
    if (!data.empty()) b.Item("dat", data);
    picture->SetBounds(box);
    picture->stretch = true;
    if (!b.error.empty()) return {nullptr, b.error, line};
    LayoutObject* object = Commit(doc, kBarcodePicture, std::move(picture), &b.hint);
    // The preview is drawn from the finished object, so the Hint must already be in place, which
    // Commit has done.
    DrawBarcodePreview(*object);
    doc.CurrentObject = object;
    return {object, {}, {}};
}

// The shape kinds by their stored number: 1 ellipse, 2 horizontal line, 3 vertical line, 4 and 5
// the diagonals, anything else a rectangle.
padplugin::ShapeKind ShapeKindOf(int number) {
    switch (number) {
        case 1:
            return padplugin::ShapeKind::Ellipse;
        case 2:
            return padplugin::ShapeKind::Square;
        case 3:
            return padplugin::ShapeKind::Circle;
        case 4:
            return padplugin::ShapeKind::RoundSquare;
        case 5:
            return padplugin::ShapeKind::RoundRect;
        default:
            return padplugin::ShapeKind::Rectangle;
    }
}

FactoryResult ShapeFromLine(LayoutDocument& doc, const std::string& line) {
    Builder b(doc, line);
    auto shape = Fresh<padplugin::ExShape>(doc);
    // Any kind that is not one of the five is a rectangle, as the print engine draws it.
    const int number = IntOr(b.Read("knd"), 0);
    // -1 means no fill, and for "pcl" below no outline. The colour is then left alone, so a reused
    // shape keeps its former one in reserve.
    const int bcl = b.Int(b.Read("bcl"));
    shape->brush.style = bcl == -1 ? padplugin::ShapeBrushStyle::Clear : padplugin::ShapeBrushStyle::Solid;
    if (bcl != -1) shape->brush.colour = ColourOf(bcl);
    const int pcl = b.Int(b.Read("pcl"));
    shape->pen.clear = pcl == -1;
    if (pcl != -1) shape->pen.colour = ColourOf(pcl);
    const std::string psz = b.Read("psz");
    shape->pen.width = b.Pixels(psz);
    shape->shape = ShapeKindOf(number);
    const QRect box = b.LineBounds();
    // Stored as read, so that ShapeLine can keep the spelling while the pen width still gives the
    // same pixels.
    b.Item("psz", psz);
    shape->opacity = OpacityOf(b.Value("opa"));
    b.Item("prn", b.Value("prn"));
    shape->SetEnabled(b.Enabled());
    shape->SetBounds(box);
    if (!b.error.empty()) return {nullptr, b.error, line};
    LayoutObject* object = Commit(doc, kShapeObject, std::move(shape), &b.hint);
    doc.CurrentObject = object;
    return {object, {}, {}};
}

// The card object's look on the panel: a grey, hatched frame.
void CardLook(padplugin::ExShape& card) {
    card.shape = padplugin::ShapeKind::Rectangle;
    card.brush.colour = QColor(0x80, 0x80, 0x80);
    card.brush.style = padplugin::ShapeBrushStyle::BackDiagonal;
}

FactoryResult CardFromLine(LayoutDocument& doc, const std::string& line) {
    Builder b(doc, line);
    auto card = Fresh<padplugin::ExShape>(doc);
    card->SetBounds(b.LineBounds());
    // Two spellings lead to the same item: "tpeb" and "bak1" both end up as "bak1".
    if (b.Value("tpe") == "b" || b.Value("bak") == "1") b.Item("bak", "1");
    b.ItemIfPresent("ang");
    if (!b.Value("prn").empty()) b.Item("prn", "0");
    card->SetEnabled(b.Enabled());
    CardLook(*card);
    if (!b.error.empty()) return {nullptr, b.error, line};
    LayoutObject* object = Commit(doc, kCardObject, std::move(card), &b.hint);
    doc.CurrentObject = object;
    return {object, {}, {}};
}

FactoryResult ClassicBarcodeFromLine(LayoutDocument& doc, const std::string& line) {
    Builder b(doc, line);
    auto barcode = Fresh<padplugin::Wy2of5>(doc);
    // The digit count, bar widths and check setting are given to the control before the text,
    // which is set last.
    barcode->SetMaxSiffror(b.Int(b.Read("dig")));
    barcode->SetThickBar(b.Pixels(b.Read("tic")));
    barcode->SetThinBar(b.Pixels(b.Read("tin")));
    barcode->SetCheck(b.Value("chk") == "1");
    // Just an explicit "0" lies horizontally; a line without "ang" gives a vertical barcode.
    // ClassicBarcodeLine writes the key in both cases, so saving does not depend on this.
    barcode->SetOrientation(b.Value("ang") == "0" ? padplugin::BarCodeOrientation::Horizontal
                                                  : padplugin::BarCodeOrientation::Vertical);
    // Skipped after an earlier error, whose message would be reported in any case. SetText's own
    // message becomes the error unless it is empty.
    if (b.error.empty()) b.Fail(barcode->SetText(b.Value("dat")));
    QRect box;
    // Done by hand instead of through LineBounds, which would also fill the Hint that this kind
    // does not use. Here too the edges come before the sizes.
    box.setLeft(b.Pixels(b.Read("lft")));
    box.setTop(b.Pixels(b.Read("top")));
    box.setWidth(b.Pixels(b.Read("wid")));
    box.setHeight(b.Pixels(b.Read("hei")));
    barcode->SetBounds(box);
    if (!b.error.empty()) return {nullptr, b.error, line};
    // The classic barcode keeps its values in the control and nothing in its Hint.
    LayoutObject* object = Commit(doc, kClassicBarcode, std::move(barcode), nullptr);
    doc.CurrentObject = object;
    return {object, {}, {}};
}

// The first line and the list-object line set the document and the unit values and make no object.
FactoryResult LineWithoutObject(LayoutDocument& doc, int kind) {
    const std::string& line = doc.PendingLine;
    std::string error = kind == kCardSizeLine ? ReadFirstLine(doc, line) : ReadListObjectLine(doc, line);
    if (!error.empty()) return {nullptr, std::move(error), line};
    return {};
}

FactoryResult ObjectFromLine(LayoutDocument& doc, const std::string& line, int kind) {
    switch (kind) {
        case kFixedText:
        case kDataText:
        case kCombinedText:
            return TextFromLine(doc, line);
        case kDataFieldObject:
            return DataFieldFromLine(doc, line);
        case kFixedPicture:
            return FixedPictureFromLine(doc, line);
        case kDynamicPicture:
            return DynamicPictureFromLine(doc, line);
        case kBarcodePicture:
            return BarcodePictureFromLine(doc, line);
        case kShapeObject:
            return ShapeFromLine(doc, line);
        case kCardObject:
            return CardFromLine(doc, line);
        case kClassicBarcode:
            return ClassicBarcodeFromLine(doc, line);
        default:
            return {};
    }
}

FactoryResult FromLine(LayoutDocument& doc) {
    const std::string& line = doc.PendingLine;
    const std::string typ = core::LowerCaseAscii(core::GetKeyValue("typ", line));
    const int kind = KindOfLineType(typ);
    // These two kinds are handled before the reuse check, because they need no object.
    if (kind == kCardSizeLine || kind == kListObject) return LineWithoutObject(doc, kind);
    // An unknown type is passed over without an error, so such a line yields no object and no
    // message.
    if (kind == 0) return {};
    // Commit uses ReuseObject without a test of its own, so a missing one must be stopped here.
    if (doc.ReuseMode && !doc.ReuseObject) return {nullptr, "No object to apply the line to", line};
    FactoryResult result = ObjectFromLine(doc, line, kind);
    // Set only on success. The writer compares against this line to decide whether a "dat" can be
    // reused as it was.
    if (result.object) result.object->LineAsRead = line;
    return result;
}

// Makes a new object with starting values and writes its first Hint, so that it can be saved
// without having been read from a line. LineAsRead is not set here. Except for the fixed picture,
// which returns on its own, the cases end in the common step that makes the object current.
FactoryResult NewObject(LayoutDocument& doc, int kind) {
    Builder b(doc, doc.PendingLine);
    LayoutObject* object = nullptr;
    switch (kind) {
        case kCombinedText: {
            auto label = std::make_unique<padplugin::RotateLabel>();
            label->font = doc.DefaultFont;
            label->caption = "Text";
            // Measured with the font set above; the box then fits the word "Text" in the
            // document's default font.
            const QFontMetrics metrics(label->font);
            label->SetBounds(QRect(label->Bounds().topLeft(),
                                   QSize(metrics.horizontalAdvance(QStringLiteral("Text")), metrics.height() + 1)));
            // The line's box is the one the word gave the text.
            b.BoundsItems(label->Bounds());
            // Whole points only: 10.5 is stored as 11, as lround takes halves away from zero.
            b.Item("fsp", std::to_string(static_cast<int>(std::lround(label->font.pointSizeF()))));
            label->SetAngle(padplugin::WyAngle::Ang0);
            label->SetVisible(false);
            label->SetWordWrap(false);
            label->transparent = true;
            object = Commit(doc, kCombinedText, std::move(label), &b.hint);
            break;
        }
        case kBarcodePicture: {
            auto picture = std::make_unique<padplugin::PictureControl>();
            // The texts are millimetres, so the new barcode is 50 by 10 at any zoom.
            picture->SetBounds(QRect(0, 0, b.Pixels("50"), b.Pixels("10")));
            b.BoundsItems(picture->Bounds());
            b.Item("btp", "code39");
            b.Item("tdt", "00000000");
            b.Item("dat", "");
            picture->SetVisible(false);
            picture->stretch = true;
            object = Commit(doc, kBarcodePicture, std::move(picture), &b.hint);
            // As with a line that is read, the preview needs the committed object and its Hint.
            DrawBarcodePreview(*object);
            break;
        }
        case kShapeObject: {
            auto shape = std::make_unique<padplugin::ExShape>();
            // A new shape starts at the shape control's own size, 65 pixels square.
            shape->SetBounds(QRect(0, 0, kNewShapePixels, kNewShapePixels));
            shape->brush.style = padplugin::ShapeBrushStyle::Clear;
            shape->SetVisible(false);
            b.BoundsItems(shape->Bounds());
            b.Item("psz", doc.PixelsToMmText(shape->pen.width));
            object = Commit(doc, kShapeObject, std::move(shape), &b.hint);
            break;
        }
        case kCardObject: {
            auto card = std::make_unique<padplugin::ExShape>();
            card->SetBounds(QRect(0, 0, b.Pixels("100"), b.Pixels("82")));
            card->SetVisible(false);
            b.BoundsItems(card->Bounds());
            CardLook(*card);
            object = Commit(doc, kCardObject, std::move(card), &b.hint);
            break;
        }
        case kDynamicPicture: {
            auto picture = std::make_unique<padplugin::PictureControl>();
            picture->image.picture.kind = printing::PictureKind::Bmp;
            picture->image.picture.image = SamplePicture(doc, "");
            picture->SetBounds(QRect(QPoint(0, 0), picture->image.picture.image.size()));
            picture->SetVisible(false);
            picture->stretch = true;
            b.BoundsItems(picture->Bounds());
            b.Item("ang", "0");  // as the line is read back
            object = Commit(doc, kDynamicPicture, std::move(picture), &b.hint);
            break;
        }
        case kDataFieldObject: {
            auto field = std::make_unique<DataFieldBox>();
            b.BoundsItems(field->Bounds());
            field->font = doc.DefaultFont;
            b.Item("lon", "1");
            field->colourValue = DataFieldBox::kWindowColourValue;
            b.Item("dat", "DataField[DB]");
            QRect box = field->Bounds();
            box.setWidth(100);
            field->SetBounds(box);
            field->SetVisible(false);
            object = Commit(doc, kDataFieldObject, std::move(field), &b.hint);
            PaintThroughDisplay(doc, *object);
            break;
        }
        case kFixedPicture: {
            const std::string chosen = Hooks().openPicture ? Hooks().openPicture() : OpenPictureDefault(doc);
            if (chosen.empty()) {
                // On cancel the tool goes back to selecting, and the empty result reports no
                // error.
                doc.CurrentTool = kSelectTool;
                return {};
            }
            auto picture = std::make_unique<padplugin::PictureControl>();
            LoadPictureFile(picture->image, chosen);
            // The picture starts at its own pixel size and is reduced below just when the panel is
            // too small for it.
            picture->SetBounds(QRect(QPoint(0, 0), picture->image.picture.image.size()));
            picture->stretch = true;
            // Nothing can fail from here on: the object enters the document and is fitted there.
            object = Commit(doc, kFixedPicture, std::move(picture), nullptr);
            QRect box = object->Bounds();
            if (box.width() > doc.PanelSize.width() || box.height() > doc.PanelSize.height()) {
                // First the box gets the panel's size less 16 pixels each way, then
                // FitPictureRatio adjusts it to the picture; the new box is read back for the
                // centring.
                object->SetBounds(QRect(QPoint(0, 0), doc.PanelSize - QSize(16, 16)));
                FitPictureRatio(doc, *object, nullptr);
                box = object->Bounds();
            }
            // Centres the box: one of 200 by 100 on a panel of 400 by 300 is placed at 100, 100.
            object->SetBounds(QRect((doc.PanelSize.width() - box.width()) / 2,
                                    (doc.PanelSize.height() - box.height()) / 2, box.width(), box.height()));
            object->SetVisible(true);
            // The items a picture line gives when it is read back, so the first save already
            // writes what every later one does.
            b.BoundsItems(object->Bounds());
            b.Item("rat", "1");
            b.Item("ang", "0");
            b.Item("fln", chosen);
            // Assigned here because Commit got no hint: the box was not final until the object had
            // been fitted and centred.
            object->Hint = b.hint;
            doc.CurrentTool = kSelectTool;
            // The former selection is dropped first, so the new picture ends up as the one
            // selected object.
            doc.Selection().ClearSelection();
            doc.CurrentObject = object;
            doc.Selection().SelectObject(object);
            return {object, {}, {}};
        }
        default:
            return {};
    }
    doc.CurrentObject = object;
    return {object, {}, {}};
}

}  // namespace

void PaintThroughDisplay(LayoutDocument& doc, LayoutObject& object) {
    // The handler finds the object by its identity at each painting and paints nothing once it is
    // gone, so it holds no pointer that could go stale. The document is held by pointer and must
    // outlive the control. The object has to be a data field, for DataField is used without a
    // test.
    LayoutDocument* owner = &doc;
    const int identity = object.Identity();
    object.DataField()->onPaint = [owner, identity](QPainter& painter) {
        if (LayoutObject* self = owner->FindObject(identity)) PaintDataField(painter, *self, owner->PanelColour);
    };
}

FactoryHooks& Hooks() {
    // One set of hooks shared by all documents. An empty hook means the built-in behaviour: the
    // file dialog for openPicture and SetBackground for setBackground.
    static FactoryHooks hooks;
    return hooks;
}

int KindOfLineType(std::string_view typ) {
    static const std::pair<const char*, int> kTypes[] = {
        {"ftx", kFixedText},    {"dtx", kDataText},       {"ctx", kCombinedText},   {"dfl", kDataFieldObject},
        {"fim", kFixedPicture}, {"pho", kDynamicPicture}, {"bam", kBarcodePicture}, {"shp", kShapeObject},
        {"crd", kCardObject},   {"bar", kClassicBarcode}, {"csz", kCardSizeLine},   {"lob", kListObject},
    };
    const std::string lower = core::LowerCaseAscii(typ);
    // 0 is the answer for an unknown type; FromLine relies on no real kind having that number.
    for (const auto& [name, kind] : kTypes)
        if (lower == name) return kind;
    return 0;
}

FactoryResult CreateLayoutObjects(LayoutDocument& doc, int kind) {
    // A static initialiser runs once, on the first call, so the layout fonts are registered before
    // any object asks for one.
    static const bool fontsRegistered = (printing::RegisterLayoutFonts(), true);
    (void)fontsRegistered;
    if (kind == kFromPendingLine) return FromLine(doc);
    if (kind == kCardSizeLine || kind == kListObject) return LineWithoutObject(doc, kind);
    return NewObject(doc, kind);
}

// Turns a line's "dat" into the text shown in the editor. The result must depend on the line and
// the document's field names alone, because TextLine calls this again later to recognise an
// unedited text.
std::string TextCaptionOfLine(const LayoutDocument& doc, const std::string& line) {
    std::string caption = core::GetKeyValue("dat", line);
    if (core::LowerCaseAscii(core::GetKeyValue("typ", line)) == "dtx") {
        const std::string name = FieldToDisplayName(doc, caption);
        // An empty name stays empty instead of becoming "{}", which would look like a reference.
        caption = name.empty() ? name : "{" + name + "}";
    }
    // A data text that was put in braces above no longer starts with the mark, so it is not
    // converted a second time.
    if (core::LowerCaseAscii(caption).starts_with("!!special:")) caption = CombinedToEdit(doc, caption);
    // Reverses OneLine for wrapped texts; in a text without word wrap the byte stays as it is.
    if (core::GetKeyValue("wwp", line) == "1") caption = core::ReplaceAll("\xFF", "\r\n", caption);
    return caption;
}

// Gives the data text that belongs in the Hint, with references in braces, and an empty text when
// the line has none. DataAsRead compares the Hint with this result, so reading and saving must go
// on using the same function.
std::string PictureDataOfLine(const LayoutDocument& doc, const std::string& line) {
    const std::string typ = core::LowerCaseAscii(core::GetKeyValue("typ", line));
    const bool barcode = typ == "bam";
    // A "dat" counts for barcodes and for pictures of kind "DB"; for other pictures it is ignored.
    std::string data = barcode || core::GetKeyValue("knd", line) == "DB" ? core::GetKeyValue("dat", line) : "";
    if (core::LowerCaseAscii(data).starts_with("!!special:")) return CombinedToEdit(doc, data);
    // Plain barcode data is put in braces as well: "12345" becomes "{12345}". BarcodePictureLine
    // tells it from a field by the missing "[db]".
    if (barcode) return data.empty() ? data : "{" + data + "}";
    if (core::LowerCaseAscii(data).find("[db]") != std::string::npos) return "{" + FieldToDisplayName(doc, data) + "}";
    return {};
}

QImage SamplePicture(const LayoutDocument& doc, std::string_view knd) {
    // The document's own placeholders come first and the drawn samples serve when they are
    // missing. Kinds "11" and "DB" have no placeholder, and an unknown or empty kind is shown as a
    // photo.
    if (knd == "41") return doc.SignaturePlaceholder.isNull() ? SamplePicture(knd) : doc.SignaturePlaceholder;
    if (knd == "11" || knd == "DB") return SamplePicture(knd);
    return doc.PhotoPlaceholder.isNull() ? SamplePicture(knd) : doc.PhotoPlaceholder;
}

void ShowDynamicSample(const LayoutDocument& doc, padplugin::PictureControl& picture, std::string_view knd) {
    // The old content is cleared first because a reused control may still hold another picture.
    picture.image.picture.Clear();
    picture.image.picture.kind = printing::PictureKind::Bmp;
    picture.image.picture.image = SamplePicture(doc, knd);
}

QImage SamplePicture(std::string_view knd) {
    // Small stand-ins drawn here: a grey frame with the sample's name, in its proportions.
    QSize size(90, 120);
    QString name = QStringLiteral("Foto (3 x4)");
    if (knd == "41") size = QSize(160, 40), name = QStringLiteral("Signatur (4 x 1)");
    if (knd == "11") size = QSize(100, 100), name = QStringLiteral("Bild (1 x 1)");
    if (knd == "DB") size = QSize(120, 90), name = QStringLiteral("Databild");
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    // A rectangle drawn with a one-pixel pen covers one pixel more than its width and height, so
    // without the reduction the right and bottom lines would fall outside the image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap, name);
    return image;
}

}  // namespace layouteditor
