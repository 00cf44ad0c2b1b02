// The form shared by "Utskriftsinställningar" and "Extra utskrift": the printer list, the
// corrections, the orientation, a read-only path with its "Välj..." button, OK and "Avbryt".
// Texts are Windows-1252.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace printing {

class ShortPathEdit;

class PrintSettingsForm {
public:
    /// Which controls an entry of the printer list enables.
    struct Enabling {
        bool (*corrections)(int index);  // the corrections and the orientation
        bool (*path)(int index);         // the path's label, edit and "Välj..."
    };

    /// PathLabel names the path row ("Layoutmapp" or "Layout"); Printer is the stored setting the
    /// list opens on (PrintTargetIndex).
    PrintSettingsForm(const char* objectName, std::string_view caption, std::string_view pathLabel,
                      std::string_view printer, Enabling enabling);

    /// Translates the form and shows it modally; true on OK.
    bool Run();
    /// The stored printer setting of the chosen entry (PrintTargetSetting).
    std::string PrinterSetting() const;
    int PrinterIndex() const;
    /// The orientation entry, 0 to 2.
    int Orientation() const;
    void SetOrientation(int index);

    QDialog dialog;
    QLineEdit* left = nullptr;
    QLineEdit* top = nullptr;
    ShortPathEdit* path = nullptr;
    QToolButton* choose = nullptr;

private:
    void ApplyEnabling();

    Enabling m_enabling;
    std::vector<std::string> m_entries;
    QComboBox* m_printer = nullptr;
    QListWidget* m_orientation = nullptr;
    QLabel* m_pathLabel = nullptr;
};

}  // namespace printing
