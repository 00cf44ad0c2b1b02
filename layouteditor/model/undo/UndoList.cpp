/*
 * Keeps a linear history of layout changes and plays them back on the objects. An ordinary change
 * is bracketed by two calls: TakeUndoSnapshot reads the marked objects before it, RecordUndo reads
 * them again after it and pushes a step if the two sides differ. A deletion goes in through
 * RecordDelete with the lines of the lost objects. Undo and Redo move the cursor m_index over
 * m_steps and hand one side of a step to Apply, which finds the objects by identity. Property
 * changes travel as lists of strings, written by PropertyRecord, read back by ApplyPropertyRecord
 * and put into words by ChangedPropertyName.
 */
#include "layouteditor/model/undo/UndoList.h"

#include <algorithm>
#include <array>

#include "core/ParamStrings.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "padplugin/controls/ExShape.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/pictures/ControlEffects.h"

namespace layouteditor {
namespace {

// A classic barcode has no case here and gets kPageNone, so its property record is just its line,
// which ApplyPropertyRecord puts back.
int PageOfKind(int kind) {
    switch (kind) {
        case kFixedText:
        case kDataText:
        case kCombinedText:
            return kPageText;
        case kFixedPicture:
        case kDynamicPicture:
            return kPagePicture;
        case kShapeObject:
            return kPageShape;
        case kBarcodePicture:
            return kPageBarcode;
        case kCardObject:
            return kPageCard;
        case kDataFieldObject:
            return kPageDataField;
        default:
            return kPageNone;
    }
}

// Colours as the layout stores them: red in the low byte.
std::string ColourValue(const QColor& colour) {
    // Red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. The sum is never negative, which
    // leaves "-1" free to mean "no colour" in shape records.
    return std::to_string(colour.red() + colour.green() * 256 + colour.blue() * 65536);
}

QColor ColourFromValue(const std::string& text) {
    // Takes the bytes apart again: 33023 gives 33023 & 0xFF = 255 for red, 33023 >> 8 = 128 for
    // green and 0 for blue. Bits above the third byte are dropped.
    const long long value = std::atoll(text.c_str());
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The font size as the label holds it: points, or "px" and a pixel height.
std::string FontSizeText(const QFont& font) {
    // Qt reports a pixel size of -1 for a font set in points, so a positive value tells which unit
    // is in force. 12 pixels become "px12", 9.5 points become "9.500000".
    if (font.pixelSize() > 0) return "px" + std::to_string(font.pixelSize());
    return std::to_string(font.pointSizeF());
}

// Reads what FontSizeText wrote. A pixel height is raised to at least 1, and a point size that is
// zero or no number leaves the font as it is, since Qt does not accept sizes of zero or less.
void SetFontSize(QFont& font, const std::string& text) {
    if (text.rfind("px", 0) == 0)
        font.setPixelSize(std::max(1, std::atoi(text.c_str() + 2)));
    else if (const double points = std::atof(text.c_str()); points > 0)
        font.setPointSizeF(points);
}

std::string AlignmentText(printing::HAlign alignment) {
    switch (alignment) {
        case printing::HAlign::Right:
            return "1";
        case printing::HAlign::Center:
            return "2";
        default:
            return "0";
    }
}

// Reverse of AlignmentText; a text other than "1" or "2", an empty one included, means left.
printing::HAlign AlignmentFrom(const std::string& text) {
    if (text == "1") return printing::HAlign::Right;
    if (text == "2") return printing::HAlign::Center;
    return printing::HAlign::Left;
}

std::string Key(const std::string& line, const char* key) { return core::GetKeyValue(key, line); }

// An index past the end yields a shared empty string, so lists of different lengths can be
// compared field by field. The string is static because a reference to it is returned.
const std::string& Item(const std::vector<std::string>& fields, std::size_t index) {
    static const std::string empty;
    return index < fields.size() ? fields[index] : empty;
}

}  // namespace

int PropertyPageFor(LayoutDocument& document) {
    const LayoutObject* current = document.CurrentObject;
    SelectionManager& selection = document.Selection();
    if (!current || selection.SelectionCount() == 0) return kPageNone;
    // The tags must be equal, not just the pages: a fixed text marked together with a data text
    // gives kPageNone, although PageOfKind puts both on the text page.
    for (const SelectionMark& mark : selection.Marks())
        if (mark.object->Tag() != current->Tag()) return kPageNone;
    return PageOfKind(current->Tag());
}

std::string UndoNoun(int page, int count) {
    const bool one = count == 1;
    switch (page) {
        case kPageText:
            return one ? core::TranslateText("text", "text") : core::TranslateText("texts", "texter");
        case kPageShape:
            return one ? core::TranslateText("shape", "figur") : core::TranslateText("shapes", "figurer");
        case kPageCard:
            return one ? core::TranslateText("card object", "kortobjekt")
                       : core::TranslateText("card objects", "kortobjekten");
        case kPageBarcode:
            return one ? core::TranslateText("barcode", "streckkod") : core::TranslateText("barcodes", "streckkoder");
        case kPagePicture:
            return one ? core::TranslateText("image", "bild") : core::TranslateText("images", "bilder");
        // Pages without a noun, such as that of data fields, give an empty text, which Caption
        // leaves out together with its space.
        default:
            return {};
    }
}

// The position of a field is its meaning: ApplyPropertyRecord and ChangedPropertyName use the same
// indexes, so a field added or moved here must be changed in both. The object's line comes last. A
// text without its label, or a shape without its shape control, falls through to a record of the
// line alone.
std::vector<std::string> PropertyRecord(const LayoutObject& object, int page) {
    switch (page) {
        case kPageText:
            if (const padplugin::RotateLabel* label = object.Label())
                return {core::QStringToCp(label->font.family()),
                        FontSizeText(label->font),
                        label->font.bold() ? "1" : "0",
                        label->font.italic() ? "1" : "0",
                        ColourValue(label->fontColour),
                        AlignmentText(label->alignment),
                        label->caption,
                        std::to_string(label->extraSpace),
                        object.Hint};
            break;
        case kPageShape:
            if (const padplugin::ExShape* shape = object.Shape())
                return {
                    // A clear pen is stored as "-1" in place of its colour, while its width is
                    // still recorded. The brush below follows the same pattern.
                    shape->pen.clear ? "-1" : ColourValue(shape->pen.colour), std::to_string(shape->pen.width),
                    shape->brush.style == padplugin::ShapeBrushStyle::Clear ? "-1" : ColourValue(shape->brush.colour),
                    std::to_string(static_cast<int>(shape->shape)), object.Hint};
            break;
        case kPageCard:
            return {std::to_string(object.Bounds().width()), std::to_string(object.Bounds().height()),
                    Key(object.Hint, "bak"), object.Hint};
        default:
            break;
    }
    return {object.Hint};
}

void ApplyPropertyRecord(LayoutObject& object, const std::vector<std::string>& fields) {
    switch (object.Tag()) {
        case kFixedText:
        case kDataText:
        case kCombinedText:
            // The size check covers the highest index read, 8, so a shorter record changes nothing
            // at all instead of restoring half a text.
            if (padplugin::RotateLabel* label = object.Label(); label && fields.size() >= 9) {
                label->font.setFamily(core::CpToQString(fields[0]));
                SetFontSize(label->font, fields[1]);
                label->font.setBold(fields[2] == "1");
                label->font.setItalic(fields[3] == "1");
                label->fontColour = ColourFromValue(fields[4]);
                label->alignment = AlignmentFrom(fields[5]);
                label->caption = fields[6];
                label->extraSpace = std::atoi(fields[7].c_str());
                object.Hint = fields[8];
            }
            break;
        case kShapeObject:
            if (padplugin::ExShape* shape = object.Shape(); shape && fields.size() >= 5) {
                // "-1": no pen or no fill; the colour they had stays for a later choice.
                shape->pen.clear = fields[0] == "-1";
                if (!shape->pen.clear) shape->pen.colour = ColourFromValue(fields[0]);
                shape->pen.width = std::atoi(fields[1].c_str());
                if (fields[2] == "-1") {
                    shape->brush.style = padplugin::ShapeBrushStyle::Clear;
                } else {
                    shape->brush.style = padplugin::ShapeBrushStyle::Solid;
                    shape->brush.colour = ColourFromValue(fields[2]);
                }
                // The number is limited to 0 to 5 before the cast, since a cast would accept any
                // integer: "9" becomes 5, and a text without a number becomes 0.
                shape->shape = static_cast<padplugin::ShapeKind>(std::clamp(std::atoi(fields[3].c_str()), 0, 5));
                object.Hint = fields[4];
            }
            break;
        case kCardObject:
            if (fields.size() >= 4) {
                QRect bounds = object.Bounds();
                // QRect::setSize keeps the top left corner, so a card grows or shrinks to the
                // right and downwards.
                bounds.setSize(QSize(std::atoi(fields[0].c_str()), std::atoi(fields[1].c_str())));
                object.SetBounds(bounds);
                // fields[2] is not read back: it is a copy of the line's "bak" value, which
                // returns with the line itself.
                object.Hint = fields[3];
            }
            break;
        case kClassicBarcode:
        case kFixedPicture:
        case kDynamicPicture:
            if (!fields.empty()) object.Hint = fields[0];
            break;
        case kBarcodePicture:
            // The line is all a barcode picture is: restore it and draw the barcode again.
            if (!fields.empty()) {
                // The line has to be in place before the drawing, which takes the barcode's type
                // and data from it.
                object.Hint = fields[0];
                DrawBarcodePreview(object);
            }
            break;
        default:
            break;
    }
}

// Returns one name even when several fields differ: the last difference that has a name wins. If a
// text's size and bold both change, index 1 sets "storlek", then index 2 replaces it with
// "fetstil". A difference without a name, such as an unlisted key in the line, leaves the earlier
// name standing, or the result empty.
std::string ChangedPropertyName(int page, const std::vector<std::string>& before,
                                const std::vector<std::string>& after) {
    const std::size_t count = std::max(before.size(), after.size());
    auto lineDiffers = [&](std::size_t index, const char* key) {
        return Key(Item(before, index), key) != Key(Item(after, index), key);
    };
    const std::string notPrinted = core::TranslateText("do not print", "skriv inte ut");
    std::string name;
    for (std::size_t i = 0; i < count; ++i) {
        if (Item(before, i) == Item(after, i)) continue;
        switch (page) {
            case kPageText: {
                static const std::array<const char*, 8> kNames = {"typsnitt", "storlek",   "fetstil", "kursiv",
                                                                  "f\xE4rg",  "justering", "text",    "tillriktning"};
                if (i < kNames.size())
                    name = kNames[i];
                else if (i == 8 && lineDiffers(i, "prn"))
                    name = notPrinted;
                break;
            }
            case kPageShape: {
                static const std::array<const char*, 4> kNames = {"linjef\xE4rg", "linjebredd", "bakgrundsf\xE4rg",
                                                                  "typ"};
                if (i < kNames.size())
                    name = kNames[i];
                else if (i == 4 && lineDiffers(i, "prn"))
                    name = notPrinted;
                break;
            }
            case kPageCard:
                if (i <= 1) {
                    name = "storlek";
                } else {
                    // Index 2 holds the "bak" value and index 3 the whole line, so both arrive
                    // here. The keys are looked up in the line at index 3 in either case, and a
                    // changed "prn" overrides "bak".
                    if (lineDiffers(3, "bak")) name = core::TranslateText("front back", "baksida framsida");
                    if (lineDiffers(3, "prn")) name = notPrinted;
                }
                break;
            case kPageBarcode:
                // The record is the line alone, so its keys are compared one by one. The order
                // sets the priority: if "dat" and "prn" both changed, the later test wins and the
                // caption speaks of printing.
                if (lineDiffers(i, "btp")) name = core::TranslateText("type", "typ");
                if (lineDiffers(i, "dat")) name = core::TranslateText("data", "data");
                if (lineDiffers(i, "chk")) name = core::TranslateText("check digit", "checksiffra");
                if (lineDiffers(i, "tdt")) name = core::TranslateText("test data", "testdata");
                if (lineDiffers(i, "prn")) name = notPrinted;
                break;
            case kPagePicture:
                if (lineDiffers(i, "knd")) name = core::TranslateText("type", "typ");
                if (lineDiffers(i, "dat")) name = core::TranslateText("data", "data");
                if (lineDiffers(i, "prn")) name = notPrinted;
                break;
            default:
                break;
        }
    }
    return name;
}

namespace {

// A picture's property step can change its file, its type's sample and its box (kept in
// proportion): the picture follows its restored line and takes the recorded box.
void RestorePictureSource(LayoutDocument& document, LayoutObject& object, const std::string& previous,
                          const UndoRecord& record) {
    padplugin::PictureControl* picture = object.Picture();
    if (!picture || (object.Tag() != kFixedPicture && object.Tag() != kDynamicPicture)) return;
    // The box is restored before the source is compared, because a step may change the box while
    // the picture stays the same. A record without a size leaves the box alone.
    if (record.width > 0 && record.height > 0)
        object.SetBounds(QRect(record.left, record.top, record.width, record.height));
    const char* source = object.Tag() == kFixedPicture ? "fln" : "knd";
    // With an unchanged source the image already held is kept, which avoids loading the file or
    // building the sample again.
    if (Key(previous, source) == Key(object.Hint, source)) return;
    padplugin::DropImageCache(*picture, false);
    if (object.Tag() == kFixedPicture) {
        printing::LayoutImage loaded;
        if (LoadPictureFile(loaded, Key(object.Hint, "fln"))) TakeLoadedPicture(*picture, loaded);
    } else {
        ShowDynamicSample(document, *picture, Key(object.Hint, "knd"));
    }
}

}  // namespace

// The records follow the order of the selection's marks, and SameState later pairs them by
// position. The box and line are stored for every kind, the property fields for property steps
// alone.
std::vector<UndoRecord> UndoList::StateOf(LayoutDocument& document, int kind, int page) const {
    std::vector<UndoRecord> records;
    for (const SelectionMark& mark : document.Selection().Marks()) {
        const LayoutObject& object = *mark.object;
        UndoRecord record;
        record.identity = object.Identity();
        const QRect bounds = object.Bounds();
        record.left = bounds.left();
        record.top = bounds.top();
        record.width = bounds.width();
        record.height = bounds.height();
        record.line = object.Hint;
        if (kind == kUndoProperty) record.fields = PropertyRecord(object, page);
        records.push_back(std::move(record));
    }
    return records;
}

// Has to run before the change, with the same kind that RecordUndo will be given. A new snapshot
// replaces one that was never recorded.
void UndoList::TakeUndoSnapshot(LayoutDocument& document, int kind) {
    const int page = PropertyPageFor(document);
    m_snapshot = UndoStep{};
    m_snapshot.kind = kind;
    m_snapshot.noun = UndoNoun(page, document.Selection().SelectionCount());
    m_snapshot.before = StateOf(document, kind, page);
}

namespace {

// Whether two sides hold the same state for their kind.
bool SameState(int kind, const std::vector<UndoRecord>& a, const std::vector<UndoRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const UndoRecord& x = a[i];
        const UndoRecord& y = b[i];
        // Different objects at the same position mean different states, so a selection that
        // changed between snapshot and recording counts as a change.
        if (x.identity != y.identity) return false;
        if (kind == kUndoProperty) {
            // Property steps are judged by their fields alone; a box that differs while the fields
            // agree does not make a step.
            if (x.fields != y.fields) return false;
            continue;
        }
        // Moves and size changes compare the boxes: the line only follows them, and rewriting
        // "lft10" as "lft10,00" after a click is no change.
        const bool place = kind == kUndoMove || kind == kUndoAlign;
        // kUndoAlign sets both flags, so an alignment that alters just the width still counts,
        // while a kUndoMove step ignores width and height.
        const bool size = kind == kUndoSize || kind == kUndoAlign;
        if (place && (x.left != y.left || x.top != y.top)) return false;
        if (size && (x.width != y.width || x.height != y.height)) return false;
    }
    return true;
}

}  // namespace

bool UndoList::RecordUndo(LayoutDocument& document, int kind) {
    // Deletions come in through RecordDelete. A kind that does not match the snapshot is refused
    // before the snapshot is touched, so it stays ready for the call it was taken for.
    if (kind == kUndoDelete || m_snapshot.kind != kind) return false;
    const int page = PropertyPageFor(document);
    UndoStep step = std::move(m_snapshot);
    // A snapshot serves one recording. Moving from it would leave its kind in place, so it is
    // replaced by an empty step, even if the comparison below finds no change.
    m_snapshot = UndoStep{};
    step.after = StateOf(document, kind, page);
    if (SameState(kind, step.before, step.after)) return false;
    if (kind == kUndoProperty) {
        for (std::size_t i = 0; i < step.before.size() && i < step.after.size(); ++i) {
            const std::string name = ChangedPropertyName(page, step.before[i].fields, step.after[i].fields);
            // With several objects marked, the last one that yields a name decides the caption.
            if (!name.empty()) step.changed = name;
        }
    }
    PushUndo(std::move(step));
    return true;
}

// Call it while the deleted objects are still selected, since the noun and its singular or plural
// form come from the selection. The step gets no after side: Undo builds the objects from these
// lines and Redo removes them by identity. An empty list pushes nothing.
void UndoList::RecordDelete(LayoutDocument& document, const std::vector<ObjectRecord>& lines) {
    UndoStep step;
    step.kind = kUndoDelete;
    step.noun = UndoNoun(PropertyPageFor(document), document.Selection().SelectionCount());
    for (const ObjectRecord& line : lines) {
        UndoRecord record;
        record.identity = line.identity;
        record.line = line.line;
        step.before.push_back(std::move(record));
    }
    if (step.before.empty()) return;
    PushUndo(std::move(step));
}

void UndoList::PushUndo(UndoStep step) {
    // Steps beyond the cursor were undone and are lost once something new is recorded. With five
    // steps and m_index 2, three are kept, the new one becomes the fourth and m_index ends at 3.
    const std::size_t keep = static_cast<std::size_t>(std::max(0, m_index + 1));
    if (m_steps.size() > keep) m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(keep), m_steps.end());
    m_steps.push_back(std::move(step));
    while (m_steps.size() > static_cast<std::size_t>(kMaxSteps)) m_steps.pop_front();
    // Taken from the size after the oldest steps were dropped, so the cursor points at the new
    // step even when the list was full.
    m_index = static_cast<int>(m_steps.size()) - 1;
}

// m_index is the last step still in effect; -1 means that all of them are undone.
bool UndoList::CanUndo() const { return !m_steps.empty() && m_index >= 0; }

bool UndoList::CanRedo() const { return m_index < static_cast<int>(m_steps.size()) - 1; }

namespace {

std::string Caption(const char* command, const UndoStep& step) {
    const auto& words = UnitValues().UndoActionNames;
    std::string caption = command;
    // The kind is the index into the action words. A kind outside the list, or one whose word is
    // empty, leaves the command without an action word.
    if (step.kind > 0 && step.kind < static_cast<int>(words.size()) && !words[step.kind].empty())
        caption += " " + words[step.kind];
    std::string noun = step.noun;
    if (!step.changed.empty()) noun += (noun.empty() ? "" : " ") + step.changed;
    if (!noun.empty()) caption += " " + noun;
    return caption;
}

}  // namespace

std::string UndoList::UndoCaption() const {
    if (!CanUndo()) return {};
    return Caption("\xC5ngra", m_steps[static_cast<std::size_t>(m_index)]);
}

std::string UndoList::RedoCaption() const {
    if (!CanRedo()) return {};
    // Redo names the step after the cursor, while UndoCaption names the one at the cursor.
    return Caption("G\xF6r om", m_steps[static_cast<std::size_t>(m_index + 1)]);
}

// A re-created object gets a new identity, and steps before and after the deletion still refer to
// the old one. If object 7 was moved, deleted and brought back as 12, undoing the move can find it
// only if that step now says 12. Hence both sides of all steps are rewritten.
void UndoList::Renumber(int oldIdentity, int newIdentity) {
    for (UndoStep& step : m_steps) {
        for (UndoRecord& record : step.before)
            if (record.identity == oldIdentity) record.identity = newIdentity;
        for (UndoRecord& record : step.after)
            if (record.identity == oldIdentity) record.identity = newIdentity;
    }
}

// Puts one side of a step on the document. The result is false if an object could not be found or
// re-created, but the remaining records are still applied. restoreDeleted matters for deletions
// alone: true builds the objects again, false removes them.
bool UndoList::Apply(LayoutDocument& document, int kind, const std::vector<UndoRecord>& records, bool restoreDeleted) {
    SelectionManager& selection = document.Selection();
    bool ok = true;
    if (kind == kUndoDelete) {
        // Cleared first, so that the selection afterwards consists of the objects brought back
        // below.
        if (restoreDeleted) selection.ClearSelection();
        for (const UndoRecord& record : records) {
            if (!restoreDeleted) {
                // An object that is already gone is passed over without turning the result false,
                // since the step wants it gone.
                if (LayoutObject* object = document.FindObject(record.identity)) document.RemoveObject(object);
                continue;
            }
            // The factory is told by kFromPendingLine to build from this member, so the line must
            // be set before the call, anew for each record.
            document.PendingLine = record.line;
            const FactoryResult made = CreateLayoutObjects(document, kFromPendingLine);
            if (!made.ok() || !made.object) {
                ok = false;
                continue;
            }
            Renumber(record.identity, made.object->Identity());
            selection.SelectObject(made.object);
        }
        return ok;
    }
    for (const UndoRecord& record : records) {
        LayoutObject* object = document.FindObject(record.identity);
        if (!object) {
            ok = false;
            continue;
        }
        if (kind == kUndoProperty) {
            // Kept before ApplyPropertyRecord overwrites the line; RestorePictureSource compares
            // the two to see whether the picture itself changed.
            const std::string previous = object->Hint;
            ApplyPropertyRecord(*object, record.fields);
            RestorePictureSource(document, *object, previous, record);
        } else {
            QRect bounds = object->Bounds();
            // A move restores the position and keeps the present size, a size change does the
            // reverse, and an alignment restores both. The line is put back whole in all three
            // cases.
            if (kind == kUndoMove || kind == kUndoAlign) bounds.moveTo(record.left, record.top);
            if (kind == kUndoSize || kind == kUndoAlign) bounds.setSize(QSize(record.width, record.height));
            object->SetBounds(bounds);
            object->Hint = record.line;
        }
        // The selection's mark holds its own copy of the box, which would otherwise still show the
        // place before the undo. Objects that are not selected have no mark to update.
        if (SelectionMark* mark = selection.MarkOf(object)) mark->bounds = object->Bounds();
    }
    return ok;
}

bool UndoList::Undo(LayoutDocument& document) {
    if (!CanUndo()) return false;
    // Copied: a re-created object renumbers the records of the list.
    const UndoStep step = m_steps[static_cast<std::size_t>(m_index)];
    // The cursor moves before the step is applied and stays moved if Apply reports a failure, so a
    // false result does not by itself mean that nothing was undone.
    --m_index;
    return Apply(document, step.kind, step.before, true);
}

bool UndoList::Redo(LayoutDocument& document) {
    if (!CanRedo()) return false;
    // Advanced first, because the step to repeat is the one after the cursor.
    ++m_index;
    const UndoStep step = m_steps[static_cast<std::size_t>(m_index)];
    // A deletion has just its before side, so that side supplies the identities to remove; other
    // kinds put back their after side.
    return Apply(document, step.kind, step.kind == kUndoDelete ? step.before : step.after, false);
}

}  // namespace layouteditor
