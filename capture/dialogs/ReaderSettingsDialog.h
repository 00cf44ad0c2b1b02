// "Sök med läsare": the reader settings dialog. One tab per reader of a working copy of the reader
// list and a tab that adds one; each reader's type (interface file), port with the device the port
// maps to on this workstation, search field and action; renaming and deleting from the tab's menu.
// On OK the shared-port check, the changed port devices written to [Comports] and the port test.
// Texts are Windows-1252; UI thread only.
#pragma once

#include <QDialog>
#include <map>
#include <string>
#include <vector>

#include "capture/dialogs/ReaderSettingsRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabBar;
class QWidget;

namespace capture {

/// What the dialog is opened with besides the list.
struct ReaderDialogSetup {
    std::string interfaceFolder;  // the folder of the "*.ifc" files
    ReaderActionOffers offers;
    bool offerAdam = false;
    std::string sysfsRoot = "/sys";  // where the USB scanner of "Heron" is looked for
};

class ReaderSettingsDialog : public QDialog {
    Q_OBJECT
public:
    /// SearchFields: tabbed "<field name>=<display name>" items (a bare item is its own name).
    ReaderSettingsDialog(const std::string& searchFields, const std::string& readerList, ReaderDialogSetup setup,
                         QWidget* parent = nullptr);

    /// The edited list (read after OK), TAB-separated, no final TAB.
    std::string ReaderList() const;
    /// The reader of the tab at Index, renamed through the prompt.
    void RenameReader(int index);
    /// "Ta bort" on the shown reader.
    void DeleteShownReader();
    /// "OK": the checks, then the dialog ends with OK; it stays open when one fails.
    void accept() override;

private:
    void tabChanged(int index);
    void showCurrentReader();
    void storeCurrentReader();
    void addReader();
    void typeChosen();
    void portChosen(int index);
    void actionChosen();
    void markPorts();
    void showDevice();
    bool editUrl();
    bool portUsedByOther(int port) const;
    int shown() const { return m_shown; }

    std::string m_searchFields;
    ReaderDialogSetup m_setup;
    std::vector<ReaderAction> m_actions;
    std::vector<ReaderEntry> m_readers;
    std::map<int, std::string> m_devices;  // port -> device text typed in this dialog
    int m_shown = -1;                      // the reader whose settings the controls show
    bool m_changed = false;
    bool m_filling = false;
    std::string m_url;
    int m_lastPort = -1;  // the last valid port choice (list position)
    int m_menuTab = -1;   // the tab the menu was opened on

    QTabBar* m_tabs = nullptr;
    QWidget* m_panel = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_port = nullptr;
    QLineEdit* m_device = nullptr;
    QComboBox* m_fields = nullptr;
    QComboBox* m_action = nullptr;
    QMenu* m_menu = nullptr;
};

/// Shows the dialog modally on ReaderList; on OK ReaderList becomes the edited list and the
/// result is true. "Avbryt" changes nothing and writes nothing.
bool ShowReaderSettingsDialog(const std::string& searchFields, std::string& readerList, const ReaderDialogSetup& setup);

}  // namespace capture
