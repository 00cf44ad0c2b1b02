// The layout files the printer-button editor offers and the layout folder dialog counts. Folders
// are Windows-1252 and may be written with "\" (as stored settings hold them) or "/".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printing {

inline constexpr std::string_view kNoLayoutEntry = "(Anv\xE4nds ej)";  // "(Används ej)"

/// Folder as the file system takes it: "\" turned into "/" and a final "/" added (empty stays empty).
std::string LayoutFolderPath(std::string_view folder);

/// The layout masks of a call's options: "*.qxl;*.qxb" for "LayType" 10, else "*.qxb".
std::string LayoutTypeMasks(std::string_view options);
/// The layout masks of the layout folder dialog's options: "Mask", "*.qxb" when empty or absent.
std::string LayoutDirMasks(std::string_view options);

/// "(Används ej)", then the titles of the files of Folder matching Masks (each mask in turn, so a
/// title of two kinds comes twice); just the first entry for a missing or empty folder.
std::vector<std::string> LayoutEntries(std::string_view folder, std::string_view masks);

/// The number of files directly in Folder (a separator added) that match Masks; 0 for an empty
/// or missing folder.
int CountLayouts(std::string_view folder, std::string_view masks);

}  // namespace printing
