/*
 * Edits the sms.* items of a settings string in a modal dialog. Opening turns stored forms into
 * readable ones: the password is decrypted, byte 255 becomes a line break and field names in the
 * templates become captions. OK checks the input, reverses those conversions and writes to the
 * dialog's own copy, from which the caller's string is replaced after acceptance. An event filter
 * follows the focus, so the insert button knows which of the two template boxes it serves.
 */
#include "services/wifi/WifiSmsSettingsDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "services/alerts/FieldTokens.h"

namespace services {

using namespace core::literals;

namespace {

// One shared set of editing functions, created at first use. Each dialog copies it when
// constructed, so replacing it affects later dialogs and not one already open.
FieldTokenEditing& TokenEditing() {
    static FieldTokenEditing editing;
    return editing;
}

// The items of a TAB list, empty ones left out.
std::vector<std::string> Items(const std::string& list) {
    // The count includes empty items, so a doubled or trailing TAB would otherwise give a blank
    // entry in the lists.
    std::vector<std::string> items;
    for (int i = 0, count = core::CountTabbedItems(list); i < count; ++i)
        if (std::string item = core::GetTabbedItem(i, list); !item.empty()) items.push_back(std::move(item));
    return items;
}

// What an item shows: the text after its "=", the whole item when it has none.
std::string ItemCaption(const std::string& item) {
    // The first "=" parts name and caption: "Mobile=Mobil" shows "Mobil", "a=b=c" shows "b=c", and
    // "Mobile" shows itself.
    const std::size_t eq = item.find('=');
    return eq == std::string::npos ? item : item.substr(eq + 1);
}

// A caption picked from the list, put in braces at the caret (the selection replaced).
void PickFieldToken(const std::string& fieldList, QTextEdit* edit) {
    // Inserts the caption, not the field name; TryAccept maps it back when saving. With no
    // captions no prompt opens, and cancelling leaves the text as it was.
    QStringList captions;
    for (const std::string& item : Items(fieldList)) captions << core::CpToQString(ItemCaption(item));
    if (captions.isEmpty()) return;
    bool ok = false;
    const QString caption = QInputDialog::getItem(edit->window(), core::CpToQString("Infoga datafält"_cp),
                                                  core::CpToQString("Datafält"_cp), captions, 0, false, &ok);
    if (ok) edit->textCursor().insertText(QLatin1Char('{') + caption + QLatin1Char('}'));
}

QLineEdit* LineEdit(const std::string& text) {
    auto* edit = new QLineEdit(core::CpToQString(text));
    edit->setMinimumWidth(260);
    return edit;
}

QTextEdit* TokenBox(const std::string& text, int lines) {
    auto* edit = new QTextEdit;
    // The templates are stored as plain text, so pasted formatting is dropped. The Tab key moves
    // the focus instead of entering a TAB, which parts items in the settings string.
    edit->setAcceptRichText(false);
    edit->setTabChangesFocus(true);
    edit->setPlainText(core::CpToQString(text));
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 12);
    return edit;
}

// Line breaks of a box as byte 255, the stored form.
std::string StoredLines(const QString& text) {
    // CR goes first, so that a CR LF pair ends as a single byte 255 without a stray CR before it.
    return core::ReplaceAll("\n", "\xFF", core::ReplaceAll("\r", "", core::QStringToCp(text)));
}

}  // namespace

// After the swap the parameter holds the previous functions, which are returned so that a caller
// can put them back.
FieldTokenEditing SetFieldTokenEditing(FieldTokenEditing editing) {
    std::swap(TokenEditing(), editing);
    return editing;
}

TdlgWifiSmsSettings::TdlgWifiSmsSettings(const std::string& settings, const std::string& numberFields,
                                         const std::string& tokenMap, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_tokenMap(tokenMap), m_editing(TokenEditing()) {
    const auto item = [&settings](const char* name) { return core::GetTabbedParam(name, settings); };
    setWindowTitle(core::CpToQString("SMS-inställningar"_cp));

    m_server = LineEdit(item("sms.smtp.server"));
    m_port = new QSpinBox;
    m_port->setRange(0, 9999);
    // A missing port shows as 25, the standard SMTP port.
    m_port->setValue(static_cast<int>(core::GetTabbedParamInt("sms.smtp.port", settings, 25)));
    m_userId = LineEdit(item("sms.smtp.userid"));
    m_password = LineEdit(core::DecryptSettingValue(item("sms.smtp.password")));
    m_password->setEchoMode(QLineEdit::Password);
    m_provider = LineEdit(item("sms.smtp.provider"));
    m_sender = LineEdit(item("sms.smtp.sender"));
    m_method = new QComboBox;
    m_method->addItem(core::CpToQString("E-post till SMS"));
    m_method->setCurrentIndex(0);

    m_numberField = new QComboBox;
    const std::string chosen = item("sms.numberfield");
    // Stays -1 when no listed field matches the stored name. Setting that index explicitly
    // matters, because a combo box selects its first entry when it is filled; without it OK would
    // silently store a field nobody chose. With "Mobile=Mobil" and "Phone=Telefon" listed, a
    // stored "phone" selects index 1.
    int selected = -1;
    for (const std::string& field : Items(numberFields)) {
        const std::string name = core::ItemName(field);
        // The caption is what the user sees; the field name travels as item data and is what
        // TryAccept stores.
        m_numberField->addItem(core::CpToQString(ItemCaption(field)), core::CpToQString(name));
        if (core::IsSameText(name, chosen)) selected = m_numberField->count() - 1;
    }
    m_numberField->setCurrentIndex(selected);

    m_subject = TokenBox(MapFieldTokens(item("sms.subject"), tokenMap, true), 1);
    // Here true maps field names to captions for display; TryAccept passes false for the way back.
    // Both must use the same token map, or a token would not return to its field name.
    m_body = TokenBox(MapFieldTokens(core::ReplaceAll("\xFF", "\r\n", item("sms.body")), tokenMap, true), 6);
    m_insertField = new QPushButton(core::CpToQString("Infoga datafält"_cp));
    m_insertField->setEnabled(false);
    // The button leaves the focus in the box it works on.
    m_insertField->setFocusPolicy(Qt::NoFocus);
    for (QTextEdit* box : {m_subject, m_body}) {
        box->installEventFilter(this);
        connect(box, &QTextEdit::textChanged, this, [this, box] {
            if (m_editing.highlight) m_editing.highlight(box);
        });
        // The text was set before the signal was connected, so the first highlighting needs a call
        // of its own.
        if (m_editing.highlight) m_editing.highlight(box);
    }
    connect(m_insertField, &QPushButton::clicked, this, [this] {
        if (!m_tokenBox) return;
        // An installed editor takes precedence over the plain list. The list opens a window that
        // takes the focus from the box, and eventFilter then clears m_tokenBox; PickFieldToken
        // received the pointer by value and still inserts into the right box.
        if (m_editing.editAtCaret)
            m_editing.editAtCaret(m_tokenMap, m_tokenBox);
        else
            PickFieldToken(m_tokenMap, m_tokenBox);
    });

    auto* form = new QFormLayout;
    form->addRow(core::CpToQString("Metod"), m_method);
    form->addRow(core::CpToQString("Server för utgående e-post"_cp), m_server);
    form->addRow(core::CpToQString("Port"), m_port);
    form->addRow(core::CpToQString("Användarnamn"_cp), m_userId);
    form->addRow(core::CpToQString("Lösenord"_cp), m_password);
    form->addRow(core::CpToQString("Domännamn"_cp), m_provider);
    form->addRow(core::CpToQString("Skicka med denna e-postadress"), m_sender);
    form->addRow(core::CpToQString("Mobilnummerfält"_cp), m_numberField);
    form->addRow(core::CpToQString("Avsändare"_cp), m_subject);
    form->addRow(core::CpToQString("Text"), m_body);
    form->addRow(QString(), m_insertField);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    m_ok = buttons.ok;
    // A refused check leaves the dialog open with the input intact.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (TryAccept()) accept();
    });
}

bool TdlgWifiSmsSettings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_subject || watched == m_body) {
        // When the focus moves from one box to the other, Qt delivers FocusOut before FocusIn, so
        // the pointer ends on the new box and the button stays enabled. The pointer is null
        // whenever neither box has the focus.
        if (event->type() == QEvent::FocusIn) {
            m_tokenBox = static_cast<QTextEdit*>(watched);
            m_insertField->setEnabled(true);
        } else if (event->type() == QEvent::FocusOut) {
            m_tokenBox = nullptr;
            m_insertField->setEnabled(false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Works in stages: read the fields, refuse what is missing or cannot be stored, encrypt the
// password, then write. m_settings is assigned last, so a refusal at any stage leaves it
// unchanged.
bool TdlgWifiSmsSettings::TryAccept() {
    const std::string server = core::QStringToCp(m_server->text());
    const std::string userId = core::QStringToCp(m_userId->text());
    const std::string provider = core::QStringToCp(m_provider->text());
    const std::string sender = core::QStringToCp(m_sender->text());
    // Converted to the stored form before the checks, so these judge the text that will be
    // written.
    const std::string subject = MapFieldTokens(StoredLines(m_subject->toPlainText()), m_tokenMap, false);
    const std::string body = MapFieldTokens(StoredLines(m_body->toPlainText()), m_tokenMap, false);
    const std::pair<bool, std::string_view> checks[] = {
        {server.empty(), "Du har inte angivit Server för utgående e-post."_cp},
        {provider.empty(), "Du har inte angivit Leverantörens domännamn."_cp},
        {sender.empty(), "Du har inte angivit vilken e-postadress som meddelandet ska skickas med."_cp},
        {m_numberField->currentIndex() < 0, "Du har inte angivit vilket fält som mobilnumret står i."_cp},
        {body.empty(), "Du har inte skrivit någon meddelandetext."_cp},
    };
    // Stops at the first missing entry, so the user gets one message at a time, in table order.
    // User name, password and subject may be empty.
    for (const auto& [missing, message] : checks)
        if (missing) {
            core::ShowInfoBox(message);
            return false;
        }
    // The settings string is kept as one ";"-separated text: a ";" would become an item of its own.
    const std::pair<std::string_view, const std::string*> semicolonFree[] = {
        {"Server för utgående e-post"_cp, &server}, {"Användarnamn"_cp, &userId}, {"Domännamn"_cp, &provider},
        {"Skicka med denna e-postadress", &sender}, {"Avsändare"_cp, &subject},   {"Text", &body},
    };
    // The password is not in this table because it is stored encrypted, not as typed.
    for (const auto& [label, value] : semicolonFree)
        if (value->find(';') != std::string::npos) {
            core::ShowInfoBox("Tecknet ; kan inte sparas i " + std::string(label) + ".");
            return false;
        }
    std::string password = core::QStringToCp(m_password->text());
    // An empty password is stored as empty. A failed encryption ends the save, so the plain text
    // never reaches the settings string.
    if (!password.empty()) {
        const std::optional<std::string> encrypted = core::EncryptSettingValue(password, "sms.smtp.password");
        if (!encrypted) {
            core::ShowInfoBox("Lösenordet kan inte sparas krypterat."_cp);
            return false;
        }
        password = *encrypted;
    }

    // A TAB would part an item as well; it stands as a blank.
    const auto text = [](const std::string& value) { return core::ReplaceAll("\t", " ", value); };
    // Starts from the string the dialog was opened with, so items it does not edit are carried
    // along.
    std::string settings = m_settings;
    settings = core::SetTabbedParam("sms.smtp.server", text(server), settings);
    settings = core::SetTabbedParam("sms.smtp.port", std::to_string(m_port->value()), settings);
    settings = core::SetTabbedParam("sms.smtp.userid", text(userId), settings);
    settings = core::SetTabbedParam("sms.smtp.password", password, settings);
    settings = core::SetTabbedParam("sms.smtp.provider", text(provider), settings);
    settings = core::SetTabbedParam("sms.smtp.sender", text(sender), settings);
    // The check on currentIndex above guarantees a selected entry here.
    settings =
        core::SetTabbedParam("sms.numberfield", core::QStringToCp(m_numberField->currentData().toString()), settings);
    settings = core::SetTabbedParam("sms.subject", text(subject), settings);
    settings = core::SetTabbedParam("sms.body", text(body), settings);
    m_settings = settings;
    return true;
}

// Blocks until the dialog closes. The caller's string is touched after acceptance only; on cancel
// it stays as passed in and the result is false.
bool WifiSmsSettingsDialog(std::string& settings, const std::string& numberFields, const std::string& tokenMap) {
    TdlgWifiSmsSettings dialog(settings, numberFields, tokenMap);
    if (dialog.exec() != QDialog::Accepted) return false;
    settings = dialog.Settings();
    return true;
}

}  // namespace services
