/*
 * Shows the Wi-Fi settings string as a dialog and writes it back on OK. The constructor fills the
 * boxes from a copy of WifiSettings() and keeps the parameter list, the ticket items and the SMS
 * items in members that the sub-editors work on. LayoutForKind fits the visible rows to the chosen
 * system, once at the start and again whenever the system changes. TryAccept checks the entries,
 * builds the new string on the side and assigns WifiSettings() as its last step, so a refused OK
 * stores nothing.
 */
#include "services/wifi/WifiSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "printing/dialogs/EditPrinterButton.h"
#include "services/wifi/ParamsEditor.h"
#include "services/wifi/WifiSettingsString.h"
#include "services/wifi/WifiSmsSettingsDialog.h"

namespace services {

using namespace core::literals;

namespace {

constexpr int kLabelWidth = 150;       // px, the label column of every panel
constexpr int kWideBoxWidth = 269;     // px, host without port, user, password and the other boxes
constexpr int kNarrowHostWidth = 137;  // px, host with the port box beside it
constexpr int kPortLabelWidth = 34;    // px; host, port label and port box together are as wide
constexpr int kRowSpacing = 6;         // px   as a wide box
// 269 - 137 - 34 - 2 * 6 = 86 px, so the host row with its port box ends level with the wide boxes
// below it.
constexpr int kPortWidth = kWideBoxWidth - kNarrowHostWidth - kPortLabelWidth - 2 * kRowSpacing;

constexpr int kPrintTicket = 0;  // "Avisering" entries
constexpr int kSendSms = 1;
constexpr int kProtocolIse = 1;  // "Protokoll" entry "https (ISE)"

// CopyItems and TryAccept both run over this list, so a name added here is read and saved. It also
// needs a pair in EditTicketPrinter before the printer editor can see it.
constexpr const char* kTicketItems[] = {"Printer", "Layout", "Top", "Left", "Orientation"};
constexpr const char* kSmsItems[] = {
    "sms.smtp.server", "sms.smtp.port",   "sms.smtp.userid", "sms.smtp.password", "sms.smtp.provider",
    "sms.smtp.sender", "sms.numberfield", "sms.subject",     "sms.body",
};

// Built on the first call, so it is ready whatever the order in which the program's statics are
// set up.
WifiDialogEditors& Editors() {
    static WifiDialogEditors editors;
    return editors;
}

// A TAB would part an item of the settings string; it stands as a blank.
std::string ItemText(const QLineEdit* edit) { return core::ReplaceAll("\t", " ", core::QStringToCp(edit->text())); }

// The named items of From copied into an empty tabbed string.
template <std::size_t N>
std::string CopyItems(const char* const (&names)[N], const std::string& from) {
    // Working on a copy lets the sub-editors change these items while the settings string stays as
    // it is until OK.
    std::string copy;
    for (const char* name : names) copy = core::SetTabbedParam(name, core::GetTabbedParam(name, from), copy);
    return copy;
}

// Each panel has a form layout of its own, and the common label width is what lines their boxes
// up. An empty text gives a blank label that keeps the column for a row without a caption.
QLabel* FormLabel(std::string_view text) {
    auto* label = new QLabel(core::CpToQString(text));
    label->setFixedWidth(kLabelWidth);
    return label;
}

QLineEdit* WideEdit(const std::string& text) {
    auto* edit = new QLineEdit(core::CpToQString(text));
    edit->setFixedWidth(kWideBoxWidth);
    return edit;
}

QComboBox* Combo(std::initializer_list<std::string_view> items) {
    auto* combo = new QComboBox;
    for (std::string_view item : items) combo->addItem(core::CpToQString(item));
    return combo;
}

// setLayout makes the group box the parent of the widgets in the layout, which is why they are
// created without one.
QGroupBox* Panel(std::string_view title, QLayout* layout) {
    auto* panel = new QGroupBox(core::CpToQString(title));
    panel->setLayout(layout);
    return panel;
}

// Fields keep their own width instead of growing with the row, so the fixed widths set on the
// boxes hold.
QFormLayout* Form() {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setHorizontalSpacing(kRowSpacing);
    return form;
}

// Clears EditorOffersPreview when the printer-button editor returns, however it returns.
struct PreviewEntryOffered {
    PreviewEntryOffered() { printing::EditorOffersPreview = true; }
    ~PreviewEntryOffered() { printing::EditorOffersPreview = false; }
    PreviewEntryOffered(const PreviewEntryOffered&) = delete;
    PreviewEntryOffered& operator=(const PreviewEntryOffered&) = delete;
};

}  // namespace

// The swap leaves the earlier editors in the parameter, and returning them lets a caller put them
// back afterwards.
WifiDialogEditors SetWifiDialogEditors(WifiDialogEditors editors) {
    std::swap(Editors(), editors);
    return editors;
}

// A proposal is never stored as a host: LayoutForKind shows it as the hint in the empty box, and
// TryAccept turns a typed host equal to the kind's proposal into an empty one. The view points at
// a literal, so it stays valid.
std::string_view WifiDefaultHost(int kind) {
    if (kind == kWifiCisco) return "0.0.0.0";
    if (kind == kWifiNomadix) return "http://0.0.0.0:1111/usg/command.xml";
    return {};
}

TdlgWifi::TdlgWifi(std::string layoutDir, QWidget* parent)
    : QDialog(parent), m_layoutDir(std::move(layoutDir)), m_editors(Editors()) {
    // This is a reference, so the next statement changes the stored settings as soon as the dialog
    // opens, even if it is cancelled later: semicolons become tabs and LayoutDir is emptied. The
    // fields are then read from the copy taken after that.
    std::string& stored = WifiSettings();
    stored = core::SetTabbedParam("LayoutDir", "", core::SemicolonsToTabs(stored));
    const std::string settings = stored;
    const auto item = [&settings](const char* name) { return core::GetTabbedParam(name, settings); };
    const WifiDialogLists& lists = WifiSmsDialogLists();

    setObjectName(QStringLiteral("dlgWifi"));
    setWindowTitle(core::CpToQString("Gästaccessinställningar"_cp));

    // "System". The stored kind Nexus is listed so that it is kept; any other unknown kind is Cisco.
    m_system = new QComboBox;
    // The kind is kept as the entry's data, so Kind() depends neither on the entry's text nor on
    // its position.
    for (int kind : {kWifiCisco, kWifiNomadix, kWifiAruba})
        m_system->addItem(core::CpToQString(WifiSystemName(kind)), kind);
    const std::string system = item("System");
    if (WifiSystemIndex(settings) == kWifiNexus)
        m_system->addItem(core::CpToQString(WifiSystemName(kWifiNexus)), kWifiNexus);
    // Index 0 is the Cisco entry, the first one added above.
    core::SelectComboItem(m_system, system, 0);
    m_buttonText = new QLineEdit(core::CpToQString(core::GetTabbedParamDef("ButtonText", settings, "WiFi")));
    auto* systemRow = new QHBoxLayout;
    systemRow->setSpacing(kRowSpacing);
    systemRow->addWidget(m_system, 1);
    systemRow->addSpacing(kRowSpacing);
    systemRow->addWidget(new QLabel(QStringLiteral("Knapptext")));
    systemRow->addWidget(m_buttonText, 1);

    // "Anslutning".
    m_host = new QLineEdit(core::CpToQString(item("Host")));
    m_portLabel = new QLabel(QStringLiteral("Port"));
    m_portLabel->setFixedWidth(kPortLabelWidth);
    m_port = new QLineEdit(core::CpToQString(item("Port")));
    m_port->setFixedWidth(kPortWidth);
    auto* hostRow = new QHBoxLayout;
    hostRow->setSpacing(kRowSpacing);
    hostRow->addWidget(m_host);
    hostRow->addWidget(m_portLabel);
    hostRow->addWidget(m_port);
    hostRow->addStretch();
    m_protocolLabel = FormLabel("Protokoll");
    m_protocol = Combo({"ssh (CLI)", "https (ISE)"});
    // Only "https" selects ISE. Any other stored value shows as ssh, which TryAccept writes back
    // as an empty Protocol.
    m_protocol->setCurrentIndex(core::IsSameText(item("Protocol"), "https") ? kProtocolIse : 0);
    m_user = WideEdit(item("UserID"));
    bool unreadable = false;
    m_password = WideEdit(core::DecryptSettingValue(item("Password"), &unreadable));
    // TryAccept reads this flag; without it, pressing OK would replace a password that cannot be
    // read here with whatever the box shows.
    m_storedPasswordUnreadable = unreadable;
    m_password->setEchoMode(QLineEdit::Password);
    // Lets eventFilter see a mouse press before the password box gets it.
    m_password->installEventFilter(this);
    m_plainHttp = new QLabel(core::CpToQString("Med http:// skickas lösenordet okrypterat."_cp));
    m_plainHttp->setObjectName(QStringLiteral("laPlainHttp"));
    auto* connection = Form();
    connection->addRow(FormLabel("Host"), hostRow);
    connection->addRow(FormLabel({}), m_plainHttp);
    connection->addRow(m_protocolLabel, m_protocol);
    connection->addRow(FormLabel("Användare"_cp), m_user);
    connection->addRow(FormLabel("Lösenord"_cp), m_password);

    // "Kontoinställningar".
    m_lifetime = Combo({"Dygnet ut", "24 timmar"});
    m_lifetime->setCurrentIndex(core::IsSameText(item("Lifetime"), "24h") ? 1 : 0);
    m_wlanLabel = FormLabel("wlan (0 = alla)");
    m_wlan = new QSpinBox;
    m_wlan->setRange(0, 999);
    // The value is clamped while still 64 bits wide: 5000 becomes 999 and -3 becomes 0. Narrowing
    // it first could turn a huge number into one that looks valid.
    m_wlan->setValue(static_cast<int>(std::clamp<std::int64_t>(core::GetTabbedParamInt("Wlan", settings, 0), 0, 999)));
    m_params = new QPushButton(QStringLiteral("Parametrar"));
    auto* account = Form();
    account->addRow(FormLabel("Giltigt tom (om saknas)"), m_lifetime);
    account->addRow(m_wlanLabel, m_wlan);
    account->addRow(FormLabel({}), m_params);

    // "Nätverksinformation": the guest network the visitor is given.
    m_ssid = WideEdit(item("SSID"));
    m_ssidPassword = WideEdit(item("SSIDPassword"));
    auto* network = Form();
    network->addRow(FormLabel("SSID"), m_ssid);
    network->addRow(FormLabel("Säkerhetsnyckel"_cp), m_ssidPassword);

    // "Avisering".
    m_alertMethod = Combo({"Skriv ut", "SMS"});
    m_alertMethod->setCurrentIndex(core::IsSameText(item("AlertMethod"), "SMS") ? kSendSms : kPrintTicket);
    m_alertSettings = new QPushButton(core::CpToQString("Inställningar..."_cp));
    auto* alertRow = new QHBoxLayout;
    alertRow->setSpacing(kRowSpacing);
    alertRow->addWidget(m_alertMethod, 1);
    alertRow->addWidget(m_alertSettings);

    // The list is a single item of the settings string, where a tab would end it, so it is stored
    // with "|" between its parameters: "PortalID=5|Location=X" becomes two tabbed items here.
    // TryAccept turns the tabs back.
    m_paramList = core::PipesToTabs(item("Params"));
    m_ticket = CopyItems(kTicketItems, settings);
    m_sms = CopyItems(kSmsItems, settings);

    m_active = new QCheckBox(QStringLiteral("Aktiv"));
    m_active->setChecked(item("Active") == "1");
    // When the box is hidden, TryAccept leaves the stored Active as it is and ShowMissingNote
    // shows nothing.
    m_active->setVisible(lists.showActive);
    m_missing = new QLabel;
    m_missing->setObjectName(QStringLiteral("laMissing"));
    m_missing->setWordWrap(true);
    m_missing->setStyleSheet(QStringLiteral("color: #a00000;"));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a hidden panel takes its height with it
    layout->addWidget(Panel("System", systemRow));
    layout->addWidget(m_connection = Panel("Anslutning", connection));
    layout->addWidget(m_account = Panel("Kontoinställningar"_cp, account));
    layout->addWidget(Panel("Nätverksinformation"_cp, network));
    layout->addWidget(Panel("Avisering", alertRow));
    layout->addWidget(m_missing);
    // The cast below needs the button row to be the last item of this layout and a box layout, so
    // nothing may be added to the layout between the two statements.
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    // "Aktiv" stands at the left of the button row.
    static_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout())->insertWidget(0, m_active);
    m_ok = buttons.ok;

    // The first layout is done by hand because the signals are connected only afterwards.
    // Connected earlier, filling in the protocol would run ProtocolChanged and could put a port
    // into a box whose stored value is empty.
    LayoutForKind();
    connect(m_system, &QComboBox::currentIndexChanged, this, [this] { LayoutForKind(); });
    connect(m_host, &QLineEdit::textChanged, this, [this] { ShowPlainHttpNote(); });
    connect(m_protocol, &QComboBox::currentIndexChanged, this, [this] { ProtocolChanged(); });
    for (QLineEdit* edit : {m_host, m_user, m_password})
        connect(edit, &QLineEdit::textChanged, this, [this] { ShowMissingNote(); });
    connect(m_protocol, &QComboBox::currentIndexChanged, this, [this] { ShowMissingNote(); });
    connect(m_active, &QCheckBox::toggled, this, [this] { ShowMissingNote(); });
    connect(m_params, &QPushButton::clicked, this, [this] { EditParameters(); });
    connect(m_alertSettings, &QPushButton::clicked, this, [this] { EditAlertSettings(); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (TryAccept()) accept();
    });
}

int TdlgWifi::Kind() const { return m_system->currentData().toInt(); }

void TdlgWifi::LayoutForKind() {
    const int kind = Kind();
    // The box shows what is stored; the kind's proposal is only a hint in the empty box, never a
    // value (a stored default host, from an older dialog, is shown as the empty box it stands for).
    const std::string host = core::QStringToCp(m_host->text());
    // Both proposals are tested whatever the kind, so that one belonging to the other system is
    // not taken for a real address after a switch.
    if (core::IsSameText(host, WifiDefaultHost(kWifiCisco)) || core::IsSameText(host, WifiDefaultHost(kWifiNomadix)))
        m_host->clear();
    m_host->setPlaceholderText(core::CpToQString(WifiDefaultHost(kind)));

    const bool cisco = kind == kWifiCisco;
    m_portLabel->setVisible(cisco);
    m_port->setVisible(cisco);
    // The row is found by its field, and its label is hidden along with it.
    static_cast<QFormLayout*>(m_connection->layout())->setRowVisible(m_protocol, cisco);
    m_host->setFixedWidth(cisco ? kNarrowHostWidth : kWideBoxWidth);
    m_account->setVisible(cisco || kind == kWifiNomadix);
    static_cast<QFormLayout*>(m_account->layout())->setRowVisible(m_wlan, cisco);
    // Both notes depend on the kind, and a change of system need not change any text whose signal
    // would refresh them.
    ShowPlainHttpNote();
    ShowMissingNote();
}

// Joins the captions of the empty fields with ", ": Cisco ISE with only user and password filled
// in gives "Host, Parametrar: PortalID". An empty result means that nothing is missing. It feeds
// the note only; TryAccept does not ask it, so incomplete settings can still be saved.
std::string TdlgWifi::MissingControllerSettings() const {
    const int kind = Kind();
    const bool ise = kind == kWifiCisco && m_protocol->currentIndex() == kProtocolIse;
    std::string missing;
    const auto need = [&missing](bool absent, std::string_view caption) {
        if (absent) missing += (missing.empty() ? "" : ", ") + std::string(caption);
    };
    // The address always; the administrator account for the controllers that log in with one
    // (Nomadix takes its account only when the gateway asks for one); Cisco ISE's portal.
    need(m_host->text().trimmed().isEmpty(), "Host");
    const bool account = kind != kWifiNomadix;
    need(account && m_user->text().trimmed().isEmpty(), "Användare"_cp);
    // Unlike host and user, the password is not trimmed: blanks may be part of it, so a password
    // of blanks counts as given.
    need(account && m_password->text().isEmpty(), "Lösenord"_cp);
    need(ise && core::GetTabbedParam("PortalID", m_paramList).empty(), "Parametrar: PortalID");
    return missing;
}

void TdlgWifi::ShowMissingNote() {
    // isHidden tells whether the box itself was hidden. isVisible would not do: it is false for
    // every widget until the dialog is shown, and the constructor gets here before that.
    const std::string missing =
        m_active->isHidden() || !m_active->isChecked() ? std::string() : MissingControllerSettings();
    if (!missing.empty())
        m_missing->setText(core::CpToQString(std::string("Saknas för att skapa gästkonton på "_cp) +
                                             std::string(WifiSystemName(Kind())) + ": " + missing + "."));
    m_missing->setVisible(!missing.empty());
}

void TdlgWifi::ShowPlainHttpNote() {
    const int kind = Kind();
    const bool plain = (kind == kWifiNomadix || kind == kWifiNexus) &&
                       core::IsSameText(core::QStringToCp(m_host->text().left(7)), "http://");
    static_cast<QFormLayout*>(m_connection->layout())->setRowVisible(m_plainHttp, plain);
}

// Moves the port along only while it is empty or the other protocol's usual one: choosing ISE
// turns 22 into 9060, going back turns 9060 into 22, and a port such as 2222 stays.
void TdlgWifi::ProtocolChanged() {
    const std::string port = core::QStringToCp(m_port->text());
    const bool ise = m_protocol->currentIndex() == kProtocolIse;
    if (ise && (port.empty() || port == "22"))
        m_port->setText(QStringLiteral("9060"));
    else if (!ise && (port.empty() || port == "9060"))
        m_port->setText(QStringLiteral("22"));
}

// LayoutForKind hides the port box for every kind but Cisco, so isHidden serves as the test for
// Cisco. The protocol alone would not do, because its box keeps its entry while hidden.
void TdlgWifi::EditParameters() {
    // Cisco ISE needs these two; an empty list starts with them.
    if (m_paramList.empty() && !m_port->isHidden() && m_protocol->currentIndex() == kProtocolIse)
        for (const char* name : {"PortalID", "Location"})
            m_paramList = core::SetTabbedParamAllowEmpty(name, "", m_paramList);
    std::string params = m_paramList;
    if (EditParams(params)) m_paramList = params;
    // PortalID is one of the values the note asks for, so an edited list can change it.
    ShowMissingNote();
}

void TdlgWifi::EditAlertSettings() {
    if (m_alertMethod->currentIndex() == kSendSms)
        EditSmsSettings();
    else
        EditTicketPrinter();
}

// Translates the ticket's items into a printer button's, runs the button editor and translates
// them back: Layout goes in as FixedLayout and returns as Layout. Only the five listed items come
// back; anything else the editor puts into the button string is dropped. When the editor is
// cancelled, m_ticket stays as it was.
void TdlgWifi::EditTicketPrinter() {
    // The ticket's Layout, Top and Left are the button's FixedLayout, OffsetTop and OffsetLeft.
    static constexpr std::pair<const char*, const char*> kButtonItems[] = {
        {"Printer", "Printer"}, {"Layout", "FixedLayout"},      {"Top", "OffsetTop"},
        {"Left", "OffsetLeft"}, {"Orientation", "Orientation"},
    };
    std::string button;
    for (const auto& [ticketName, buttonName] : kButtonItems)
        button = core::SetTabbedParam(buttonName, core::GetTabbedParam(ticketName, m_ticket), button);
    bool ok = false;
    {
        // The inner block ends this guard's life right after the editor returns, before the result
        // is handled.
        const PreviewEntryOffered preview;
        ok = m_editors.printerButton ? m_editors.printerButton(button, m_layoutDir, "WiFi", "")
                                     : printing::EditPrinterButton(button, m_layoutDir, "WiFi", "");
    }
    if (!ok) return;
    for (const auto& [ticketName, buttonName] : kButtonItems)
        m_ticket = core::SetTabbedParam(ticketName, core::GetTabbedParam(buttonName, button), m_ticket);
}

void TdlgWifi::EditSmsSettings() {
    const WifiDialogLists& lists = WifiSmsDialogLists();
    // An editor set through SetWifiDialogEditors takes the place of the built-in dialog. Neither
    // reports a result here; what stands in m_sms afterwards is what TryAccept checks and saves.
    if (m_editors.smsSettings)
        m_editors.smsSettings(m_sms, lists.numberFields, lists.tokenMap);
    else
        WifiSmsSettingsDialog(m_sms, lists.numberFields, lists.tokenMap);
}

// A click with Shift held in the password box switches between hidden and readable text. The event
// is passed on afterwards, so the click still works as an ordinary one.
bool TdlgWifi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_password && event->type() == QEvent::MouseButtonPress) {
        const bool shift = static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier);
        if (shift || core::IsShiftDown())
            m_password->setEchoMode(m_password->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                                  : QLineEdit::Password);
    }
    return QDialog::eventFilter(watched, event);
}

// Checks the alert data first, then the semicolons, then the password. When alert data is missing,
// the matching editor opens at once, but the result is still false: the user has to press OK
// again, which runs all checks anew.
bool TdlgWifi::TryAccept() {
    const bool sms = m_alertMethod->currentIndex() == kSendSms;
    if (!sms && core::GetTabbedParam("Layout", m_ticket).empty()) {
        core::ShowInfoBox("Du har inte angivit någon layout för utskrift."_cp);
        EditTicketPrinter();
        return false;
    }
    if (sms && (core::GetTabbedParam("sms.smtp.server", m_sms).empty() ||
                core::GetTabbedParam("sms.smtp.provider", m_sms).empty() ||
                core::GetTabbedParam("sms.smtp.sender", m_sms).empty())) {
        core::ShowInfoBox("Det saknas uppgifter som behövs för att skicka avisering via SMS."_cp);
        EditSmsSettings();
        return false;
    }

    const int kind = Kind();
    const bool cisco = kind == kWifiCisco;
    const bool accountShown = cisco || kind == kWifiNomadix;
    const std::string buttonText = ItemText(m_buttonText);
    std::string host = ItemText(m_host);
    const std::string port = ItemText(m_port);
    const std::string user = ItemText(m_user);
    const std::string ssid = ItemText(m_ssid);
    const std::string ssidPassword = ItemText(m_ssidPassword);
    const std::string params = core::ReplaceAll("\t", "|", m_paramList);
    // The settings string is kept as one ";"-separated text: a ";" would become an item of its own.
    const std::pair<std::string_view, const std::string*> semicolonFree[] = {
        {"Knapptext", &buttonText},
        {"Host", &host},
        {"Port", cisco ? &port : nullptr},
        {"Användare"_cp, &user},
        {"Parametrar", accountShown ? &params : nullptr},
        {"SSID", &ssid},
        {"Säkerhetsnyckel"_cp, &ssidPassword},
    };
    // A null value marks a field that this kind does not show or save, so a ";" left in it cannot
    // block OK.
    for (const auto& [label, value] : semicolonFree)
        if (value && value->find(';') != std::string::npos) {
            core::ShowInfoBox("Tecknet ; kan inte sparas i " + std::string(label) + ".");
            return false;
        }

    // Starting from the stored string keeps the items this dialog does not write, and those of
    // fields hidden for this kind: a Cisco port is still there after saving as Nomadix and
    // switching back.
    std::string settings = WifiSettings();
    const auto set = [&settings](const char* name, std::string_view value) {
        settings = core::SetTabbedParam(name, value, settings);
    };
    // A stored password that does not decipher is kept as it is unless a new one is typed.
    if (!m_storedPasswordUnreadable || m_password->isModified()) {
        // isModified becomes true through the user's editing, not through the text the constructor
        // put in. An empty optional means that the text could not be enciphered, and OK is refused
        // before anything is stored.
        const std::optional<std::string> password =
            core::EncryptSettingValue(core::QStringToCp(m_password->text()), "[Settings] WiFi Password");
        if (!password) {
            core::ShowInfoBox("Lösenordet innehåller tecken som inte kan sparas."_cp);
            return false;
        }
        set("Password", *password);
    }

    set("System", core::QStringToCp(m_system->currentText()));
    set("ButtonText", buttonText);
    if (core::IsSameText(host, WifiDefaultHost(kind))) host.clear();
    set("Host", host);
    if (cisco) {
        set("Port", port);
        set("Protocol", m_protocol->currentIndex() == kProtocolIse ? "https" : "");
    }
    set("UserID", user);
    if (accountShown) {
        set("Lifetime", m_lifetime->currentIndex() == 1 ? "24h" : "");
        if (cisco) set("Wlan", std::to_string(m_wlan->value()));
        set("Params", params);
    }
    set("AlertMethod", sms ? "SMS" : "");
    // Ticket and SMS items are both saved whichever alert method is chosen, so changing the method
    // later finds the other set again.
    for (const char* name : kTicketItems) set(name, core::GetTabbedParam(name, m_ticket));
    for (const char* name : kSmsItems) set(name, core::GetTabbedParam(name, m_sms));
    set("SSID", ssid);
    set("SSIDPassword", ssidPassword);
    if (!m_active->isHidden()) set("Active", m_active->isChecked() ? "1" : "0");
    WifiSettings() = settings;
    return true;
}

// Blocks until the dialog closes. On true the new string is already in WifiSettings(), so the
// caller has nothing to copy.
bool WifiSettingsDialog(const std::string& defaultLayoutDir) {
    TdlgWifi dialog(defaultLayoutDir);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace services
