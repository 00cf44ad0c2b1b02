/*
 * Loads the alert settings and the message templates into widgets, lets the user change them there
 * and writes them back together on OK. The list rows are the working copy of the messages: hidden
 * item data hold the key and the full texts, the visible cells only a one-line form of them.
 * Stored texts carry field tokens, which become display names on loading and tokens again in Save,
 * both with the same template field list. Rows are filled by the constructor, changed through the
 * message editor and found again by key in Save.
 */
#include "services/alerts/AlertSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/DateTime.h"
#include "core/Dates.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/TranslateForm.h"
#include "services/alerts/AlertEvents.h"
#include "services/alerts/AlertMessageEditor.h"
#include "services/alerts/AlertStore.h"
#include "services/alerts/FieldTokens.h"

namespace services {

using namespace core::literals;

namespace {

// Port 25 is the standard SMTP port; it stands in when the settings hold no port.
constexpr int kDefaultSmtpPort = 25;
// The three roles all belong to the event column's cell. The key identifies the row; subject and
// body are kept here with their line breaks, which the visible cells lose.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kSubjectRole = Qt::UserRole + 1;
constexpr int kBodyRole = Qt::UserRole + 2;
// The order must match the header labels and the column widths set in the constructor.
enum Column { kEvent, kTo, kType, kSubject, kText };

// The events in the order of the list and of the save; the area events only with area alerts.
std::vector<std::string_view> ListedEvents(bool areaAlerts) {
    // Four host events, two optional area events and four visitor events make 8 or 10 names. With
    // a row for each channel the list has 16 or 20 rows. The constructor and Save both use this
    // function, so what is shown is also what is written.
    std::vector<std::string_view> events{"CheckedIn", "CheckedOut", "RecipientNewVisit", "Alarm"};
    if (areaAlerts) events.insert(events.end(), {"AreaRequest", "AreaResponse"});
    events.insert(events.end(), {"NewVisit", "VisitorCheckedIn", "VisitorCheckedOut", "VisitorAlarm"});
    return events;
}

const char kEmailIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
                          R"(<rect x="1.5" y="3.5" width="13" height="9" fill="#fffbe6" stroke="#5a5a5a"/>)"
                          R"(<path d="M1.5 3.5 L8 9 L14.5 3.5" fill="none" stroke="#5a5a5a"/></svg>)";
const char kSmsIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)"
    R"(<rect x="4.5" y="1.5" width="7" height="13" rx="1.5" fill="#e6f0ff" stroke="#3a4a6a"/>)"
    R"(<rect x="6" y="3.5" width="4" height="6" fill="#ffffff" stroke="#3a4a6a" stroke-width="0.6"/>)"
    R"(<circle cx="8" cy="12" r="0.9" fill="#3a4a6a"/></svg>)";

// Reading SVG needs Qt's SVG image plugin. Without it the pixmap stays null and the row merely
// lacks its picture.
QIcon SvgIcon(const char* svg) {
    QPixmap pixmap;
    pixmap.loadFromData(QByteArray(svg), "SVG");
    return QIcon(pixmap);
}

// Takes what follows the first "=" of an item: "Email=E-post" gives "E-post", "a=b=c" gives "b=c",
// and a bare "Ort" gives itself.
std::vector<std::string> DisplayNames(std::string_view fieldList) {
    std::vector<std::string> names;
    for (const std::string& item : core::NonEmptyTabbedItems(fieldList)) {
        const std::size_t eq = item.find('=');
        names.push_back(eq == std::string::npos ? item : item.substr(eq + 1));
    }
    return names;
}

// The combo is made without a parent; the form layout it is added to later gives it one, and with
// that an owner.
QComboBox* FieldCombo(const char* name, std::string_view fieldList) {
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    for (const std::string& display : DisplayNames(fieldList)) combo->addItem(core::CpToQString(display));
    return combo;
}

QLineEdit* LineEdit(const char* name, std::string_view text) {
    auto* edit = new QLineEdit(core::CpToQString(text));
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// A list cell shows a text's line breaks as blanks.
QString CellText(std::string_view text) {
    // The inner call replaces CR LF first, so a pair becomes one blank. The outer call then takes
    // single line feeds; in the opposite order a CR would be left in the cell.
    return core::CpToQString(core::ReplaceAll("\n", " ", core::ReplaceAll("\r\n", " ", text)));
}

std::string Text(const QLineEdit* edit) { return core::QStringToCp(edit->text()); }

}  // namespace

// The widgets are filled from the stored settings first, then the message rows are added, and only
// then are the list's signals connected, so filling the list triggers no handler.
AlertSettingsDialog::AlertSettingsDialog(std::string_view templateFields, std::string_view hostFields,
                                         std::string_view visitorFields, bool areaAlerts, QWidget* parent)
    : QDialog(parent),
      templateFields_(templateFields),
      hostFields_(hostFields),
      visitorFields_(visitorFields),
      areaAlerts_(areaAlerts) {
    setObjectName(QStringLiteral("dlgAlertSettingsEx"));
    setWindowTitle(QStringLiteral("Avisering"));
    const std::string settings = GetAlertSettings();
    auto item = [&settings](std::string_view name) { return core::GetTabbedParam(name, settings); };

    edSmtpServer_ = LineEdit("edSmtpServer", item("SmtpServer"));
    edSmtpPort_ = new QSpinBox;
    edSmtpPort_->setObjectName(QStringLiteral("edSmtpPort"));
    // The range has to be set before the value: a new spin box ends at 99 and would cut a port
    // such as 587 down to that.
    edSmtpPort_->setRange(0, 9999);
    edSmtpPort_->setValue(static_cast<int>(core::GetTabbedParamInt("SmtpPort", settings, kDefaultSmtpPort)));
    edSmtpUserID_ = LineEdit("edSmtpUserID", item("SmtpUserID"));
    // The password is decrypted just for this field, which shows it masked; Save encrypts the
    // field's text again.
    edSmtpPassword_ = LineEdit("edSmtpPassword", core::DecryptSettingValue(item("SmtpPassword")));
    edSmtpPassword_->setEchoMode(QLineEdit::Password);
    cbSMSMethod_ = new QComboBox;
    cbSMSMethod_->setObjectName(QStringLiteral("cbSMSMethod"));
    cbSMSMethod_->addItem(QStringLiteral("E-post till SMS"));
    edSMSProvider_ = LineEdit("edSMSProvider", item("SMSProvider"));
    edSMSFrom_ = LineEdit("edSMSFrom", item("SMSFrom"));
    edEmailFrom_ = LineEdit("edEmailFrom", item("Recipient.EmailFrom"));
    cbEmailFld_ = FieldCombo("cbEmailFld", hostFields_);
    cbSMSNumberFld_ = FieldCombo("cbSMSNumberFld", hostFields_);
    cbVisitorEmailFrom_ = new QComboBox;
    cbVisitorEmailFrom_->setObjectName(QStringLiteral("cbVisitorEmailFrom"));
    // The sender can be typed freely or picked from the list, and NoInsert keeps typed text from
    // becoming a list entry. Save stores this text as it stands, without the token conversion the
    // messages get.
    cbVisitorEmailFrom_->setEditable(true);
    cbVisitorEmailFrom_->setInsertPolicy(QComboBox::NoInsert);
    cbVisitorEmailFrom_->addItem(QStringLiteral("{Mottagare Epost}"));
    // This must follow addItem: the first item added to an empty combo becomes the current one and
    // would overwrite the edit text.
    cbVisitorEmailFrom_->setEditText(core::CpToQString(item("Visitor.EmailFrom")));
    cbVisitorEmailFld_ = FieldCombo("cbVisitorEmailFld", visitorFields_);
    cbVisitorSmsNumberFld_ = FieldCombo("cbVisitorSmsNumberFld", visitorFields_);
    const struct {
        QComboBox* combo;
        const char* item;
        const std::string& list;
    } fieldCombos[] = {{cbEmailFld_, "Recipient.EmailField", hostFields_},
                       {cbSMSNumberFld_, "Recipient.SMSNumberField", hostFields_},
                       {cbVisitorEmailFld_, "Visitor.EmailField", visitorFields_},
                       {cbVisitorSmsNumberFld_, "Visitor.SMSNumberField", visitorFields_}};
    // The settings hold field names while the combos list display names, hence the conversion. A
    // combo selects its first item as soon as it has one, so -1 is needed as fallback: a field
    // that is not set must not look like the first in the list, and Save stores an empty name for
    // index -1.
    for (const auto& f : fieldCombos) core::SelectComboItem(f.combo, AlertFieldDisplayName(item(f.item), f.list), -1);

    // Puts labelled widgets into a titled box. The form layout makes the box their parent, so
    // widgets created without one are owned from here on.
    auto group = [](const char* name, const QString& title, std::initializer_list<std::pair<QString, QWidget*>> rows) {
        auto* box = new QGroupBox(title);
        box->setObjectName(QString::fromLatin1(name));
        auto* form = new QFormLayout(box);
        for (const auto& [label, widget] : rows) form->addRow(label, widget);
        return box;
    };
    auto* left = new QVBoxLayout;
    left->addWidget(group("gbSmtp", QStringLiteral("SMTP-inställningar"),
                          {{QStringLiteral("Server för utgående e-post"), edSmtpServer_},
                           {QStringLiteral("Port"), edSmtpPort_},
                           {QStringLiteral("Användarnamn"), edSmtpUserID_},
                           {QStringLiteral("Lösenord"), edSmtpPassword_}}));
    left->addWidget(group("gbSms", QStringLiteral("SMS-inställningar"),
                          {{QStringLiteral("Metod"), cbSMSMethod_},
                           {QStringLiteral("Domännamn"), edSMSProvider_},
                           {QStringLiteral("Avsändaradress"), edSMSFrom_}}));
    left->addWidget(group("gbRecipient", QStringLiteral("Avisera mottagare"),
                          {{QStringLiteral("E-post avsändaradress"), edEmailFrom_},
                           {QStringLiteral("Epost-fält"), cbEmailFld_},
                           {QStringLiteral("Mobilnummer-fält"), cbSMSNumberFld_}}));
    left->addWidget(group("gbVisitor", QStringLiteral("Avisera besökare"),
                          {{QStringLiteral("E-post avsändaradress"), cbVisitorEmailFrom_},
                           {QStringLiteral("Epost-fält"), cbVisitorEmailFld_},
                           {QStringLiteral("Mobilnummer-fält"), cbVisitorSmsNumberFld_}}));
    left->addStretch(1);

    auto* messages = new QGroupBox(QStringLiteral("Meddelanden"));
    messages->setObjectName(QStringLiteral("gbMessages"));
    auto* toolBar = new QToolBar(messages);
    btEditMessage_ = new QToolButton(toolBar);
    btEditMessage_->setObjectName(QStringLiteral("btEditMessage"));
    btEditMessage_->setText(QStringLiteral("Ändra"));
    toolBar->addWidget(btEditMessage_);
    lvMessages_ = new QTreeWidget(messages);
    lvMessages_->setObjectName(QStringLiteral("lvMessages"));
    lvMessages_->setRootIsDecorated(false);
    lvMessages_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With at most one row selected, EditSelectedMessage can simply take the first of the
    // selection.
    lvMessages_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells show shortened copies of the texts, so typing into them would never reach the item
    // data that Save reads. The check box is not affected and can still be clicked.
    lvMessages_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvMessages_->setUniformRowHeights(true);
    lvMessages_->setHeaderLabels({QStringLiteral("Händelse"), QStringLiteral("Till"), QStringLiteral("Typ"),
                                  QStringLiteral("Ämne/Avsändare"), QStringLiteral("Text")});
    const int widths[] = {150, 100, 60, 130, 210};
    for (int column = 0; column < 5; ++column) lvMessages_->setColumnWidth(column, widths[column]);
    auto* messagesLayout = new QVBoxLayout(messages);
    messagesLayout->addWidget(toolBar);
    messagesLayout->addWidget(lvMessages_, 1);
    // Which host gets the check-in and check-out messages is the host's own switch.
    // The switch is set in the visitor database; the README tells how.
    auto* wantsEmail = new QLabel(QStringLiteral("Mottagaren får meddelandena vid in- och utcheckning när "
                                                 "dess kolumn WantsEmail (Skicka epost) är 1. Den sätts i "
                                                 "databasen: se README, avsnittet \"Capture, alerts, guest "
                                                 "Wi-Fi, I/O and the evacuation list\", punkten Alerts."),
                                  messages);
    wantsEmail->setObjectName(QStringLiteral("laWantsEmail"));
    wantsEmail->setWordWrap(true);
    messagesLayout->addWidget(wantsEmail);

    // Each event gets its mail row and then its SMS row, whether or not a message is stored for
    // it. Subject, body and flag are declared inside the loop, so nothing carries over from one
    // message to the next.
    for (std::string_view event : ListedEvents(areaAlerts_)) {
        for (std::string_view channel : {kChannelEmail, kChannelSms}) {
            std::string subject, body;
            bool disabled = false;
            GetAlertMessageEx(event, channel, &subject, &body, &disabled);
            // A message without subject and text sends nothing: it shows unticked, so a fresh
            // site sees which messages it has not written yet.
            if (subject.empty() && body.empty()) disabled = true;
            AddOrUpdateRow(event, channel, FieldTokensToDisplayNames(subject, templateFields_),
                           FieldTokensToDisplayNames(body, templateFields_), disabled);
        }
    }
    // The captions with the check box and icon before them may need more than the column's 150
    // pixels in this font; the event column then grows to show them whole.
    lvMessages_->resizeColumnToContents(kEvent);
    // Fitting to the contents may also have made the column narrower. The larger value wins: a
    // fitted width of 120 gives 150, one of 180 stays.
    lvMessages_->setColumnWidth(kEvent, std::max(widths[kEvent], lvMessages_->columnWidth(kEvent)));
    connect(lvMessages_, &QTreeWidget::itemSelectionChanged, this, &AlertSettingsDialog::UpdateEditButton);
    // The handler works from the selection, not from the clicked item, so the button and the
    // double click share one path.
    connect(lvMessages_, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedMessage(); });
    connect(btEditMessage_, &QToolButton::clicked, this, &AlertSettingsDialog::EditSelectedMessage);
    // Nothing has reported a selection change yet, so the button's first state is set by hand.
    UpdateEditButton();

    auto* right = new QVBoxLayout;
    right->addWidget(messages, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 0);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    // OK closes the dialog only after Save succeeded. When Save returns false the dialog stays
    // open with the input intact.
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        if (Save()) accept();
    });
    setFixedSize(1024, 546);
    core::TranslateForm(this, "");
}

// Compares the key in the item data, not the caption: "Incheckning" is the caption of a host event
// and of a visitor event, so captions do not identify a row.
QTreeWidgetItem* AlertSettingsDialog::FindRow(std::string_view key) const {
    for (int i = 0; i < lvMessages_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvMessages_->topLevelItem(i);
        if (core::IsSameText(core::QStringToCp(row->data(kEvent, kKeyRole).toString()), key)) return row;
    }
    return nullptr;
}

void AlertSettingsDialog::AddOrUpdateRow(std::string_view event, std::string_view channel, std::string_view subject,
                                         std::string_view body, bool disabled) {
    const bool email = core::IsSameText(channel, kChannelEmail);
    // A channel that is neither mail nor SMS adds no row.
    if (!email && !core::IsSameText(channel, kChannelSms)) return;
    std::string key(event);
    // Event "CheckedIn" with channel "Email" gives the key "CheckedIn.Email", the same form Save
    // builds to find the row. An event that already carries the channel suffix is taken as it is.
    if (!core::ContainsText("." + std::string(channel), key)) key += "." + std::string(channel);
    QTreeWidgetItem* row = FindRow(key);
    // Caption, side, type, icon and key are set once, when the row is made; for an existing row
    // only the texts and the tick change.
    if (!row) {
        // Constructing the item with the tree as parent appends it and makes the tree its owner,
        // so the rows stand in the order in which they were added.
        row = new QTreeWidgetItem(lvMessages_);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        const AlertEvent* found = FindAlertEventByName(event);
        // An event missing from the table shows its own name here and counts as a host event in
        // the next column.
        row->setText(kEvent, core::CpToQString(found ? found->caption : event));
        row->setText(
            kTo, found && found->side == AlertSide::Visitor ? QStringLiteral("Besökare") : QStringLiteral("Mottagare"));
        row->setText(kType, email ? QStringLiteral("E-post") : QStringLiteral("SMS"));
        row->setIcon(kEvent, SvgIcon(email ? kEmailIcon : kSmsIcon));
        row->setData(kEvent, kKeyRole, core::CpToQString(key));
    }
    SetRowTexts(row, subject, body, disabled);
}

// Writes the full texts and their visible form together. Changing a text anywhere else would let
// the two drift apart: the editor and Save read the item data, the user sees the cells.
void AlertSettingsDialog::SetRowTexts(QTreeWidgetItem* row, std::string_view subject, std::string_view body,
                                      bool disabled) {
    row->setData(kEvent, kSubjectRole, core::CpToQString(subject));
    row->setData(kEvent, kBodyRole, core::CpToQString(body));
    row->setText(kSubject, CellText(subject));
    row->setText(kText, CellText(body));
    // The tick is the only place where the row keeps the flag; it means active, the reverse of
    // disabled.
    row->setCheckState(kEvent, disabled ? Qt::Unchecked : Qt::Checked);
}

void AlertSettingsDialog::UpdateEditButton() { btEditMessage_->setEnabled(!lvMessages_->selectedItems().isEmpty()); }

// Edits copies of the row's texts and puts them back only on OK. The result stays in the row until
// Save, so cancelling the settings dialog drops it as well.
void AlertSettingsDialog::EditSelectedMessage() {
    const QList<QTreeWidgetItem*> selected = lvMessages_->selectedItems();
    if (selected.isEmpty()) return;
    QTreeWidgetItem* row = selected.front();
    const std::string key = core::QStringToCp(row->data(kEvent, kKeyRole).toString());
    // No event name contains a dot, so the part after the first one is the channel:
    // "CheckedIn.SMS" gives "SMS".
    const std::string channel = key.substr(key.find('.') + 1);
    // The texts come from the item data because the cells have lost their line breaks.
    std::string subject = core::QStringToCp(row->data(kEvent, kSubjectRole).toString());
    std::string body = core::QStringToCp(row->data(kEvent, kBodyRole).toString());
    // A message written for the first time is active unless its editor says otherwise.
    bool disabled = row->checkState(kEvent) != Qt::Checked && !(subject.empty() && body.empty());
    if (EditAlertMessage(core::QStringToCp(row->text(kEvent)), channel, &subject, &body, &disabled, templateFields_))
        SetRowTexts(row, subject, body, disabled);
}

// Runs in a fixed order: encrypt the password, update the settings text, write the messages, stamp
// and store. Only the first step can make it return false, and by then nothing has been changed.
bool AlertSettingsDialog::Save() {
    const auto password = core::EncryptSettingValue(Text(edSmtpPassword_), "[Alert.Settings] SmtpPassword");
    if (!password) {
        core::ShowMessageBoxFlags("Lösenordet kan inte sparas krypterat. Inga inställningar har sparats."_cp,
                                  core::MB_ICONINFORMATION);
        return false;
    }
    // Starts from the stored settings rather than an empty text, so items this dialog does not
    // show are kept; set replaces one named item at a time.
    std::string text = GetAlertSettings();
    auto set = [&text](std::string_view name, std::string_view value) {
        text = core::SetTabbedParam(name, value, text);
    };
    set("SmtpServer", Text(edSmtpServer_));
    set("SmtpPort", std::to_string(edSmtpPort_->value()));
    set("SmtpUserID", Text(edSmtpUserID_));
    set("SmtpPassword", *password);
    set("Recipient.EmailFrom", Text(edEmailFrom_));
    set("Visitor.EmailFrom", core::QStringToCp(cbVisitorEmailFrom_->currentText()));
    set("SMSProvider", Text(edSMSProvider_));
    set("SMSFrom", Text(edSMSFrom_));
    // A field combo without a selection stores no field.
    auto fieldName = [](const QComboBox* combo, std::string_view list) {
        // The combo's display name is turned back into the field name: with "Email=E-post" in the
        // list, choosing "E-post" stores "Email".
        return combo->currentIndex() < 0 ? std::string()
                                         : AlertFieldName(core::QStringToCp(combo->currentText()), list);
    };
    set("Recipient.EmailField", fieldName(cbEmailFld_, hostFields_));
    set("Visitor.EmailField", fieldName(cbVisitorEmailFld_, visitorFields_));
    set("Recipient.SMSNumberField", fieldName(cbSMSNumberFld_, hostFields_));
    set("Visitor.SMSNumberField", fieldName(cbVisitorSmsNumberFld_, visitorFields_));
    AlertSettingsText() = text;

    // Here the channel is the outer loop, so the mail messages are written before the SMS ones,
    // while the list shows them in pairs. Rows are looked up by key, so the different order does
    // no harm.
    for (std::string_view channel : {kChannelEmail, kChannelSms}) {
        for (std::string_view event : ListedEvents(areaAlerts_)) {
            const QTreeWidgetItem* row = FindRow(std::string(event) + "." + std::string(channel));
            if (!row) continue;
            // Display names become tokens again, the reverse of the conversion made on loading.
            // The flag comes from the tick, so a message without subject and text, shown unticked,
            // is written as disabled unless the user ticked it.
            SetAlertMessageEx(
                event, channel,
                DisplayNamesToFieldTokens(core::QStringToCp(row->data(kEvent, kSubjectRole).toString()),
                                          templateFields_),
                DisplayNamesToFieldTokens(core::QStringToCp(row->data(kEvent, kBodyRole).toString()), templateFields_),
                row->checkState(kEvent) != Qt::Checked);
        }
    }
    // The text is read anew from AlertSettingsText instead of using the local one, so that
    // whatever the message calls may have changed in it is not lost. The change time is added
    // last, and the result is then stored in one call.
    std::string stored =
        core::SetTabbedParam("LastChange", core::FormatIsoDateShortTime(core::Now()), AlertSettingsText());
    StoreAlertSettings(stored);
    return true;
}

// Save has already run inside the OK handler when exec returns, so true means the settings are
// stored and the caller has nothing left to write.
bool ShowAlertSettings(std::string_view templateFields, std::string_view hostFields, std::string_view visitorFields,
                       bool areaAlerts) {
    AlertSettingsDialog dialog(templateFields, hostFields, visitorFields, areaAlerts, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace services
