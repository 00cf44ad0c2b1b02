/*
 * Writes the document out as layout lines, either to a file or into memory. SaveLayoutFile looks
 * at the target first: three special targets keep or copy objects without writing a layout file,
 * and anything else is a file name whose extension decides between plain text and a container. A
 * container gathers the bytes of each named picture line and puts their sizes in front. The
 * records kept in memory pair a line with its object's identity, which lets RestoreKeptObjects
 * find the object again.
 */
#include "layouteditor/model/LayoutSave.h"

#include <QDir>
#include <QFile>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/TextCompare.h"
#include "core/qt/QtSafeFile.h"
#include "layouteditor/model/ClipboardText.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutWriter.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/pictures/PictureDecoder.h"

namespace layouteditor {

namespace {

// In bytes (67,108,864); a larger picture is treated as not found.
constexpr qint64 kLargestPicture = 64LL * 1024 * 1024;

// Looks from the last dot on, ignoring case. ".qxa" is not in the list, so such a layout is saved
// as plain text.
bool IsContainerName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot);
    for (const std::string_view container : {".qxb", ".qxc", ".qxm", ".qxl", ".qxe", ".qxi"})
        if (core::IsSameText(ext, container)) return true;
    return false;
}

QString DiskName(const std::string& path) { return QString::fromUtf8(core::CpToUtf8(path)); }

std::optional<QByteArray> PictureFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    QFile file(DiskName(path));
    if (!file.exists() || file.size() > kLargestPicture || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Asks for one byte more than allowed, so a file that grew after the size test is still
    // noticed and refused.
    QByteArray bytes = file.read(kLargestPicture + 1);
    if (bytes.size() > kLargestPicture || !IsLayoutPictureData(bytes)) return std::nullopt;
    return bytes;
}

// Hidden files count, subfolders do not; an empty folder name gives false, since QDir would take
// it as the current directory.
bool FolderHasFiles(const std::string& folder) {
    if (folder.empty()) return false;
    return !QDir(DiskName(folder)).entryList(QDir::Files | QDir::Hidden).isEmpty();
}

bool IsPictureLine(const std::string& line) { return core::IsSameText(core::GetKeyValue("typ", line), "fim"); }

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets its line end too, so the text size in a container includes it.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

bool WriteWhole(const std::string& fileName, const QByteArray& bytes, std::string* error) {
    std::string reason;
    if (core::ReplaceFileBytes(fileName, bytes, core::FileKind::Ordinary, &reason)) return true;
    if (error) *error = "Kunde inte spara " + fileName + ": " + reason;
    return false;
}

// An object that yields an empty line gets no record, so there can be fewer records than objects.
std::vector<ObjectRecord> Records(const LayoutDocument& doc, const std::vector<LayoutObject*>& objects) {
    std::vector<ObjectRecord> records;
    for (const LayoutObject* object : objects) {
        std::string line = WriteObjectLine(doc, *object);
        if (!line.empty()) records.push_back({object->Identity(), std::move(line)});
    }
    return records;
}

}  // namespace

// Goes by the leading bytes, not by the file name. The length is tested first, so data shorter
// than a signature is no match. The signatures are read up to their first zero byte, so one
// containing a zero would need its length given.
bool IsLayoutPictureData(const QByteArray& bytes) {
    const auto starts = [&](std::string_view magic) {
        return bytes.size() >= static_cast<qsizetype>(magic.size()) &&
               std::string_view(bytes.constData(), magic.size()) == magic;
    };
    return starts("\xFF\xD8\xFF") || starts("BM") || starts("\x89PNG\r\n\x1A\n") || starts("GIF8") ||
           printing::IsPlaceableWmf(bytes) || printing::IsEmf(bytes);
}

std::optional<QByteArray> LayoutPictureBytes(LayoutDocument& doc, const std::string& name) {
    std::optional<QByteArray> bytes;
    // The picture folder comes first. If it has no files, or the picture there is missing, empty,
    // too large or of no known format, the search goes on with the file on disk.
    if (FolderHasFiles(doc.PictureFolder) && FetchPictureFromFolder(doc, name)) {
        const QByteArray& fetched = doc.PictureStream.bytes;
        // fetched refers into PictureStream, so the bytes have to be taken before the stream is
        // cleared on the next line.
        if (!fetched.isEmpty() && fetched.size() <= kLargestPicture && IsLayoutPictureData(fetched)) bytes = fetched;
        doc.PictureStream = {};
        if (bytes) return bytes;
    }
    // A "bgb_" name is not used as a path; the background's file is the one named in imBG's Hint.
    if (core::LowerCaseAscii(name).starts_with("bgb_")) return PictureFile(doc.imBG.Hint);
    return PictureFile(core::ExpandRelativePath(name));
}

QByteArray BuildLayoutContainer(LayoutDocument& doc, const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : printing::SplitLayoutText(text)) {
        // A picture line without a name pairs with no picture in every reader only when it is
        // left out.
        if (IsPictureLine(line) && core::GetKeyValue("dat", line).empty()) continue;
        lines.push_back(line);
    }
    const std::string body = Joined(lines);
    // Counted after the nameless picture lines are gone, so the number matches the text really
    // written. A text of 120 bytes with a picture of 300 bytes and one not found gives 120, 300
    // and 0, each followed by a TAB.
    std::string sizes = std::to_string(body.size()) + '\t';
    QByteArray pictures;
    for (const std::string& line : lines) {
        if (!IsPictureLine(line)) continue;
        const std::optional<QByteArray> picture = LayoutPictureBytes(doc, core::GetKeyValue("dat", line));
        // A missing picture still gets its 0 entry; without it, each later picture would be paired
        // with the wrong line on reading.
        sizes += std::to_string(picture ? picture->size() : 0) + '\t';
        if (picture) pictures += *picture;
    }
    QByteArray result(sizes.data(), static_cast<qsizetype>(sizes.size()));
    result += '\xFE';
    result += QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    result += pictures;
    return result;
}

std::vector<std::string> LayoutLines(LayoutDocument& doc, const std::string& target) {
    // The card size line has to come first, as opening refuses a layout that starts with any other
    // line.
    std::vector<std::string> lines{WriteFirstLine(doc, target)};
    if (UnitValues().ListFlag) lines.push_back(WriteListObjectLine());
    if (doc.BackgroundAsObject) lines.push_back(WriteBackgroundObjectLine(doc));
    for (const auto& object : doc.Objects()) {
        std::string line = WriteObjectLine(doc, *object);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

bool SaveLayoutFile(LayoutDocument& doc, const std::string& target, std::string* error) {
    // Only the selected objects are recorded here, while KeepObjects records all of them. Neither
    // changes FileName.
    if (target == "Undo") {
        std::vector<LayoutObject*> selected;
        for (int i = 0; i < doc.Selection().SelectionCount(); ++i)
            selected.push_back(doc.Selection().SelectedObject(i));
        doc.UndoSnapshot = Records(doc, selected);
        return true;
    }
    if (target == "tEmpmOdE") return KeepObjects(doc);
    // The window number as decimal text, such as "3" for window 3, means a copy of the objects and
    // not a file of that name.
    if (target == std::to_string(doc.WindowNumber)) {
        CopyLayoutObjects(doc, target);
        return true;
    }
    const std::string text = Joined(LayoutLines(doc, target));
    const QByteArray bytes = IsContainerName(target) ? BuildLayoutContainer(doc, text)
                                                     : QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    // The name and kind flags change only after the write, so a failed save leaves the document
    // under its old name.
    if (!WriteWhole(target, bytes, error)) return false;
    doc.FileName = target;
    doc.RecomputeKindFlags(target);
    return true;
}

// For identity 7 this gives the line, byte 0xFD, "7" and byte 0xFE.
std::string UndoSnapshotText(const std::vector<ObjectRecord>& records) {
    std::string text;
    for (const ObjectRecord& record : records) text += record.line + '\xFD' + std::to_string(record.identity) + '\xFE';
    return text;
}

// Here the identity comes first: "7", byte 0xFF, the line and a line end.
std::string KeptObjectsText(const std::vector<ObjectRecord>& records) {
    std::string text;
    for (const ObjectRecord& record : records) text += std::to_string(record.identity) + '\xFF' + record.line + "\r\n";
    return text;
}

bool KeepObjects(LayoutDocument& doc) {
    std::vector<LayoutObject*> objects;
    for (const auto& object : doc.Objects()) objects.push_back(object.get());
    doc.KeptObjects = Records(doc, objects);
    return true;
}

bool RestoreKeptObjects(LayoutDocument& doc) {
    if (!doc.KeptObjects) return false;
    // The records are moved out and the store emptied before the work starts, so they can be
    // restored once, even when a line fails.
    const std::vector<ObjectRecord> kept = std::move(*doc.KeptObjects);
    doc.KeptObjects.reset();
    doc.CurrentObject = nullptr;
    doc.ReuseMode = true;
    bool ok = true;
    for (const ObjectRecord& record : kept) {
        doc.PendingLine = record.line;
        // The identity links the record to its object; it has to be set anew for each record,
        // before the factory runs.
        doc.ReuseObject = doc.FindObject(record.identity);
        if (!CreateLayoutObjects(doc, kFromPendingLine).ok()) {
            // Leaves the loop and not the function, so the reuse state below is cleared in either
            // case. Objects handled before the failing line keep their restored values.
            ok = false;
            break;
        }
    }
    doc.ReuseMode = false;
    doc.ReuseObject = nullptr;
    doc.PendingLine.clear();
    if (ok) doc.CurrentTool = kSelectTool;
    return ok;
}

}  // namespace layouteditor
