// Turning layout files into layout object lines. Names are Windows-1252 (see LayoutPaths.h for
// how they are found); lines are Windows-1252 text. Boxes go through core's message sink.
//
// Kinds by lower-cased extension: ".qxb" card, ".qxc" back side, ".qxe" label sheet, ".qxl"
// list and ".qxm" mould are containers with embedded pictures (LayoutContainer.h); ".lay" is an
// old form stream, converted (FormLayout.h); every other extension (".qxa", ".qxi", ".qxx",
// ".xml", ".txt" ...) is plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printing {

class LayoutImageStore;

/// Fills Lines with the object lines of the file (.lay lines are appended; callers empty Lines
/// first) and adds a container's pictures to Store. A missing file shows the error box "Failed
/// to open " + FileName and leaves Lines as they were; a damaged container is rejected whole
/// (box with the reason, Lines and Store unchanged). True when the file was read, an empty one
/// (no lines) included.
bool LoadLayoutFile(std::string_view fileName, std::vector<std::string>& lines, LayoutImageStore& store);

/// The container reader behind LoadLayoutFile, whatever the extension. A file without 0xFE is
/// read as plain text.
bool ReadLayoutContainer(std::string_view fileName, std::vector<std::string>& lines, LayoutImageStore& store);

/// The layout text of a container alone (same header rules, pictures not stored; without 0xFE
/// the whole file as plain lines). False, with Lines unchanged and no box, when the file does not
/// exist or the container is damaged.
bool ReadContainerText(std::string_view fileName, std::vector<std::string>& lines);

/// Line 0 of the file read through ReadContainerText; "" for a missing file. With an empty
/// FileName: line 0 of loadedFront (the engine's loaded front layout), "" when it has none.
std::string GetFirstLayoutLine(std::string_view fileName, const std::vector<std::string>& loadedFront = {});

/// The card size in mm: "wid" and "hei" of the first line (GetFirstLayoutLine). When its "mal"
/// names a mould (not "BacksideNewPage", case ignored) and "<layout folder><mal>.qxm" exists, the mould's size
/// is taken instead, by the same rule; a mould already visited on the way ends the chain with
/// the size of the file that named it. The layout folder is FileName's folder, or layoutFolder
/// with an empty FileName. False when the first line is empty. Throws LayoutNumberError when a
/// size is not a number.
bool GetLayoutCardSize(std::string_view fileName, double* widthMm, double* heightMm,
                       const std::vector<std::string>& loadedFront = {}, std::string_view layoutFolder = {});

}  // namespace printing
