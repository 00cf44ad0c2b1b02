#include "core/ui/GenEditString.h"

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/MessageSink.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"

namespace core {

bool GenEditString(std::string_view caption, std::string_view prompt, std::string& text) {
    if (!IsUiThread()) return false;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgGenEditString"));
    dialog.setWindowTitle(CpToQString(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(CpToQString(prompt), &dialog);
    label->setObjectName(QStringLiteral("Label1"));
    auto* edit = new QLineEdit(CpToQString(text), &dialog);
    edit->setObjectName(QStringLiteral("edText"));
    edit->setMinimumWidth(300);
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    QPushButton* ok = AddDialogButtons(dialog, layout).ok;
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    TranslateForm(&dialog, "dlgGenEditString;Label1");
    if (dialog.exec() != QDialog::Accepted) return false;
    text = QStringToCp(edit->text());
    return true;
}

std::string GenEditStringValue(std::string_view caption, std::string_view prompt, std::string_view defaultValue) {
    std::string text(defaultValue);
    return GenEditString(caption, prompt, text) ? text : std::string(kGenEditCancelled);
}

std::string GenEditNewPassword(std::string_view caption, std::string_view prompt) {
    using namespace core::literals;
    if (!IsUiThread()) return std::string(kGenEditCancelled);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgGenEditPassword"));
    const QString title = CpToQString(caption);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    QLineEdit* fields[2] = {};
    const QString prompts[2] = {CpToQString(prompt), CpToQString("Upprepa lösenord"_cp)};
    const char* names[2][2] = {{"Label1", "edText"}, {"Label2", "edRepeat"}};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(prompts[i], &dialog);
        label->setObjectName(QLatin1String(names[i][0]));
        fields[i] = new QLineEdit(&dialog);
        fields[i]->setObjectName(QLatin1String(names[i][1]));
        fields[i]->setEchoMode(QLineEdit::Password);
        fields[i]->setMinimumWidth(300);
        label->setBuddy(fields[i]);
        layout->addWidget(label);
        layout->addWidget(fields[i]);
    }
    // The title bar shows the caption, often in bold, beside its own buttons: room for both.
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    dialog.setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(title) + 160);
    QPushButton* ok = AddDialogButtons(dialog, layout).ok;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, &fields] {
        if (fields[0]->text() == fields[1]->text()) {
            dialog.accept();
            return;
        }
        ShowInfoBox("Lösenorden stämmer inte överens. Skriv samma lösenord två gånger."_cp);
        fields[1]->clear();
        fields[0]->selectAll();
        fields[0]->setFocus();
    });
    TranslateForm(&dialog, "dlgGenEditPassword;Label1;Label2");
    if (dialog.exec() != QDialog::Accepted) return std::string(kGenEditCancelled);
    return QStringToCp(fields[0]->text());
}

}  // namespace core
