/*
 * Turns a control name or an object kind into an icon name, and an icon name into a QIcon drawn
 * from the library's SVG resources. Both lookups give a string literal or null, and EditorIcon
 * takes null as "no icon", so their results can go straight into it: "btMag" gives
 * "encoding-none", which loads ":/layouteditor/icons/encoding-none.svg". The sole shared state is
 * the one-time registration of the resources, which EditorIcon runs before it loads a picture.
 */
#include "layouteditor/ui/EditorIcons.h"

#include <QPixmap>
#include <QString>
#include <utility>

#include "layouteditor/model/LayoutObject.h"

// Resources of a static library are registered by hand, once, before the first icon is read.
static void RegisterLayoutEditorIcons() {
    static const bool registered = [] {
        // The macro declares a function at the place where it stands, so it cannot be used inside
        // a namespace; that is why this helper lies outside layouteditor.
        Q_INIT_RESOURCE(EditorIcons);
        return true;
    }();
    (void)registered;
}

namespace layouteditor {

QIcon EditorIcon(const char* name) {
    if (!name) return {};
    RegisterLayoutEditorIcons();
    QIcon icon(QStringLiteral(":/layouteditor/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
    // A file that is missing or cannot be drawn still gives a non-null icon; a picture proves it.
    if (icon.pixmap(16, 16).isNull()) return {};
    return icon;
}

const char* ToolIconName(std::string_view controlName) {
    static constexpr std::pair<std::string_view, const char*> kNames[] = {
        {"btNew", "new"},
        {"btOpen", "open"},
        {"btSave", "save"},
        {"btUndo", "undo"},
        {"btRedo", "redo"},
        {"btLayoutProperties", "layout-properties"},
        {"btMag", "encoding-none"},
        {"btZoom", "zoom"},
        {"btAlign", "align"},
        {"btRotateLeft", "rotate-left"},
        {"btRotateRight", "rotate-right"},
        {"shToBack", "to-back"},
        {"shToFront", "to-front"},
        {"btObjectList", "object-list"},
        {"btNotPrint", "not-print"},
        {"ToolButton1", "select"},
        {"tbFixedText", "text"},
        {"tbBarCodeM", "barcode"},
        {"btShape", "shape"},
        {"tbFixedImage", "picture"},
        {"toPhoto", "photo"},
        {"toCard", "card"},
        {"toListObject", "list-object"},
        {"tbDataText", "data-text"},
        {"toDataField", "data-field"},
        {"tbCombo", "combined-text"},
    };
    // The match is exact and case-sensitive; an unlisted name falls through to null.
    for (const auto& [control, icon] : kNames)
        if (control == controlName) return icon;
    return nullptr;
}

// The three text kinds share one icon, and a kind without a case, such as kListObject, gives null.
const char* KindIconName(int kind) {
    switch (kind) {
        case kFixedText:
        case kDataText:
        case kCombinedText:
            return "text";
        case kBarcodePicture:
            return "barcode";
        case kShapeObject:
            return "shape";
        case kFixedPicture:
            return "picture";
        case kDynamicPicture:
            return "photo";
        case kCardObject:
            return "card";
        case kDataFieldObject:
            return "data-field";
        default:
            return nullptr;
    }
}

}  // namespace layouteditor
