#include "core/ui/GenEditString.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/qt/QtText.h"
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
    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"), &dialog);
    cancel->setObjectName(QStringLiteral("btCancel"));
    cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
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
