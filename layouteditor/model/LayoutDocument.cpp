/*
 * Keeps the open layout's objects and the values around them. Objects enter through AddObject, and
 * the list owns them; the selection, CurrentObject and ReuseObject refer to them without owning,
 * so objects are freed through RemoveObject, which clears those references first. A layout built
 * in a second document is moved in whole by TakeLayoutFrom. On the way back to the file, boxes
 * become millimetre texts that keep the wording read wherever it still fits the pixels.
 */
#include "layouteditor/model/LayoutDocument.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "layouteditor/model/EditorUnitValues.h"

namespace layouteditor {

namespace {

std::string_view ExtensionOf(std::string_view name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a folder, so "a.b/card" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return name.substr(dot);
}

}  // namespace

int LayoutKindFromExtension(std::string_view name, int previous) {
    const std::string_view ext = ExtensionOf(name);
    if (core::IsSameText(ext, ".qxa")) return kReaderPlain;
    if (core::IsSameText(ext, ".lay")) return kReaderOldForm;
    for (const std::string_view container : {".qxb", ".qxc", ".qxm", ".qxl", ".qxe", ".qxi"})
        if (core::IsSameText(ext, container)) return kReaderContainer;
    return previous;
}

namespace {

long long NextWindowNumber() {
    static std::atomic<long long> serial{0};
    // Widened before multiplying, as a process id of 40000 times 65536 no longer fits a 32-bit
    // int. Numbers of two processes stay apart while the serial is below 65536.
    return static_cast<long long>(::getpid()) * 65536 + ++serial;
}

}  // namespace

LayoutKindFlags KindFlagsOf(std::string_view name) {
    const std::string_view ext = ExtensionOf(name);
    LayoutKindFlags flags;
    flags.mould = core::IsSameText(ext, ".qxm");
    flags.list = core::IsSameText(ext, ".qxl");
    flags.label = core::IsSameText(ext, ".qxe");
    flags.interface = core::IsSameText(ext, ".qxi");
    return flags;
}

// The selection receives this document while it is still being constructed. It is declared last,
// so the object list exists before it and outlives it.
LayoutDocument::LayoutDocument()
    : DefaultFont(QStringLiteral("Arial"), 11), WindowNumber(NextWindowNumber()), m_selection(*this) {}

LayoutDocument::~LayoutDocument() = default;

LayoutObject* LayoutDocument::AddObject(int kind) {
    auto control = MakeControlForKind(kind);
    if (!control) return nullptr;
    return AddObject(kind, std::move(control));
}

LayoutObject* LayoutDocument::AddObject(int kind, std::unique_ptr<padplugin::DesignControl> control) {
    if (!control) return nullptr;
    // The counter only rises, so a freed object's identity is not given out again. The returned
    // pointer stays valid when the vector grows, since only the owning pointers move.
    m_objects.push_back(std::make_unique<LayoutObject>(kind, m_nextIdentity++, std::move(control)));
    return m_objects.back().get();
}

LayoutObject* LayoutDocument::FindObject(int identity) const {
    for (const auto& object : m_objects)
        if (object->Identity() == identity) return object.get();
    return nullptr;
}

int LayoutDocument::IndexOf(const LayoutObject* object) const {
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].get() == object) return static_cast<int>(i);
    return -1;
}

void LayoutDocument::RemoveObject(LayoutObject* object) {
    const int index = IndexOf(object);
    if (index < 0) return;
    // All references go before the erase, which frees the object; afterwards they would dangle.
    m_selection.ForgetObject(object);
    if (CurrentObject == object) CurrentObject = nullptr;
    if (ReuseObject == object) ReuseObject = nullptr;
    m_objects.erase(m_objects.begin() + index);
}

// Goes through RemoveObject so that each reference is dropped too, and takes the last object each
// time so that no others have to shift.
void LayoutDocument::ClearObjects() {
    while (!m_objects.empty()) RemoveObject(m_objects.back().get());
}

void LayoutDocument::ContinueIdentitiesFrom(const LayoutDocument& other) {
    m_nextIdentity = std::max(m_nextIdentity, other.m_nextIdentity);
}

void LayoutDocument::TakeLayoutFrom(LayoutDocument& built) {
    // The selection is emptied while the objects it refers to still exist; ClearObjects frees them
    // next.
    m_selection.ClearSelection();
    ClearObjects();
    m_objects = std::move(built.m_objects);
    built.m_objects.clear();
    // The larger counter wins: if this document stood at 8 and the built one, continued from it,
    // reached 13, the next object gets 13.
    m_nextIdentity = std::max(m_nextIdentity, built.m_nextIdentity);
    CurrentObject = nullptr;
    ReuseObject = nullptr;
    // The objects keep their addresses when the list moves, so these pointers would now lead into
    // this document's objects.
    built.CurrentObject = nullptr;
    built.ReuseObject = nullptr;
    TableName = std::move(built.TableName);
    MouldName = std::move(built.MouldName);
    BackName = std::move(built.BackName);
    Orientation = built.Orientation;
    BackgroundName = std::move(built.BackgroundName);
    BackgroundAsObject = built.BackgroundAsObject;
    imBG = std::move(built.imBG);
    PanelSize = built.PanelSize;
    PanelHint = std::move(built.PanelHint);
    DataFields = std::move(built.DataFields);
    PictureFolder = std::move(built.PictureFolder);
    // A moved-from string may hold anything, so it is cleared to leave a single document naming
    // the folder. The stream below is emptied because its picture came from the previous folder.
    built.PictureFolder.clear();
    PictureStream = {};
}

void LayoutDocument::BringToFront(LayoutObject* object) {
    const int index = IndexOf(object);
    if (index < 0) return;
    // With A, B, C, D and index 1 the list becomes A, C, D, B; the others keep their order.
    std::rotate(m_objects.begin() + index, m_objects.begin() + index + 1, m_objects.end());
}

void LayoutDocument::SendToBack(LayoutObject* object) {
    const int index = IndexOf(object);
    if (index < 0) return;
    // With A, B, C, D and index 2 the list becomes C, A, B, D.
    std::rotate(m_objects.begin(), m_objects.begin() + index, m_objects.begin() + index + 1);
}

std::string LayoutDocument::PixelsToMmText(int pixels) const {
    return layouteditor::PixelsToMmText(pixels, ZoomFactor);
}

PixelResult LayoutDocument::MmTextToScreenPixels(std::string_view text) const {
    return MmTextToPixelsAt(text, ZoomFactor);
}

std::string LayoutDocument::KeptMmText(std::string_view asRead, int pixels) const {
    if (!asRead.empty()) {
        // The text gives these pixels read at this zoom, or rescaled from 100 % (RescaleObjects).
        const PixelResult read = MmTextToScreenPixels(asRead);
        // Both routes are needed as they can round differently: at zoom 2.0 "0,40" reads as 3.2,
        // so 3 pixels, but rescaled from 100 % it is 2 x 2 = 4. Either box keeps "0,40", where 4
        // pixels would otherwise be written as "0,50".
        const PixelResult base = MmTextToPixels(asRead);
        if ((read.ok() && read.pixels == pixels) ||
            (base.ok() && static_cast<int>(std::lround(base.pixels * ZoomFactor)) == pixels))
            return std::string(asRead);
    }
    return PixelsToMmText(pixels);
}

void LayoutDocument::WriteBoundsToLine(LayoutObject& object) const {
    const QRect box = object.Bounds();
    const std::pair<const char*, int> items[] = {
        {"top", box.top()}, {"lft", box.left()}, {"wid", box.width()}, {"hei", box.height()}};
    // Each pass reads and replaces the whole line, so the next one builds on the keys already
    // written. A key with an empty value gets the formatted pixels.
    for (const auto& [key, pixels] : items)
        object.Hint =
            core::PutSepParam(key, KeptMmText(core::GetKeyValue(key, object.Hint), pixels), object.Hint, "\t");
}

// A name with another extension clears all four flags. ReadFirstLine branches on the list and
// label flags, so they have to match the file before it runs.
void LayoutDocument::RecomputeKindFlags(std::string_view saveName) {
    const LayoutKindFlags flags = KindFlagsOf(saveName);
    MouldFlag = flags.mould;
    EditorUnitValues& unit = UnitValues();
    unit.ListFlag = flags.list;
    unit.LabelFlag = flags.label;
    unit.InterfaceFlag = flags.interface;
}

}  // namespace layouteditor
