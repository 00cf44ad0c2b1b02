// The lists and numbers the page-property dialogs share: layout and table names of a folder, the
// field list of a table, the table shown first, and millimetre texts read as numbers. Texts and
// paths are Windows-1252; folders end in "/".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;

namespace layouteditor {

/// The names of Folder's files matching Mask, sorted in the Swedish order (case ignored), each
/// cut at its first "."; empty for a missing folder.
std::vector<std::string> ListLayoutNames(std::string_view folder, std::string_view mask);

/// The field-list file of Table: the program home's Table + ".tab", else its "Sys/" one (case
/// ignored); none for a name that is no plain file name or when neither exists.
std::optional<std::string> FindTableFile(std::string_view table);
/// The lines of the field-list file of Table; none when FindTableFile finds none or the file
/// cannot be read (an empty file gives an empty list).
std::optional<std::vector<std::string>> ReadTableFields(std::string_view table);

/// Shows Table when it is not empty (the item equal to it, else the text itself); otherwise item 0
/// when the list holds fewer than 3 items, else item 1 (the first table after a "none" item).
void ShowTableItem(QComboBox& tables, std::string_view table);

/// A length or count typed as a number, "," or "." as decimal separator; none for an empty text or
/// one that is not a number.
std::optional<double> ReadNumber(std::string_view text);
/// The conversion message for a text that is not a number: "'<text>' is not a valid floating
/// point value".
std::string NotANumberMessage(std::string_view text);

}  // namespace layouteditor
