/*
 * Edits a list of readers behind a row of tabs, where a single panel of controls shows the reader
 * at m_shown and the last tab adds a new one. Edits stay in the controls, flagged by m_changed,
 * until storeCurrentReader rebuilds that reader's settings text on a tab change or on OK. Device
 * paths belong to the port rather than the reader, so they gather in m_devices and reach the
 * settings store in accept. The caller's list is replaced only when the dialog ends with OK.
 * m_filling guards tabChanged while code rearranges the tabs.
 */
#include "capture/dialogs/ReaderSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "capture/readers/ComPorts.h"
#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/Settings.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/GenEditString.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"

namespace capture {

namespace {

constexpr const char* kComportsSection = "Comports";
const QColor kUsedPortColour(192, 192, 192);  // silver

// Row 0 of both the type and the search field list. storeCurrentReader recognises it by its index
// and not its text, so it must stay first.
std::string NotUsed() { return core::Utf8ToCp("(Används ej)"); }
std::string AddReaderTab() { return core::Utf8ToCp("Lägg till"); }

// Com ports count from 1 and these device names from 0: Com1 gives /dev/ttyS0, Com4 gives
// /dev/ttyS3.
std::string DefaultDevice(int port) { return "/dev/ttyS" + std::to_string(port - 1); }

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

}  // namespace

// The actions are computed from m_setup because the setup argument has been moved from by then.
// Members initialise in declaration order, so m_setup has to be declared ahead of m_actions.
ReaderSettingsDialog::ReaderSettingsDialog(const std::string& searchFields, const std::string& readerList,
                                           ReaderDialogSetup setup, QWidget* parent)
    : QDialog(parent),
      m_searchFields(searchFields),
      m_setup(std::move(setup)),
      m_actions(OfferedReaderActions(m_setup.offers, m_setup.offerAdam)),
      m_readers(ParseReaderList(readerList)) {
    setObjectName(QStringLiteral("dlgVisitorReader"));
    setWindowTitle(QStringLiteral("Sök med läsare"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tcComs"));
    m_tabs->setExpanding(false);
    m_tabs->setElideMode(Qt::ElideRight);
    m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    outer->addWidget(m_tabs);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("paComs"));
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
    m_panel->setPalette(palette);
    auto* grid = new QGridLayout(m_panel);
    m_type = new QComboBox(m_panel);
    m_type->setObjectName(QStringLiteral("cbReader"));
    m_port = new QComboBox(m_panel);
    m_port->setObjectName(QStringLiteral("cbComport"));
    // Row and port are converted by adding or subtracting 1 throughout the class, so the rows must
    // stay in port order without gaps. No selection (-1) then becomes port 0, which stands for no
    // port.
    for (int port = kFirstComport; port <= kLastComport; ++port) m_port->addItem(QStringLiteral("Com%1").arg(port));
    m_device = new QLineEdit(m_panel);
    m_device->setObjectName(QStringLiteral("edComDevice"));
    m_fields = new QComboBox(m_panel);
    m_fields->setObjectName(QStringLiteral("cbFields"));
    m_action = new QComboBox(m_panel);
    m_action->setObjectName(QStringLiteral("cbResultIfFound"));
    // Row i is m_actions[i]; storeCurrentReader and actionChosen index the vector by row, so this
    // list must not be sorted or filtered on its own.
    for (const ReaderAction& action : m_actions) m_action->addItem(core::CpToQString(action.text));
    const std::pair<const char*, QWidget*> rows[] = {
        {"Typ", m_type}, {"Comport", m_port}, {"Enhet", m_device}, {"Sökfält", m_fields}, {"Åtgärd", m_action}};
    int row = 0;
    for (const auto& [text, control] : rows) {
        grid->addWidget(Label(text, m_panel), row, 0);
        grid->addWidget(control, row++, 1);
    }
    grid->setColumnMinimumWidth(1, 240);
    outer->addWidget(m_panel);
    auto* info = Label("För att byta namn eller ta bort en läsare, högerklicka på fliken.", this);
    info->setObjectName(QStringLiteral("laInfo"));
    info->setContentsMargins(0, 8, 0, 0);
    outer->addWidget(info);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, outer);
    connect(buttons.ok, &QPushButton::clicked, this, &ReaderSettingsDialog::accept);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmTab"));
    QAction* rename = m_menu->addAction(QStringLiteral("Byt namn"));
    rename->setObjectName(QStringLiteral("Bytnamn1"));
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(QStringLiteral("Ta bort"));
    remove->setObjectName(QStringLiteral("btDelete"));
    connect(rename, &QAction::triggered, this, [this] { RenameReader(m_menuTab); });
    connect(remove, &QAction::triggered, this, &ReaderSettingsDialog::DeleteShownReader);

    // Search fields by display name, interface names from the folder; each sorted once.
    std::vector<std::string> fields;
    for (int i = 0; i < core::CountTabbedItems(searchFields); ++i) {
        const std::string display = core::GetTabbedValueOrItem(i, searchFields);
        if (!display.empty()) fields.push_back(display);
    }
    core::SortByTabbedColumn(0, fields);
    // Inserted after the sort, which could otherwise move it away from row 0.
    fields.insert(fields.begin(), NotUsed());
    for (const std::string& field : fields) m_fields->addItem(core::CpToQString(field));
    std::vector<std::string> types;
    core::ListFiles(m_setup.interfaceFolder, "*.ifc");
    // Cuts at the first dot, so "abc.v2.ifc" is listed as "abc".
    for (const std::string& file : core::FoundFiles()) types.push_back(file.substr(0, file.find('.')));
    core::SortByTabbedColumn(0, types);
    types.insert(types.begin(), NotUsed());
    for (const std::string& type : types) m_type->addItem(core::CpToQString(type));

    m_filling = true;
    for (const ReaderEntry& reader : m_readers) m_tabs->addTab(core::CpToQString(reader.name));
    m_tabs->addTab(core::CpToQString(AddReaderTab()));
    m_tabs->setCurrentIndex(0);
    m_filling = false;
    // With no readers there is nothing to show: -1 hides the panel and leaves "Lägg till" as the
    // one tab.
    m_shown = m_readers.empty() ? -1 : 0;
    showCurrentReader();

    // Connected after the tabs are filled, so building them stores nothing and adds no reader.
    connect(m_tabs, &QTabBar::currentChanged, this, &ReaderSettingsDialog::tabChanged);
    // "Lägg till" already selected (an empty list) adds a reader when clicked.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index == m_tabs->count() - 1 && index == m_tabs->currentIndex()) tabChanged(index);
    });
    connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, [this](int index) {
        if (index >= 0 && index == m_shown) RenameReader(index);
    });
    // Clicks beside the tabs or on "Lägg till" get no menu. Selecting the tab first runs
    // tabChanged, which stores pending edits and moves m_shown, so that deleting, which works on
    // m_shown, hits the tab that was clicked.
    connect(m_tabs, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) {
        const int index = m_tabs->tabAt(at);
        if (index < 0 || index >= static_cast<int>(m_readers.size())) return;
        m_tabs->setCurrentIndex(index);
        m_menuTab = index;
        m_menu->popup(m_tabs->mapToGlobal(at));
    });
    // The activated and textEdited signals come from the user's actions alone, not from
    // setCurrentIndex or setText. Filling the controls in code therefore never marks the reader as
    // changed.
    connect(m_type, &QComboBox::activated, this, &ReaderSettingsDialog::typeChosen);
    connect(m_port, &QComboBox::activated, this, &ReaderSettingsDialog::portChosen);
    connect(m_fields, &QComboBox::activated, this, [this] { m_changed = true; });
    connect(m_action, &QComboBox::activated, this, &ReaderSettingsDialog::actionChosen);
    // m_changed is left alone here, since the path is kept per port and is not part of the
    // reader's settings. With no port selected there is no key to keep it under.
    connect(m_device, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int port = m_port->currentIndex() + 1;
        if (port < kFirstComport) return;
        m_devices[port] = core::QStringToCp(text);
        markPorts();
    });
    core::TranslateForm(this, "");
}

// Gives one "name=settings" item per reader, or the bare name when it has no settings. A tab
// separates the readers, so the tabs within the settings have to become semicolons.
std::string ReaderSettingsDialog::ReaderList() const {
    std::string list;
    for (const ReaderEntry& reader : m_readers) {
        if (!list.empty()) list += '\t';
        list += reader.name;
        if (!reader.settings.empty()) list += "=" + core::TabsToSemicolons(reader.settings);
    }
    return list;
}

// The shown reader is left out because its stored port may be older than the one in the controls.
// Readers without a "Comport" value do not count.
bool ReaderSettingsDialog::portUsedByOther(int port) const {
    for (int i = 0; i < static_cast<int>(m_readers.size()); ++i)
        if (i != m_shown && core::HasTabbedParam("Comport", m_readers[i].settings) &&
            core::GetTabbedParamInt("Comport", m_readers[i].settings, 0) == port)
            return true;
    return false;
}

void ReaderSettingsDialog::tabChanged(int index) {
    if (m_filling || index < 0) return;
    // Must run before m_shown moves, as storeCurrentReader writes the controls into the entry at
    // m_shown.
    if (m_changed && m_shown >= 0 && m_shown < static_cast<int>(m_readers.size())) storeCurrentReader();
    if (index == m_tabs->count() - 1) {
        addReader();
        return;
    }
    m_shown = index;
    showCurrentReader();
}

// Turns the "Lägg till" tab itself into the new reader's tab and appends a fresh one after it.
// With two readers, tab 2 becomes the third reader and tab 3 the new "Lägg till", so the selection
// already stands on the right tab.
void ReaderSettingsDialog::addReader() {
    std::vector<std::string> names;
    for (int i = 0; i < m_tabs->count() - 1; ++i) names.push_back(core::QStringToCp(m_tabs->tabText(i)));
    const std::string name = NewReaderName(names);
    m_readers.push_back({name, {}});
    m_filling = true;
    m_tabs->setTabText(m_tabs->count() - 1, core::CpToQString(name));
    m_tabs->addTab(core::CpToQString(AddReaderTab()));
    m_filling = false;
    m_shown = static_cast<int>(m_readers.size()) - 1;
    showCurrentReader();
    // Stores the proposed port at once, so that portUsedByOther counts it as soon as another
    // reader is shown.
    storeCurrentReader();
}

// Loads the controls from the settings of the reader at m_shown, or hides the panel when there is
// none. Clears m_changed, so unsaved edits must be stored before the call.
void ReaderSettingsDialog::showCurrentReader() {
    m_filling = true;
    const bool any = m_shown >= 0 && m_shown < static_cast<int>(m_readers.size());
    m_panel->setVisible(any);
    m_changed = false;
    if (any) {
        const std::string& settings = m_readers[m_shown].settings;
        core::SelectComboItem(m_type, core::GetTabbedParam("Interface", settings), 0);
        if (core::HasTabbedParam("Comport", settings)) {
            const auto port = core::GetTabbedParamInt("Comport", settings, 0);
            // A stored port outside the list leaves nothing selected. Storing the reader in that
            // state writes "Comport=0", which accept does not try to open.
            m_port->setCurrentIndex(port >= kFirstComport && port <= kLastComport ? static_cast<int>(port) - 1 : -1);
        } else {
            m_port->setCurrentIndex(NextFreeComport(m_readers) - 1);
            m_changed = true;  // the proposed port is stored
        }
        // The row portChosen goes back to when the user picks a port that is taken.
        m_lastPort = m_port->currentIndex();
        const std::string field = core::GetTabbedParam("SearchField", settings);
        // The settings hold the field's name while the list shows its display name, so it is
        // looked up in m_searchFields. A name without an entry there is tried as it stands, and
        // row 0 is chosen if the list lacks that too.
        std::string display = field.empty() ? std::string() : core::GetTabbedParam(field, m_searchFields);
        if (display.empty()) display = field;
        if (display.empty() || !core::SelectComboItem(m_fields, display, 0)) m_fields->setCurrentIndex(0);
        const std::string found = core::GetTabbedParam("SearchFound", settings);
        static const char* const kKnown[] = {"Select", "CheckOut", "CheckIn", "CheckOutIn", "Prompt", "Adam", "URL"};
        const bool known = std::any_of(std::begin(kKnown), std::end(kKnown),
                                       [&](const char* value) { return core::IsSameText(found, value); });
        // A missing or unrecognised value is shown as "Prompt". "Select" has no row of its own
        // here: it leaves the list without a selection, and storeCurrentReader turns that back
        // into "Select".
        const std::string shownAction = known ? found : std::string("Prompt");
        int choice = -1;
        if (!core::IsSameText(found, "Select"))
            for (int i = 0; i < static_cast<int>(m_actions.size()); ++i)
                if (core::IsSameText(m_actions[i].value, shownAction)) choice = i;
        m_action->setCurrentIndex(choice);
        // No control on the panel holds the address, so it is kept here until the reader is
        // stored.
        m_url = core::IsSameText(found, "URL") ? core::GetTabbedParam("URL", settings) : std::string();
    }
    showDevice();
    markPorts();
    m_filling = false;
}

// Builds the settings text anew from the controls, so any parameter not written here is dropped.
// Com3 with both lists on row 0 and the action "Prompt" gives "Comport=3", TAB,
// "SearchFound=Prompt", TAB. The address is written only for the action "URL".
void ReaderSettingsDialog::storeCurrentReader() {
    if (m_shown < 0 || m_shown >= static_cast<int>(m_readers.size())) return;
    std::string settings = "Comport=" + std::to_string(m_port->currentIndex() + 1) + "\t";
    if (m_type->currentIndex() > 0) settings += "Interface=" + core::ComboTextCp(m_type) + "\t";
    if (m_fields->currentIndex() > 0) {
        const std::string display = core::ComboTextCp(m_fields);
        // The reverse of the lookup in showCurrentReader, with the same fallback: a display name
        // that has no field name is stored itself.
        std::string field = core::FindTabbedNameByValue(display, m_searchFields);
        if (field.empty()) field = display;
        settings += "SearchField=" + field + "\t";
    }
    const int choice = m_action->currentIndex();
    const std::string action = choice >= 0 ? m_actions[choice].value : std::string("Select");
    if (action == "URL") settings += "URL=" + m_url + "\t";
    settings += "SearchFound=" + action + "\t";
    m_readers[m_shown].settings = settings;
    m_changed = false;
    markPorts();
}

// Choosing "Heron" also selects the port found for USB serial emulation, if it is within the list;
// otherwise the port stays. Setting the row in code does not call portChosen, so m_lastPort and
// the device field are updated here.
void ReaderSettingsDialog::typeChosen() {
    m_changed = true;
    if (!core::IsSameText(core::ComboTextCp(m_type), "Heron")) return;
    int port = 0;
    if (FindUsbSerialEmulationPort(&port, m_setup.sysfsRoot) && port >= kFirstComport && port <= kLastComport) {
        m_port->setCurrentIndex(port - 1);
        m_lastPort = port - 1;
        showDevice();
    }
}

// A port held by another reader is refused by putting the previous row back, without marking a
// change. An accepted port also brings up its own device path.
void ReaderSettingsDialog::portChosen(int index) {
    if (portUsedByOther(index + 1)) {
        m_port->setCurrentIndex(m_lastPort);
        return;
    }
    m_lastPort = index;
    m_changed = true;
    showDevice();
}

void ReaderSettingsDialog::actionChosen() {
    const int choice = m_action->currentIndex();
    // The signal also comes when the current row is picked again, which lets the user reopen the
    // address by choosing "URL" once more. Cancelling keeps the earlier address, and the action
    // stays chosen.
    if (choice >= 0 && m_actions[choice].value == "URL") editUrl();
    m_changed = true;
}

// Asks until the address is accepted or the user cancels. The rejected text stays in the local
// copy to be corrected, and m_url changes only on success.
bool ReaderSettingsDialog::editUrl() {
    std::string url = m_url;
    for (;;) {
        if (!core::GenEditString(core::Utf8ToCp("Gå till URL"), "Ange URL", url)) return false;
        if (ReaderUrlAccepted(url)) break;
        core::ShowMessageBoxFlags(core::Utf8ToCp("Adressen får inte innehålla \";\", tabb eller radbrytning."),
                                  core::MB_ICONERROR);
    }
    m_url = url;
    return true;
}

// Writes the new name straight to the list and the tab, independently of m_changed. An unchanged
// name ends the loop before the check. "=" and tab are refused because ReaderList uses them as
// separators.
void ReaderSettingsDialog::RenameReader(int index) {
    if (index < 0 || index >= static_cast<int>(m_readers.size())) return;
    std::string name = m_readers[index].name;
    for (;;) {
        if (!core::GenEditString(core::Utf8ToCp("Ändra namn på läsare"), "Namn", name)) return;
        if (name == m_readers[index].name) return;
        if (ReaderNameAccepted(name, m_readers, index)) break;
        core::ShowMessageBoxFlags(core::Utf8ToCp("Ogiltigt namn: ett namn får inte vara tomt, innehålla \"=\" eller "
                                                 "tabb, eller vara samma som en annan läsares."),
                                  core::MB_ICONERROR);
    }
    m_readers[index].name = name;
    m_tabs->setTabText(index, core::CpToQString(name));
}

// Removes the reader at m_shown and shows its left neighbour, or the new first one when tab 0
// goes. One reader must remain, so the last is refused with a message.
void ReaderSettingsDialog::DeleteShownReader() {
    if (m_readers.size() < 2 || m_shown < 0 || m_shown >= static_cast<int>(m_readers.size())) {
        core::ShowMessageBoxFlags(core::Utf8ToCp("Det måste finnas minst en läsare. Du kan avaktivera den genom att "
                                                 "ange typ \"Används ej\"."),
                                  core::MB_ICONINFORMATION);
        return;
    }
    m_readers.erase(m_readers.begin() + m_shown);
    const int next = m_shown > 0 ? m_shown - 1 : 0;
    // Without the flag, removeTab could trigger tabChanged while m_shown still has the old index,
    // and the deleted reader's controls would be stored into another entry.
    m_filling = true;
    m_tabs->removeTab(m_shown);
    m_tabs->setCurrentIndex(next);
    m_filling = false;
    m_shown = next;
    showCurrentReader();
    // Set after showCurrentReader, which clears it. The reader now shown is thereby stored again
    // on the next tab change or OK.
    m_changed = true;
}

// Greys the ports held by readers other than the shown one and puts each port's device in its
// tooltip. An empty QVariant removes an earlier grey. Needs a new run whenever m_shown, a stored
// port or a typed path changes.
void ReaderSettingsDialog::markPorts() {
    for (int port = kFirstComport; port <= kLastComport; ++port) {
        const int row = port - 1;
        m_port->setItemData(row, portUsedByOther(port) ? QVariant(kUsedPortColour) : QVariant(), Qt::ForegroundRole);
        const auto typed = m_devices.find(port);
        const std::string device =
            typed != m_devices.end() && !typed->second.empty() ? typed->second : ComportDevice(port);
        m_port->setItemData(row, core::CpToQString(device), Qt::ToolTipRole);
    }
}

void ReaderSettingsDialog::showDevice() {
    const int port = m_port->currentIndex() + 1;
    m_device->setEnabled(port >= kFirstComport);
    if (port < kFirstComport) {
        m_device->clear();
        m_device->setPlaceholderText({});
        return;
    }
    const auto typed = m_devices.find(port);
    // Text typed in this session wins over the saved path even when it is empty, so a cleared
    // field stays cleared when the user returns to the port. The placeholder then shows the
    // default, such as /dev/ttyS1 for Com2.
    const std::string text =
        typed != m_devices.end() ? typed->second : core::ReadSettingString(kComportsSection, ComportKey(port), "");
    m_device->setText(core::CpToQString(text));
    m_device->setPlaceholderText(core::CpToQString(DefaultDevice(port)));
}

// Stores the shown reader first so the checks see its latest values, and validates all paths and
// shared ports before anything is written. Each early return leaves the dialog open.
void ReaderSettingsDialog::accept() {
    if (m_changed) storeCurrentReader();
    for (const auto& [port, device] : m_devices) {
        if (ComportDeviceAccepted(device)) continue;
        core::ShowMessageBoxFlags(
            core::Utf8ToCp("Enheten måste anges som en fullständig sökväg, till exempel /dev/ttyUSB0."),
            core::MB_ICONERROR);
        return;
    }
    const std::string shared = SharedComportText(m_readers);
    if (!shared.empty()) {
        core::ShowMessageBoxCaption(shared, "Samma comport", core::MB_ICONERROR);
        return;
    }
    // The port map is this workstation's: each changed device is on disk before the ports are tried.
    for (const auto& [port, device] : m_devices) {
        const std::string key = ComportKey(port);
        if (device == core::ReadSettingString(kComportsSection, key, "")) continue;
        // A default path needs no entry of its own: "/dev/ttyS0" typed for Com1 removes the key
        // just as an empty field does.
        if (device.empty() || device == DefaultDevice(port))
            core::DeleteSetting(kComportsSection, key);
        else
            core::WriteSettingString(kComportsSection, key, device);
    }
    // The saved settings now hold these paths, and showDevice reads them from there if the dialog
    // stays open.
    m_devices.clear();
    for (const ReaderEntry& reader : m_readers) {
        const auto port = core::GetTabbedParamInt("Comport", reader.settings, 0);
        // Readers without a port are skipped. Each port that fails to open gets its own question,
        // and any answer but yes returns to the dialog, with the device paths already saved.
        if (port <= 0 || TryOpenComport(static_cast<int>(port))) continue;
        if (core::ShowMessageBoxButtonsFmt(core::Utf8ToCp("Kunde inte öppna comport %d. Vill du spara ändå"), {port},
                                           core::MB_ICONQUESTION, core::MB_YESNO) != core::IDYES)
            return;
    }
    QDialog::accept();
}

// Returns false without showing anything when called off the UI thread. readerList is assigned
// only after OK, so cancelling leaves the caller's text as it was.
bool ShowReaderSettingsDialog(const std::string& searchFields, std::string& readerList,
                              const ReaderDialogSetup& setup) {
    if (!core::IsUiThread()) return false;
    ReaderSettingsDialog dialog(searchFields, readerList, setup, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    readerList = dialog.ReaderList();
    return true;
}

}  // namespace capture
