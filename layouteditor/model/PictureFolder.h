// The editor's picture folder: the pictures of an open container file, each under a file name
// made from its picture name, in a folder of the temporary folder that belongs to one document
// alone. Picture objects get their pictures from there or from files, with their proportions kept.
// Folder and picture names are Windows-1252; they cross to the file system's UTF-8 (DiskPath) only
// where a file or folder is opened.
#pragma once

#include <string>
#include <string_view>

#include "layouteditor/model/LayoutDocument.h"
#include "printing/pictures/LayoutImage.h"

namespace padplugin {
class PictureControl;
}

namespace layouteditor {

/// A picture name as a file name of the folder: no separators and no "..", so it stays inside.
std::string FolderFileName(std::string_view name);
/// Empties PictureStream; makes the folder when the document has none (TempFolder() +
/// "LayoutEdit_LogoDir_" + the first free number + "/"), and empties it with Clear. False when no
/// folder could be made.
bool EnsurePictureFolder(LayoutDocument& doc, bool clear);
/// Empties PictureStream and deletes every file of the folder.
void ClearPictureFolder(LayoutDocument& doc);
/// As ClearPictureFolder, then removes the folder; run when the window ends.
void DeletePictureFolder(LayoutDocument& doc);
/// Saves Bytes under the folder file name of Name unless such a file exists (never overwrites);
/// false when nothing was written.
bool SavePictureToFolder(LayoutDocument& doc, std::string_view name, const QByteArray& bytes);
/// Loads the folder's file of Name into PictureStream (at its start); false, with PictureStream
/// unchanged, when the folder has none.
bool FetchPictureFromFolder(LayoutDocument& doc, std::string_view name);
/// Loads PictureStream as a picture of Name's type, from memory only; a box "Kunde inte öppna"
/// when it is empty or does not load (a JPEG that does not decode is skipped silently).
void LoadPictureStream(LayoutDocument& doc, printing::LayoutImage& image, std::string_view name);
/// FetchPictureFromFolder, then LoadPictureStream; false when the folder has no such picture.
bool LoadPictureFromFolder(LayoutDocument& doc, printing::LayoutImage& image, std::string_view name);

/// A fixed picture's metafile drawn again at the box's size, turned by "ang" of its Hint: from the
/// folder when it holds "fln", else from the file; false when it does not load.
bool ReloadMetafilePicture(LayoutDocument& doc, printing::LayoutImage& image, const std::string& hint);

/// A fixed or dynamic picture's box takes its picture's proportions: the height follows the width
/// when the box is relatively taller than the picture, else the width follows the height; a
/// metafile is then drawn again at the new size. A fixed picture with "rat" "0", a dynamic one with
/// "rat" "0" or "knd" "DB", and one whose picture is empty are left as they are. Mark, when given,
/// takes the object's size (for any other kind too).
void FitPictureRatio(LayoutDocument& doc, LayoutObject& object, SelectionMark* mark);
/// FitPictureRatio for the document's current object, without a mark.
void FitCurrentPictureRatio(LayoutDocument& doc);

/// Where a picture file dialog starts (Windows-1252, with a final separator): the folder of
/// Current (a picture path as a line holds it, relative to the program folder) when it exists,
/// else the folder of the open layout's file, else the program folder.
std::string PictureStartFolder(const LayoutDocument& doc, std::string_view current);

/// A picture file into Image (Windows-1252; relative to the program home, the Windows form
/// accepted): "Kunde inte hitta" or "Kunde inte öppna" with the path in a box when it is missing
/// or unreadable; a JPEG that does not decode is skipped silently. False when nothing loaded.
bool LoadPictureFile(printing::LayoutImage& image, std::string_view fileName);
/// Control takes a picture LoadPictureFile loaded: the picture, its transparent colour and whether
/// it is drawn transparently.
void TakeLoadedPicture(padplugin::PictureControl& control, const printing::LayoutImage& loaded);

}  // namespace layouteditor
