#include "core/ui/GenEditString.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

}  // namespace core
