// The program home and the names derived from it. On Linux the program home stands in for the
// program folder: the folder of the executable, unless ORVANTA_HOME names another. Folders end
// in "/". Names are Windows-1252 inside; the file-system routines convert to UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

/// The program home, read once at first use (ORVANTA_HOME made absolute, else the folder of
/// /proc/self/exe); ends in "/".
std::string ProgramFolder();
/// Replaces the program home; for single-threaded test set-up only.
void SetProgramFolder(std::string_view folder);
/// The folder of the shared object that holds the running code (the plug-in library when core
/// runs inside one), else ProgramFolder(); ends in "/".
std::string ModuleFolder();
/// The full path of that shared object, else of the executable.
std::string ModuleFileName();
/// The folder of the running executable in the file system's form (UTF-8), as the kernel gives
/// it (/proc/self/exe: links resolved), whatever the folder's and the program's names hold; ends
/// in "/". Empty when unknown. Programs started beside the executable are found here.
std::string ExecutableDiskFolder();
/// The executable's name without folder and extension.
std::string ProgramBaseName();
/// ProgramFolder() + the executable's name without extension, lower-cased, + ".ini".
std::string ProgramIniFileName();

/// Resolves RelativePath below Folder one component at a time: the exact name when it exists,
/// else the first entry in name order that matches ignoring case (IsSameText); the unresolved
/// path when nothing matches. Accepts "/" and "\" as separators in RelativePath.
std::string ResolveNoCase(std::string_view folder, std::string_view relativePath);

/// Folder + Name when Name is a plain file name that stays inside Folder; no value for "", ".",
/// "..", names holding "/" or "\", drive or absolute forms, and names holding NUL.
std::optional<std::string> PathInside(std::string_view folder, std::string_view name);

}  // namespace core
