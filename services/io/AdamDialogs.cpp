/*
 * Two dialogs edit the I/O units: a list of all units, and a form for one unit with live lamps of
 * the module behind it. The list works by index on the unit list in AdamBinding and is refilled
 * after each change, so a row number is also the unit's index. The form is filled by SetRecord and
 * read back by Record, and in between a timer polls the module at the typed address.
 * EditAdamUnitAt joins the two by opening the form on a record and saving what it returns.
 * Dll_AdamManager is the entry that loads the plug-in and pauses the input watches while the list
 * is open.
 */
#include "services/io/AdamDialogs.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/MessageBoxes.h"
#include "services/io/AdamBinding.h"

using namespace core::literals;

// Resources of a static library are registered by hand, once, before the first icon is read.
static void RegisterAdamIcons() {
    static const bool registered = [] {
        // This macro declares a function and so cannot be used inside a namespace, which is why
        // the helper stands outside "services".
        Q_INIT_RESOURCE(AdamIcons);
        return true;
    }();
    (void)registered;
}

namespace services {
namespace {

QIcon Icon(const char* name) {
    RegisterAdamIcons();
    return QIcon(QStringLiteral(":/io/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

// Any value other than 0 lights the lamp.
QIcon LampIcon(int value) { return Icon(value ? "lamp_on" : "lamp_off"); }

// A value outside the three known ones, the empty one included, is shown as it stands.
std::string ValueText(const std::string& value) {
    if (value == "0") return "Av";
    if (value == "1") return std::string("På"_cp);
    if (value == "-1") return std::string("Byt värde"_cp);
    return value;
}

/// The address splits at "." into exactly four parts.
bool AddressComplete(const QString& address) { return address.split(QLatin1Char('.')).size() == 4; }

}  // namespace

// --- unit list ---------------------------------------------------------------------------------

TdlgAdamManager::TdlgAdamManager(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgAdamManager"));
    setWindowTitle(core::CpToQString("I/O-inställningar"_cp));
    auto* layout = new QVBoxLayout(this);

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actNew = toolbar->addAction(QStringLiteral("Ny"));
    actEdit = toolbar->addAction(core::CpToQString("Ändra"_cp));
    actCopy = toolbar->addAction(QStringLiteral("Kopiera"));
    actDelete = toolbar->addAction(QStringLiteral("Ta bort"));
    layout->addWidget(toolbar);

    lvAdam = new QTreeWidget(this);
    lvAdam->setObjectName(QStringLiteral("lvAdam"));
    lvAdam->setRootIsDecorated(false);
    lvAdam->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With single selection SelectedRow can take the first selected item as the whole answer.
    lvAdam->setSelectionMode(QAbstractItemView::SingleSelection);
    lvAdam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvAdam->setHeaderLabels({QStringLiteral("Funktion"), QStringLiteral("Adress"), QStringLiteral("I/O-port"),
                             core::CpToQString("Värde"_cp), core::CpToQString("Återställning"_cp)});
    layout->addWidget(lvAdam);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnClose = new QPushButton(core::CpToQString("Stäng"_cp), this);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(460, 300);

    connect(actNew, &QAction::triggered, this, [this] { NewUnit(); });
    connect(actEdit, &QAction::triggered, this, [this] { EditUnit(); });
    connect(actCopy, &QAction::triggered, this, [this] { CopyUnit(); });
    connect(actDelete, &QAction::triggered, this, [this] { DeleteUnit(); });
    connect(lvAdam, &QTreeWidget::itemDoubleClicked, this, [this] { EditUnit(); });
    connect(lvAdam, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
    // Close accepts the dialog, but the result of exec is not what counts: ShowAdamManager asks
    // changed(), so closing by other means reports the edits just as well.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it uses the tree and the actions made above and also sets which commands
    // are enabled.
    FillUnitList();
}

// The rows are added in unit order and the tree is not sorted, so the row returned here can go
// straight to GetAdamUnit and SaveAdamUnits.
int TdlgAdamManager::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = lvAdam->selectedItems();
    return selected.isEmpty() ? -1 : lvAdam->indexOfTopLevelItem(selected.first());
}

void TdlgAdamManager::UpdateCommands() {
    const bool selected = SelectedRow() >= 0;
    actEdit->setEnabled(selected);
    actCopy->setEnabled(selected);
    actDelete->setEnabled(selected);
}

void TdlgAdamManager::FillUnitList() {
    // Read before the tree is cleared, since clearing loses the selection.
    const int selected = SelectedRow();
    lvAdam->clear();
    for (int index = 0; index < AdamUnitCount(); ++index) {
        const std::string unit = GetAdamUnit(index);
        const std::string event = core::GetTabbedParam("Event", unit);
        std::string caption = AdamEventCaption(event);
        // Events without a caption, such as readers' names, appear under their own name.
        if (caption.empty()) caption = event;
        const std::string reset = core::GetTabbedParam("Reset", unit);
        auto* row = new QTreeWidgetItem(
            lvAdam, {core::CpToQString(caption), core::CpToQString(core::GetTabbedParam("IP", unit)),
                     core::CpToQString(core::GetTabbedParam("I/O-Port", unit)),
                     core::CpToQString(ValueText(core::GetTabbedParam("Value", unit))),
                     reset.empty() ? QString() : core::CpToQString(reset + " sekunder")});
        const bool active = core::GetTabbedParam("Active", unit) == "1";
        const bool input = IsAdamInputEvent(event);
        // The direction comes from the event's name, not from the port: an event in
        // AdamInputEvents gets the input icon, anything else the output icon, each with a variant
        // for inactive units.
        row->setIcon(0, Icon(input ? (active ? "input" : "input_inactive") : (active ? "output" : "output_inactive")));
        if (!active)
            for (int column = 0; column < 5; ++column) row->setForeground(column, QBrush(Qt::gray));
    }
    // The columns' widths are the least they get; a longer text widens its column.
    const int widths[] = {100, 90, 60, 60, 75};
    for (int column = 0; column < 5; ++column) {
        lvAdam->resizeColumnToContents(column);
        // In the first column a text that needs 130 pixels gets 130, and one that needs 40 still
        // gets 100.
        lvAdam->setColumnWidth(column, std::max(widths[column], lvAdam->columnWidth(column)));
    }
    // Keeps the same row number, not the same unit. After the first of three units is deleted the
    // next one is selected; after the last is deleted, 2 is no longer below the count of 2 and
    // nothing is selected.
    if (selected >= 0 && selected < lvAdam->topLevelItemCount()) lvAdam->setCurrentItem(lvAdam->topLevelItem(selected));
    // Called directly because an empty list, or one without a selection, may send no selection
    // signal, and the commands would keep their old state.
    UpdateCommands();
}

// The flag is only ever set, never cleared, so one change counts for the dialog's whole life. A
// cancelled edit leaves the list and its selection untouched.
void TdlgAdamManager::Changed(bool didChange) {
    if (!didChange) return;
    m_changed = true;
    FillUnitList();
}

void TdlgAdamManager::NewUnit() { Changed(EditAdamUnitAt(-1)); }

void TdlgAdamManager::EditUnit() {
    const int row = SelectedRow();
    if (row >= 0) Changed(EditAdamUnitAt(row));
}

void TdlgAdamManager::CopyUnit() {
    const int row = SelectedRow();
    if (row < 0) return;
    // The form works on a copy that is not in the list yet, so cancelling leaves no trace. When
    // accepted it is added at the end and the original stays as it was.
    std::string copy = GetAdamUnit(row);
    if (!EditAdamUnit(copy)) return;
    SaveAdamUnits(-1, copy);
    // Reported as a change even if the file could not be written, because the list in memory has
    // the new unit either way and the rows must match it.
    Changed(true);
}

void TdlgAdamManager::DeleteUnit() {
    const int row = SelectedRow();
    if (row < 0) return;
    if (core::ShowMessageBoxButtons("Är du säker på att du vill ta bort den här Adam-enheten?"_cp,
                                    core::MB_ICONQUESTION, core::MB_YESNO) != core::IDYES)
        return;
    // An empty record is how SaveAdamUnits is told to delete; the units below move up one row.
    SaveAdamUnits(row, "");
    Changed(true);
}

// --- one unit ----------------------------------------------------------------------------------

TdlgAdamSettings::TdlgAdamSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgAdamSettings"));
    setWindowTitle(QStringLiteral("I/O-enhet"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);

    auto* eventBox = new QGroupBox(QStringLiteral("Funktion"), this);
    auto* eventLayout = new QVBoxLayout(eventBox);
    lbEvent = new QListWidget(eventBox);
    lbEvent->setObjectName(QStringLiteral("lbEvent"));
    lbEvent->setMinimumWidth(140);
    eventLayout->addWidget(lbEvent);
    columns->addWidget(eventBox);

    auto* middle = new QVBoxLayout;
    columns->addLayout(middle);
    auto* address = new QFormLayout;
    edIP = new QLineEdit(this);
    edIP->setObjectName(QStringLiteral("edIP"));
    address->addRow(QStringLiteral("IP-adress"), edIP);
    middle->addLayout(address);

    // The order of the pages carries meaning: page 0 is the output page and page 1 the input page,
    // and ChooseEvent and OutputPageShown rely on these numbers.
    pages = new QStackedWidget(this);
    auto* outputPage = new QWidget(pages);
    auto* outputForm = new QFormLayout(outputPage);
    lblDO = new QLabel(core::CpToQString("Utgång"_cp), outputPage);
    cbDO = new QComboBox(outputPage);
    lblSetDO = new QLabel(core::CpToQString("Ändra till"_cp), outputPage);
    cbSetDO = new QComboBox(outputPage);
    cbResetDO = new QComboBox(outputPage);
    // The item's text is the very string stored as "I/O-Port", and SetRecord finds the port again
    // by that text, so it must not be translated or reworded.
    for (int port = 0; port < 6; ++port) cbDO->addItem(QStringLiteral("DO-%1").arg(port));
    // The positions stand for the values: 0 is off, 1 is on and 2 is toggle, stored as "-1".
    // SetRecord and Record both count on this order.
    cbSetDO->addItem(Icon("lamp_off"), QStringLiteral("Av"));
    cbSetDO->addItem(Icon("lamp_on"), core::CpToQString("På"_cp));
    cbSetDO->addItem(Icon("lamp_toggle"), core::CpToQString("Byt värde"_cp));
    // The index is the number of seconds, with 0 for no reset. One second has its own line because
    // the Swedish word differs in the singular.
    cbResetDO->addItem(core::CpToQString("(Används ej)"_cp));
    cbResetDO->addItem(QStringLiteral("1 sekund"));
    for (int seconds = 2; seconds <= 10; ++seconds) cbResetDO->addItem(QStringLiteral("%1 sekunder").arg(seconds));
    outputForm->addRow(lblDO, cbDO);
    outputForm->addRow(lblSetDO, cbSetDO);
    outputForm->addRow(core::CpToQString("Återställ efter"_cp), cbResetDO);
    pages->addWidget(outputPage);

    auto* inputPage = new QWidget(pages);
    auto* inputLayout = new QVBoxLayout(inputPage);
    auto* inputForm = new QFormLayout;
    lblDI = new QLabel(core::CpToQString("Ingång"_cp), inputPage);
    cbDI = new QComboBox(inputPage);
    // The input state that sets the event off; "Aktiv" is the check box of the whole entry.
    lblSetDI = new QLabel(core::CpToQString("Utlöses vid"_cp), inputPage);
    cbSetDI = new QComboBox(inputPage);
    for (int port = 0; port < 6; ++port) cbDI->addItem(QStringLiteral("DI-%1").arg(port));
    // Here index and stored value are the same, and there is no toggle because an input fires at a
    // fixed value.
    cbSetDI->addItem(Icon("lamp_off"), QStringLiteral("Av"));
    cbSetDI->addItem(Icon("lamp_on"), core::CpToQString("På"_cp));
    inputForm->addRow(lblDI, cbDI);
    inputForm->addRow(lblSetDI, cbSetDI);
    inputLayout->addLayout(inputForm);
    valuePanel = new QWidget(inputPage);
    auto* valueForm = new QFormLayout(valuePanel);
    valueForm->setContentsMargins(0, 0, 0, 0);
    edValue = new QLineEdit(valuePanel);
    edValue->setObjectName(QStringLiteral("edValue"));
    valueForm->addRow(QStringLiteral("URL"), edValue);
    inputLayout->addWidget(valuePanel);
    inputLayout->addStretch();
    pages->addWidget(inputPage);
    middle->addWidget(pages);
    ckActive = new QCheckBox(QStringLiteral("Aktiv"), this);
    middle->addWidget(ckActive);
    middle->addStretch();

    auto* statusBox = new QGroupBox(QStringLiteral("Status"), this);
    auto* statusLayout = new QHBoxLayout(statusBox);
    lvDI = new QListWidget(statusBox);
    lvDO = new QListWidget(statusBox);
    lvDI->setObjectName(QStringLiteral("lvDI"));
    lvDO->setObjectName(QStringLiteral("lvDO"));
    for (QListWidget* list : {lvDI, lvDO}) {
        list->setFixedWidth(70);
        statusLayout->addWidget(list);
    }
    columns->addWidget(statusBox);

    // Made but not started; edIPChange starts it once the address has four parts.
    timStatus = new QTimer(this);
    timStatus->setInterval(1000);

    core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(lbEvent, &QListWidget::currentRowChanged, this, [this](int row) { ChooseEvent(row); });
    connect(edIP, &QLineEdit::textChanged, this, [this] { edIPChange(); });
    connect(timStatus, &QTimer::timeout, this, [this] { RefreshStatus(); });
    // The row in the output list is also the output's number on the module, so a press on DO2
    // passes 2.
    connect(lvDO, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) { ToggleOutput(lvDO->row(item)); });
    resize(560, 300);
}

void TdlgAdamSettings::SetRecord(const std::string& record) {
    // The record is kept whole, so items the form has no field for come through an edit unchanged.
    m_record = record;
    // The events: outputs, then the readers' names, then inputs; hidden ones left out.
    lbEvent->clear();
    m_eventNames.clear();
    // The shown text and the name list grow together: row n of the list box is item n of
    // m_eventNames. Adding to one without the other would make SelectedEventName return the wrong
    // event.
    auto add = [this](const std::string& name, const std::string& caption, bool input) {
        new QListWidgetItem(Icon(input ? "input" : "output"), core::CpToQString(caption.empty() ? name : caption),
                            lbEvent);
        m_eventNames = core::AppendListItem(name, m_eventNames, "\t");
    };
    auto hidden = [](const std::string& name) {
        for (const std::string& item : core::NonEmptyTabbedItems(AdamHiddenEvents()))
            if (core::IsSameText(item, name)) return true;
        return false;
    };
    for (const std::string& name : core::NonEmptyTabbedItems(AdamOutputEvents()))
        if (!hidden(name)) add(name, AdamEventCaption(name), false);
    for (const std::string& name : core::NonEmptyTabbedItems(AdamReaderEvents()))
        if (!hidden(name)) add(name, name, false);
    // Must be counted after the readers and before the inputs, as it is the border between the two
    // pages. With CheckIn, CheckOut and one reader it is 3, so Alarm at row 3 opens the input
    // page.
    m_outputCount = lbEvent->count();
    for (const std::string& name : core::NonEmptyTabbedItems(AdamInputEvents()))
        if (!hidden(name)) add(name, AdamEventCaption(name), true);

    const std::string event = core::GetTabbedParam("Event", record);
    const std::string caption = AdamEventCaption(event);
    int row = -1;
    // The caption is tried first, and the stored name only when no row has that caption. A new
    // unit matches neither and starts on the first event.
    for (int i = 0; i < lbEvent->count() && row < 0 && !caption.empty(); ++i)
        if (core::QStringToCp(lbEvent->item(i)->text()) == caption) row = i;
    for (int i = 0; i < lbEvent->count() && row < 0; ++i)
        if (core::IsSameText(core::GetTabbedItem(i, m_eventNames), event)) row = i;
    lbEvent->setCurrentRow(row < 0 ? 0 : row);
    // Selecting a row that is already current sends no signal, so the page is chosen here as well.
    // It has to be right before the port and value are filled in, because those go to the fields
    // of the page shown.
    ChooseEvent(lbEvent->currentRow());

    edIP->setText(core::CpToQString(core::GetTabbedParam("IP", record)));
    // Setting an unchanged text sends no signal either; for a new unit with an empty address this
    // call is what disables the port fields.
    edIPChange();
    const std::string port = core::GetTabbedParam("I/O-Port", record);
    const std::string value = core::GetTabbedParam("Value", record);
    if (OutputPageShown()) {
        cbDO->setCurrentIndex(cbDO->findText(core::CpToQString(port)));
        // The reverse of the box's order: "-1" selects the third line, and a missing or unknown
        // value leaves the box without a choice.
        cbSetDO->setCurrentIndex(value == "-1" ? 2 : value == "0" ? 0 : value == "1" ? 1 : -1);
    } else {
        cbDI->setCurrentIndex(cbDI->findText(core::CpToQString(port)));
        cbSetDI->setCurrentIndex(value == "0" ? 0 : value == "1" ? 1 : -1);
    }
    // Asks isHidden and not isVisible, because the dialog is not on screen yet and nothing in it
    // would count as visible.
    if (!valuePanel->isHidden()) edValue->setText(core::CpToQString(core::GetTabbedParam("Data", record)));
    const std::int64_t reset = core::GetTabbedParamInt("Reset", record, 0);
    cbResetDO->setCurrentIndex(reset >= 1 && reset <= 10 ? static_cast<int>(reset) : 0);
    ckActive->setChecked(core::GetTabbedParam("Active", record) == "1");
    // Reads the module at once, so the lamps need not wait for the timer's first second.
    RefreshStatus();
}

std::string TdlgAdamSettings::SelectedEventName() const {
    return core::GetTabbedItem(lbEvent->currentRow(), m_eventNames);
}

bool TdlgAdamSettings::OutputPageShown() const { return pages->currentIndex() == 0; }

// Writes the fields over the record that SetRecord kept. Output DO-2 with toggle and five seconds
// gives "I/O-Port" DO-2, "Value" -1 and "Reset" 5. Which page is shown decides which port and
// value boxes are read; the other page's boxes are ignored.
std::string TdlgAdamSettings::Record() const {
    std::string record = core::SetTabbedParam("Event", SelectedEventName(), m_record);
    record = core::SetTabbedParam("IP", core::QStringToCp(edIP->text()), record);
    if (OutputPageShown()) {
        record = core::SetTabbedParam("I/O-Port", core::QStringToCp(cbDO->currentText()), record);
        const int choice = cbSetDO->currentIndex();
        record = core::SetTabbedParam("Value", choice == 2 ? "-1" : std::to_string(choice), record);
        const int reset = cbResetDO->currentIndex();
        record = core::SetTabbedParam("Reset", reset > 0 ? std::to_string(reset) : "", record);
    } else {
        record = core::SetTabbedParam("I/O-Port", core::QStringToCp(cbDI->currentText()), record);
        record = core::SetTabbedParam("Value", std::to_string(cbSetDI->currentIndex()), record);
        // Inputs have no reset, so one left from a time when the unit was an output is emptied
        // here.
        record = core::SetTabbedParam("Reset", "", record);
    }
    // The same holds for "Data": when the chosen event carries none, the old text is not kept.
    record = core::SetTabbedParam("Data", valuePanel->isHidden() ? "" : core::QStringToCp(edValue->text()), record);
    return core::SetTabbedParam("Active", ckActive->isChecked() ? "1" : "0", record);
}

void TdlgAdamSettings::ChooseEvent(int row) {
    // Clearing the list box can report row -1, for which there is no event to show.
    if (row < 0) return;
    pages->setCurrentIndex(row < m_outputCount ? 0 : 1);
    // The URL field shows only for events named in AdamDataEvents. Hiding it also makes Record
    // drop the text, so the field's state matters beyond its looks.
    valuePanel->setHidden(!core::HasTabbedParam(SelectedEventName(), AdamDataEvents()));
}

void TdlgAdamSettings::edIPChange() {
    // Looks at the number of parts, not at what they hold. While an address is being typed the
    // port fields stay grey and the module is not polled.
    const bool complete = AddressComplete(edIP->text());
    for (QWidget* control : {static_cast<QWidget*>(lblDO), static_cast<QWidget*>(cbDO), static_cast<QWidget*>(lblSetDO),
                             static_cast<QWidget*>(cbSetDO), static_cast<QWidget*>(lblDI), static_cast<QWidget*>(cbDI),
                             static_cast<QWidget*>(lblSetDI), static_cast<QWidget*>(cbSetDI)})
        control->setEnabled(complete);
    if (complete)
        timStatus->start();
    else
        timStatus->stop();
}

void TdlgAdamSettings::RefreshStatus() {
    // Stopped during the call and started at the end, so the second between readings counts from
    // the end of the answer. A slow module therefore does not make ticks pile up.
    timStatus->stop();
    const QString address = edIP->text();
    if (address.split(QLatin1Char('.')).size() < 4) return;
    const std::string shown = core::QStringToCp(address);
    // With another address the lamps of the former module go away at once, even if the new one
    // does not answer. With the same address the rows stay and are only updated, and a failed
    // reading leaves the last lamps standing.
    if (shown != m_statusAddress) {
        lvDI->clear();
        lvDO->clear();
        m_statusAddress = shown;
    }
    // A status request needs no more than the address, so the rest of the unit's record is left
    // out.
    std::string reply = core::SetTabbedParam("IP", shown, "");
    if (Dll_AdamGetStatus(reply)) {
        // The reply packs the ports into one item, divided by semicolons. A "DI" of "0=1;1=0"
        // becomes a tabbed string in which item "0" lights DI0 and item "1" leaves DI1 dark.
        const std::string inputs = core::SemicolonsToTabs(core::GetTabbedParam("DI", reply));
        const std::string outputs = core::SemicolonsToTabs(core::GetTabbedParam("DO", reply));
        // The number of inputs sets the number of rows in both lists; an output the reply does not
        // mention is shown as off.
        const int count = core::CountTabbedItems(inputs);
        for (int n = 0; n < count; ++n) {
            while (lvDI->count() <= n) new QListWidgetItem(lvDI);
            while (lvDO->count() <= n) new QListWidgetItem(lvDO);
            const std::string number = std::to_string(n);
            lvDI->item(n)->setText(core::CpToQString("DI" + number));
            lvDI->item(n)->setIcon(LampIcon(static_cast<int>(core::GetTabbedParamInt(number, inputs, 0))));
            lvDO->item(n)->setText(core::CpToQString("DO" + number));
            lvDO->item(n)->setIcon(LampIcon(static_cast<int>(core::GetTabbedParamInt(number, outputs, 0))));
        }
    }
    timStatus->start();
}

void TdlgAdamSettings::ToggleOutput(int row) {
    if (row < 0) return;
    timStatus->stop();
    // Uses the address the lamps were read from, not the text in the field, so the press acts on
    // the module whose output is shown.
    std::string record = core::SetTabbedParam("IP", m_statusAddress, "");
    record = core::SetTabbedParam("I/O-Port", "DO-" + std::to_string(row), record);
    record = core::SetTabbedParam("Value", "-1", record);
    Dll_AdamSetDO(record);  // a failed toggle shows in the next status reading
    // Reads the new state straight away and also starts the timer that was stopped above.
    RefreshStatus();
}

// --- entries -----------------------------------------------------------------------------------

bool EditAdamUnit(std::string& record) {
    TdlgAdamSettings dialog;
    dialog.SetRecord(record);
    // On Cancel the caller's record is left exactly as it was passed in.
    if (dialog.exec() != QDialog::Accepted) return false;
    record = dialog.Record();
    return true;
}

bool EditAdamUnitAt(int index) {
    // Index -1 opens an empty form, and the same index then makes SaveAdamUnits append, so new and
    // existing units share one path.
    std::string record = index == -1 ? std::string() : GetAdamUnit(index);
    if (!EditAdamUnit(record)) return false;
    // The result is not passed on: a failed write has already shown its box, and the unit in
    // memory has changed, so the list must be refilled.
    SaveAdamUnits(index, record);
    return true;
}

bool ShowAdamManager() {
    TdlgAdamManager dialog;
    dialog.exec();
    return dialog.changed();
}

bool Dll_AdamManager() {
    if (!LoadAdamPluginDll()) return false;
    // The dialog's exec runs an event loop of its own, in which the watches would otherwise go on
    // ticking and calling back while units are edited.
    EnableRunningDiTimers(false, "");
    const bool changed = ShowAdamManager();
    // The same watches go on with the records they were started with; an edited unit does not
    // reach them until its event is set up again with Dll_AdamGetDiEvent.
    EnableRunningDiTimers(true, "");
    return changed;
}

}  // namespace services
