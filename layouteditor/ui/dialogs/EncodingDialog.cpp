/*
 * Lets the user edit three magnetic-track texts in one modal dialog. The texts are copied from the
 * unit values into the edits before the dialog runs, and copied back once OK has ended it with
 * result 1. Each edit recolours its braced fields when its text changes. The "..." buttons and the
 * data-field entries of the context menu both go through the token routines, which work at the
 * caret of the edit they are given. One menu serves all three edits, so the edit that asked for it
 * has to be recorded before the menu is prepared and shown.
 */
#include "layouteditor/ui/dialogs/EncodingDialog.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "core/qt/QtText.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/ui/dialogs/FieldTokens.h"
#include "layouteditor/ui/dialogs/TokenTextEdit.h"

namespace layouteditor {
namespace {

class EncodingDialog final : public QDialog {
public:
    explicit EncodingDialog(std::string_view fieldList) : m_fields(fieldList) {
        setObjectName(QStringLiteral("EncodingDialog"));
        setWindowTitle(QStringLiteral("Kodning"));
        auto* layout = new QVBoxLayout(this);
        auto* group = new QGroupBox(QStringLiteral("Magnetkodning"), this);
        auto* grid = new QGridLayout(group);
        BuildMenu();
        for (int i = 0; i < 3; ++i) {
            const QString number = QString::number(i + 1);
            grid->addWidget(new QLabel(QStringLiteral("Spår ") + number, group), i, 0);
            auto* edit = new TokenTextEdit(group);
            edit->setObjectName(QStringLiteral("edTr") + number);
            edit->setFixedHeight(edit->fontMetrics().height() + 12);
            edit->setMinimumWidth(320);
            edit->setContextMenuPolicy(Qt::CustomContextMenu);
            // Recolouring alters the document's formats, which would emit textChanged again.
            // HighlightFieldTokens() blocks the edit's signals meanwhile, so this handler does not
            // call itself.
            connect(edit, &QTextEdit::textChanged, this, [edit] { HighlightFieldTokens(*edit); });
            connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
                // popup() returns at once, so the edit is kept in a member for the entry that is
                // triggered later. PrepareMenu() dereferences it and must come after this line.
                m_menuEdit = edit;
                PrepareMenu();
                // A text edit reports the requested point in viewport coordinates, so the
                // viewport, not the edit, maps it to the screen.
                m_menu->popup(edit->viewport()->mapToGlobal(at));
            });
            grid->addWidget(edit, i, 1);
            auto* button = new QToolButton(group);
            button->setObjectName(QStringLiteral("SpeedButton") + number);
            button->setText(QStringLiteral("..."));
            connect(button, &QToolButton::clicked, this, [this, edit] { EditField(*edit); });
            grid->addWidget(button, i, 2);
            m_edits[static_cast<std::size_t>(i)] = edit;
        }
        layout->addWidget(group);
        const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
        // ShowEncodingDialog() tests for exactly this result before it stores anything.
        connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });
        core::TranslateForm(this, "", false);
    }

    void Load(const EditorUnitValues& values) {
        const std::array<const std::string*, 3> texts{&values.Track1Text, &values.Track2Text, &values.Track3Text};
        for (std::size_t i = 0; i < 3; ++i) {
            m_edits[i]->setPlainText(core::CpToQString(*texts[i]));
            HighlightFieldTokens(*m_edits[i]);
        }
    }

    void Store(EditorUnitValues& values) const {
        values.Track1Text = core::QStringToCp(m_edits[0]->toPlainText());
        values.Track2Text = core::QStringToCp(m_edits[1]->toPlainText());
        values.Track3Text = core::QStringToCp(m_edits[2]->toPlainText());
    }

private:
    void EditField(QTextEdit& edit) {
        // The adapter only refers to the edit. It is kept for the whole call because the new token
        // is written after the field dialog has closed.
        const auto tokens = MakeTokenEdit(edit);
        EditFieldTokenAtCaret(m_fields, *tokens);
    }

    // The edit's menu: the usual editing entries and the data-field entries.
    void BuildMenu() {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("pmInsertField"));
        const auto add = [this](const QString& text, const char16_t* name, auto&& act) {
            QAction* action = m_menu->addAction(text);
            action->setObjectName(QString::fromUtf16(name));
            // The handler is copied into the connection because it runs long after BuildMenu() and
            // its local lambda are gone.
            connect(action, &QAction::triggered, this, [this, act] {
                if (m_menuEdit) act(*m_menuEdit);
            });
            return action;
        };
        add(QStringLiteral("&Ångra"), u"miUndo", [](QTextEdit& e) { e.undo(); });
        add(QStringLiteral("&Klipp ut"), u"miCut", [](QTextEdit& e) { e.cut(); });
        add(QStringLiteral("K&opiera"), u"miCopy", [](QTextEdit& e) { e.copy(); });
        add(QStringLiteral("K&listra in"), u"miPaste", [](QTextEdit& e) { e.paste(); });
        add(QStringLiteral("&Ta bort"), u"miDelete", [](QTextEdit& e) { e.textCursor().removeSelectedText(); });
        add(QStringLiteral("&Markera alla"), u"miSelectAll", [](QTextEdit& e) { e.selectAll(); });
        m_menu->addSeparator();
        // Insert and change share one handler: EditFieldTokenAtCaret() looks at the caret itself
        // and opens the dialog blank or filled accordingly.
        m_insert = add(QStringLiteral("&Infoga datafält..."), u"miInsertField", [this](QTextEdit& e) { EditField(e); });
        m_change = add(QStringLiteral("&Ändra datafält..."), u"miChangeField", [this](QTextEdit& e) { EditField(e); });
        m_remove = add(QStringLiteral("Ta bort datafält"), u"miRemoveField", [](QTextEdit& e) {
            const auto tokens = MakeTokenEdit(e);
            // Without this test an empty token would delete the selected text when the caret is
            // outside a field, since the replacement then falls back to the selection.
            if (!GetFieldTokenAtCaret(*tokens).empty()) ReplaceFieldTokenAtCaret("", *tokens);
        });
    }

    // Insert only where there is no field at the caret; change and remove only where there is.
    void PrepareMenu() {
        const auto tokens = MakeTokenEdit(*m_menuEdit);
        // The caret decides, not the clicked point. A bare "{}" has an empty reference, so it
        // counts as no field and offers insertion, which then replaces both braces.
        const bool onField = !GetFieldTokenAtCaret(*tokens).empty();
        m_insert->setEnabled(!onField);
        m_change->setEnabled(onField);
        m_remove->setEnabled(onField);
    }

    // An own copy, since the constructor receives only a view.
    std::string m_fields;
    // The index is the track number less one: 0 is track 1 and 2 is track 3. Load() and Store()
    // rely on this order.
    std::array<QTextEdit*, 3> m_edits{};
    QMenu* m_menu = nullptr;
    // The edit whose menu was opened last; null until the first menu request.
    QTextEdit* m_menuEdit = nullptr;
    QAction* m_insert = nullptr;
    QAction* m_change = nullptr;
    QAction* m_remove = nullptr;
};

}  // namespace

bool ShowEncodingDialog(EditorUnitValues& values, std::string_view fieldList) {
    EncodingDialog dialog(fieldList);
    dialog.Load(values);
    // Closing the window by other means gives a result other than 1, so the caller's values stay
    // as they were.
    if (dialog.exec() != 1) return false;
    dialog.Store(values);
    return true;
}

}  // namespace layouteditor
