// File and folder helpers: listing by masks, counting down a tree, creating folders, file times,
// waiting for a file, and the size text.
//
// Names and paths are Windows-1252 (converted to UTF-8 at the file system); a directory entry
// whose name has no Windows-1252 form is left out. Folders given may lack their final separator;
// folders given back end in "/".
//
// Masks: ";"-separated, each applied by itself in order (a file matching two masks is listed
// twice); "*" and "?" wildcards under full Windows-1252 case folding; "*.*" also matches names
// without a dot; an empty mask list means "*.*". Names starting with "." are hidden and left out.
// The entries of one mask come in name order, case ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// The list the file-listing routines fill; module state for the UI thread, read right after the
/// call.
std::vector<std::string>& FoundFiles();
/// The list ListSubfolders fills; module state for the UI thread.
std::vector<std::string>& FoundFolders();

/// True when Name matches one wildcard Mask ("*", "?"), case ignored under full folding.
bool MatchesMask(std::string_view mask, std::string_view name);

/// Clears FoundFiles and fills it with the full paths of the matching files; returns the count.
int ListFilePaths(std::string_view folder, std::string_view masks);
/// Clears FoundFiles and fills it with the bare names of the matching files; returns the count.
int ListFiles(std::string_view folder, std::string_view masks);
/// Adds the matching names to FoundFiles (cleared first only with Clear), each as the name or,
/// with WithFolder, the name, a TAB and the folder with its final "/"; returns the list's count.
int ListFilesEx(std::string_view folder, std::string_view masks, bool clear, bool withFolder);
/// ListFiles, then each entry without its extension.
int ListFileTitles(std::string_view folder, std::string_view masks);
/// ListFilesEx(Folder, Masks, Clear, false), then each added entry without its extension.
int ListFileTitlesEx(std::string_view folder, std::string_view masks, bool clear);
/// The number of matching files in Folder and, with Recursive, in every folder below it (names
/// starting with "." skipped, linked folders not followed); 0 for an empty Folder.
int CountFiles(std::string_view folder, std::string_view masks, bool recursive);
/// Clears FoundFolders and fills it with the names of Folder's direct subfolders, each with a
/// final "/"; returns the count.
int ListSubfolders(std::string_view folder);

/// True when Folder exists as a folder.
bool FolderExists(std::string_view folder);
/// Creates Folder and every missing folder above it; true when it exists afterwards. On failure
/// shows ShowDebugBox("Kan inte skapa katalog \"<folder/>\"") and gives false; false without a
/// box for an empty Folder.
bool ForceFolder(std::string_view folder);

/// The file's last-write time, local, as "yyyy-mm-dd hh:nn:ss"; empty when it does not exist.
std::string FileDateTimeText(std::string_view fileName);
/// Sets the file's times from the first three TAB items of Times (creation, last write, last
/// access), each a local date-time in the Swedish format; an empty item leaves its time alone.
/// The creation time cannot be set here: its item is read and otherwise ignored. True when the
/// last setting done succeeded. Throws ConvertError for a non-empty item that is no date-time.
bool SetFileTimesText(std::string_view fileName, std::string_view times);
/// True as soon as the file opens for reading and takes an exclusive advisory lock (flock):
/// Seconds 0 tries once, a positive Seconds retries every 100 ms until that many seconds have
/// passed, a negative Seconds retries until it succeeds.
bool WaitForFileAccess(std::string_view fileName, int seconds);
/// Writes all of Bytes to the open descriptor, again after an interrupted or short write; false
/// when the system refuses.
bool WriteAllBytes(int fd, std::string_view bytes);
/// Path unchanged: network shares are mounted folders here. Never throws.
std::string ExpandUncPath(std::string_view path);
/// Size / 1024 + 1 with the pattern "#,##0", then " kB" (1,536 bytes give "3 kB").
std::string FormatFileSizeKB(std::int64_t size);

}  // namespace core
