// Controls shared by the printer-button editor and the print settings dialogs: the printer icons,
// the printer lists with their icons and the orientation list. Texts are Windows-1252.
#pragma once

#include <string>
#include <vector>

class QBoxLayout;
class QComboBox;
class QIcon;
class QLineEdit;
class QListWidget;
class QWidget;

namespace printing {

/// The network-printer icon or the local-printer icon (32 x 32 px, drawn smaller where needed).
QIcon PrinterIcon(bool network);
/// The icon for a printer entry: the network icon when IsNetworkPrinter(Name), else the local one.
QIcon PrinterEntryIcon(const std::string& name);

/// Fills Combo with Entries, each with its printer icon; 16 entries show when it drops down.
void FillPrinterCombo(QComboBox* combo, const std::vector<std::string>& entries);

/// The controls of the corrections and the orientation.
struct CorrectionControls {
    QLineEdit* left;           // "Vänsterkant", "edLeft"
    QLineEdit* top;            // "Överkant", "edTop"
    QListWidget* orientation;  // "lbOrientation"
};

/// Adds to Layout, side by side, the group "Korrigering (millimeter)" with the edits "Vänsterkant"
/// and "Överkant", and the group "Orientering" with the list "Skrivare", "Stående", "Liggande"
/// (0, 1, 2): rows 33 px high, each with a 32-px icon of its own left of the text.
CorrectionControls AddCorrectionControls(QWidget* parent, QBoxLayout* layout);

}  // namespace printing
