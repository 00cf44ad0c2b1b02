/*
 * Runs a modal form built on the stack and packs its two edit texts and its check box into one
 * TAB-separated string in the code page.
 */
#include "layouteditor/ui/dialogs/MoveDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"

namespace layouteditor {

std::string ShowMoveDialog() {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("MoveDialog"));
    dialog.setWindowTitle(QStringLiteral("Flytta objekt"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* x = new QLineEdit(QStringLiteral("0"), &dialog);
    x->setObjectName(QStringLiteral("Edit1"));
    auto* y = new QLineEdit(QStringLiteral("0"), &dialog);
    y->setObjectName(QStringLiteral("Edit2"));
    form->addRow(QStringLiteral("X:"), x);
    form->addRow(QStringLiteral("Y:"), y);
    layout->addLayout(form);
    auto* copy = new QCheckBox(QStringLiteral("Flytta kopia"), &dialog);
    copy->setObjectName(QStringLiteral("ckCopy"));
    layout->addWidget(copy);
    const core::DialogButtons buttons = core::AddDialogButtons(dialog, layout);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    core::TranslateForm(&dialog, "", false);
    // Only OK ends with 1, so closing the window also returns an empty string. An accepted form is
    // never empty: two cleared fields still give two TABs.
    if (dialog.exec() != 1) return {};
    // 10,5 and 0 with the box checked become 10,5 TAB 0 TAB 1; unchecked, nothing follows the
    // second TAB.
    return core::QStringToCp(x->text()) + '\t' + core::QStringToCp(y->text()) + '\t' + (copy->isChecked() ? "1" : "");
}

}  // namespace layouteditor
