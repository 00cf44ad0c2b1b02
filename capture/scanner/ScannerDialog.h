// The scanner's own settings dialog, shown before a scan: captioned with the device's vendor and
// model, one row per active, settable option that is not flagged advanced, under the device's
// option groups; "Skanna" (default) and "Avbryt". The dialog only reads the options; Apply sets
// the changed values on the device. UI thread.
#pragma once

#include <QDialog>
#include <vector>

#include "capture/scanner/SaneIF.h"

class QWidget;

namespace capture {

class ScannerDialog : public QDialog {
    Q_OBJECT
public:
    ScannerDialog(SaneIF& sane, SANE_Handle handle, const SaneDevice& device, QWidget* parent = nullptr);

    /// Sets every value the user changed, in the order of the rows; stops at the first value the
    /// device refuses and gives its status.
    SANE_Status Apply();

private:
    struct Row {
        SANE_Int index;
        QWidget* editor;
        QVariant initial;
    };
    QVariant EditorValue(const Row& row) const;

    SaneIF& m_sane;
    SANE_Handle m_handle;
    std::vector<Row> m_rows;
};

}  // namespace capture
