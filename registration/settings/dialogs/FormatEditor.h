// The format editor "Format": one line holding a field template whose field names are shown by
// readable display names ("{fnamn}" as "{Förnamn}"), with the data-field token commands and the
// edit commands in its context menu. Texts are Windows-1252; name lists are tabbed parameter
// strings of field name = display name.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QTextEdit;
class QToolButton;

namespace registration {

/// The data-field token routines of the message templates, bound by whoever provides them.
/// While a routine is unbound the editor does without it: no highlighting, and the token button
/// and menu entries that need it are disabled.
struct FieldTokenRoutines {
    /// Colours every token in braces blue and the rest in the edit's font colour.
    std::function<void(QTextEdit* edit)> highlight;
    /// The token around the caret without its braces; "" when the caret is in none.
    std::function<std::string(QTextEdit* edit)> tokenAtCaret;
    /// Replaces the token around the caret (or the selection) by Token in braces; deletes it when
    /// Token is empty.
    std::function<void(const std::string& token, QTextEdit* edit)> replaceTokenAtCaret;
    /// The field-token dialog on FieldList for the token at the caret; writes the choice back.
    std::function<void(const std::string& fieldList, QTextEdit* edit)> editTokenAtCaret;
};

/// The routines the format editor uses (all unbound at start).
FieldTokenRoutines& FormatEditorTokenRoutines();
/// Binds the message templates' token routines to the format editor (the program's start).
void BindFieldTokenRoutines();

/// Format with each field name of DisplayNames that follows "{" and is followed by "}", ":" or
/// "[" replaced by its display name (the name matched without regard to case), item by item in
/// the list's order. Unchanged unless the list's first item holds "=".
std::string FieldNamesToDisplayNames(std::string_view format, std::string_view displayNames);
/// The way back: each display name between "{" and "}", ":" or "[" becomes its field name, the
/// display name matched with regard to case.
std::string DisplayNamesToFieldNames(std::string_view text, std::string_view displayNames);

class FormatEditor : public QDialog {
    Q_OBJECT
public:
    /// Options: a tabbed parameter string; its "Caption" replaces the caption "Format".
    FormatEditor(std::string_view format, std::string_view displayNames, std::string_view options,
                 QWidget* parent = nullptr);

    /// The edited text with the display names turned back into field names.
    std::string Format() const;
    QTextEdit* Edit() const { return edExp_; }
    QMenu* ContextMenu() const { return menu_; }

private:
    void Highlight();
    void EditToken();
    void RemoveToken();
    void UpdateMenu();

    std::string displayNames_;
    QTextEdit* edExp_;
    QToolButton* tokenButton_;
    QMenu* menu_;
    QAction* insertToken_;
    QAction* changeToken_;
    QAction* removeToken_;
    QAction* undo_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* deleteSelection_;
    bool highlighting_ = false;
};

/// Shows the format editor on Format; on OK Format becomes the edited text with field names and
/// the result is true; on cancel Format is unchanged and the result false.
bool EditDisplayFormat(std::string* format, std::string_view displayNames, std::string_view options,
                       QWidget* parent = nullptr);

}  // namespace registration
