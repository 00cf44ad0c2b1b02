// The lists and numbers the page-property dialogs share: layout and table names of a folder, the
// field list of a table, the table shown first, and millimetre texts read as numbers. Texts and
// paths are Windows-1252; folders end in "/".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace layouteditor {

/// The names of Folder's files matching Mask, sorted in the Swedish order (case ignored), each
/// cut at its first "."; empty for a missing folder.
std::vector<std::string> ListLayoutNames(std::string_view folder, std::string_view mask);

/// The lines of the field-list file of Table (the program home's Table + ".tab", else its "Sys/"
/// one); none for no table, when there is no such file or it cannot be read (an empty file gives
/// an empty list).
std::optional<std::vector<std::string>> ReadTableFields(std::string_view table);

/// Shows Table when it is not empty (the item equal to it, else the text itself); otherwise item 0
/// when the list holds fewer than 3 items, else item 1 (the first table after a "none" item).
void ShowTableItem(QComboBox& tables, std::string_view table);

/// The "Arkstorlek" group of the list and label-sheet dialogs: "A4 stående", "A4 liggande" and
/// "Annan", the width and height edits (mm) and the orientation list.
struct SheetSizeGroup {
    QGroupBox* group = nullptr;
    QRadioButton* a4Portrait = nullptr;
    QRadioButton* a4Landscape = nullptr;
    QRadioButton* other = nullptr;
    QLineEdit* width = nullptr;
    QLineEdit* height = nullptr;
    QComboBox* orientation = nullptr;
    std::array<QLabel*, 4> labels{};  // "Bredd", "Höjd", "Värden i milimeter", "Orientering"

    /// Builds the group in Parent with "A4 stående" checked; a click on a choice runs Chosen.
    void Build(QWidget* parent, bool choiceSetsOrientation);
    /// An A4 choice writes its size ("210" x "297" or "297" x "210") and, when so built, selects its
    /// orientation; the size controls take input only for "Annan".
    void Chosen();

private:
    bool m_setsOrientation = false;
};

/// A length or count typed as a number, "," or "." as decimal separator; none for an empty text or
/// one that is not a number.
std::optional<double> ReadNumber(std::string_view text);
/// The conversion message for a text that is not a number: "'<text>' is not a valid floating
/// point value".
std::string NotANumberMessage(std::string_view text);

}  // namespace layouteditor
