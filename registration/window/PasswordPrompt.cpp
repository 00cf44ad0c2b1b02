/*
 * Builds a small fixed-size login dialog in code and runs it modally to fetch one typed password.
 * The purpose changes only the prompt sentence; layout and buttons are shared. The caller gets
 * plain text back and decides what it means, so an empty string stands for both a cancelled prompt
 * and OK on an empty field.
 */
#include "registration/window/PasswordPrompt.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "core/qt/QtText.h"

namespace registration {

namespace {
constexpr int kClientWidth = 297;
constexpr int kClientHeight = 131;
}  // namespace

TdlgqxvLogin::TdlgqxvLogin(PasswordPurpose purpose, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgqxvLogin"));
    setWindowTitle(QStringLiteral("Inloggning"));
    setFixedSize(kClientWidth, kClientHeight);

    auto* prompt =
        new QLabel(purpose == PasswordPurpose::Close ? QStringLiteral("Ange lösenord för att stänga programmet.")
                                                     : QStringLiteral("Ange lösenord för att administrera"),
                   this);
    prompt->setObjectName(QStringLiteral("laPrompt"));
    // Margins of 16 px on both sides: 297 - 32 leaves a width of 265.
    prompt->setGeometry(16, 12, kClientWidth - 32, 20);

    auto* label = new QLabel(QStringLiteral("Lösenord"), this);
    label->setGeometry(16, 44, 80, 22);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    // Starts at 100 and is 181 wide, so it ends at 281, keeping the same 16 px right margin.
    m_password->setGeometry(100, 44, kClientWidth - 116, 24);
    label->setBuddy(m_password);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    // OK spans 111 to 191 and the cancel button 201 to 281, which leaves a 10 px gap and lines up
    // with the field's right edge.
    ok->setGeometry(kClientWidth - 186, kClientHeight - 40, 80, 28);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    cancel->setGeometry(kClientWidth - 96, kClientHeight - 40, 80, 28);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres by the inside size, without the frame: a 1920 px wide area starting at 0 gives x
        // = (1920 - 297) / 2 = 811.
        move(area.x() + (area.width() - kClientWidth) / 2, area.y() + (area.height() - kClientHeight) / 2);
    }
    m_password->setFocus();
}

void AskPassword(PasswordPurpose purpose, std::string& password) {
    password.clear();
    TdlgqxvLogin dialog(purpose);
    // exec() runs its own event loop until the dialog ends; the dialog object is still alive then,
    // so its field can be read.
    if (dialog.exec() == QDialog::Accepted) password = core::QStringToCp(dialog.PasswordEdit()->text());
}

}  // namespace registration
