// The I/O unit dialogs: "I/O-inställningar" lists the I/O units and adds, changes, copies and
// deletes them (every change is written to the unit list file at once); "I/O-enhet" edits one unit
// and shows the live inputs and outputs of its module, where a click on an output toggles it.
// Each dialog is made for one call, run modally and freed. UI thread only.
#pragma once

#include <QDialog>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QWidget;

namespace services {

/// Loads the I/O plug-in when needed (false, and no dialog, when that fails), pauses every input
/// watch, runs the unit list dialog and resumes the watches; true when the unit list changed.
bool Dll_AdamManager();
/// Runs the unit list dialog; true when the unit list changed.
bool ShowAdamManager();
/// Edits the record at Index (-1: a new one) and stores it on OK; true on OK.
bool EditAdamUnitAt(int index);
/// Runs the unit dialog on Record; true, with Record changed, on OK.
bool EditAdamUnit(std::string& record);

/// "I/O-inställningar": the unit list.
class TdlgAdamManager : public QDialog {
    Q_OBJECT
public:
    explicit TdlgAdamManager(QWidget* parent = nullptr);

    /// Refills the list from the unit list, the selected row kept by position.
    void FillUnitList();
    /// Set by every change made to the unit list; the dialog's result.
    bool changed() const { return m_changed; }

    // The tool bar's commands.
    void NewUnit();
    void EditUnit();
    void CopyUnit();
    void DeleteUnit();

    QTreeWidget* lvAdam;
    QAction* actNew;
    QAction* actEdit;
    QAction* actCopy;
    QAction* actDelete;
    QPushButton* btnClose;

private:
    int SelectedRow() const;
    void UpdateCommands();
    void Changed(bool didChange);

    bool m_changed = false;
};

/// "I/O-enhet": one unit.
class TdlgAdamSettings : public QDialog {
    Q_OBJECT
public:
    explicit TdlgAdamSettings(QWidget* parent = nullptr);

    /// Shows Record: its event, address, port, value, reset time, data and state; reads the status.
    void SetRecord(const std::string& record);
    /// The shown record with the dialog's choices applied, its other items kept.
    std::string Record() const;
    /// Reads the module's status into the status lists (the status timer's tick).
    void RefreshStatus();
    /// Toggles output Row of the shown module and reads the status again (a click on an output).
    void ToggleOutput(int row);
    /// The dialog shows the output page (else the input page).
    bool OutputPageShown() const;

    QListWidget* lbEvent;
    QLineEdit* edIP;
    QStackedWidget* pages;
    QLabel* lblDO;
    QComboBox* cbDO;
    QLabel* lblSetDO;
    QComboBox* cbSetDO;
    QComboBox* cbResetDO;
    QLabel* lblDI;
    QComboBox* cbDI;
    QLabel* lblSetDI;
    QComboBox* cbSetDI;
    QWidget* valuePanel;
    QLineEdit* edValue;
    QListWidget* lvDI;
    QListWidget* lvDO;
    QCheckBox* ckActive;
    QTimer* timStatus;

private:
    void ChooseEvent(int row);
    void edIPChange();
    std::string SelectedEventName() const;

    std::string m_record;
    std::string m_eventNames;  // TAB list parallel to the shown captions
    int m_outputCount = 0;     // the entries before this are output events
    std::string m_statusAddress;
};

}  // namespace services
