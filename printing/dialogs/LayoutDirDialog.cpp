/*
 * Lets the user type or browse to a layout folder while a label shows how many layouts it holds.
 * The edit is the single source of truth: typing and browsing both change its text, and its
 * textChanged signal drives the count. The caller's string is written after OK and at no other
 * point.
 */
#include "printing/dialogs/LayoutDirDialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/ShellFiles.h"
#include "core/ui/TranslateForm.h"
#include "core/ui/UiThread.h"
#include "printing/dialogs/LayoutFiles.h"

using namespace core::literals;

namespace printing {

bool SelectLayoutDir(std::string& dir, std::string_view options) {
    if (!core::IsUiThread()) return false;
    const std::string masks = LayoutDirMasks(options);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgLayoutDir"));
    dialog.setWindowTitle(QStringLiteral("Layoutmapp"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* label = new QLabel(QStringLiteral("Layoutmapp"), &dialog);
    label->setObjectName(QStringLiteral("lDir"));
    layout->addWidget(label);
    auto* row = new QHBoxLayout();
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("edDir"));
    edit->setMinimumWidth(360);
    label->setBuddy(edit);
    auto* browse = new QPushButton(core::CpToQString("Bläddra..."_cp), &dialog);
    browse->setObjectName(QStringLiteral("btBrowse"));
    // In a dialog, push buttons are auto-default unless told otherwise; without this, Enter could
    // open the folder browser instead of confirming.
    browse->setAutoDefault(false);
    row->addWidget(edit, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    auto* count = new QLabel(&dialog);
    count->setObjectName(QStringLiteral("lCount"));
    layout->addWidget(count);
    QPushButton* ok = core::AddDialogButtons(dialog, layout).ok;
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    // Counts on the disk at each text change, on the UI thread, so a half-typed path is counted
    // too. The masks are captured by copy.
    const auto showCount = [count, masks](const QString& text) {
        const int found = CountLayouts(core::QStringToCp(text), masks);
        count->setText(QString::number(found) + QStringLiteral(" layouter i vald mapp"));
    };
    QObject::connect(edit, &QLineEdit::textChanged, count, showCount);
    QObject::connect(browse, &QPushButton::clicked, edit, [edit] {
        // Browsing starts from the folder in the edit. Setting the new text sends textChanged, so
        // no separate recount is needed here.
        std::string folder = core::QStringToCp(edit->text());
        if (core::BrowseForFolderTitled(folder, "Title=Layoutmapp")) edit->setText(core::CpToQString(folder));
    });
    // Qt sends textChanged only when the text really changes, so an empty folder would leave the
    // label blank without the direct call that follows.
    edit->setText(core::CpToQString(dir));
    showCount(edit->text());  // also when Dir is empty
    core::TranslateForm(&dialog, "");
    if (dialog.exec() != QDialog::Accepted) return false;
    dir = core::AddTrailingBackslash(core::QStringToCp(edit->text()));
    return true;
}

}  // namespace printing
