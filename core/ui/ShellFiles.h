// Copying and deleting lists of files with progress and confirmation, the folder-browse dialog,
// a file's type text and path shortening. Paths are Windows-1252 texts with "/" (a "\" is read
// as well); file lists are TAB item lists of full paths (empty items are skipped). All dialogs
// open on the UI thread only; off it these routines do nothing and give false or their input.
#pragma once

#include <string>
#include <string_view>

class QFont;
class QWidget;

namespace core {

/// True when the last DeleteFilesShell was aborted by the user (a "Nej" or a cancel).
extern bool ShellDeleteAborted;

/// Copies the files and folders (with their contents) of Files into Destination, created when
/// missing, with a progress dialog whose cancel aborts. Each file replaces its target whole, with
/// the source's mode (core::CopyFileReplacing); a name without a Windows-1252 form is not copied
/// (a failure). With Confirm an existing target asks Ja/Nej/Avbryt
/// (replace, skip, abort); without, it is replaced. True when everything ran and nobody aborted;
/// a missing source or a Destination inside a source copies nothing, shows one message, false.
bool CopyFilesShell(std::string_view files, std::string_view destination, bool confirm);

/// Deletes the files and folders of Files: with Confirm after one Ja/Nej question naming the
/// count; without a progress dialog when Silent; into the freedesktop trash with ToRecycleBin
/// (what the trash cannot take stays where it is, and one message names it), else for good.
/// Owner is the parent of the dialogs. True when all went and nobody aborted; sets
/// ShellDeleteAborted.
bool DeleteFilesShell(std::string_view files, bool confirm, bool silent, bool toRecycleBin, QWidget* owner = nullptr);

/// The folder dialog opened on StartFolder: the chosen folder with a final "/"; StartFolder
/// unchanged when cancelled. NewStyle allows making a new folder.
std::string BrowseForFolder(std::string_view startFolder, bool newStyle);
/// The same dialog titled with "Title" of the tabbed parameter string Params, opened on Folder;
/// on a choice Folder becomes it (with a final "/") and the result is true.
bool BrowseForFolderTitled(std::string& folder, std::string_view params);

/// "0", a TAB and the type name of the file name's extension (the file need not exist).
std::string ShellFileTypeInfo(std::string_view fileName);

/// Path with "..." in place of leading folders, keeping the root and the file name, so that it
/// fits MaxWidth px in Font; at worst the file name elided at its end.
std::string ShortenPathToWidth(std::string_view path, const QFont& font, int maxWidth);

}  // namespace core
