#include "core/ui/GenEditString.h"

#include <QCheckBox>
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
#include "core/ui/MessageBoxes.h"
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

NewPasswordAnswer GenEditNewPassword(std::string_view caption, std::string_view prompt,
                                     const NewPasswordOptions& options) {
    using namespace core::literals;
    using Choice = NewPasswordAnswer::Choice;
    NewPasswordAnswer answer;
    if (!IsUiThread()) return answer;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dlgGenEditPassword"));
    const QString title = CpToQString(caption);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    if (!options.explanation.empty()) {
        auto* explanation = new QLabel(CpToQString(options.explanation), &dialog);
        explanation->setObjectName(QStringLiteral("laExplanation"));
        explanation->setWordWrap(true);
        layout->addWidget(explanation);
    }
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
    QCheckBox* remove = nullptr;
    if (options.passwordSet) {
        remove = new QCheckBox(CpToQString("Ta bort lösenordet"_cp), &dialog);
        remove->setObjectName(QStringLiteral("ckRemove"));
        layout->addWidget(remove);
        QObject::connect(remove, &QCheckBox::toggled, &dialog, [&fields](bool removing) {
            for (QLineEdit* field : fields) {
                field->setEnabled(!removing);
                if (removing) field->clear();
            }
        });
    }
    // The title bar shows the caption, often in a larger bold font, beside its own buttons and
    // the window manager's margins: room for all of them.
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    dialog.setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(title) + 200);
    QPushButton* ok = AddDialogButtons(dialog, layout).ok;
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, &fields, &answer, remove, &options] {
        if (remove && remove->isChecked()) {
            if (ShowMessageBoxButtons("Ta bort lösenordet?"_cp, MB_ICONQUESTION, MB_YESNO) != IDYES) return;
            answer.choice = Choice::Removed;
            dialog.accept();
            return;
        }
        if (fields[0]->text() != fields[1]->text()) {
            ShowInfoBox("Lösenorden stämmer inte överens. Skriv samma lösenord två gånger."_cp);
            fields[1]->clear();
            fields[0]->selectAll();
            fields[0]->setFocus();
            return;
        }
        if (fields[0]->text().isEmpty()) {
            if (options.required) {
                ShowInfoBox("Skriv ett lösenord."_cp);
                fields[0]->setFocus();
                return;
            }
            answer.choice = Choice::Kept;
        } else {
            answer.choice = Choice::Changed;
            answer.password = QStringToCp(fields[0]->text());
        }
        dialog.accept();
    });
    TranslateForm(&dialog, "dlgGenEditPassword;Label1;Label2");
    if (dialog.exec() != QDialog::Accepted) return NewPasswordAnswer{};
    return answer;
}

}  // namespace core
