// "Inställningar": the registration settings dialog. It shows the state of SettingsDialogModel.h
// (errands, the field grid with its shown, mandatory, case and autocomplete marks, the new-visit
// flags, the result time and the host format) and hands it back edited. Texts are Windows-1252.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "registration/settings/SettingsDialogModel.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace registration {

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    /// The field grid's columns.
    enum Column { FieldColumn = 0, MustColumn = 1, CaseColumn = 2, AutoColumn = 3 };

    explicit SettingsDialog(const SettingsExState& state, QWidget* parent = nullptr);

    SettingsExState State() const;

    /// Moves a field row (with its marks) from one place to another and selects it there; what
    /// "Upp", "Ner" and a drop on the grid do. Nothing when either row lies outside the grid.
    void MoveFieldRow(int from, int to);
    /// The same for the errand list.
    void MoveErrandRow(int from, int to);
    /// The host format button "...": the format editor on the raw host format.
    void EditHostFormat();

private:
    /// "Uppgifter": the errand list, the field grid with their "Upp"/"Ner" buttons, the autocomplete hits.
    QGroupBox* BuildDataGroup();
    /// "Vid nytt besök": the new-visit flags, the result time and the host format.
    QGroupBox* BuildNewVisitGroup();
    /// "Upp", "Ner" and the rows' changes of the errand list and the field grid.
    void ConnectRowButtons();
    void FillFieldGrid();
    void FieldItemChanged(int row, int column);
    void FieldCellClicked(int row, int column);
    void UpdateFieldButtons();
    void UpdateErrandButtons();
    void UpdateHostCheck();

    SettingsExState state_;  // the values the widgets do not hold: the field rows and the raw format
    bool filling_ = false;

    QListWidget* errands_;
    QLabel* errandsCaption_;
    QPushButton* errandUp_;
    QPushButton* errandDown_;
    QTableWidget* fields_;
    QPushButton* fieldUp_;
    QPushButton* fieldDown_;
    QSpinBox* autocompleteHits_;
    QCheckBox* regCheckin_;
    QCheckBox* regValidTo_;
    QCheckBox* regIncomplete_;
    QCheckBox* checkIfVisitorFound_;
    QCheckBox* mustBePreBooked_;
    QCheckBox* mottagMustExist_;
    QCheckBox* useConfirm_;
    QCheckBox* useAlertVisitor_;
    QSpinBox* resultTime_;
    QLineEdit* hostFormat_;
};

/// The dialog on the running settings (State().app, State().reg); on OK writes them back and
/// returns true, on "Avbryt" changes nothing and returns false. Nothing is written to a file.
bool ShowSettingsEx(const SettingsDialogInputs& inputs, QWidget* parent = nullptr);

}  // namespace registration
