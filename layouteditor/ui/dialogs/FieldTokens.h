// Data fields inside the editor's texts: a field shows as a token "{" reference "}", the reference
// a display name with "[DB]" and an optional format. These routines colour, read, replace and
// insert the token around the caret of a one-line or several-line edit, and open the "Datafält"
// dialog that builds a reference. Texts are Windows-1252.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;
class QMenu;
class QTextEdit;
class QWidget;

namespace layouteditor {

/// The few operations the token routines need of an edit. The caret and selection count
/// characters; a line break counts as one.
class TokenEdit {
public:
    virtual ~TokenEdit() = default;
    virtual QString text() const = 0;
    virtual int caret() const = 0;
    /// Selects Length characters from Start, the caret at the end.
    virtual void select(int start, int length) = 0;
    /// Replaces the selection (or inserts at the caret) and leaves the caret after the new text.
    virtual void replaceSelection(const QString& text) = 0;
    virtual QWidget* widget() const = 0;
};

/// The form for a several-line or one-line rich edit.
std::unique_ptr<TokenEdit> MakeTokenEdit(QTextEdit& edit);
/// The form for a line edit.
std::unique_ptr<TokenEdit> MakeTokenEdit(QLineEdit& edit);

/// The braces around the caret: the index of "{" and of "}" in Text; none when the caret lies at
/// 0, at or beyond the end, or not between a "{" and the next "}".
struct TokenSpan {
    int open;
    int close;
};
std::optional<TokenSpan> FindFieldTokenAt(const QString& text, int caret);

/// Colours every token blue and the rest in the edit's text colour; caret and selection stay.
/// Emits no change signal of the edit.
void HighlightFieldTokens(QTextEdit& edit);
/// The reference of the token around the caret with its format split off after a TAB (at the
/// first ":", else after the first "]"); empty when the caret is not inside a token.
std::string GetFieldTokenAtCaret(const TokenEdit& edit);
/// Replaces the token around the caret, or else the selection, by "{" Token "}" (removes it for
/// an empty Token); the caret ends after the new text with nothing selected.
void ReplaceFieldTokenAtCaret(std::string_view token, TokenEdit& edit);
/// Changes the token around the caret through the "Datafält" dialog, or inserts a new one there.
void EditFieldTokenAtCaret(std::string_view fieldList, TokenEdit& edit);
/// Adds to Menu one entry per field of FieldList (a TAB list of display names), each showing the
/// field as its tip and putting its token at Edit's caret.
void AddFieldTokenActions(QMenu& menu, std::string_view fieldList, QTextEdit& edit);

/// The "Datafält" dialog: Result becomes the new reference (name, and format directly after it
/// behind a TAB) or empty after "Avbryt". FieldList is a TAB list of display names.
void ShowEditFieldDialog(std::string_view caption, std::string_view field, std::string_view format, std::string& result,
                         std::string_view fieldList);

}  // namespace layouteditor
