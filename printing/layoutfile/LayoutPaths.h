// File and picture names written in layouts, resolved on this machine. Names are Windows-1252
// and may use "\" or "/" as separators; they cross to UTF-8 only when a file is opened. A
// relative name is relative to the program home (never to the process's working folder); every
// look-up ignores case through core::ResolveNoCase. Network ("\\host\share") and drive-letter
// ("C:\...") names never exist here. Folders from ProgramFolder() end in "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace printing {

/// The five rules for a path written in a layout, in order: "..\" climbs from the program home
/// (once per leading "..\"), "\\" is kept, "\" and ".." are relative to the program home,
/// anything else is unchanged. "/" serves as "\" except that a path starting with "/" is an
/// absolute path here and stays unchanged.
std::string ResolveLayoutPath(std::string_view path);

/// Finds the picture file named in a layout or a data field: the name as given, then resolved
/// (ResolveLayoutPath) and tried as is and below the program home's "dblogo/", "logo/" and the
/// home itself; a name without extension tries ".jpg", ".jpeg", ".bmp", ".wmf", ".emf", ".png"
/// in each place. fileName becomes the path found, or "" (result false).
bool FindLayoutPicture(std::string& fileName);

/// The path of an existing regular file for Path (case ignored; relative to the program home
/// when relative); no value when there is none or Path is a network or drive-letter name.
std::optional<std::string> FindExistingFile(std::string_view path);

/// The first of Base + ".jpg", ".jpeg", ".bmp", ".wmf", ".emf", ".png" that exists, as found;
/// "" when none does.
std::string FindPictureWithExtensions(std::string_view base);

/// Reads a whole file (Path as FindExistingFile gives it); false when it cannot be read.
bool ReadWholeFile(std::string_view path, std::string* bytes);

/// The extension with its dot, lower-cased (".qxb"); "" when the name has none.
std::string LowerFileExt(std::string_view path);
/// The folder part with its final separator; "" for a bare name.
std::string FolderOfPath(std::string_view path);

}  // namespace printing
