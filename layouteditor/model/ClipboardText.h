// Layout objects on the clipboard as one text: "LayoutEdit CopyObject", the number of the window
// that copied them, a size list, byte 0xFE, the object lines (the window number as their first
// line) and the bytes of their fixed pictures in Base64. A paste into the window that copied shifts
// the objects 2 mm further at each repeated paste; a paste into another window keeps their places.
// The clipboard holds the exact Windows-1252 bytes under a type of our own and the same text as
// plain text for other programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layouteditor/model/LayoutDocument.h"

class QMimeData;

namespace layouteditor {

/// The first item of the copied text.
inline constexpr std::string_view kCopyHeader = "LayoutEdit CopyObject";
/// The clipboard type that carries the copied text byte for byte.
inline constexpr char kClipboardMimeType[] = "application/x-orvanta-layout-objects";
/// A clipboard text longer than this is not read.
inline constexpr std::size_t kMaxClipboardText = 64u << 20;

/// Text (Windows-1252) under our own type and as plain text; the caller owns the data.
QMimeData* LayoutTextMimeData(const std::string& text);
/// Puts Text on the clipboard as LayoutTextMimeData.
void SetClipboardLayoutText(const std::string& text);
/// The clipboard's text: our own type when it is there, else its plain text as Windows-1252.
std::string ClipboardLayoutText();

/// Base64 in lines of 76 characters, each ended by CR LF.
std::string WrappedBase64(const QByteArray& bytes);

/// The selected objects copied: the clipboard gets kCopyHeader, HandleText (the window's number
/// as decimal text) and AttachClipboardPictures of HandleText followed by each selected object's
/// line, and PasteCount restarts. Returns the text put on the clipboard.
std::string CopyLayoutObjects(LayoutDocument& doc, const std::string& handleText);

/// Lines (each to end with CR LF) with the pictures of their fixed picture lines: the size list
/// (the text's size, then one entry per picture line, "0" for a picture found nowhere), byte 0xFE,
/// the text, and the pictures' bytes in Base64 when there are any.
std::string AttachClipboardPictures(LayoutDocument& doc, const std::vector<std::string>& lines);

/// Pastes the copied objects on the clipboard into Doc and selects them; true when objects were
/// pasted. Anything else on the clipboard, and a damaged copy (no 0xFE, sizes that are not numbers
/// or run past the end, broken Base64, a text above 64 MiB), pastes nothing and says nothing. A
/// line that does not convert pastes nothing and shows one box.
bool PasteLayoutObjects(LayoutDocument& doc);

/// Line with its first "lft" and "top" values moved by 2 mm x doc.PasteCount, written "0.00"; a
/// key that is absent or not a number is left as it is.
std::string ShiftLinePosition(const LayoutDocument& doc, std::string_view line);

}  // namespace layouteditor
