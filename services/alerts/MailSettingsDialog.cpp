/*
 * Edits the mail settings: message templates on tabs, and the mail method with its SMTP fields on
 * the last one. The constructor reads the file into lines_ and fills the controls, turning field
 * names in templates into captions. SavedLines does the reverse on a copy of lines_, so settings
 * the dialog does not know are kept. It runs twice, on OK to decide whether the dialog may close,
 * and again in ShowMailSettings, which writes the file.
 */
#include "services/alerts/MailSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/SettingCipher.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/TranslateForm.h"
#include "services/alerts/FieldTokens.h"
#include "services/alerts/LegacyMailFile.h"
#include "services/alerts/TemplateBoxes.h"

namespace services {

using namespace core::literals;

namespace {

// Shown when the file has no usable port. SavedLines leaves the port line out when the box holds
// this value, so a new default would also change what files without that line mean.
constexpr int kDefaultSmtpPort = 25;

QLineEdit* AddLine(QFormLayout* form, const char* name, const QString& label, std::string_view value) {
    // Created without a parent; Qt gives it one when the form is placed in the layout of a widget.
    auto* edit = new QLineEdit(core::CpToQString(value));
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(label, edit);
    return edit;
}

}  // namespace

MailSettingsDialog::MailSettingsDialog(int pageIndex, std::string_view fieldList, bool showAreaPages, QWidget* parent)
    : QDialog(parent), fieldList_(fieldList), showAreaPages_(showAreaPages) {
    setObjectName(QStringLiteral("dlgMailSettings"));
    setWindowTitle(QStringLiteral("Epost inställningar"));
    // A missing or unreadable file counts as one without lines, so the dialog still opens with its
    // defaults.
    lines_ = ReadLegacyMailFile().value_or(std::vector<std::string>{});
    auto value = [this](std::string_view name) { return LegacyMailValue(lines_, name); };
    // These three values have no control here. They are held in members and set again by
    // SavedLines, the password decrypted in between.
    from_ = value("From");
    profile_ = value("Profile");
    profilePassword_ = core::DecryptSettingValue(value("Password"));

    auto* tokenPanel = new QWidget(this);
    tokenPanel->setObjectName(QStringLiteral("pnTools"));
    tokenPanel->setAutoFillBackground(true);
    tokenPanel->setBackgroundRole(QPalette::Highlight);
    auto* insertButton = new QToolButton(tokenPanel);
    insertButton->setObjectName(QStringLiteral("btInsertToken"));
    insertButton->setText(QStringLiteral("Infoga datafält"));
    auto* panelLayout = new QHBoxLayout(tokenPanel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(insertButton);
    panelLayout->addStretch(1);
    templates_ = new TemplateBoxes(this, fieldList_, insertButton, TemplateBoxes::TokenMenu::Commands);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcPages"));
    // The order fixes the tab indexes 0 to 3 that setTabVisible and pageIndex rely on; the
    // settings tab comes after them as 4. The sendAtOnce flag also marks the pages that are saved
    // even when the area pages are hidden.
    const struct {
        const char* key;
        const char* caption;
        bool sendAtOnce;
    } kPages[] = {{"Standard", "Standard", true},
                  {"CheckedIn", "Meddelande vid incheckning", true},
                  {"Area", "Meddelande till områdesansvarig", false},
                  {"AreaResponse", "Svar från områdesansvarig", false}};
    for (const auto& page : kPages) {
        auto* widget = new QWidget;
        widget->setObjectName(QStringLiteral("ts") + QString::fromLatin1(page.key));
        const std::string key(page.key);
        MessagePage message{page.key, new TemplateEdit(true, widget), new TemplateEdit(false, widget), nullptr};
        message.subject->setObjectName(QStringLiteral("ed%1Subject").arg(QString::fromLatin1(page.key)));
        message.body->setObjectName(QStringLiteral("ed%1Body").arg(QString::fromLatin1(page.key)));
        message.subject->setPlainText(core::CpToQString(MapFieldTokens(value(key + "Subject"), fieldList_, true)));
        // Byte 255 becomes a line break before the text reaches the box; SavedLines turns the
        // breaks back.
        message.body->setPlainText(
            core::CpToQString(MapFieldTokens(LegacyLinesToText(value(key + "Body")), fieldList_, true)));
        auto* layout = new QVBoxLayout(widget);
        layout->addWidget(new QLabel(QStringLiteral("Ämne"), widget));
        layout->addWidget(message.subject);
        layout->addWidget(new QLabel(QStringLiteral("Meddelande"), widget));
        layout->addWidget(message.body, 1);
        if (page.sendAtOnce) {
            // Kept and saved, not shown.
            message.sendAtOnce = new QCheckBox(QStringLiteral("Skicka direkt"), widget);
            message.sendAtOnce->setObjectName(QStringLiteral("cb%1Direct").arg(QString::fromLatin1(page.key)));
            // The stored value is the inverse of the box: "1" means unticked, and a missing line
            // means ticked.
            message.sendAtOnce->setChecked(value(key + "UI") != "1");
            message.sendAtOnce->setVisible(false);
        }
        templates_->Add(message.subject);
        templates_->Add(message.body);
        messages_.push_back(message);
        pages_->addTab(widget, QString::fromUtf8(page.caption));
    }
    pages_->widget(1)->setAutoFillBackground(true);
    pages_->widget(1)->setBackgroundRole(QPalette::Highlight);
    // Hidden, but its boxes are filled like the others and written back on saving.
    pages_->setTabVisible(0, false);
    pages_->setTabVisible(2, showAreaPages);
    pages_->setTabVisible(3, showAreaPages);

    auto* settings = new QWidget;
    settings->setObjectName(QStringLiteral("tsSettings"));
    auto* method = new QGroupBox(QStringLiteral("Epostmetod"), settings);
    method->setObjectName(QStringLiteral("gbMethod"));
    rbSmtp_ = new QRadioButton(QStringLiteral("SMTP"), method);
    rbSmtp_->setObjectName(QStringLiteral("rbSmtp"));
    rbMapi_ = new QRadioButton(QStringLiteral("MAPI"), method);
    rbMapi_->setObjectName(QStringLiteral("rbMapi"));
    auto* methodLayout = new QHBoxLayout(method);
    methodLayout->addWidget(rbSmtp_);
    methodLayout->addWidget(rbMapi_);
    methodLayout->addStretch(1);
    (value("MailMethod") == "SMTP" ? rbSmtp_ : rbMapi_)->setChecked(true);

    auto* smtp = new QFormLayout;
    edFromName_ = AddLine(smtp, "edSmtpFromName", QStringLiteral("Avsändarnamn"), value("SmtpFromName"));
    edFromEmail_ = AddLine(smtp, "edSmtpFromEmail", QStringLiteral("E-postadress"), value("SmtpFromEmail"));
    edServer_ = AddLine(smtp, "edSmtpServer", QStringLiteral("Server"), value("SmtpServer"));
    edPort_ = new QSpinBox;
    edPort_->setObjectName(QStringLiteral("edSmtpPort"));
    edPort_->setRange(0, 9999);
    std::int32_t port = kDefaultSmtpPort;
    // Text that is no number and numbers outside the spin box's range both fall back to the
    // default. Without the range test setValue would clamp, and "12000" would show as 9999 instead
    // of 25.
    if (!core::TryStrToInt32(value("SmtpPort"), &port) || port < 0 || port > 9999) port = kDefaultSmtpPort;
    edPort_->setValue(port);
    smtp->addRow(QStringLiteral("Port"), edPort_);
    edUserID_ = AddLine(smtp, "edSmtpUserID", QStringLiteral("Användar-ID"), value("SmtpUserID"));
    edPassword_ =
        AddLine(smtp, "edSmtpPassword", QStringLiteral("Lösenord"), core::DecryptSettingValue(value("SmtpPassword")));
    edPassword_->setEchoMode(QLineEdit::Password);
    // Collects the labels as well as the fields, so that a whole row is greyed together. It has to
    // come after the last AddLine, as a row added later would be missed.
    for (int row = 0; row < smtp->rowCount(); ++row)
        for (auto role : {QFormLayout::LabelRole, QFormLayout::FieldRole})
            if (QLayoutItem* item = smtp->itemAt(row, role); item && item->widget())
                smtpControls_.push_back(item->widget());
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->addWidget(method);
    settingsLayout->addLayout(smtp);
    settingsLayout->addStretch(1);
    pages_->addTab(settings, QStringLiteral("Inställningar"));
    connect(rbSmtp_, &QRadioButton::toggled, this, &MailSettingsDialog::UpdateSmtpEnabled);
    // Called once by hand, because the radio buttons were set before the signal was connected.
    UpdateSmtpEnabled();

    // An index that is out of range or belongs to a hidden tab opens tab 1. So 0 leads there in
    // any case, and 2 does when the area pages are not shown.
    pages_->setCurrentIndex(pageIndex >= 0 && pageIndex < pages_->count() && pages_->isTabVisible(pageIndex) ? pageIndex
                                                                                                             : 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tokenPanel);
    layout->addWidget(pages_, 1);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    // When a password cannot be encrypted, SavedLines has already told the user, and the dialog
    // stays open with the entries intact.
    connect(buttons.ok, &QPushButton::clicked, this, [this] {
        if (SavedLines()) accept();
    });
    resize(560, 420);
    core::TranslateForm(this, "");
}

void MailSettingsDialog::UpdateSmtpEnabled() {
    for (QWidget* control : smtpControls_) control->setEnabled(rbSmtp_->isChecked());
}

std::optional<std::vector<std::string>> MailSettingsDialog::SavedLines() const {
    // Both passwords are encrypted before any line is built, so a failure returns no value rather
    // than a partial set of lines.
    const auto profilePassword = core::EncryptSettingValue(profilePassword_, "[MailSettings.cfg] Password");
    const auto smtpPassword =
        core::EncryptSettingValue(core::QStringToCp(edPassword_->text()), "[MailSettings.cfg] SmtpPassword");
    if (!profilePassword || !smtpPassword) {
        core::ShowMessageBoxFlags("Lösenordet kan inte sparas krypterat. Inga inställningar har sparats."_cp,
                                  core::MB_ICONINFORMATION);
        return std::nullopt;
    }
    std::vector<std::string> lines = lines_;
    // An empty value removes the line. MAPI is stored that way, as no MailMethod line, which
    // matches the constructor, where anything but "SMTP" selects MAPI.
    auto set = [&lines](std::string_view name, std::string_view value) {
        lines = SetLegacyMailValue(std::move(lines), name, value);
    };
    set("From", from_);
    set("Profile", profile_);
    set("Password", *profilePassword);
    for (const MessagePage& page : messages_) {
        const std::string key(page.key);
        // Area pages that were not shown are skipped, so their lines stay exactly as they were
        // read.
        if (!page.sendAtOnce && !showAreaPages_) continue;
        set(key + "Subject", MapFieldTokens(core::QStringToCp(page.subject->toPlainText()), fieldList_, false));
        set(key + "Body",
            MapFieldTokens(TextToLegacyLines(core::QStringToCp(page.body->toPlainText())), fieldList_, false));
        if (page.sendAtOnce) set(key + "UI", page.sendAtOnce->isChecked() ? "0" : "1");
    }
    set("MailMethod", rbSmtp_->isChecked() ? "SMTP" : "");
    set("SmtpFromName", core::QStringToCp(edFromName_->text()));
    set("SmtpFromEmail", core::QStringToCp(edFromEmail_->text()));
    set("SmtpServer", core::QStringToCp(edServer_->text()));
    set("SmtpPort", edPort_->value() == kDefaultSmtpPort ? std::string() : std::to_string(edPort_->value()));
    set("SmtpUserID", core::QStringToCp(edUserID_->text()));
    set("SmtpPassword", *smtpPassword);
    return lines;
}

// True only when the file was written. Cancelling, a failed encryption and a failed write all give
// false, the last two after a message.
bool ShowMailSettings(int pageIndex, std::string_view fieldList, bool showAreaPages) {
    MailSettingsDialog dialog(pageIndex, fieldList, showAreaPages, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    // The dialog is closed but still exists here, so its controls can be read. The result is
    // tested again because this call encrypts anew and may fail although the one on OK succeeded.
    const auto lines = dialog.SavedLines();
    std::string error;
    if (!lines) return false;
    if (!WriteLegacyMailFile(*lines, &error)) {
        core::ShowMessageBoxFlags("Kan inte spara " + std::string(kLegacyMailFileName) + ": " + error,
                                  core::MB_ICONINFORMATION);
        return false;
    }
    return true;
}

}  // namespace services
