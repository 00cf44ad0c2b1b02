/*
 * A modal dialog edits the alarm variables: a list of printouts, and the layout, message and
 * recipients of an alarm mail. The constructor builds the widgets and fills them from the
 * variables. Until OK is pressed, every edit stays in the widgets, m_bodyText and m_disabled, and
 * only then does Save write everything back, so cancelling leaves the variables as they were.
 * Texts are held in the widgets as QString and converted from and to the code page at each
 * crossing. The secondary dialogs can be replaced through the hooks in AlarmSettingsDialogWindows.
 */
#include "services/alerts/AlarmSettingsDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/FileHelpers.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "printing/dialogs/EditPrinterButton.h"
#include "printing/dialogs/LayoutFiles.h"
#include "printing/dialogs/PrintTargets.h"
#include "services/alerts/AlertMessageEditor.h"
#include "services/alerts/CheckListDialog.h"
#include "services/alerts/FieldTokens.h"
#include "services/alerts/evacuation/AlarmList.h"

// Resources of a static library are registered by hand, once, before the first icon is read.
static void RegisterAlarmDialogResources() {
    static const bool registered = [] {
        // Q_INIT_RESOURCE declares an external function, so it may not be used inside a namespace.
        // That is why this helper stands outside services.
        Q_INIT_RESOURCE(AlarmDialogs);
        return true;
    }();
    (void)registered;
}

namespace services {

namespace {

constexpr int kClientWidth = 729;
constexpr int kClientHeight = 304;
constexpr int kButtonRole = Qt::UserRole;  // the whole printer button of a row

QIcon AlarmIcon(const char* name) {
    RegisterAlarmDialogResources();
    return QIcon(QStringLiteral(":/services/icons/") + QLatin1String(name) + QStringLiteral(".svg"));
}

// The printer-button editor with the screen preview offered for this call only.
bool EditAlarmPrinterButton(std::string& button) {
    // A hook that is set takes the place of the real editor and gets the same arguments. The
    // callers use the button text only when the result is true.
    AlarmSettingsWindows& windows = AlarmSettingsDialogWindows();
    printing::EditorOffersPreview = true;
    const bool ok = windows.editPrinterButton
                        ? windows.editPrinterButton(button, AlarmLayoutFolder, "", "LayType=10\t")
                        : printing::EditPrinterButton(button, AlarmLayoutFolder, "", "LayType=10\t");
    printing::EditorOffersPreview = false;
    return ok;
}

// The entry of the PDF layout list for the stored layout: a path into the layout folder (the old
// alarm layout taken over at start-up) is its file name there.
std::string PdfLayoutEntry(const std::string& layout) {
    const std::string folder = printing::LayoutFolderPath(AlarmLayoutFolder);
    // The size must be strictly greater, so a layout equal to the folder itself is returned whole.
    // With the folder "D:\L\" (5 characters), "D:\L\a.qxl" becomes "a.qxl", while a plain "a.qxl"
    // passes through unchanged. The folder path has to end with its separator for the rest to be a
    // bare file name.
    if (!folder.empty() && layout.size() > folder.size() && core::IsSameText(layout.substr(0, folder.size()), folder))
        return layout.substr(folder.size());
    return layout;
}

}  // namespace

// One shared instance, created at the first call. A hook assigned through the reference stays in
// force for every later dialog until it is cleared, and an empty hook means the real window is
// opened.
AlarmSettingsWindows& AlarmSettingsDialogWindows() {
    static AlarmSettingsWindows windows;
    return windows;
}

// The trailing tab is ensured first so that the appended recipient field starts as an entry of its
// own instead of running into the last template field. The same list must serve both directions of
// the token conversion, here and in Save.
AlarmSettingsDialog::AlarmSettingsDialog(std::string_view templateFields, QWidget* parent)
    : QDialog(parent),
      m_templateFields(core::EnsureTrailingTab(templateFields) +
                       "Recipient.CurrentVisitors=Mottagarens nuvarande bes\xF6kare\t") {
    setWindowTitle(core::CpToQString("Inst\xE4llningar vid larm"));
    setObjectName(QStringLiteral("dlgAlarmSettings"));
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    layout->addLayout(groups, 1);

    auto* printing = new QGroupBox(QStringLiteral("Utskrift"), this);
    auto* printingLayout = new QVBoxLayout(printing);
    auto* bar = new QToolBar(printing);
    bar->setIconSize(QSize(16, 16));
    const auto toolButton = [bar, this](const char* icon, const char* name, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(AlarmIcon(icon));
        button->setToolTip(tip);
        bar->addWidget(button);
        return button;
    };
    m_new = toolButton("new", "btPrintNew", QStringLiteral("Ny utskrift"));
    m_edit = toolButton("edit", "btPrintEdit", QStringLiteral("\u00C4ndra utskrift"));
    m_delete = toolButton("delete", "btPrintDelete", QStringLiteral("Ta bort utskrift"));
    printingLayout->addWidget(bar);
    m_printers = new QTreeWidget(printing);
    m_printers->setObjectName(QStringLiteral("lvPrinters"));
    m_printers->setRootIsDecorated(false);
    m_printers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_printers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_printers->setHeaderLabels({QStringLiteral("Skrivare"), QStringLiteral("Layout")});
    m_printers->setColumnWidth(0, 180);
    m_printers->setColumnWidth(1, 130);
    printingLayout->addWidget(m_printers);
    groups->addWidget(printing, 1);

    auto* mail = new QGroupBox(QStringLiteral("E-post"), this);
    auto* grid = new QGridLayout(mail);
    m_subject = new QLineEdit(mail);
    m_subject->setObjectName(QStringLiteral("edMailSubject"));
    // Subject and body are read-only because they change only through EditMessage. The recipients
    // field stays editable, and what is typed there is saved as it stands.
    m_subject->setReadOnly(true);
    m_messageButton = new QPushButton(QStringLiteral("\u00C4ndra"), mail);
    m_body = new QPlainTextEdit(mail);
    m_body->setObjectName(QStringLiteral("meMailBody"));
    m_body->setReadOnly(true);
    m_pdfLayout = new QComboBox(mail);
    m_pdfLayout->setObjectName(QStringLiteral("cbPdfLayout"));
    m_recipients = new QLineEdit(mail);
    m_recipients->setObjectName(QStringLiteral("edMailRecipients"));
    m_recipientsButton = new QPushButton(QStringLiteral("\u00C4ndra"), mail);
    grid->addWidget(new QLabel(QStringLiteral("\u00C4mne"), mail), 0, 0);
    grid->addWidget(m_subject, 0, 1);
    grid->addWidget(m_messageButton, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Text"), mail), 1, 0, Qt::AlignTop);
    grid->addWidget(m_body, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Layout"), mail), 2, 0);
    grid->addWidget(m_pdfLayout, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mottagare"), mail), 3, 0);
    grid->addWidget(m_recipients, 3, 1);
    grid->addWidget(m_recipientsButton, 3, 2);
    grid->setRowStretch(1, 1);
    groups->addWidget(mail, 1);

    auto* foot = new QHBoxLayout;
    const core::DialogButtons buttons = core::AddDialogButtons(*this, foot);
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        // Saving comes before accept, so the variables already hold the new values when exec
        // returns to the caller.
        Save();
        accept();
    });
    layout->addLayout(foot);
    resize(kClientWidth, kClientHeight);

    // Filling from the variables.
    for (const std::string& entry : core::NonEmptyTabbedItems(AlarmPrinters)) AddRow(core::SemicolonsToTabs(entry));
    // ListFiles leaves its result for FoundFiles to read, so the two calls belong together. The
    // combo box must be filled before the stored layout can be selected in it.
    core::ListFiles(printing::LayoutFolderPath(AlarmLayoutFolder), "*.qxl");
    for (const std::string& name : core::FoundFiles()) m_pdfLayout->addItem(core::CpToQString(name));
    core::SelectComboItem(m_pdfLayout, PdfLayoutEntry(AlarmMailLayout), 0);
    // The stored text holds field tokens, while the user sees display names. Save turns them back.
    m_subject->setText(core::CpToQString(FieldTokensToDisplayNames(AlarmMailSubject, m_templateFields)));
    ShowBody(FieldTokensToDisplayNames(AlarmMailBody, m_templateFields));
    m_recipients->setText(core::CpToQString(AlarmMailRecipients));
    // No widget here shows this flag. It is carried from the variable through EditMessage to Save.
    m_disabled = AlarmMailDisabled;

    connect(m_new, &QToolButton::clicked, this, &AlarmSettingsDialog::NewPrinter);
    connect(m_edit, &QToolButton::clicked, this, &AlarmSettingsDialog::EditPrinter);
    connect(m_delete, &QToolButton::clicked, this, &AlarmSettingsDialog::DeletePrinter);
    connect(m_printers, &QTreeWidget::itemDoubleClicked, this, [this] { EditPrinter(); });
    connect(m_printers, &QTreeWidget::itemSelectionChanged, this, &AlarmSettingsDialog::UpdateButtons);
    connect(m_messageButton, &QPushButton::clicked, this, &AlarmSettingsDialog::EditMessage);
    connect(m_recipientsButton, &QPushButton::clicked, this, &AlarmSettingsDialog::ChooseRecipients);
    // The signals are connected after the rows are filled in, so the initial state of the buttons
    // has to be set by hand.
    UpdateButtons();
}

void AlarmSettingsDialog::ShowBody(const std::string& body) {
    // The text is kept as it is, CR LF and all; the memo only shows it.
    m_bodyText = body;
    // Line breaks are shown as bare LF, so the text of the memo is not the stored text. Save and
    // EditMessage therefore read m_bodyText.
    m_body->setPlainText(core::CpToQString(core::ReplaceAll("\r\n", "\n", body)));
}

void AlarmSettingsDialog::AddRow(const std::string& button) {
    // Constructing the item with the tree as parent appends it and gives the tree ownership. The
    // new row is thus the last one: with three rows its index is 2.
    auto* item = new QTreeWidgetItem(m_printers);
    (void)item;
    SetRow(m_printers->topLevelItemCount() - 1, button);
}

void AlarmSettingsDialog::SetRow(int row, const std::string& button) {
    QTreeWidgetItem* item = m_printers->topLevelItem(row);
    // A list shown on the screen says so; its stored printer ("(Granska)", "-1" or none) would
    // leave the cell empty or cryptic.
    const std::string printer = core::GetTabbedParam("Printer", button);
    item->setText(
        0, core::CpToQString(printing::IsPreviewPrinter(printer) ? std::string("Sk\xE4rmen (Granska)") : printer));
    item->setText(1, core::CpToQString(core::GetTabbedParam("FixedLayout", button)));
    // Save and EditPrinter read this text and not the columns, because the columns show only two
    // of the parameters and the first may hold the preview wording instead of the stored printer.
    item->setData(0, kButtonRole, core::CpToQString(button));
}

void AlarmSettingsDialog::UpdateButtons() {
    const bool selected = !m_printers->selectedItems().isEmpty();
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
}

void AlarmSettingsDialog::NewPrinter() {
    std::string button;
    // The editor starts from an empty button, and a cancelled edit adds no row.
    if (EditAlarmPrinterButton(button)) AddRow(button);
}

void AlarmSettingsDialog::EditPrinter() {
    QTreeWidgetItem* item = m_printers->currentItem();
    // The current item can remain set after its selection is cleared, so both are checked, which
    // matches the rule that enables the buttons.
    if (!item || !item->isSelected()) return;
    std::string button = core::QStringToCp(item->data(0, kButtonRole).toString());
    if (EditAlarmPrinterButton(button)) SetRow(m_printers->indexOfTopLevelItem(item), button);
}

void AlarmSettingsDialog::DeletePrinter() {
    QTreeWidgetItem* item = m_printers->currentItem();
    if (!item || !item->isSelected()) return;
    if (core::ShowAppMessageBox("\xC4r du s\xE4ker p\xE5 att du vill ta bort den h\xE4r utskriften?", "",
                                core::MB_YESNO | core::MB_ICONQUESTION) != core::IDYES)
        return;
    // Deleting a QTreeWidgetItem also takes it out of its tree. The stored list keeps the entry
    // until Save.
    delete item;
    UpdateButtons();
}

void AlarmSettingsDialog::EditMessage() {
    const auto& editor = AlarmSettingsDialogWindows().editMessage;
    // The editor works on copies, in display names, so a cancelled edit leaves the subject, body
    // and flag of this dialog alone.
    std::string subject = core::QStringToCp(m_subject->text());
    std::string body = m_bodyText;
    bool disabled = m_disabled;
    const bool edited =
        editor ? editor("Meddelande vid larm", "Email", subject, body, disabled, m_templateFields)
               : EditAlertMessage("Meddelande vid larm", "Email", &subject, &body, &disabled, m_templateFields);
    if (!edited) return;
    m_subject->setText(core::CpToQString(subject));
    ShowBody(body);
    m_disabled = disabled;
}

void AlarmSettingsDialog::ChooseRecipients() {
    std::string entries;
    // If the entries cannot be obtained, the list is not opened and the recipients stay as they
    // are.
    if (!AlarmRecipientEntries(&entries)) return;
    // Recipients are stored with semicolons, but the check list works with tabs: "a;b" goes in as
    // "a", tab, "b" and is joined to "a;b" again below.
    std::string selected = core::SemicolonsToTabs(core::QStringToCp(m_recipients->text()));
    const std::string options = "Caption=Ange de mottagare som larmlistan ska skickas till\twidth=1024\theight=640\t";
    const auto& select = AlarmSettingsDialogWindows().selectFromCheckList;
    const bool ok = select ? select(selected, entries, options) : SelectFromCheckList(selected, entries, options);
    if (!ok) return;
    std::string keys;
    // Empty items are dropped and the separator is put before each key but the first, so no
    // semicolon is left at either end. With nothing ticked the field becomes empty.
    for (const std::string& key : core::NonEmptyTabbedItems(selected)) keys += (keys.empty() ? "" : ";") + key;
    m_recipients->setText(core::CpToQString(keys));
}

// Tabs separate the rows in AlarmPrinters, so the tabs inside each button are first turned into
// semicolons, and the constructor reverses this. The buttons "Printer=A", tab, "FixedLayout=x.qxl"
// and "Printer=B" are stored as "Printer=A;FixedLayout=x.qxl", tab, "Printer=B". Without rows the
// variable becomes empty.
void AlarmSettingsDialog::Save() const {
    std::string printers;
    for (int row = 0; row < m_printers->topLevelItemCount(); ++row) {
        if (row) printers += "\t";
        printers +=
            core::TabsToSemicolons(core::QStringToCp(m_printers->topLevelItem(row)->data(0, kButtonRole).toString()));
    }
    AlarmPrinters = printers;
    // The entry chosen in the list is stored, so a full path into the layout folder is replaced by
    // the file name once the dialog is accepted.
    AlarmMailLayout = core::QStringToCp(m_pdfLayout->currentText());
    AlarmMailSubject = DisplayNamesToFieldTokens(core::QStringToCp(m_subject->text()), m_templateFields);
    AlarmMailBody = DisplayNamesToFieldTokens(m_bodyText, m_templateFields);
    AlarmMailDisabled = m_disabled;
    AlarmMailRecipients = core::QStringToCp(m_recipients->text());
}

// Blocks until the dialog is closed. True means that the variables have been rewritten, even if
// the user changed nothing.
bool ShowAlarmSettings(std::string_view templateFields) {
    AlarmSettingsDialog dialog(templateFields);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace services
