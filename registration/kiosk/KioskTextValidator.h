// What a field of the kiosk form takes: characters of Windows-1252 only (anything else is refused
// as typed, so nothing is changed behind the visitor's back), control characters such as TAB made
// blanks (they would split the visit record), and with upper case on, every letter raised as
// typed. UI thread only.
#pragma once

#include <QValidator>

namespace registration {

class KioskTextValidator : public QValidator {
    Q_OBJECT
public:
    KioskTextValidator(bool upperCase, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    bool m_upperCase;
};

}  // namespace registration
