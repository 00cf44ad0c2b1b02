// The field dialog "Datafält": the user picks a field of a message template and, for its token,
// a cut of the text (from the start or the end) or a date format. The token's format part is read
// and written by the two pure functions below. Texts are Windows-1252; a field list is a tabbed
// parameter string of name "=" caption or bare captions.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

class QComboBox;
class QMenu;
class QRadioButton;
class QSpinBox;
class QTextEdit;

namespace services {

/// The format controls of the dialog.
struct FieldFormatChoice {
    bool date = false;       // "Datum", else "Text"
    std::string dateFormat;  // "" for "Standard", "long" for "Långt datum", else a format
    bool fromEnd = false;    // "Slutet", else "Början"
    int start = 0;           // "Startposition"
    int count = 0;           // "Antal tecken"
};

/// The controls set from a token's format part (the defaults for anything not understood).
FieldFormatChoice ReadFieldFormat(std::string_view format);
/// The dialog's result for FieldText: the field text alone, or with "[DB]" added (unless it holds
/// "[" or ":"), a TAB and the format part.
std::string FieldChoiceResult(std::string_view fieldText, const FieldFormatChoice& choice);

class EditFieldDialog : public QDialog {
public:
    EditFieldDialog(std::string_view caption, std::string_view name, std::string_view format,
                    std::string_view fieldList, QWidget* parent = nullptr);

    /// The choice as a result (FieldChoiceResult of the field box's text).
    std::string Result() const;
    /// The field list, with a typed field name appended when it is in no item.
    std::string FieldList() const;

    QComboBox* FieldBox() const { return cbField_; }
    QMenu* DateCodeMenu() const { return dateCodes_; }

private:
    void UpdateEnabled();
    void RefreshDateCodes();

    std::string fieldList_;
    QComboBox* cbField_;
    QRadioButton* rbText_;
    QRadioButton* rbDate_;
    QComboBox* cbDirection_;
    QSpinBox* edStart_;
    QSpinBox* edCount_;
    QComboBox* cbDateFormat_;
    QMenu* dateCodes_;
};

/// Runs the dialog. Result: the chosen field text, then TAB and the format part when a format was
/// chosen; "" on "Avbryt" (the result false). A typed field not in FieldList is appended to it.
bool ShowEditFieldDialog(std::string_view caption, std::string_view name, std::string_view format, std::string* result,
                         std::string* fieldList);
/// "Infoga datafält"/"Ändra datafält" on Edit: the dialog on the token at the caret and the
/// choice written back over it. FieldList is the caller's copy; a typed field is not kept.
void EditFieldTokenAtCaret(std::string fieldList, QTextEdit* edit);

}  // namespace services
