/*
 * Gives layout objects their look in the editor: barcode previews, data-field boxes, text boxes
 * fitted to their font, new sizes after a zoom, quarter turns and a line of description. Settings
 * come from the object's Hint, a TAB-separated list of keys and values, while the bounds are
 * screen pixels. SetZoom stores the new factor before RescaleObjects computes from it, which in
 * turn redraws what depends on size: barcodes, metafiles and the label or list page. A selection
 * mark's box is a separate copy of the bounds, updated where a mark is passed in and after a
 * rescale.
 */
#include "layouteditor/model/display/ObjectDisplay.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "core/NumberFormat.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/background/PageBackground.h"
#include "padplugin/controls/BarcodeOnBitmap.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/pictures/ControlEffects.h"
#include "padplugin/pictures/LibPictures.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/engine/LayoutColours.h"

namespace layouteditor {

namespace {

std::string Key(const std::string& hint, std::string_view key) { return core::GetKeyValue(key, hint); }

int IntOrFallback(std::string_view text, int fallback) {
    std::int32_t value = 0;
    // Both tests must pass; an empty text, other characters or a number that does not convert to
    // 32 bits gives the fallback.
    return core::IsInteger(text) && core::TryStrToInt32(text, &value) ? value : fallback;
}

// A quarter-turn angle brought into 0 to 270.
int Normalised(int angle) {
    // The remainder keeps the sign of the angle in C++, so -90 stays -90 here and the next line
    // makes it 270; 450 becomes 90.
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

bool IsText(const LayoutObject& object) { return object.Label() != nullptr; }

// The one-line height of a text in Font: an auto-sized label's height plus 1.
int LineHeight(const QFont& font) { return QFontMetrics(font).height() + 1; }

// Exchanges width and height around the box's centre.
QRect TurnedAroundCentre(const QRect& box) {
    // A box of 100 x 20 at (0, 0) gives a shift of 40 and becomes 20 x 100 at (40, -40), with the
    // centre still at (50, 10). The division truncates towards zero for both signs, so a second
    // turn restores the exact box even when the difference is odd.
    const int shift = (box.width() - box.height()) / 2;
    return QRect(box.left() + shift, box.top() - shift, box.height(), box.width());
}

std::string FontSizeText(const LayoutObject& object, const QFont& font) {
    const std::string fsz = Key(object.Hint, "fsz");
    // The stored size is preferred because it does not depend on the zoom. The factors come to 3,
    // so an "fsz" of 3.5 reads 10.5.
    if (!fsz.empty()) return core::FormatFloat("#.##", core::StrToFloatAnySep(fsz) * 4 * 72 / 96);
    // pixelSize() is -1 for a font set in points, and then the point size is used.
    if (font.pixelSize() > 0) return std::to_string(PointSizeOfFont(-font.pixelSize()));
    return std::to_string(static_cast<int>(std::lround(font.pointSizeF())));
}

}  // namespace

// Builds the text in a fixed order: the value, its check digit, then zeros in front. The digit is
// therefore computed from the bare value: 1234 with check digit d in a field of width 8 becomes
// 0001234d.
std::string BarcodePreviewText(const std::string& hint) {
    std::string text = Key(hint, "tdt");
    const std::string chk = Key(hint, "chk");
    if (chk == "1") {
        text += core::LuhnCheckDigit(text);
    } else if (chk != "0") {
        std::int32_t mode = 0;
        // A "chk" other than 0 and 1 is the mode of the modulo 10 digit; when it is empty or not a
        // number, no digit is added.
        if (core::IsInteger(chk) && core::TryStrToInt32(chk, &mode)) text += core::CheckDigitMod10(text, mode);
    }
    const int width = DataFieldWidth(Key(hint, "dat"));
    // A negative width from DataFieldWidth means no padding.
    if (width >= 0) text = core::PadLeft(width, text, false, '0');
    return text;
}

// Replaces the object's picture with a barcode drawn at the present size of its box, so the bounds
// must be final before the call. An object without a picture is left alone.
void DrawBarcodePreview(LayoutObject& object) {
    padplugin::PictureControl* picture = object.Picture();
    if (!picture) return;
    const std::string btp = core::LowerCaseAscii(Key(object.Hint, "btp"));
    // A "btp" that matches none of the names, an empty one included, draws as type 0.
    const int type = btp == "ean128"            ? 2
                     : btp == "code128"         ? 3
                     : btp == "interleaved2of5" ? 1
                     : btp == "barcodefile"     ? 9
                                                : 0;
    const int angle = IntOrFallback(Key(object.Hint, "ang"), 0);
    // A painter cannot work on an empty image, so a box without width or height still gets one
    // pixel.
    QImage bitmap(object.Bounds().size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    padplugin::DrawClassicBarcodeOnBitmap(BarcodePreviewText(object.Hint), type, angle, bitmap);
    // Cleared first so that nothing of an earlier picture, such as metafile bytes, remains beside
    // the new bitmap.
    picture->image.picture.Clear();
    picture->image.picture.kind = printing::PictureKind::Bmp;
    picture->image.picture.image = bitmap;
}

// Painting also changes the object: unless "mul" is 1, its height is set to one line of the
// current font and written back. Object without a data field paints nothing.
void PaintDataField(QPainter& painter, LayoutObject& object, const QColor& panelColour) {
    DataFieldBox* field = object.DataField();
    if (!field) return;
    const QFontMetrics metrics(field->font);
    const int editHeight = metrics.height() + 6;  // a one-line edit: the text and its frame
    const bool label = Key(object.Hint, "lon") == "1";
    const int labelHeight = label ? metrics.height() + 2 : 0;
    QRect box = object.Bounds();
    if (Key(object.Hint, "mul") != "1") {
        // With a font height of 16 the edit takes 22 pixels and the label above it 18, so the box
        // becomes 40 high.
        box.setHeight(editHeight + labelHeight);
        object.SetBounds(box);
    }
    const std::string dat = Key(object.Hint, "dat");
    painter.save();
    // From here on coordinates are relative to the box; the restore at the end undoes this
    // together with the pens, the brush and the font.
    painter.translate(box.topLeft());
    painter.setFont(field->font);
    const int w = box.width();
    const int h = box.height();
    if (label) {
        painter.fillRect(0, 0, w, h, panelColour);
        const std::string lfx = Key(object.Hint, "lfx");
        painter.setPen(field->fontColour);
        // The caption is "lfx" when given, else the field name from "dat" without its marks.
        painter.drawText(QRect(0, 0, w, labelHeight), Qt::AlignLeft | Qt::AlignTop,
                         core::CpToQString(lfx.empty() ? StripDataMarks(dat) : lfx));
    }
    painter.setPen(Qt::white);
    painter.setBrush(printing::LayoutColour(field->colourValue).value_or(QColor(Qt::white)));
    painter.drawRect(QRect(0, labelHeight, w - 1, h - labelHeight - 1));
    painter.setPen(field->fontColour);
    // The inset of 3 pixels on each side matches the 6 added to the font height above.
    painter.drawText(QRect(3, labelHeight + 3, w - 6, h - labelHeight - 6), Qt::AlignLeft | Qt::AlignTop,
                     core::CpToQString(dat));
    // The sunken frame of an edit.
    painter.setPen(QColor(127, 127, 127));
    // The order decides the shared corners: the white lines overwrite the grey ones at the lower
    // left and upper right, and the black inner lines do the same to the light grey ones.
    painter.drawLine(0, labelHeight, w - 1, labelHeight);
    painter.drawLine(0, labelHeight, 0, h - 1);
    painter.setPen(Qt::white);
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, labelHeight, w - 1, h - 1);
    painter.setPen(QColor(223, 223, 223));
    painter.drawLine(1, h - 2, w - 2, h - 2);
    painter.drawLine(w - 2, labelHeight + 1, w - 2, h - 2);
    painter.setPen(Qt::black);
    painter.drawLine(1, labelHeight + 1, w - 2, labelHeight + 1);
    painter.drawLine(1, labelHeight + 1, 1, h - 2);
    painter.restore();
}

// Makes a text box as high as its font needs, across the reading direction. A wrapped text's box
// grows but does not shrink; a one-line text gets the exact height, and the edge that stays put
// depends on its angle. The mark may be null.
void FitTextHeight(LayoutObject& object, SelectionMark* mark) {
    padplugin::RotateLabel* label = object.Label();
    if (!label) return;
    QRect box = object.Bounds();
    if (label->WordWrap()) {
        // Lines are counted by the breaks in the caption: two breaks make 3 lines, and at a font
        // height of 15 the box becomes at least 45 high.
        const int lines = 1 + static_cast<int>(std::count(label->caption.begin(), label->caption.end(), '\n'));
        const int height = lines * QFontMetrics(label->font).height();
        if (box.height() < height) box.setHeight(height);
    } else {
        const int h = LineHeight(label->font);
        switch (label->Angle()) {
            case padplugin::WyAngle::Ang0:
                box.setHeight(h);
                break;
            case padplugin::WyAngle::Ang90:
                // The right edge stays. QRect::right() is left + width - 1, hence the 1: a box at
                // left 10 and 30 wide has right 39, and h = 16 moves left to 24, which leaves a
                // width of 16.
                box.setLeft(box.right() + 1 - h);
                break;
            case padplugin::WyAngle::Ang180:
                // The bottom edge stays, by the same reckoning as the right edge above.
                box.setTop(box.bottom() + 1 - h);
                break;
            case padplugin::WyAngle::Ang270:
                box.setWidth(h);
                break;
        }
    }
    object.SetBounds(box);
    // The mark holds its own box and would otherwise stay at the old size.
    if (mark) mark->bounds = box;
}

// Widens a one-line text's box along the reading direction until the caption fits; a box already
// long enough keeps its length. Left, top, right and bottom stay put for 0, 90, 180 and 270
// degrees in turn. Wrapped texts are left alone, as they fold to the width they have.
void FitTextWidth(LayoutObject& object, SelectionMark* mark) {
    padplugin::RotateLabel* label = object.Label();
    if (!label || label->WordWrap()) return;
    const int w = QFontMetrics(label->font).horizontalAdvance(core::CpToQString(label->caption));
    QRect box = object.Bounds();
    switch (label->Angle()) {
        case padplugin::WyAngle::Ang0:
            if (box.width() < w) box.setWidth(w);
            break;
        case padplugin::WyAngle::Ang90:
            if (box.height() < w) box.setHeight(w);
            break;
        case padplugin::WyAngle::Ang180:
            if (box.width() < w) box.setLeft(box.right() + 1 - w);
            break;
        case padplugin::WyAngle::Ang270:
            if (box.height() < w) box.setTop(box.bottom() + 1 - w);
            break;
    }
    object.SetBounds(box);
    if (mark) mark->bounds = box;
}

// Sets the current object's box to one line's height while its top-left corner stays in place at
// every angle, unlike FitTextHeight. At 90 and 270 degrees the text's height is the box's width.
// No mark is updated here.
void FitCurrentTextSize(LayoutDocument& doc) {
    LayoutObject* object = doc.CurrentObject;
    if (!object || !IsText(*object)) return;
    padplugin::RotateLabel* label = object->Label();
    QRect box = object->Bounds();
    if (label->WordWrap()) {
        // A wrapped text can have several lines, so it takes the growing rule of FitTextHeight.
        FitTextHeight(*object, nullptr);
        return;
    }
    const int h = LineHeight(label->font);
    if (label->Angle() == padplugin::WyAngle::Ang90 || label->Angle() == padplugin::WyAngle::Ang270)
        box.setWidth(h);
    else
        box.setHeight(h);
    object->SetBounds(box);
}

void SetZoom(LayoutDocument& doc, int percent, const std::function<void(double)>& onZoom) {
    if (percent == doc.ZoomPercent) return;
    doc.ZoomFactor = percent / 100.0;
    doc.ZoomPercent = percent;
    // Both copies of the factor are set before the callback and the rescale, which may read
    // either. The callback runs while the objects still have their old sizes.
    UnitValues().ZoomFactor = doc.ZoomFactor;
    if (onZoom) onZoom(doc.ZoomFactor);
    RescaleObjects(doc);
}

// Computes sizes from the millimetre texts in the hints, not from the present pixels, so changing
// the zoom back and forth does not pile up rounding errors.
void RescaleObjects(LayoutDocument& doc) {
    // round(value x 4) at 100 %, then times the zoom; a value that does not convert keeps the size.
    const auto scaled = [&](const std::string& text, int current) {
        // The rounding happens in two steps: 10.1 mm is 40 pixels at 100 %, and at 150 % it
        // becomes 60, where one step would give 61.
        const PixelResult base = MmTextToPixels(text);
        return base.ok() ? static_cast<int>(std::lround(base.pixels * doc.ZoomFactor)) : current;
    };
    // The panel comes first because the page drawn at the end takes its size.
    doc.PanelSize = QSize(scaled(Key(doc.PanelHint, "wid"), doc.PanelSize.width()),
                          scaled(Key(doc.PanelHint, "hei"), doc.PanelSize.height()));
    for (const auto& owned : doc.Objects()) {
        LayoutObject& object = *owned;
        const QRect old = object.Bounds();
        if (padplugin::RotateLabel* label = object.Label()) {
            const std::string fsp = Key(object.Hint, "fsp");
            // "fsp" is in points, and 96 / 72 turns it into pixels: 12 points at 150 % are 24
            // pixels. The minimum of 1 is needed because Qt refuses a pixel size of 0. Without
            // "fsp" the font stays as it is.
            if (!fsp.empty())
                label->font.setPixelSize(
                    std::max(1, static_cast<int>(std::lround(core::StrToFloatAnySep(fsp) * 96 / 72 * doc.ZoomFactor))));
        }
        object.SetBounds(QRect(scaled(Key(object.Hint, "lft"), old.left()), scaled(Key(object.Hint, "top"), old.top()),
                               scaled(Key(object.Hint, "wid"), old.width()),
                               scaled(Key(object.Hint, "hei"), old.height())));
        // Comes after SetBounds, since the preview is drawn at the size of the new box.
        if (object.Tag() == kBarcodePicture) DrawBarcodePreview(object);
        if (object.Tag() == kFixedPicture) {
            const std::string ext = core::LowerCaseAscii(Key(object.Hint, "fln"));
            // A metafile is loaded again for the new size; other picture files keep the image they
            // have.
            if (ext.ends_with("wmf") || ext.ends_with("emf"))
                ReloadMetafilePicture(doc, object.Picture()->image, object.Hint);
        }
        if (object.Tag() == kShapeObject) {
            const std::string psz = Key(object.Hint, "psz");
            // A missing pen width means one pixel at every zoom, while one that does not convert
            // keeps the present width.
            object.Shape()->pen.width = psz.empty() ? 1 : scaled(psz, object.Shape()->pen.width);
        }
    }
    // Marks() gives read-only access, so each mark is looked up again through MarkOf to change its
    // box.
    for (const SelectionMark& mark : doc.Selection().Marks())
        if (SelectionMark* live = doc.Selection().MarkOf(mark.object)) live->bounds = mark.object->Bounds();
    // A label sheet's or a list's page is drawn again for the panel at this zoom.
    const EditorUnitValues& unit = UnitValues();
    if (unit.LabelFlag)
        SetBackground(doc, "etik");
    else if (unit.ListFlag)
        SetBackground(doc, "list");
}

// Turns an object by step degrees and exchanges the width and height of its box around the centre.
// The three branches exclude one another; a label is tried first, then a picture, then a shape.
void RotateObject(LayoutDocument& doc, LayoutObject& object, int step) {
    (void)doc;
    if (padplugin::RotateLabel* label = object.Label()) {
        // The label's angle is an enumerator counted in quarter turns, so it is converted to
        // degrees and back: 270 plus a step of 90 gives 360, which becomes 0.
        const int angle = Normalised(static_cast<int>(label->Angle()) * 90 + step);
        const QRect box = object.Bounds();
        label->SetAngle(static_cast<padplugin::WyAngle>(angle / 90));
        object.SetBounds(TurnedAroundCentre(box));
        return;
    }
    if (padplugin::PictureControl* picture = object.Picture()) {
        // Cached effects belong to the unturned image and are dropped before it changes.
        if (padplugin::NeedsImageEffects(*picture)) padplugin::DropImageCache(*picture, true);
        // A picture counts its angle the opposite way to a label: from 0, a step of 90 gives -90,
        // stored as 270.
        const int angle = Normalised(IntOrFallback(Key(object.Hint, "ang"), 0) - step);
        object.Hint = core::PutSepParam("ang", std::to_string(angle), object.Hint, "\t");
        // The image has already been turned to the old angle, so it gets the step alone and not
        // the new total.
        padplugin::RotateImage(Normalised(-step), picture->image);
        object.SetBounds(TurnedAroundCentre(object.Bounds()));
        return;
    }
    if (padplugin::ExShape* shape = object.Shape()) {
        using padplugin::ShapeKind;
        switch (shape->shape) {
            case ShapeKind::Square:
                shape->shape = ShapeKind::Circle;
                break;
            case ShapeKind::Circle:
                shape->shape = ShapeKind::Square;
                break;
            case ShapeKind::RoundSquare:
                shape->shape = ShapeKind::RoundRect;
                break;
            case ShapeKind::RoundRect:
                shape->shape = ShapeKind::RoundSquare;
                break;
            default:
                break;
        }
        object.SetBounds(TurnedAroundCentre(object.Bounds()));
    }
}

// Builds the description from the object's tag, in Cp1252; a tag not listed gives an empty text.
std::string ObjectDescription(const LayoutDocument& doc, const LayoutObject& object) {
    const auto tool = [](const char* name) { return "[ " + std::string(name) + " ] "; };
    const std::string& hint = object.Hint;
    switch (object.Tag()) {
        case kFixedText:
        case kDataText:
        case kCombinedText: {
            const QFont& font = object.Label()->font;
            return tool("Fast text") + core::QStringToCp(font.family()) + " " + FontSizeText(object, font);
        }
        case kFixedPicture: {
            const QImage& shown = object.Picture()->image.picture.image;
            std::string flags;
            if (Key(hint, "rat") == "1") flags += "Propotionel ";
            if (object.Picture()->image.transparent) flags += "Transparent ";
            const std::string size = "(" + std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + ") ";
            std::string text = tool("Fast bild") + Key(hint, "fln") + " " + size;
            // Both widths are tested because the resolution divides by the box's width and means
            // nothing for an empty image.
            if (shown.width() > 0 && object.Bounds().width() > 0) {
                // Pixels become millimetres (4 per mm at 100 %) and then inches. A box 400 wide at
                // zoom 1 is 100 mm or 3.94 inches, so an image of 1181 pixels shows 300 dpi;
                // dividing by the zoom keeps the figure the same at other zooms, apart from
                // rounding.
                const double inches = object.Bounds().width() / 4.0 / doc.ZoomFactor / 25.4;
                text += "(" + std::to_string(std::lround(shown.width() / inches)) + " dpi) ";
            }
            return text + flags;
        }
        case kDynamicPicture:
            return tool("Dynamisk bild");
        case kShapeObject:
            return tool("Figur");
        case kBarcodePicture: {
            std::string text = tool("Streckkod");
            const std::pair<const char*, const char*> parts[] = {
                {"Type ", "btp"}, {"Field ", "dat"}, {"Value ", "tdt"}, {"Angle ", "ang"}};
            // Parts without a value are left out together with their captions.
            for (const auto& [label, key] : parts)
                if (!Key(hint, key).empty()) text += label + Key(hint, key) + "  ";
            return text;
        }
        case kCardObject:
            return tool("Kortobjekt") + (Key(hint, "bak") == "1" ? "Baksida" : "");
        case kDataFieldObject: {
            const QFont& font = object.DataField()->font;
            const int points = font.pixelSize() > 0 ? PointSizeOfFont(-font.pixelSize())
                                                    : static_cast<int>(std::lround(font.pointSizeF()));
            // The byte E4 is the letter a with two dots in Cp1252, the encoding of the whole text.
            return tool("Data f\xE4lt") + "(" + Key(hint, "dat") + ")" + core::QStringToCp(font.family()) + " " +
                   std::to_string(points);
        }
        default:
            return {};
    }
}

std::string ObjectText(const LayoutObject& object) {
    // A label is recognised by its control and not by its tag, so this covers the text kinds
    // together. Objects without a text of their own give an empty string.
    if (const padplugin::RotateLabel* label = object.Label()) return label->caption;
    if (object.Tag() == kFixedPicture) return Key(object.Hint, "fln");
    if (object.Tag() == kBarcodePicture) return Key(object.Hint, "tdt");
    return {};
}

}  // namespace layouteditor
