/*
 * Runs the two modal dialogs of a text object. EditTextObject fills an EditTextDialog from the
 * label through Load, runs it, and writes back through Store after OK alone, so a cancelled edit
 * never reaches the label. Inside the dialog the line buttons take effect in ApplyLineMode, which
 * both Load and the button clicks go through. ChooseLabelTextField builds its small dialog on the
 * spot and turns the combo's final state into the returned string.
 */
#include "layouteditor/ui/dialogs/TextDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ItemLists.h"
#include "core/Translate.h"
#include "core/qt/QtText.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/DialogButtons.h"
#include "core/ui/TranslateForm.h"
#include "layouteditor/ui/dialogs/FieldTokens.h"
#include "layouteditor/ui/dialogs/TokenTextEdit.h"
#include "padplugin/controls/RotateLabel.h"

namespace layouteditor {
namespace {

// Dialog heights in pixels; ApplyLineMode fixes the dialog to one of them.
constexpr int kOneLineHeight = 124;
constexpr int kSeveralLinesHeight = 360;

// The button only becomes one of a choice when the caller puts it into a QButtonGroup; on its own
// it would switch on and off independently.
QToolButton* MakeToggle(const char16_t* name, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf16(name));
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

// Editor for one caption. Load has to run before exec(): the constructor checks neither line
// button and does not apply a line mode. The raw pointers are children of the dialog and live
// exactly as long as it does.
class EditTextDialog final : public QDialog {
public:
    explicit EditTextDialog(const std::string& fields) : m_fields(fields) {
        setObjectName(QStringLiteral("EditTextDialog"));
        setWindowTitle(QStringLiteral("Redigera"));
        // Only the width lasts, as Load calls ApplyLineMode before the dialog is shown and that
        // fixes the height anew.
        resize(420, kSeveralLinesHeight);
        auto* layout = new QVBoxLayout(this);
        auto* editRow = new QHBoxLayout;
        // One line: Enter is the dialog's OK.
        m_edit = new TokenTextEdit(this);
        m_edit->setObjectName(QStringLiteral("reText"));
        m_edit->setMinimumHeight(24);
        m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Switches off the edit's built-in menu, so that a right click raises the signal that
        // opens m_menu below.
        m_edit->setContextMenuPolicy(Qt::CustomContextMenu);
        editRow->addWidget(m_edit, 1);
        auto* combo = new QToolButton(this);
        combo->setObjectName(QStringLiteral("btCombo"));
        combo->setText(QStringLiteral("..."));
        combo->setToolTip(QStringLiteral("Infoga/Ändra datafält"));
        editRow->addWidget(combo, 0, Qt::AlignTop);
        layout->addLayout(editRow, 1);

        auto* buttonRow = new QHBoxLayout;
        m_single = MakeToggle(u"btSingle", QStringLiteral("En rad"), this);
        m_multi = MakeToggle(u"btMulti", QStringLiteral("Flera rader"), this);
        m_top = MakeToggle(u"btTop", QStringLiteral("Topp"), this);
        m_middle = MakeToggle(u"btMiddle", QStringLiteral("Mitten"), this);
        m_bottom = MakeToggle(u"btBottom", QStringLiteral("Botten"), this);
        for (QToolButton* button : {m_single, m_multi}) button->setToolTip(QStringLiteral("Infoga/Ändra datafält"));
        // Two separate groups, each exclusive by default: choosing a line mode must not release
        // the chosen alignment, and the reverse.
        auto* lines = new QButtonGroup(this);
        lines->addButton(m_single);
        lines->addButton(m_multi);
        auto* align = new QButtonGroup(this);
        for (QToolButton* button : {m_top, m_middle, m_bottom}) align->addButton(button);
        // Top is the starting state that Load relies on: it checks another button only for a
        // centred or bottom layout.
        m_top->setChecked(true);
        for (QToolButton* button : {m_single, m_multi, m_top, m_middle, m_bottom}) buttonRow->addWidget(button);
        buttonRow->addStretch(1);
        layout->addLayout(buttonRow);
        const core::DialogButtons buttons = core::AddDialogButtons(*this, layout);
        connect(buttons.ok, &QPushButton::clicked, this, [this] { done(1); });

        connect(m_single, &QToolButton::clicked, this, [this] { ApplyLineMode(); });
        connect(m_multi, &QToolButton::clicked, this, [this] { ApplyLineMode(); });
        // The token adapter is made afresh for each click and lives until the call returns, so it
        // works on the caret as it stands at that moment.
        connect(combo, &QToolButton::clicked, this, [this] {
            const auto tokens = MakeTokenEdit(*m_edit);
            EditFieldTokenAtCaret(m_fields, *tokens);
        });
        // Hooked to the text rather than to the keys, so the marking follows typing, pasting and
        // inserted fields alike.
        connect(m_edit, &QTextEdit::textChanged, this, [this] { HighlightFieldTokens(*m_edit); });

        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("pmFields"));
        QAction* dummy = m_menu->addAction(QStringLiteral("Dummy"));
        dummy->setObjectName(QStringLiteral("Dummy1"));
        dummy->setVisible(false);
        // A scroll area such as QTextEdit reports this point in its viewport's coordinates;
        // mapping it from the edit itself would shift the menu by the frame.
        connect(m_edit, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { m_menu->popup(m_edit->viewport()->mapToGlobal(at)); });
        AddFieldTokenActions(*m_menu, m_fields, *m_edit);
        // Comes after the buttons and menu entries have been made, so that they exist when the
        // form is translated.
        core::TranslateForm(this, "Dummy1", false);
    }

    // Sets the buttons first, then the text. A label without word wrap counts as one line and its
    // vertical layout is not looked at.
    void Load(const padplugin::RotateLabel& label, bool selectAll) {
        if (label.WordWrap()) {
            m_multi->setChecked(true);
            if (label.layout == padplugin::RotateLabel::VAlign::Center) m_middle->setChecked(true);
            if (label.layout == padplugin::RotateLabel::VAlign::Bottom) m_bottom->setChecked(true);
        } else {
            m_single->setChecked(true);
        }
        // Needed because setChecked does not emit clicked, so the connections made in the
        // constructor have not run.
        ApplyLineMode();
        QString caption = core::CpToQString(label.caption);
        // Pairs go first: with lone CRs replaced first, "A\r\nB" would become "A\n\nB" and gain an
        // empty line.
        caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        caption.replace(u'\r', u'\n');
        m_edit->setPlainText(caption);
        HighlightFieldTokens(*m_edit);
        if (selectAll) m_edit->selectAll();
    }

    // Reads only the widgets and may be called after exec() has returned, while the dialog object
    // still exists.
    void Store(padplugin::RotateLabel& label) const {
        const bool multi = m_multi->isChecked();
        label.SetWordWrap(multi);
        using VAlign = padplugin::RotateLabel::VAlign;
        // One line is stored as Top whatever the alignment buttons show, since disabled buttons
        // keep their check mark. With "Mitten" pressed and then "En rad", the label gets Top.
        label.layout = !multi                  ? VAlign::Top
                       : m_middle->isChecked() ? VAlign::Center
                       : m_bottom->isChecked() ? VAlign::Bottom
                                               : VAlign::Top;
        QString text = m_edit->toPlainText();
        text.replace(u'\t', u' ');
        // Must come before the change to CR LF, or chop(1) would take the LF and leave a stray CR.
        // Only one break goes: "A\nB\n\n" becomes "A\nB\n" and is stored as "A\r\nB\r\n".
        if (text.endsWith(u'\n')) text.chop(1);
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        label.caption = core::QStringToCp(text);
    }

private:
    // Brings the alignment buttons, the edit and the height in line with the checked line button.
    // The alignment choice survives a change to one line and back, as the buttons are only
    // disabled.
    void ApplyLineMode() {
        const bool multi = m_multi->isChecked();
        for (QToolButton* button : {m_top, m_middle, m_bottom}) button->setEnabled(multi);
        // Governs later keys and pastes only; the text already in the edit is not changed.
        m_edit->SetOneLine(!multi);
        setFixedHeight(multi ? kSeveralLinesHeight : kOneLineHeight);
        m_edit->viewport()->update();
    }

    // A copy of its own, so the button's handler does not depend on the caller's string_view.
    std::string m_fields;
    TokenTextEdit* m_edit = nullptr;
    QToolButton* m_single = nullptr;
    QToolButton* m_multi = nullptr;
    QToolButton* m_top = nullptr;
    QToolButton* m_middle = nullptr;
    QToolButton* m_bottom = nullptr;
    QMenu* m_menu = nullptr;
};

}  // namespace

bool EditTextObject(padplugin::RotateLabel& label, std::string_view fields, bool selectAll) {
    EditTextDialog dialog{std::string(fields)};
    dialog.Load(label, selectAll);
    // Anything but the OK button's done(1), such as closing the window, counts as cancelled.
    if (dialog.exec() != 1) return false;
    dialog.Store(label);
    return true;
}

std::string ChooseLabelTextField(std::string_view current, std::string_view fields) {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("LabelTextDialog"));
    dialog.setWindowTitle(QStringLiteral("Ange som ledtext"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Ledtext skrivs endast ut om datafältet är ifyllt."), &dialog));
    layout->addWidget(new QLabel(QStringLiteral("Datafält"), &dialog));
    auto* combo = new QComboBox(&dialog);
    combo->setObjectName(QStringLiteral("ComboBox1"));
    combo->setEditable(true);
    // Typed text stays in the edit line and is not added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Entry 0 stands for "no label text", so field i of the list sits at index i + 1: "Name" and
    // "Date" become entries 1 and 2.
    combo->addItem(u'{' + core::CpToQString(core::TranslateText("Not a label text", "Ange inte som ledtext")));
    const int count = core::CountTabbedItems(fields);
    for (int i = 0; i < count; ++i) combo->addItem(core::CpToQString(core::GetTabbedItem(i, fields)));
    layout->addWidget(combo);
    const core::DialogButtons buttons = core::AddDialogButtons(dialog, layout);
    QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    core::TranslateForm(&dialog, "", false);
    // An object without a field starts on entry 0, so an immediate OK returns the empty string
    // again.
    if (current.empty())
        combo->setCurrentIndex(0);
    else
        core::SelectComboItem(combo, current, -1);
    if (dialog.exec() != 1) return "-1";
    // The index alone is not enough: typing into an editable combo can leave it at 0. If entry 0
    // was selected and "{City}" is typed over it, the texts differ and "{City}" is returned.
    if (combo->currentIndex() == 0 && combo->currentText() == combo->itemText(0)) return {};
    return core::QStringToCp(combo->currentText());
}

}  // namespace layouteditor
