// The two lines of a layout that make no object: the first line ("csz") with the card size and the
// layout-wide values, and a list layout's list-object line ("lob") with the printed list's area,
// lines, fonts and columns. Both set the document and the editor's unit values; a required value
// that does not convert returns the conversion error and changes nothing. Texts are Windows-1252.
#pragma once

#include <string>

#include "layouteditor/model/LayoutDocument.h"

namespace layouteditor {

/// Reads a first line into the document (panel size and Hint, orientation, template and back side,
/// table and its data-field list, background, label-sheet values, encoding texts); "" when it
/// converted, else the error message.
std::string ReadFirstLine(LayoutDocument& doc, const std::string& line);

/// Reads a list-object line into the list values and draws the list page; "" or the error message.
std::string ReadListObjectLine(LayoutDocument& doc, const std::string& line);

/// The field-list file of a table: <program home>/<table>.tab, else <program home>/Sys/<table>.tab,
/// and Sys/QuorvexN.tab for no table; names looked up without regard to case. "" when there is none
/// or the name is not a bare file name.
std::string TableFieldListFile(const std::string& tableName);

/// Whether the layout encodes anything (a track text or a chip layout is set): the encoding button
/// then shows image 4, else image 24.
bool EncodingInUse();
int EncodingButtonImage();

}  // namespace layouteditor
