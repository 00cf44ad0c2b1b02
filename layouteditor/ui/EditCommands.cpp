/*
 * Carries out the editor's edit commands on the layout document: position fields, rotation, moves,
 * the print flag, picture export, label text and pasting. Changes to existing objects go to their
 * bounds, their hint keys or both, and the selection is then refreshed so that its marks follow.
 * Pasted content takes one path: a tab-separated object line in millimetres is composed and handed
 * to BuildSelected, which has the factory create the object. A pasted picture must be stored in
 * the picture folder first, because its line refers to it by name. Input is checked before the
 * document is touched wherever it can fail to convert.
 */
#include "layouteditor/ui/EditCommands.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <cmath>
#include <vector>

#include "core/NumberFormat.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/qt/QtSafeFile.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnits.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/dialogs/TextDialogs.h"
#include "padplugin/pictures/LibPictures.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/layoutfile/LayoutPaths.h"
#include "printing/pictures/PictureDraw.h"

namespace layouteditor {

namespace {

// Barcode pictures are not included, so ApplyPositionText never ties their width to their height.
bool IsPicture(const LayoutObject& object) { return object.Tag() == kFixedPicture || object.Tag() == kDynamicPicture; }

QSize PictureSize(const LayoutObject& object) {
    const padplugin::PictureControl* picture = object.Picture();
    // A default QSize is invalid, with both sides at -1, so callers testing for sides above zero
    // treat a missing control like an empty picture.
    return picture ? picture->image.picture.image.size() : QSize();
}

// The factory builds one object from Line; it becomes the current object and is selected.
LayoutObject* BuildSelected(LayoutDocument& doc, std::string line) {
    // Cleared first, so that a line the factory rejects leaves no current object instead of the
    // previous one.
    doc.CurrentObject = nullptr;
    doc.CurrentTool = kSelectTool;
    // The factory reads its input from the document, so the line has to be in place before the
    // call with kFromPendingLine.
    doc.PendingLine = std::move(line);
    const FactoryResult result = CreateLayoutObjects(doc, kFromPendingLine);
    if (!result.object) return nullptr;
    doc.CurrentObject = result.object;
    doc.Selection().SelectObject(result.object);
    return result.object;
}

// The first "ClipImage_<k>.<ext>" the picture folder does not hold yet.
std::string FreeClipName(const LayoutDocument& doc, std::string_view extension) {
    for (int k = 1;; ++k) {
        // Counting starts at 1 on each call, so gaps are reused: with numbers 1 and 3 taken, the
        // result is 2. The extension comes without its dot.
        std::string name = "ClipImage_" + std::to_string(k) + "." + std::string(extension);
        if (!QFile::exists(core::CpToQString(doc.PictureFolder + FolderFileName(name)))) return name;
    }
}

// Halved (rounded) together until both fit the panel.
QSize FittedToPanel(QSize size, QSize panel) {
    // A 3000 by 2000 picture for a 1000 by 800 panel becomes 1500 by 1000, then 750 by 500.
    // Smaller pictures are never enlarged. Halving stops once either side is 1, which keeps both
    // sides above zero and ends the loop for any panel size, though a very thin picture may then
    // still exceed the panel.
    while ((size.width() > panel.width() || size.height() > panel.height()) && size.width() > 1 && size.height() > 1)
        size = QSize(static_cast<int>(std::nearbyint(size.width() / 2.0)),
                     static_cast<int>(std::nearbyint(size.height() / 2.0)));
    return size;
}

bool PastePictureBytes(LayoutDocument& doc, const QByteArray& bytes, std::string_view extension, QSize size,
                       int offset) {
    // These checks come before the folder is prepared, so rejected data leaves the document and
    // the disk as they were.
    if (bytes.isEmpty() || bytes.size() > kMaxPastePictureBytes || size.isEmpty()) return false;
    if (!EnsurePictureFolder(doc, false)) return false;
    // The name is chosen only after the folder has been ensured, since the search for a free one
    // looks in that folder.
    const std::string name = FreeClipName(doc, extension);
    if (!SavePictureToFolder(doc, name, bytes)) return false;
    const QSize fitted = FittedToPanel(size, doc.PanelSize);
    // Centres the picture, then shifts it by the offset: 750 pixels on a 1000 pixel panel with
    // offset 10 start at 135. Callers can vary the offset to keep repeated pastes from covering
    // each other.
    const int x0 = (doc.PanelSize.width() - fitted.width()) / 2 + offset;
    const int y0 = (doc.PanelSize.height() - fitted.height()) / 2 + offset;
    doc.Selection().ClearSelection();
    doc.LayoutKind = kReaderContainer;
    // Each part is a three-letter key followed directly by its value. "rat1" is the value
    // ApplyPositionText looks for when it keeps a fixed picture's proportions.
    const std::string line = "typfim\tlft" + doc.PixelsToMmText(x0) + "\ttop" + doc.PixelsToMmText(y0) + "\twid" +
                             doc.PixelsToMmText(fitted.width()) + "\thei" + doc.PixelsToMmText(fitted.height()) +
                             "\trat1\tang0\tdat" + name;
    return BuildSelected(doc, line) != nullptr;
}

}  // namespace

// Shift selects the fine step of 1 instead of 4, and Control turns the move into a resize; they
// combine, so Control+Shift+Left gives dx -1 with resize set. Any other key returns nullopt, which
// lets the caller tell it from an arrow.
std::optional<ArrowAction> ArrowKeyAction(int key, Qt::KeyboardModifiers modifiers) {
    const int step = modifiers.testFlag(Qt::ShiftModifier) ? 1 : 4;
    ArrowAction action;
    action.resize = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
        case Qt::Key_Left:
            action.dx = -step;
            break;
        case Qt::Key_Right:
            action.dx = step;
            break;
        case Qt::Key_Up:
            action.dy = -step;
            break;
        case Qt::Key_Down:
            action.dy = step;
            break;
        default:
            return std::nullopt;
    }
    return action;
}

// Matches widget object names exactly, including case, so renaming a widget means changing this
// list too. The position fields eLeft to eHeight are not in it, although DeleteFocusRule counts
// them as text fields.
bool TakesArrowKeys(const QString& objectName) {
    static const QStringList names = {QStringLiteral("cbFontName"),   QStringLiteral("cbFontSize"),
                                      QStringLiteral("edExtraSpace"), QStringLiteral("eFileName"),
                                      QStringLiteral("seShapeLine"),  QStringLiteral("cbCardType"),
                                      QStringLiteral("cbBarType"),    QStringLiteral("reBarData"),
                                      QStringLiteral("rePhotoData"),  QStringLiteral("edCombo")};
    return names.contains(objectName);
}

// A name in neither list, including an empty one, yields Objects. A new input field therefore has
// to be added to one of the lists, or the Delete key pressed in it is aimed at the selected
// objects.
DeleteFocus DeleteFocusRule(const QString& objectName) {
    static const QStringList textFields = {
        QStringLiteral("edCombo"),       QStringLiteral("eFileName"),   QStringLiteral("reBarData"),
        QStringLiteral("edBarTestData"), QStringLiteral("rePhotoData"), QStringLiteral("eLeft"),
        QStringLiteral("eTop"),          QStringLiteral("eWidth"),      QStringLiteral("eHeight")};
    static const QStringList lists = {QStringLiteral("cbFontName"), QStringLiteral("cbFontSize"),
                                      QStringLiteral("seShapeLine"), QStringLiteral("cbCardType"),
                                      QStringLiteral("cbBarType")};
    if (textFields.contains(objectName)) return DeleteFocus::ClearSelectedText;
    if (lists.contains(objectName)) return DeleteFocus::Nothing;
    return DeleteFocus::Objects;
}

// Reads the current object, not the whole selection, and converts its pixel bounds afresh on each
// call. ApplyPositionText relies on this to show and store the same text. No current object or an
// unknown field gives an empty string.
std::string PositionText(const LayoutDocument& doc, int field) {
    const LayoutObject* object = doc.CurrentObject;
    if (!object) return {};
    const QRect bounds = object->Bounds();
    switch (field) {
        case kFieldLeft:
            return doc.PixelsToMmText(bounds.left());
        case kFieldTop:
            return doc.PixelsToMmText(bounds.top());
        case kFieldWidth:
            return doc.PixelsToMmText(bounds.width());
        case kFieldHeight:
            return doc.PixelsToMmText(bounds.height());
        default:
            return {};
    }
}

PositionResult ApplyPositionText(LayoutDocument& doc, int field, std::string_view text) {
    LayoutObject* object = doc.CurrentObject;
    // The range check also protects the kKeys lookup below, which needs the fields numbered from 1
    // in the order left, top, width, height.
    if (text.empty() || !object || field < kFieldLeft || field > kFieldHeight) return {};
    const PixelResult value = doc.MmTextToScreenPixels(text);
    // A text that does not convert returns its error here, before the object or its line has
    // changed.
    if (!value.ok()) return {{}, value.error};
    QRect bounds = object->Bounds();
    // A dynamic picture always keeps its proportions, a fixed one only when its "rat" key is "1".
    const bool keepRatio = IsPicture(*object) && (HintKey(*object, "rat") == "1" || object->Tag() == kDynamicPicture);
    const QSize picture = PictureSize(*object);
    // Without a loaded picture there are no proportions to follow, and the divisions below would
    // have a zero or negative divisor; only the typed side changes then.
    const bool scalable = keepRatio && picture.width() > 0 && picture.height() > 0;
    static constexpr std::array<const char*, 4> kKeys = {"lft", "top", "wid", "hei"};
    switch (field) {
        case kFieldLeft:
            // Moving keeps the size, whereas QRect::setLeft would hold the right edge and change
            // the width.
            bounds.moveLeft(value.pixels);
            break;
        case kFieldTop:
            bounds.moveTop(value.pixels);
            break;
        case kFieldWidth:
            // For a 400 by 300 picture, a typed width of 200 pixels gives a height of 200 * 300 /
            // 400 = 150. The ratio comes from the picture and not from the old bounds, so rounding
            // does not build up over repeated edits.
            if (scalable)
                bounds.setHeight(
                    static_cast<int>(std::nearbyint(double(value.pixels) * picture.height() / picture.width())));
            bounds.setWidth(value.pixels);
            break;
        case kFieldHeight:
            if (scalable)
                bounds.setWidth(
                    static_cast<int>(std::nearbyint(double(value.pixels) * picture.width() / picture.height())));
            bounds.setHeight(value.pixels);
            break;
    }
    object->SetBounds(bounds);
    // The text is read back from the object, so the field and the line hold the value of the whole
    // pixels applied and not the digits typed.
    PositionResult result{PositionText(doc, field), {}};
    PutHintKey(*object, kKeys[static_cast<std::size_t>(field - 1)], result.shown);
    // The side that followed the proportions is written too, so the line and the other field
    // show the picture as it now stands.
    if (scalable && field == kFieldWidth) PutHintKey(*object, "hei", PositionText(doc, kFieldHeight));
    if (scalable && field == kFieldHeight) PutHintKey(*object, "wid", PositionText(doc, kFieldWidth));
    // The preview is redrawn only when its picture does not match the new size, so moving a
    // barcode that already fits costs no redraw.
    if (object->Tag() == kBarcodePicture && PictureSize(*object) != bounds.size()) DrawBarcodePreview(*object);
    SelectionManager& selection = doc.Selection();
    // Selecting the object anew puts its mark at the new bounds; a multiple selection shrinks to
    // the current object.
    selection.ClearSelection();
    selection.SelectObject(object);
    return result;
}

void RotateSelection(LayoutDocument& doc, int tag) {
    SelectionManager& selection = doc.Selection();
    // With fewer than two selected objects the current object is turned on its own, even if
    // nothing is selected.
    if (selection.SelectionCount() < 2) {
        if (!doc.CurrentObject) return;
        RotateObject(doc, *doc.CurrentObject, tag);
        selection.ClearSelection();
        selection.SelectObject(doc.CurrentObject);
        return;
    }
    std::vector<LayoutObject*> objects;
    for (const SelectionMark& mark : selection.Marks()) objects.push_back(mark.object);
    // The common box: right and bottom are the edges (left + width, top + height).
    int l = objects.front()->Bounds().left();
    int t = objects.front()->Bounds().top();
    int r = l + objects.front()->Bounds().width();
    int b = t + objects.front()->Bounds().height();
    for (const LayoutObject* object : objects) {
        const QRect box = object->Bounds();
        l = std::min(l, box.left());
        t = std::min(t, box.top());
        // QRect::right() is left + width - 1, so the edge is computed from the width to keep the
        // box from coming out a pixel short.
        r = std::max(r, box.left() + box.width());
        b = std::max(b, box.top() + box.height());
    }
    // Half the difference between the box's height and width; q is the same value with the
    // opposite sign. They keep the turned group centred where it was. A 200 by 100 box gives p =
    // -50 and q = 50.
    const int p = ((b - t) - (r - l)) / 2;
    const int q = ((r - l) - (b - t)) / 2;
    for (LayoutObject* object : objects) {
        // The old corner is read before the object turns, because the group position is worked out
        // from it; the size used below is the turned one.
        const int left = object->Bounds().left();
        const int top = object->Bounds().top();
        RotateObject(doc, *object, tag);
        QRect box = object->Bounds();
        // Tag 90 turns the group counter-clockwise, any other tag clockwise. In a 200 by 100 box
        // at (0, 0), an object at the top left that becomes 20 by 40 goes to (50, 110) for tag 90,
        // the new bottom left, and otherwise to (130, -50), the new top right.
        if (tag == 90)
            box.moveTo(l + (top - t) + q, b - (left - l) - box.height() - p);
        else
            box.moveTo(r - (top - t) - box.width() - q, t + (left - l) + p);
        object->SetBounds(box);
    }
    // Syncing the marks keeps the whole group selected, unlike the single-object branch, which
    // selects afresh.
    selection.SyncMarksFromObjects();
}

bool MoveSelectionByAnswer(LayoutDocument& doc, std::string_view answer, std::string& error) {
    const std::string text(answer);
    const std::size_t tab = text.find('\t');
    const std::string x = text.substr(0, tab);
    // Takes the text between the first and second tab: "2\t-3\tx" gives x "2" and y "-3". Without
    // a second tab the count is huge and substr stops at the end of the text.
    const std::string y =
        tab == std::string::npos ? std::string() : text.substr(tab + 1, text.find('\t', tab + 1) - tab - 1);
    const PixelResult dx = doc.MmTextToScreenPixels(x);
    const PixelResult dy = doc.MmTextToScreenPixels(y);
    // Both distances must convert before anything moves, so one bad value never causes half a
    // move. If both fail, the error for x is reported.
    if (!dx.ok() || !dy.ok()) {
        error = !dx.ok() ? dx.error : dy.error;
        return false;
    }
    doc.Selection().MoveSelection(dx.pixels, dy.pixels);
    return true;
}

Qt::CheckState NotPrintState(const LayoutDocument& doc) {
    const std::vector<SelectionMark>& marks = doc.Selection().Marks();
    if (marks.empty()) return Qt::Unchecked;
    // Only "0" counts as not printed; a missing key or any other value counts as printed. The
    // other marks are compared with this first one, so "0", "0", "1" gives the partial state.
    const bool first = HintKey(*marks.front().object, "prn") == "0";
    for (const SelectionMark& mark : marks)
        if ((HintKey(*mark.object, "prn") == "0") != first) return Qt::PartiallyChecked;
    return first ? Qt::Checked : Qt::Unchecked;
}

void SetNotPrint(LayoutDocument& doc, bool checked) {
    // Clearing the box writes "1" instead of removing the key, and a mixed selection ends up
    // uniform. With nothing selected nothing is written.
    for (const SelectionMark& mark : doc.Selection().Marks()) PutHintKey(*mark.object, "prn", checked ? "0" : "1");
}

bool ExportFixedPicture(LayoutDocument& doc, const LayoutObject& object, const std::string& target,
                        std::string* error) {
    // Cleared up front, so a false result with an empty error means there was no name, source or
    // data, while a failed write can supply a text.
    if (error) error->clear();
    const std::string fln = HintKey(object, "fln");
    if (fln.empty()) return false;
    // Written through a replacement: a failed export leaves the old target as it was.
    if (!doc.PictureFolder.empty() && FetchPictureFromFolder(doc, fln)) {
        // The fetch leaves its data in the document's picture stream. Once the folder has
        // delivered the picture, empty data ends the export without trying the file path below.
        const QByteArray bytes = doc.PictureStream.bytes;
        return !bytes.isEmpty() && core::ReplaceFileBytes(target, bytes, core::FileKind::Ordinary, error);
    }
    const std::string source = core::ExpandRelativePath(fln);
    if (!QFile::exists(QString::fromUtf8(core::DiskPath(source)))) return false;
    return core::CopyFileReplacing(source, target, error);
}

bool ExportBackgroundPicture(LayoutDocument& doc, const std::string& target) {
    if (doc.BackgroundName.empty() || doc.imBG.picture.isNull()) return false;
    const std::string ext = printing::LowerFileExt(target);
    // For these two types the displayed bitmap is encoded anew to suit the target.
    if (ext == ".jpg" || ext == ".bmp") {
        printing::LayoutImage image;
        image.picture = printing::BitmapPicture(doc.imBG.picture);
        return padplugin::SaveImageToFile(&image, target, 70);
    }
    // Other extensions get the stored picture's bytes unchanged; the target's extension does not
    // convert them.
    const std::optional<QByteArray> bytes = LayoutPictureBytes(doc, "bgb_" + doc.BackgroundName);
    return bytes && core::ReplaceFileBytes(target, *bytes, core::FileKind::Ordinary);
}

bool EditLabelText(LayoutDocument& doc, LayoutObject& object) {
    std::string current = HintKey(object, "dbl");
    // The line holds the field name while the dialog works with display names, so the value is
    // converted on the way in and back again on the way out.
    if (!current.empty()) current = FieldToDisplayName(doc, current);
    const std::string answer = ChooseLabelTextField(current, FieldListText(doc));
    // This answer leaves the object untouched; any other, even an empty one, is converted and
    // written.
    if (answer == "-1") return false;
    PutHintKey(object, "dbl", DisplayToFieldName(doc, answer));
    return true;
}

bool PasteTextLines(LayoutDocument& doc, std::string_view text) {
    // "\r\n" stands first in the pattern so that it counts as one break, not two. Empty parts are
    // kept, so "A\nB\n" gives three entries, and n counts the last one too.
    const QStringList lines = core::CpToQString(text).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const int n = static_cast<int>(lines.size());
    if (text.empty() || n == 0) return false;
    const QFont& font = doc.DefaultFont;
    const QFontMetrics metrics(font);
    // Bold is 1 and italic 2, so bold italic gives 3.
    const int style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0);
    // A font set in pixels reports a point size of -1; its pixel size is then converted at 96 dots
    // per inch, 16 pixels giving 12 points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    SelectionManager& selection = doc.Selection();
    selection.ClearSelection();
    std::vector<LayoutObject*> made;
    int x0 = 0;
    int y0 = 0;
    for (int i = 0; i < n; ++i) {
        const int w = metrics.horizontalAdvance(lines[i]);
        const int h = metrics.height();
        // The first line alone sets the left edge, which the others share, and the block is
        // centred by its total height. With a 500 pixel panel, 3 lines and h = 19, y0 is (500 -
        // 60) / 2 = 220, and the tops are 220, 240 and 260.
        if (i == 0) {
            x0 = (doc.PanelSize.width() - w) / 2;
            y0 = (doc.PanelSize.height() - n * (h + 1)) / 2;
        }
        const std::string line = "typftx\tlft" + doc.PixelsToMmText(x0) + "\ttop" +
                                 doc.PixelsToMmText(i * (h + 1) + y0) + "\twid" + doc.PixelsToMmText(w) + "\thei" +
                                 doc.PixelsToMmText(h + 1) + "\tfnm" + core::QStringToCp(font.family()) + "\tfsz" +
                                 FontHeightTextFromPoints(points) + "\tfsp" + core::FloatToStr(points) + "\tfst" +
                                 std::to_string(style) + "\tcol0\tdat" + core::QStringToCp(lines[i]);
        // A line the factory rejects is skipped and the others stay, so the paste succeeds if at
        // least one object was made.
        if (LayoutObject* object = BuildSelected(doc, line)) made.push_back(object);
    }
    for (LayoutObject* object : made) selection.SelectObject(object);
    return !made.empty();
}

bool PasteMetafile(LayoutDocument& doc, const QByteArray& bytes, std::string_view extension, QSize size, int offset) {
    // The caller supplies the size, as the bytes are stored without being decoded here.
    return PastePictureBytes(doc, bytes, extension, size, offset);
}

bool PasteBitmap(LayoutDocument& doc, const QImage& bitmap, int offset) {
    // This limits the bitmap's size in memory before any encoding work; PastePictureBytes applies
    // the same limit to the encoded file.
    if (bitmap.isNull() || bitmap.sizeInBytes() > kMaxPastePictureBytes) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converting to 24-bit colour drops any alpha channel before the BMP is written.
    if (!bitmap.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) return false;
    return PastePictureBytes(doc, bytes, "bmp", bitmap.size(), offset);
}

}  // namespace layouteditor
