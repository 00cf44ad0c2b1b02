// Path texts and the file-system boundary.
//
// Paths are Windows-1252 inside the program and UTF-8 on disk; DiskPath and NameFromDisk convert
// at that boundary. The path-text routines are pure string functions over a separator style:
// PathStyle::Slash is what the program uses (it writes "/" and reads "/" and "\" alike);
// PathStyle::Backslash works on Windows paths as they are stored ("\" and the drive ":").
// Folders that these routines give end in a separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class PathStyle { Slash, Backslash };

/// A Windows-1252 path in the file system's form (UTF-8).
std::string DiskPath(std::string_view path);
/// A name read from the file system (UTF-8) as Windows-1252, or no value when it has no
/// Windows-1252 form (it could not be opened again by the converted name).
std::optional<std::string> NameFromDisk(std::string_view utf8);
/// True when Path (Windows-1252) names a regular file; false for "" and on any error.
bool IsRegularFile(const std::string& path);

/// Path ending in a separator; an empty Path stays empty.
std::string AddTrailingBackslash(std::string_view path, PathStyle style = PathStyle::Slash);
/// Path without any final separators.
std::string RemoveTrailingBackslashes(std::string_view path, PathStyle style = PathStyle::Slash);
/// The folder above Folder (one final separator of Folder is dropped first), with a final
/// separator; empty when Folder names no folder above it.
std::string ParentFolder(std::string_view folder, PathStyle style = PathStyle::Slash);

/// The absolute form of a stored relative path: "..\" (and "../") climbs from Base, "\X" is
/// Base + "X", ".." alone is Base; "\\server\share", drive paths, bare names and (Slash style)
/// absolute "/..." paths stay as they are. An empty Base means the program folder. In the
/// Slash style the expanded parts are written with "/".
std::string ExpandRelativePath(std::string_view path, std::string_view base = {}, PathStyle style = PathStyle::Slash);
/// The stored form of a path under Base: the part behind Base, beginning with a separator,
/// when Path lies under Base (LowerCaseSwedish on both); else Path as it is. An empty Base
/// means the program folder. The stored form is written with "\" in both styles.
std::string MakeRelativePath(std::string_view path, std::string_view base = {}, PathStyle style = PathStyle::Slash);

/// The folder part of Path (a Path without any "." is a folder already), with a final separator
/// when WithBackslash (also for an empty folder part), else with one final separator removed;
/// empty for an empty Path.
std::string GetFolderPart(std::string_view path, bool withBackslash, PathStyle style = PathStyle::Slash);
/// The file name of Path, without its extension unless WithExt.
std::string GetFileNamePart(std::string_view path, bool withExt, PathStyle style = PathStyle::Slash);
/// The extension of Path without its dot; empty when none.
std::string GetFileExtNoDot(std::string_view path, PathStyle style = PathStyle::Slash);
/// Path without its extension, dot included.
std::string RemoveFileExt(std::string_view path, PathStyle style = PathStyle::Slash);
std::string FileNameWithoutExt(std::string_view path, PathStyle style = PathStyle::Slash);
/// True when the extension of Path without its dot equals Ext (IsSameText).
bool HasFileExt(std::string_view path, std::string_view ext, PathStyle style = PathStyle::Slash);

/// BasePath + the first of ".jpg", ".jpeg", ".bmp", ".wmf", ".emf", ".png" for which a file
/// exists; empty when none does.
std::string FindPictureFile(std::string_view basePath);
/// Path unchanged: network shares are mounted folders here.
std::string DriveToUncPath(std::string_view path);

}  // namespace core
