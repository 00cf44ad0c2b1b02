// The rich edit of the editor's texts with data-field tokens. While it holds one line (a barcode's
// or a picture's data, a magnetic track, a one-line text) it takes no line break: Enter and Return
// are not typed but end the editing, and text pasted or dropped in has its line breaks made blanks.
#pragma once

#include <QTextEdit>
#include <functional>

namespace layouteditor {

class TokenTextEdit : public QTextEdit {
public:
    explicit TokenTextEdit(QWidget* parent = nullptr);

    /// One line (the start) or several lines.
    void SetOneLine(bool oneLine) { m_oneLine = oneLine; }
    bool OneLine() const { return m_oneLine; }

    /// Run for Enter and Return while the edit holds one line. Empty: the key goes on to the
    /// window, whose default button takes it (a dialog's OK).
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool m_oneLine = true;
};

}  // namespace layouteditor
