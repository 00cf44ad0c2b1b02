// Keyboard-driven date fields: a one-line edit holding "yyyy-mm-dd" or "yyyy-mm-dd hh:nn"
// (Windows-1252 text, positions and lengths in characters, the selection start counted from 0).
// The routines work on a plain model of the edit so that they can run without a widget;
// DateEditBinder attaches them to a QLineEdit.
#pragma once

#include <QObject>
#include <string>

#include "core/DateTime.h"

class QLineEdit;

namespace registration {

/// What the date routines see of an edit: its text and its selection.
struct DateEditState {
    std::string text;
    int selStart = 0;
    int selLength = 0;
};

/// The keys that DateFieldKeyDown handles; everything else is Other.
enum class DateFieldKey { Space, Left, Up, Right, Down, Other };

/// On entering the edit: selects the day when the date part is a date.
void DateFieldEnter(DateEditState& edit);
/// A typed blank becomes no character (*key set to '\0'); returns true when it did.
bool DateFieldKeyPress(char* key);
/// The space bar inserts today's date or the time of Now, the arrows move between and step the
/// parts. Returns true when the key was used (the edit must not handle it as well).
bool DateFieldKeyDown(DateEditState& edit, DateFieldKey key, core::TDateTime now);
/// After every change of the text: the first typed character is completed to today's date, and a
/// completed day or month moves the selection on to the month or the year.
void DateFieldChange(DateEditState& edit, core::TDateTime now);

/// Hooks the four routines to a line edit (focus-in, key press, text edited by the user), with
/// core::Now() as the clock. The binder is a child of the edit.
class DateEditBinder : public QObject {
    Q_OBJECT
public:
    static DateEditBinder* Attach(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit DateEditBinder(QLineEdit* edit);
    DateEditState Read() const;
    void Write(const DateEditState& state);
    void OnTextEdited();

    QLineEdit* edit_;
    bool writing_ = false;
};

}  // namespace registration
