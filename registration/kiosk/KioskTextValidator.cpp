/*
 * Works on the typed text in place: control characters first, then the code page check, then upper
 * case, so that only text which passed the check is raised.
 */
#include "registration/kiosk/KioskTextValidator.h"

#include "core/TextCompare.h"
#include "core/qt/QtText.h"

namespace registration {

KioskTextValidator::KioskTextValidator(bool upperCase, QObject* parent) : QValidator(parent), m_upperCase(upperCase) {}

QValidator::State KioskTextValidator::validate(QString& input, int&) const {
    for (QChar& c : input) {
        // One blank for one character keeps the text's length.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    }
    std::string text = core::QStringToCp(input);
    // A character the code page lacks comes back as something else.
    if (core::CpToQString(text) != input) return Invalid;
    if (m_upperCase) input = core::CpToQString(core::AnsiUpperCase(text));
    return Acceptable;
}

}  // namespace registration
