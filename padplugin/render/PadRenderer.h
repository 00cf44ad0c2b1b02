// The pad plug-in's layout renderer: card layouts drawn fitted and centred onto an image (the
// pad's background) or into a preview bitmap, through the plug-in's own print engine with the
// plug-in's rules. UI thread only; file names are Windows-1252.
#pragma once

#include <QImage>
#include <QRect>
#include <string_view>

#include "printing/engine/PrintEngine.h"

namespace padplugin {

/// The plug-in's print engine, made on first use; its progress steps go to the progress window
/// its caller may have opened.
printing::PrintEngine& LibraryEngine();

/// Draws the layout FileName onto Target, fitted into Clip (whose right and bottom edges are
/// exclusive) and centred: landscape cards fill the width, others the height. Mode is the
/// engine's target code (-1 for 2, which leaves out objects not printed; 4 the design look).
/// The print field list is replaced from the layout's data file when there is one and kept
/// otherwise. A missing file, a layout without lines or without a card size line shows its
/// message; true only when the layout was drawn.
bool RenderLayoutToCanvas(std::string_view fileName, QImage& target, const QRect& clip, int mode);

/// A layout preview fitted into Bitmap with its frame, as the layout picker shows it (the print
/// fields emptied first).
bool RenderLayoutToBitmap(std::string_view fileName, QImage& bitmap);

}  // namespace padplugin
