// "SMS-inställningar": the SMS settings of the guest credentials (the "sms.*" items of a Wi-Fi
// settings string, services/wifi/WifiSms.h), opened from the Wi-Fi settings dialog on its own copy
// of the settings string.
//
// Subject and text are edited with the captions of the token map in place of field names and
// stored with the names. The settings string is stored as one semicolon text, so OK refuses a ";"
// in the fields that would carry one into it. The password is shown masked and stored encrypted.
// Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;

namespace services {

/// The routines the two template boxes use for data-field tokens: colouring them and editing the
/// token at the caret with a field list (items of a field name, "=" and its caption). An empty
/// Highlight colours nothing; an empty EditAtCaret lets the user pick a caption from the list and
/// puts it in braces at the caret.
struct FieldTokenEditing {
    std::function<void(QTextEdit* edit)> highlight;
    std::function<void(const std::string& fieldList, QTextEdit* edit)> editAtCaret;
};
/// Replaces the routines of every later dialog; returns the previous ones.
FieldTokenEditing SetFieldTokenEditing(FieldTokenEditing editing);

class TdlgWifiSmsSettings : public QDialog {
public:
    /// Settings: a Wi-Fi settings string; NumberFields: items of a visit field name, "=" and its
    /// display name; TokenMap: items of a field name, "=" and its caption.
    TdlgWifiSmsSettings(const std::string& settings, const std::string& numberFields, const std::string& tokenMap,
                        QWidget* parent = nullptr);

    /// The settings string with the edited sms.* items; read after the dialog ended with OK.
    const std::string& Settings() const { return m_settings; }

    QLineEdit* edServer() const { return m_server; }
    QSpinBox* edPort() const { return m_port; }
    QLineEdit* edUserId() const { return m_userId; }
    QLineEdit* edPassword() const { return m_password; }
    QLineEdit* edProvider() const { return m_provider; }
    QLineEdit* edSender() const { return m_sender; }
    QComboBox* cbMethod() const { return m_method; }
    QComboBox* cbNumberField() const { return m_numberField; }
    QTextEdit* reSubject() const { return m_subject; }
    QTextEdit* reBody() const { return m_body; }
    QPushButton* btnInsertField() const { return m_insertField; }
    QPushButton* btnOk() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The OK checks and the write-back; false (the dialog stays open) after a message.
    bool TryAccept();

    std::string m_settings;
    std::string m_tokenMap;
    FieldTokenEditing m_editing;
    QTextEdit* m_tokenBox = nullptr;  // the template box "Infoga datafält" works on

    QLineEdit* m_server = nullptr;
    QSpinBox* m_port = nullptr;
    QLineEdit* m_userId = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_provider = nullptr;
    QLineEdit* m_sender = nullptr;
    QComboBox* m_method = nullptr;
    QComboBox* m_numberField = nullptr;
    QTextEdit* m_subject = nullptr;
    QTextEdit* m_body = nullptr;
    QPushButton* m_insertField = nullptr;
    QPushButton* m_ok = nullptr;
};

/// Shows "SMS-inställningar" on the sms.* items of Settings and writes them back into it when
/// the dialog ends with OK; true then.
bool WifiSmsSettingsDialog(std::string& settings, const std::string& numberFields, const std::string& tokenMap);

}  // namespace services
