// The password prompt "Inloggning": asks for the administrator password before the program may
// be closed or before the kiosk switches to administrator mode. It only returns what was typed;
// the caller compares it with the password setting. Texts are Windows-1252. UI thread only.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace registration {

enum class PasswordPurpose { Close, Administer };

/// The fixed dialog, 297 x 131 px inside, centred on the desktop.
class TdlgqxvLogin : public QDialog {
    Q_OBJECT
public:
    explicit TdlgqxvLogin(PasswordPurpose purpose, QWidget* parent = nullptr);
    QLineEdit* PasswordEdit() const { return m_password; }

private:
    QLineEdit* m_password = nullptr;
};

/// Shows the prompt modally for Purpose. Password is emptied first and gets the typed text on
/// "OK"; it stays empty on "Avbryt". The prompt is freed on return.
void AskPassword(PasswordPurpose purpose, std::string& password);

}  // namespace registration
