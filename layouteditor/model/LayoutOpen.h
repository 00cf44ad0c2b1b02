// Opening a layout file into the editor's document: containers with their pictures extracted into
// a picture folder, plain layout text, and old form layouts converted. The lines are built into a
// document of their own and replace the open layout only when every one of them converted, so a
// file that does not read or convert leaves the open layout (and its pictures) as they were.
// Names and texts are Windows-1252.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "layouteditor/model/LayoutDocument.h"

namespace layouteditor {

/// What the window showing the document does around an open; an empty member does nothing.
struct OpenWindowSteps {
    /// Whether the open layout has unsaved changes (Save is enabled).
    std::function<bool()> hasChanges;
    /// The Save command, run when the user wants the changes saved first; false when nothing was
    /// saved, which ends the open.
    std::function<bool()> save;
    /// After a successful open: the design surface shown with its tools for the layout's kind,
    /// Save disabled, the caption and encoding button shown, the pictures drawn again when the
    /// window is showing.
    std::function<void()> opened;
};

/// Loads FileName into Doc; true when the layout was opened. A missing file shows "Filen %s finns
/// inte."; unsaved changes are offered to be saved first (Cancel ends the open). An empty file is
/// an empty layout on the card as it was. A file that cannot be read, is not whole or has a line
/// that does not read is refused whole: one Swedish box names the file and the first bad line's
/// number and kind, and nothing changes.
/// FromSideEntry: the open comes from a View-menu side entry, whose entries then stay as they are.
bool OpenLayoutFile(LayoutDocument& doc, std::string_view fileName, const OpenWindowSteps& window = {},
                    bool fromSideEntry = false);

/// Why a layout file did not read: the reason (Swedish, Windows-1252) and, when one line is to
/// blame, its number (from 1) and its text as far as the file holds it.
struct LayoutReadFailure {
    std::string reason;
    int line = 0;
    std::string text;
};

/// The layout text of a container as lines, its pictures saved into Doc's picture folder (made
/// fresh and empty first) under their "dat" names. Sizes that no longer add up because the text
/// was edited are mended from the text's leading "typ" lines when the pictures then fill the rest
/// exactly (a layout without pictures shortened by whole lines opens); a file whose bytes end
/// inside a line or a picture (cut short) is damaged. A file without 0xFE is plain text. False, with *failure, when the
/// file cannot be read or is damaged.
bool ReadLayoutContainer(LayoutDocument& doc, std::string_view fileName, std::vector<std::string>& lines,
                         LayoutReadFailure* failure);

/// The Swedish name of an object line's kind ("typ" as written), as the editor's tools name it.
std::string ObjectKindName(std::string_view typ);

/// The byte count of the leading lines of Bytes that start with "typ" (case ignored), each with its
/// line end; a line counts once its line feed is read.
std::uint64_t ScanLayoutTextSize(std::string_view bytes);

/// The side entries unchecked, disabled and without a file.
void ResetSideMenu(LayoutDocument& doc);
/// The side entries for the open file: front for ".qxa" and ".qxb" (with the template and back side
/// enabled when their files lie beside it), back for ".qxc", template for ".qxm".
void UpdateSideMenu(LayoutDocument& doc);

}  // namespace layouteditor
