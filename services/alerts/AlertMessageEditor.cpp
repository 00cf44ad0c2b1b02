/*
 * Shows one message template in a modal form and reads the edited values back out of its widgets.
 * On the way in, Windows-1252 becomes Qt text and CR LF a single line feed; Subject and Body turn
 * both back, so the widgets hold the only edited copy. EditAlertMessage joins the two ways and
 * touches the caller's values only after the form was accepted.
 */
#include "services/alerts/AlertMessageEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "services/alerts/TemplateBoxes.h"

namespace services {

AlertMessageEditor::AlertMessageEditor(std::string_view title, std::string_view channel, std::string_view subject,
                                       std::string_view body, bool disabled, std::string_view fieldList,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("dlgAlertEditMessage"));
    setWindowTitle(QStringLiteral("Ändra meddelande - ") + core::CpToQString(title));

    auto* insertButton = new QToolButton(this);
    insertButton->setObjectName(QStringLiteral("btInsertToken"));
    insertButton->setText(QStringLiteral("Infoga datafält"));
    templates_ = new TemplateBoxes(this, std::string(fieldList), insertButton, TemplateBoxes::TokenMenu::FieldSubmenu);

    // The channel decides nothing but this label: an SMS keeps its sender in the same value in
    // which a mail keeps its subject.
    lbSubject_ =
        new QLabel(core::IsSameText(channel, "SMS") ? QStringLiteral("Avsändare") : QStringLiteral("Ämne"), this);
    lbSubject_->setObjectName(QStringLiteral("lbSubject"));
    edSubject_ = new TemplateEdit(true, this);
    edSubject_->setObjectName(QStringLiteral("edSubject"));
    edSubject_->setPlainText(core::CpToQString(subject));
    auto* lbBody = new QLabel(QStringLiteral("Text"), this);
    edBody_ = new TemplateEdit(false, this);
    edBody_->setObjectName(QStringLiteral("edBody"));
    // One line per CR LF-ended line: a final line break starts no further line.
    std::string lines = core::ReplaceAll("\r\n", "\n", body);
    // "a\r\nb\r\n" arrives here as "a\nb\n" and is shown as two lines. With the last break left
    // in, the box would show an empty third line, and Body would return one CR LF more after each
    // edit. Just one break goes, so blank lines at the end of a text survive.
    if (!lines.empty() && lines.back() == '\n') lines.pop_back();
    edBody_->setPlainText(core::CpToQString(lines));
    templates_->Add(edSubject_);
    templates_->Add(edBody_);
    cbActive_ = new QCheckBox(QStringLiteral("Aktivt"), this);
    cbActive_->setObjectName(QStringLiteral("cbActive"));
    // The box says active where the stored flag says disabled, so the value is turned round here
    // and again in Disabled.
    cbActive_->setChecked(!disabled);

    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    tools->addWidget(insertButton);
    tools->addStretch(1);
    layout->addLayout(tools);
    layout->addWidget(lbSubject_);
    layout->addWidget(edSubject_);
    layout->addWidget(lbBody);
    layout->addWidget(edBody_, 1);
    layout->addWidget(cbActive_);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, 360);
    core::TranslateForm(this, "");
}

std::string AlertMessageEditor::Subject() const { return core::QStringToCp(edSubject_->toPlainText()); }

std::string AlertMessageEditor::Body() const {
    std::string body;
    // Even an empty document has one block, which would make the body a lone CR LF. An emptied
    // text must come back empty, because the settings dialog tests for that to tell an unwritten
    // message.
    if (edBody_->document()->isEmpty()) return body;
    for (QTextBlock block = edBody_->document()->begin(); block.isValid(); block = block.next())
        body += core::QStringToCp(block.text()) + "\r\n";
    return body;
}

bool AlertMessageEditor::Disabled() const { return !cbActive_->isChecked(); }

// The three pointers must not be null: their values are read before the form opens.
bool EditAlertMessage(std::string_view title, std::string_view channel, std::string* subject, std::string* body,
                      bool* disabled, std::string_view fieldList) {
    AlertMessageEditor editor(title, channel, *subject, *body, *disabled, fieldList, QApplication::activeWindow());
    if (editor.exec() != QDialog::Accepted) return false;
    *subject = editor.Subject();
    *body = editor.Body();
    *disabled = editor.Disabled();
    return true;
}

}  // namespace services
