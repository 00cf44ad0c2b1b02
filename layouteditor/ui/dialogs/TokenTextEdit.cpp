/*
 * Keeps line breaks out of a plain-text edit while it is in one-line mode, at the keyboard and at
 * paste or drop.
 */
#include "layouteditor/ui/dialogs/TokenTextEdit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>

namespace layouteditor {

TokenTextEdit::TokenTextEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setTabChangesFocus(true);
}

void TokenTextEdit::keyPressEvent(QKeyEvent* event) {
    if (m_oneLine && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (onEnter) {
            onEnter();
            event->accept();
        } else {
            // An ignored key event travels on to the parent widget.
            event->ignore();
        }
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TokenTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!m_oneLine || !source || !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    // The CR LF alternative stands first so that a pair gives one blank: "a\r\nb" becomes "a b",
    // not "a  b".
    text.replace(QRegularExpression(QStringLiteral("\r\n|[\r\n\u2029\u2028]")), QStringLiteral(" "));
    textCursor().insertText(text);
}

}  // namespace layouteditor
