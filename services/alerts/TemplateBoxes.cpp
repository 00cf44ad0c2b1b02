/*
 * Turns plain QTextEdit boxes into template boxes that share one pop-up menu and one insert
 * button. Add hooks a box up: its text is recoloured on each change, its focus events pass through
 * eventFilter, and a right click opens the menu. Focus decides current_, the box the button and
 * the token dialog act on, while PrepareMenu sets menuBox_, the box the edit commands act on.
 * UpdateMenu sets the enabled states just before the menu appears.
 */
#include "services/alerts/TemplateBoxes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

#include "core/ItemLists.h"
#include "core/qt/QtText.h"
#include "services/alerts/EditFieldDialog.h"
#include "services/alerts/FieldTokenEditing.h"

namespace services {

// The fixed height of a one-line box is one text line plus the frame and 8 pixels, of which the
// document margin of 3 above and below takes 6. With a font height of 16 and a frame of 1 that
// gives 16 + 2 + 8 = 26.
TemplateEdit::TemplateEdit(bool oneLine, QWidget* parent) : QTextEdit(parent), oneLine_(oneLine) {
    setAcceptRichText(false);
    setTabChangesFocus(true);
    if (oneLine) {
        setLineWrapMode(QTextEdit::NoWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(3);
        setFixedHeight(fontMetrics().height() + 2 * frameWidth() + 8);
    }
}

void TemplateEdit::keyPressEvent(QKeyEvent* event) {
    if (oneLine_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // An ignored key event goes on to the parent widget, which is how Return can still press
        // the dialog's default button.
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TemplateEdit::insertFromMimeData(const QMimeData* source) {
    if (!oneLine_) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    // The pair goes first so that it becomes one blank: "a\r\nb" gives "a b", where replacing the
    // single characters first would give two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Qt's paragraph and line separators would also start a new line in the box, so they are
    // replaced as well.
    text.replace(QChar(0x2029), QLatin1Char(' ')).replace(QChar(0x2028), QLatin1Char(' '));
    textCursor().insertText(text);
}

TemplateBoxes::TemplateBoxes(QWidget* dialog, std::string fieldList, QToolButton* insertButton, TokenMenu tokenMenu)
    : QObject(dialog), fieldList_(std::move(fieldList)), insertButton_(insertButton) {
    menu_ = new QMenu(dialog);
    menu_->setObjectName(QStringLiteral("pmTemplate"));
    if (tokenMenu == TokenMenu::Commands) {
        insertToken_ = AddAction(menu_, "miInsertToken", QStringLiteral("&Infoga datafält..."));
        changeToken_ = AddAction(menu_, "miChangeToken", QStringLiteral("&Ändra datafält..."));
        removeToken_ = AddAction(menu_, "miRemoveToken", QStringLiteral("Ta bort datafält"));
        // The two dialog entries act like the button, on the current box.
        connect(insertToken_, &QAction::triggered, this, &TemplateBoxes::EditToken);
        connect(changeToken_, &QAction::triggered, this, &TemplateBoxes::EditToken);
        // Acts on menuBox_ whereas UpdateMenu judges by current_, so the token is looked for again
        // here.
        connect(removeToken_, &QAction::triggered, this, [this] {
            if (menuBox_ && !GetFieldTokenAtCaret(menuBox_).empty()) ReplaceFieldTokenAtCaret({}, menuBox_);
        });
    } else {
        fieldMenu_ = menu_->addMenu(QStringLiteral("Datafält"));
        fieldMenu_->setObjectName(QStringLiteral("miFields"));
        QAction* none = AddAction(fieldMenu_, "miFieldNone", QStringLiteral("Inget"));
        connect(none, &QAction::triggered, this, [this] {
            if (current_) ReplaceFieldTokenAtCaret({}, current_);
        });
        fieldMenu_->addSeparator();
        for (const std::string& item : core::NonEmptyTabbedItems(fieldList_)) {
            // An item "enamn=Efternamn" gives the caption "Efternamn"; an item without "=" is its
            // own caption. Only the first "=" splits, so a caption may hold further ones.
            const std::size_t eq = item.find('=');
            const std::string caption = eq == std::string::npos ? item : item.substr(eq + 1);
            QAction* field = fieldMenu_->addAction(core::CpToQString(caption));
            // The caption is captured by value because the loop variable is gone by the time the
            // entry is chosen.
            connect(field, &QAction::triggered, this, [this, caption] {
                if (current_) ReplaceFieldTokenAtCaret(caption, current_);
            });
        }
    }
    menu_->addSeparator();
    undo_ = AddAction(menu_, "miUndo", QStringLiteral("&Ångra"));
    menu_->addSeparator();
    cut_ = AddAction(menu_, "miCut", QStringLiteral("&Klipp ut"));
    copy_ = AddAction(menu_, "miCopy", QStringLiteral("K&opiera"));
    paste_ = AddAction(menu_, "miPaste", QStringLiteral("K&listra in"));
    delete_ = AddAction(menu_, "miDelete", QStringLiteral("&Ta bort"));
    menu_->addSeparator();
    selectAll_ = AddAction(menu_, "miSelectAll", QStringLiteral("&Markera alla"));
    // The edit commands use menuBox_, which stays null until PrepareMenu has run, hence the test
    // in each of them.
    connect(undo_, &QAction::triggered, this, [this] {
        if (menuBox_) menuBox_->undo();
    });
    connect(cut_, &QAction::triggered, this, [this] {
        if (menuBox_) menuBox_->cut();
    });
    connect(copy_, &QAction::triggered, this, [this] {
        if (menuBox_) menuBox_->copy();
    });
    connect(paste_, &QAction::triggered, this, [this] {
        if (menuBox_) menuBox_->paste();
    });
    connect(delete_, &QAction::triggered, this, [this] {
        if (menuBox_) menuBox_->textCursor().removeSelectedText();
    });
    connect(selectAll_, &QAction::triggered, this, [this] {
        if (menuBox_) menuBox_->selectAll();
    });
    connect(menu_, &QMenu::aboutToShow, this, &TemplateBoxes::UpdateMenu);

    if (insertButton_) {
        // The button must not take the focus: a click would otherwise send the box a FocusOut with
        // a mouse reason, eventFilter would clear current_, and EditToken would find no box to
        // work on.
        insertButton_->setFocusPolicy(Qt::NoFocus);
        insertButton_->setEnabled(false);
        connect(insertButton_, &QToolButton::clicked, this, &TemplateBoxes::EditToken);
    }
}

QAction* TemplateBoxes::AddAction(QMenu* menu, const char* name, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The box is not owned here. The last call colours text the box already holds, since textChanged
// reports later changes only.
void TemplateBoxes::Add(QTextEdit* box) {
    boxes_.push_back(box);
    box->installEventFilter(this);
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QTextEdit::textChanged, this, [box] { HighlightFieldTokens(box); });
    connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& pos) {
        // The box is noted before popup, which returns at once; the chosen action runs later and
        // finds its box in menuBox_.
        PrepareMenu(box);
        menu_->popup(box->viewport()->mapToGlobal(pos));
    });
    HighlightFieldTokens(box);
}

void TemplateBoxes::PrepareMenu(QTextEdit* box) { menuBox_ = box; }

// Only watches the focus and lets the box handle the event as usual. The comparison with current_
// keeps a FocusOut of some other box from clearing the current one.
bool TemplateBoxes::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QTextEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        SetCurrent(box);
    } else if (box && event->type() == QEvent::FocusOut && box == current_) {
        // A pop-up menu or a dialog opened over the box leaves it the current box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) SetCurrent(nullptr);
    }
    return QObject::eventFilter(watched, event);
}

// Changes current_ and the button together, so the button is enabled exactly while there is a
// current box. Null clears both.
void TemplateBoxes::SetCurrent(QTextEdit* box) {
    current_ = box;
    if (insertButton_) insertButton_->setEnabled(box != nullptr);
}

void TemplateBoxes::EditToken() {
    if (current_) EditFieldTokenAtCaret(fieldList_, current_);
}

// Without a current box every edit command is disabled. Cut, copy and delete also need a
// selection, and undo needs something to undo.
void TemplateBoxes::UpdateMenu() {
    QTextEdit* box = current_;
    const bool selection = box && box->textCursor().hasSelection();
    undo_->setEnabled(box && box->document()->isUndoAvailable());
    cut_->setEnabled(selection);
    copy_->setEnabled(selection);
    delete_->setEnabled(selection);
    paste_->setEnabled(box != nullptr);
    selectAll_->setEnabled(box != nullptr);
    // fieldMenu_ and the three token commands exclude each other by the TokenMenu chosen in the
    // constructor; the unused pointers stay null, which is what these two tests rely on.
    if (fieldMenu_) fieldMenu_->menuAction()->setEnabled(box != nullptr);
    if (insertToken_) {
        const bool token = box && !GetFieldTokenAtCaret(box).empty();
        insertToken_->setEnabled(box != nullptr);
        changeToken_->setEnabled(token);
        removeToken_->setEnabled(token);
    }
}

}  // namespace services
