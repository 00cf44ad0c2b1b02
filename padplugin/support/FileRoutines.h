// The library's file routines: a listing with sizes and times, file names made safe, the Plessey
// plug-in test and the folder dialog. Texts are Windows-1252; folders end in "/". The listing
// fills the library's own FoundFiles (core/FileHelpers.h).
#pragma once

#include <string>
#include <string_view>

namespace padplugin {

/// Clears FoundFiles and adds, per mask of Masks (";"-separated, "*.*" when empty; a file matching
/// two masks comes twice), one line per plain file of Folder: name, TAB, size, TAB, last-write
/// time ("yyyy-mm-dd hh:nn:ss"), TAB, Folder with its final "/", TAB. The size is "0 kB" for an
/// empty file, else bytes / 1024 + 1 and " kB". Returns the number of lines; 0 for an empty or
/// missing Folder.
int ListFileDetails(std::string_view folder, std::string_view masks);

/// Name with "_" in place of every byte that may not stand in a file name: codes below 32,
/// " * / : < > ? |, codes 127 to 144 and 147 to 159, "\" unless AllowBackslash, and every "."
/// except one followed by exactly three characters to the end of the name.
std::string MakeValidFileName(std::string_view name, bool allowBackslash);

/// True when "qxPlessey.so" lies in Folder and its runtime "Dlsbarun.so" in the folder
/// "Plessey_redist/" beside it (all found without regard to case). An empty Folder means the program home's "Plugin/".
bool IsPlesseyPluginPresent(std::string_view folder = {});

/// The folder dialog opened on StartFolder (classic style); Folder receives the choice with a
/// final "/", or StartFolder when the dialog is cancelled.
void BrowseForFolder(std::string_view startFolder, std::string& folder);

}  // namespace padplugin
