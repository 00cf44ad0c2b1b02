/*
 * Lets the user edit a format string whose tokens in braces are shown under display names instead
 * of field names. The constructor translates the format with FieldNamesToDisplayNames, and Format
 * translates the edited text back with DisplayNamesToFieldNames, using the same name list.
 * Finding, colouring and changing tokens is left to the shared routines of
 * FormatEditorTokenRoutines, which start out empty and are therefore tested before use.
 * EditDisplayFormat wraps it all in one modal call.
 */
#include "registration/settings/dialogs/FormatEditor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"

namespace registration {

namespace {

// Requiring one of these after the name keeps a short name from matching the start of a longer
// one: "Name" is not replaced in "{NameTag}".
bool EndsToken(char c) { return c == '}' || c == ':' || c == '['; }

// Text with every "{" From followed by "}", ":" or "[" made "{" To; the replaced parts are not
// looked at again.
std::string ReplaceBracedName(std::string_view text, std::string_view from, std::string_view to, bool ignoreCase) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Position just after the candidate name. For "{ID:5}" with "ID" made "Number", end is 3
        // and holds ":", so "{Number" is written and copying resumes at 3, giving "{Number:5}". A
        // token cut off by the end of the text is copied unchanged.
        const std::size_t end = i + 1 + from.size();
        if (text[i] == '{' && end < text.size() && EndsToken(text[end])) {
            const std::string_view name = text.substr(i + 1, from.size());
            if (ignoreCase ? core::IsSameText(name, from) : name == from) {
                out += '{';
                out += to;
                i = end;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Each item's name and display name in the list's order, when the first item holds "=". Items
// with an empty name or display name are left out: they cannot be turned back.
template <typename Fn>
void ForEachDisplayName(std::string_view displayNames, Fn&& fn) {
    // The first item decides for the whole list: without "=" there, no pair is reported even if
    // later items have one.
    if (core::GetTabbedItem(0, displayNames).find('=') == std::string::npos) return;
    const int count = core::CountTabbedItems(displayNames);
    for (int i = 0; i < count; ++i) {
        const std::string item = core::GetTabbedItem(i, displayNames);
        // Splits at the first "=", so a display name may itself contain one: "A=B=C" gives name A
        // and display name "B=C".
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == item.size()) continue;
        // Both views point into the local item and are valid only during the call.
        fn(std::string_view(item).substr(0, eq), std::string_view(item).substr(eq + 1));
    }
}

// The one-line edit: Return goes to the dialog (OK), pasted line breaks become blanks.
class FormatLine : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    // An ignored key event passes on to the parent, where the dialog presses its default button;
    // handled here, Return would start a second line.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    void insertFromMimeData(const QMimeData* source) override {
        QString text = source->text();
        // The pair is replaced before the single characters, otherwise a Windows line break would
        // become two blanks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        textCursor().insertText(text);
    }
};

}  // namespace

// One table for the whole program, created empty on first use and returned for writing, so that
// whoever supplies the routines can fill it in.
FieldTokenRoutines& FormatEditorTokenRoutines() {
    static FieldTokenRoutines routines;
    return routines;
}

// Ignores case in the field name: with the item "Name=Namn", both "{Name}" and "{name}" become
// "{Namn}". Each pair works on the result of the one before, so the order of the list counts.
std::string FieldNamesToDisplayNames(std::string_view format, std::string_view displayNames) {
    std::string text(format);
    ForEachDisplayName(displayNames, [&](std::string_view name, std::string_view display) {
        text = ReplaceBracedName(text, name, display, true);
    });
    return text;
}

// The display name must match exactly, case included: with "Name=Namn", "{Namn}" becomes "{Name}"
// but "{namn}" stays as typed.
std::string DisplayNamesToFieldNames(std::string_view text, std::string_view displayNames) {
    std::string format(text);
    ForEachDisplayName(displayNames, [&](std::string_view name, std::string_view display) {
        format = ReplaceBracedName(format, display, name, false);
    });
    return format;
}

FormatEditor::FormatEditor(std::string_view format, std::string_view displayNames, std::string_view options,
                           QWidget* parent)
    : QDialog(parent), displayNames_(displayNames) {
    setObjectName(QStringLiteral("dlgEditFormat"));
    const std::string caption = core::GetTabbedParam("Caption", options);
    setWindowTitle(caption.empty() ? QStringLiteral("Format") : core::CpToQString(caption));

    edExp_ = new FormatLine(this);
    edExp_->setObjectName(QStringLiteral("edExp"));
    edExp_->setAcceptRichText(false);
    edExp_->setLineWrapMode(QTextEdit::NoWrap);
    // Tab moves on to the next control instead of entering a tab character in the format.
    edExp_->setTabChangesFocus(true);
    edExp_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edExp_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edExp_->document()->setDocumentMargin(3);
    // Room for a single line: the text, the frame above and below, and 8 for the document margin
    // of 3 on each side plus 2 spare. A font height of 16 and a frame of 1 give 26.
    edExp_->setFixedHeight(edExp_->fontMetrics().height() + 2 * edExp_->frameWidth() + 8);
    edExp_->setMinimumWidth(360);
    // Replaces the built-in menu of the text edit: a right click now only emits
    // customContextMenuRequested, which opens menu_ further down.
    edExp_->setContextMenuPolicy(Qt::CustomContextMenu);

    const FieldTokenRoutines& tokens = FormatEditorTokenRoutines();
    tokenButton_ = new QToolButton(this);
    tokenButton_->setObjectName(QStringLiteral("btnToken"));
    tokenButton_->setText(QStringLiteral("{ }"));
    tokenButton_->setToolTip(QStringLiteral("Infoga/ändra datafält"));
    tokenButton_->setEnabled(static_cast<bool>(tokens.editTokenAtCaret));
    connect(tokenButton_, &QToolButton::clicked, this, &FormatEditor::EditToken);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("pmEdit"));
    // The slot parameter is generic because each lambda has its own type. The returned action is
    // stored where UpdateMenu has to enable or disable it.
    auto addAction = [&](const char* name, const QString& text, auto slot) {
        QAction* action = menu_->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    insertToken_ = addAction("miInsertToken", QStringLiteral("&Infoga datafält..."), [this] { EditToken(); });
    changeToken_ = addAction("miChangeToken", QStringLiteral("&Ändra datafält..."), [this] { EditToken(); });
    removeToken_ = addAction("miRemoveToken", QStringLiteral("Ta bort datafält"), [this] { RemoveToken(); });
    menu_->addSeparator();
    undo_ = addAction("miUndo", QStringLiteral("&Ångra"), [this] { edExp_->undo(); });
    menu_->addSeparator();
    cut_ = addAction("miCut", QStringLiteral("&Klipp ut"), [this] { edExp_->cut(); });
    copy_ = addAction("miCopy", QStringLiteral("K&opiera"), [this] { edExp_->copy(); });
    paste_ = addAction("miPaste", QStringLiteral("K&listra in"), [this] { edExp_->paste(); });
    deleteSelection_ =
        addAction("miDelete", QStringLiteral("&Ta bort"), [this] { edExp_->textCursor().removeSelectedText(); });
    menu_->addSeparator();
    addAction("miSelectAll", QStringLiteral("&Markera alla"), [this] { edExp_->selectAll(); });
    // The states depend on the selection, the undo history and the clipboard, so they are worked
    // out each time the menu is about to open.
    connect(menu_, &QMenu::aboutToShow, this, &FormatEditor::UpdateMenu);
    // For a scroll area such as QTextEdit the position is relative to the viewport, hence the
    // mapping through it.
    connect(edExp_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menu_->popup(edExp_->viewport()->mapToGlobal(pos)); });
    UpdateMenu();

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(edExp_, 1);
    row->addWidget(tokenButton_);
    layout->addLayout(row);
    const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);

    // Set before textChanged is connected, so the first colouring comes from the single explicit
    // call below.
    edExp_->setPlainText(core::CpToQString(FieldNamesToDisplayNames(format, displayNames_)));
    connect(edExp_, &QTextEdit::textChanged, this, &FormatEditor::Highlight);
    Highlight();

    core::TranslateForm(this, "");
}

std::string FormatEditor::Format() const {
    return DisplayNamesToFieldNames(core::QStringToCp(edExp_->toPlainText()), displayNames_);
}

// QTextEdit also emits textChanged when formatting is applied, so colouring the tokens can lead
// straight back here. The flag stops that inner call, which would otherwise recurse.
void FormatEditor::Highlight() {
    const FieldTokenRoutines& tokens = FormatEditorTokenRoutines();
    if (highlighting_ || !tokens.highlight) return;
    highlighting_ = true;
    tokens.highlight(edExp_);
    highlighting_ = false;
}

// Serves the button and both the insert and the change command; the routine works from the caret
// in the edit and receives the full name list to choose from.
void FormatEditor::EditToken() {
    const FieldTokenRoutines& tokens = FormatEditorTokenRoutines();
    if (tokens.editTokenAtCaret) tokens.editTokenAtCaret(displayNames_, edExp_);
}

void FormatEditor::RemoveToken() {
    const FieldTokenRoutines& tokens = FormatEditorTokenRoutines();
    if (!tokens.tokenAtCaret || !tokens.replaceTokenAtCaret) return;
    // An empty result means that the caret is not in a token, and the text is then left alone.
    // Otherwise the token is replaced with nothing.
    if (!tokens.tokenAtCaret(edExp_).empty()) tokens.replaceTokenAtCaret({}, edExp_);
}

void FormatEditor::UpdateMenu() {
    const FieldTokenRoutines& tokens = FormatEditorTokenRoutines();
    insertToken_->setEnabled(static_cast<bool>(tokens.editTokenAtCaret));
    changeToken_->setEnabled(static_cast<bool>(tokens.editTokenAtCaret));
    // Removing takes two routines, one to find the token and one to replace it, matching the test
    // in RemoveToken.
    removeToken_->setEnabled(tokens.tokenAtCaret && tokens.replaceTokenAtCaret);
    const bool selection = edExp_->textCursor().hasSelection();
    undo_->setEnabled(edExp_->document()->isUndoAvailable());
    cut_->setEnabled(selection);
    copy_->setEnabled(selection);
    deleteSelection_->setEnabled(selection);
    paste_->setEnabled(edExp_->canPaste());
}

// Blocks until the dialog closes. On Cancel *format keeps its value, and on OK it receives the
// text with the field names put back.
bool EditDisplayFormat(std::string* format, std::string_view displayNames, std::string_view options, QWidget* parent) {
    FormatEditor dialog(*format, displayNames, options, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    *format = dialog.Format();
    return true;
}

}  // namespace registration
