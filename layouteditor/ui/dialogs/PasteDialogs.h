// The paste and picture questions of the editor: which of the clipboard's formats to paste
// ("Klistra in från klippbord") and another file for a picture that cannot be found ("Felaktig
// sökväg"). Texts are Windows-1252.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "printing/pictures/Picture.h"

class QMimeData;
class QWidget;

namespace layouteditor {

/// A metafile on the clipboard: its bytes and kind, empty bytes when there is none.
struct ClipboardMetafile {
    QByteArray bytes;
    printing::PictureKind kind = printing::PictureKind::None;
};
/// The first non-empty metafile of Data: EMF or WMF bytes under "image/emf", "image/x-emf",
/// "image/wmf" or "image/x-wmf".
ClipboardMetafile FindClipboardMetafile(const QMimeData& data);

/// For text, metafile and bitmap in this order "1" or "0", each followed by a TAB; "1" for a
/// format the clipboard holds and the user left checked. Empty when the clipboard holds none of
/// them or the user cancelled. With only one format present no dialog is shown. A metafile is
/// EMF or WMF bytes under "image/emf", "image/x-emf", "image/wmf" or "image/x-wmf".
std::string ChoosePasteFormats();

/// The size a picture of size Picture takes in a preview box of size Box, proportions kept.
QSize FitIntoPreview(QSize picture, QSize box);

/// Asks for a picture file; the chosen name, or none when cancelled. Parent owns the dialog.
using PictureFileChooser =
    std::function<std::optional<QString>(QWidget* parent, const QString& fileName, const QString& filter)>;
/// Replaces the open dialog (tests answer it); an empty function brings back QFileDialog.
/// Returns the previous chooser.
PictureFileChooser SetPictureFileChooser(PictureFileChooser chooser);
/// The picture open dialog (or the chooser in its place) started on FileName, a file or a folder;
/// the chosen name, none when cancelled.
std::optional<QString> ChoosePictureFile(QWidget* parent, const QString& fileName);

/// Asks for another file for the picture Path names: a chosen file that exists, or empty after
/// "Avbryt". A chosen name that does not exist keeps the question open.
std::string AskMissingPicturePath(std::string_view path);

}  // namespace layouteditor
