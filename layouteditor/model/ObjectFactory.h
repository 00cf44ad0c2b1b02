// The object factory of the layout editor: every layout object line becomes a configured object of
// the document, and every tool's kind a new empty object for the user to place. An object is
// configured in a fresh control (or a copy of the reuse object's control) and enters the document
// only when its whole line converted, so an error leaves nothing half-built.
#pragma once

#include <QImage>
#include <functional>
#include <string>
#include <string_view>

#include "layouteditor/model/LayoutDocument.h"

namespace padplugin {
class PictureControl;
}

namespace layouteditor {

/// What the factory made: the object (none for a line that makes no object), or the conversion
/// error with its message and the line it came from (both Windows-1252).
struct FactoryResult {
    LayoutObject* object = nullptr;
    std::string error;
    std::string line;
    bool ok() const { return error.empty(); }
};

/// The window's parts the factory calls out to; tests answer them.
struct FactoryHooks {
    /// Shows the background picture of a "bgb_" picture line (the name as the line has it).
    /// Empty: SetBackground of the document.
    std::function<void(const std::string& name)> setBackground;
    /// Asks for the picture file of a new fixed picture; "" when cancelled. Default: an open-file
    /// dialog with the picture filter.
    std::function<std::string()> openPicture;
};
FactoryHooks& Hooks();

/// Kind 199 builds from doc.PendingLine by its "typ"; a tool's kind makes a new empty object. In
/// reuse mode the line is applied to doc.ReuseObject in place. The first line (198) and the list
/// object (141) set the document's values and make no object; their conversion errors come back
/// as any other.
FactoryResult CreateLayoutObjects(LayoutDocument& doc, int kind);

/// Object's data-field control paints through the display routine with Doc's panel colour. It
/// finds its object in Doc by identity, so a copy of the control that outlives the object paints
/// nothing; an object that moves into another document is attached to that one again.
void PaintThroughDisplay(LayoutDocument& doc, LayoutObject& object);

/// The caption a text line ("ftx", "dtx", "ctx") shows: a data text's field in braces under its
/// display name, a stored combined text in its edit form, byte 255 a line break when it wraps.
std::string TextCaptionOfLine(const LayoutDocument& doc, const std::string& line);

/// The data a barcode picture ("bam") or a data picture ("pho" of "knd" "DB") keeps in its Hint:
/// its reference in braces, a stored combined text in its edit form; "" for other pictures.
std::string PictureDataOfLine(const LayoutDocument& doc, const std::string& line);

/// The kind a "typ" value names (case ignored); 0 for none.
int KindOfLineType(std::string_view typ);

/// The built-in sample pictures of dynamic pictures: "41" the signature, "11" the square one, "DB"
/// the data picture, any other the photo.
QImage SamplePicture(std::string_view knd);
/// The picture a dynamic picture of Knd shows in Doc: the document's photo and signature
/// placeholders when it has them, else the built-in samples.
QImage SamplePicture(const LayoutDocument& doc, std::string_view knd);
/// Picture shows the sample of Knd in Doc (SamplePicture), in place of any picture it had.
void ShowDynamicSample(const LayoutDocument& doc, padplugin::PictureControl& picture, std::string_view knd);

}  // namespace layouteditor
