// The template boxes of the mail and alert dialogs: text boxes whose field tokens are coloured,
// one of which is the current box while it has the focus (the dialog's "Infoga datafält" button
// acts on it), with a shared pop-up menu of token and edit commands. Texts are Windows-1252; the
// field list is a tabbed parameter string of name "=" caption or bare captions.
#pragma once

#include <QObject>
#include <QTextEdit>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace services {

/// A text box for a template. A one-line box ignores Return and Enter (they reach the dialog) and
/// turns pasted line breaks into blanks.
class TemplateEdit : public QTextEdit {
public:
    explicit TemplateEdit(bool oneLine, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool oneLine_;
};

class TemplateBoxes : public QObject {
public:
    /// The token entries of the pop-up menu: the three commands "&Infoga datafält...",
    /// "&Ändra datafält..." and "Ta bort datafält", or the submenu "Datafält" with "Inget" and one
    /// entry per field caption.
    enum class TokenMenu { Commands, FieldSubmenu };

    /// InsertButton: the dialog's "Infoga datafält" button, enabled only while there is a current box.
    TemplateBoxes(QWidget* dialog, std::string fieldList, QToolButton* insertButton, TokenMenu tokenMenu);

    /// Makes Box one of the template boxes.
    void Add(QTextEdit* box);
    QTextEdit* Current() const { return current_; }
    QMenu* Menu() const { return menu_; }
    /// Opens the menu as if asked for on Box (for the keyboard's menu key and for tests).
    void PrepareMenu(QTextEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCurrent(QTextEdit* box);
    void EditToken();
    void UpdateMenu();
    QAction* AddAction(QMenu* menu, const char* name, const QString& text);

    std::string fieldList_;
    QToolButton* insertButton_;
    std::vector<QTextEdit*> boxes_;
    QTextEdit* current_ = nullptr;
    QTextEdit* menuBox_ = nullptr;
    QMenu* menu_;
    QMenu* fieldMenu_ = nullptr;
    QAction* insertToken_ = nullptr;
    QAction* changeToken_ = nullptr;
    QAction* removeToken_ = nullptr;
    QAction* undo_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* delete_;
    QAction* selectAll_;
};

}  // namespace services
