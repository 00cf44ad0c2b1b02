// The layout editor's commands on the selected objects that need no window: the arrow keys'
// steps and the controls that keep the arrows, the focus rules of Delete, the position fields,
// rotation of one object or a group, moves by typed distances, the "do not print" mark, the
// export of a fixed picture, the label text, and pasting text, metafiles and bitmaps from other
// programs. Undo steps and redrawing are left to the window that calls them. Texts are
// Windows-1252; positions and sizes are design-panel pixels.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <Qt>
#include <optional>
#include <string>
#include <string_view>

#include "layouteditor/model/LayoutDocument.h"

namespace layouteditor {

/// What an arrow key does: a move or a resize of the selection by Dx, Dy.
struct ArrowAction {
    bool resize = false;
    int dx = 0;
    int dy = 0;
};
/// The action of Key (Qt::Key_Left ... Qt::Key_Down) with Modifiers: 4 pixels, 1 with Shift; Ctrl
/// resizes. None for any other key.
std::optional<ArrowAction> ArrowKeyAction(int key, Qt::KeyboardModifiers modifiers);
/// True for the property controls (by object name) that take the arrow keys themselves.
bool TakesArrowKeys(const QString& objectName);

/// What Delete does with the focus in a control of ObjectName.
enum class DeleteFocus { Objects, ClearSelectedText, Nothing };
DeleteFocus DeleteFocusRule(const QString& objectName);

/// The position fields' tags: 1 X (left), 2 Y (top), 3 B (width), 4 H (height).
enum PositionField : int { kFieldLeft = 1, kFieldTop = 2, kFieldWidth = 3, kFieldHeight = 4 };
/// The outcome of a position field's text: the text the field shows afterwards, or the
/// conversion message (nothing changed).
struct PositionResult {
    std::string shown;
    std::string error;
    bool ok() const { return error.empty(); }
};
/// The document's current object takes Text (millimetres) as its left, top, width or height; the
/// line's "lft", "top", "wid" or "hei" the shown text. A fixed picture with "rat" "1" and every
/// dynamic picture keep their picture's proportions. A barcode picture whose picture no longer
/// has its size is drawn again; the current object is selected alone. An empty text or no current
/// object changes nothing.
PositionResult ApplyPositionText(LayoutDocument& doc, int field, std::string_view text);
/// The text a position field shows for the current object; "" without one.
std::string PositionText(const LayoutDocument& doc, int field);

/// Turns the selection by Tag (90 left, -90 right): one object about its own centre, two or more
/// about the centre of their common box.
void RotateSelection(LayoutDocument& doc, int tag);

/// Moves the selection by the move dialog's answer (X mm, TAB, Y mm, ...). False with the
/// conversion message in Error, and nothing moved, when a distance is not a number.
bool MoveSelectionByAnswer(LayoutDocument& doc, std::string_view answer, std::string& error);

/// The "Skriv inte ut" box for the selection: checked when the first object's "prn" is "0",
/// partly checked when a further object differs.
Qt::CheckState NotPrintState(const LayoutDocument& doc);
/// Every selected object's "prn": "0" when Checked, else "1".
void SetNotPrint(LayoutDocument& doc, bool checked);

/// Writes the fixed picture of Object to Target (a Windows-1252 path): the picture folder's copy of
/// "fln" when the folder has it, else a copy of the file "fln". False when nothing was written;
/// *Error then says why when there was a picture and Target could not take it (empty otherwise).
bool ExportFixedPicture(LayoutDocument& doc, const LayoutObject& object, const std::string& target,
                        std::string* error = nullptr);
/// Writes the layout's background picture to Target (a Windows-1252 path): as a JPEG (quality 70)
/// or a bitmap for ".jpg" and ".bmp", else the picture's own bytes (from the picture folder or
/// its file). False when there is no background or Target could not be written.
bool ExportBackgroundPicture(LayoutDocument& doc, const std::string& target);

/// Binds a combined text to a data field as its label text ("dbl") through the label-text
/// dialog; false when cancelled.
bool EditLabelText(LayoutDocument& doc, LayoutObject& object);

/// Largest clipboard picture taken (bytes of a metafile or of a bitmap's pixels).
constexpr qsizetype kMaxPastePictureBytes = 64LL * 1024 * 1024;

/// One text object per line of Text, sized by the document's default font, centred on the panel
/// and stacked one pixel apart; all of them selected. False when nothing was made.
bool PasteTextLines(LayoutDocument& doc, std::string_view text);
/// A metafile's bytes (Extension "emf" or "wmf", Size its frame in pixels) or a bitmap as a fixed
/// picture in the picture folder ("ClipImage_<k>.<ext>"), halved until it fits the panel, centred,
/// Offset pixels right and down, and selected. False for an empty or too large picture, or when
/// the picture folder cannot take it.
bool PasteMetafile(LayoutDocument& doc, const QByteArray& bytes, std::string_view extension, QSize size, int offset);
bool PasteBitmap(LayoutDocument& doc, const QImage& bitmap, int offset);

}  // namespace layouteditor
