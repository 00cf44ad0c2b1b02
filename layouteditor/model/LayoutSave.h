// Saving the open layout: the layout file (plain text, or a container with the pictures its
// picture lines name), the undo snapshot of the selected objects, and the kept lines of every
// object that are applied to the same objects again after the data-field list changed. A file is
// built whole in memory and replaces the old one only when it was written completely.
#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layouteditor/model/LayoutDocument.h"

namespace layouteditor {

/// "Undo" takes the undo snapshot, "tEmpmOdE" keeps every object's line, the window's number (as
/// decimal text) copies the selected objects to the clipboard; any other target is a
/// layout file, written as a container for ".qxb", ".qxc", ".qxm", ".qxl", ".qxe" and ".qxi" and
/// as plain text otherwise. False with *error (Windows-1252) when the file could not be written;
/// the old file is then as it was.
bool SaveLayoutFile(LayoutDocument& doc, const std::string& target, std::string* error = nullptr);

/// The layout's lines in file order: the first line for Target, the list-object line of a list,
/// the background's picture line when it is kept in the layout, then every object's line.
std::vector<std::string> LayoutLines(LayoutDocument& doc, const std::string& target);

/// The container bytes of a layout text (lines each ended by CR LF): the size list (the text's
/// size, then one entry per picture line: the picture's size, "0" for one found nowhere), byte
/// 0xFE, the text, the pictures in line order. A picture line without a name is left out.
QByteArray BuildLayoutContainer(LayoutDocument& doc, const std::string& text);

/// The bytes of the picture a picture line names: from the picture folder, else the background's
/// file ("bgb_" names) or the file the name gives; none when it is found nowhere, is larger than
/// 64 MiB or is not a picture kind layouts hold (JPEG, BMP, PNG, GIF, placeable WMF, EMF).
std::optional<QByteArray> LayoutPictureBytes(LayoutDocument& doc, const std::string& name);
/// Whether Bytes begin as a picture kind layouts hold.
bool IsLayoutPictureData(const QByteArray& bytes);

/// The snapshot's text: each line, byte 253, the identity and byte 254.
std::string UndoSnapshotText(const std::vector<ObjectRecord>& records);
/// The kept objects' text: one line per object of the identity, byte 255 and the line.
std::string KeptObjectsText(const std::vector<ObjectRecord>& records);

/// Keeps every object's line with its identity.
bool KeepObjects(LayoutDocument& doc);
/// Applies the kept lines to their objects again and forgets them; false when nothing was kept or
/// a line did not apply.
bool RestoreKeptObjects(LayoutDocument& doc);

}  // namespace layouteditor
