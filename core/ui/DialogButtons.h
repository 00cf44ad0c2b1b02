// The "OK" and "Avbryt" row at the foot of the shared and the editors' dialogs.
#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

namespace core {

struct DialogButtons {
    QPushButton* ok;      // "btOK", the default button
    QPushButton* cancel;  // "btCancel", rejects the dialog
};

/// Adds the row, right-aligned, to Layout; Cancel is connected to reject, OK is left to the caller.
DialogButtons AddDialogButtons(QDialog& dialog, QBoxLayout* layout);

}  // namespace core
