// The one way into the layout editor: a modal dialog with OK and Cancel on a layout file or on a
// new layout of the kind the save name's extension names. OK writes the layout to the save name;
// Cancel and the close box discard it. Texts and file names are Windows-1252.
#pragma once

#include <QImage>
#include <string>

namespace layouteditor {

/// Runs the editor on FileName (empty: a new layout) and writes SaveName when the user ends with
/// OK. ClientFields: TAB list of display names of the generic fields; DataFields: the data-field
/// list as lines; TableName: the data table of a new layout. Image1 and Image2, when given and not
/// empty, stand in for the photo and the signature in dynamic pictures. True when the layout was
/// written; false after Cancel, a refused new layout, a layout that could not be opened, a write
/// that failed (after its box, the old file whole) or a call while an editor runs.
bool OpenLayoutEditor(const std::string& fileName, const std::string& saveName, const std::string& clientFields,
                      const std::string& dataFields, const std::string& tableName, const QImage* image1 = nullptr,
                      const QImage* image2 = nullptr);

}  // namespace layouteditor
