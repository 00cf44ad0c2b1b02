/*
 * A line edit becomes a date field, "yyyy-mm-dd" with an optional " hh:nn", whose parts are
 * selected, stepped and filled in by key. The rules are plain functions on a DateEditState (text,
 * selection start and length) and are handed the current time where they need it. DateEditBinder
 * reads the edit into a state, runs one rule and writes the state back. Parts are found by fixed
 * positions: year 0, month 5, day 8, hour 11. The selection start tells which part is current.
 */
#include "registration/settings/dialogs/DateEditKeys.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/Dates.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"

namespace registration {

namespace {

// Selections of the parts: (start, length).
constexpr int kYearStart = 2, kYearLength = 2;
constexpr int kMonthStart = 5, kDayStart = 8, kHourStart = 11;

void Select(DateEditState& edit, int start, int length) {
    edit.selStart = start;
    edit.selLength = length;
}
// Only the last two digits of the year are selected, so typing "25" over them in "2024" gives
// "2025".
void SelectYear(DateEditState& edit) { Select(edit, kYearStart, kYearLength); }
void SelectMonth(DateEditState& edit) { Select(edit, kMonthStart, 2); }
void SelectDay(DateEditState& edit) { Select(edit, kDayStart, 2); }
// The length is more than what is left after position 11; DateEditBinder::Write cuts it to the end
// of the text.
void SelectHourOnwards(DateEditState& edit) { Select(edit, kHourStart, static_cast<int>(edit.text.size())); }
// The time: from the character after the first blank, five characters.
void SelectTime(DateEditState& edit) { Select(edit, static_cast<int>(edit.text.find(' ')) + 1, 5); }

bool HasBlank(const std::string& text) { return text.find(' ') != std::string::npos; }

// Strips blanks and control characters from both ends. The casts matter: where char is signed,
// Windows-1252 letters such as å are negative and would be stripped too.
std::string Trimmed(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return std::string(text.substr(first, last - first));
}

bool DatePartValid(const std::string& text) {
    return core::IsLocalDateText(core::UseLocalDateSeparator(core::TextBeforeBlank(text)));
}

// The whole number at [start, start+length) of the text; false when it is none.
bool PartNumber(const std::string& text, std::size_t start, std::size_t length, int* value) {
    if (text.size() < start + length) return false;
    int result = 0;
    for (std::size_t i = start; i < start + length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        result = result * 10 + (text[i] - '0');
    }
    *value = result;
    return true;
}

std::string TwoDigits(int value) {
    std::string s = std::to_string(value);
    return s.size() < 2 ? "0" + s : s;
}

// A new part replaces the characters at its place and as many after them as it has.
void PutPart(std::string& text, std::size_t start, const std::string& part) {
    if (text.size() < start) text.resize(start, ' ');
    text.replace(start, std::min(part.size(), text.size() - start), part);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysOfMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 gets 31 days, which keeps the table index in range.
    if (month < 1 || month > 12) return 31;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Lowers a day past the end of its month and never raises one: "2023-02-31" becomes "2023-02-28".
// A text without three readable parts stays as it is.
void ClampDay(std::string& text) {
    int year = 0, month = 0, day = 0;
    if (!PartNumber(text, 0, 4, &year) || !PartNumber(text, 5, 2, &month) || !PartNumber(text, 8, 2, &day)) return;
    const int days = DaysOfMonth(year, month);
    if (day > days) PutPart(text, kDayStart, TwoDigits(days));
}

void StepYear(DateEditState& edit, int step) {
    int year = 0;
    if (PartNumber(edit.text, 0, 4, &year)) {
        std::string part = std::to_string(year + step);
        if (part.size() < 4) part.insert(0, 4 - part.size(), '0');
        PutPart(edit.text, 0, part.substr(0, 4));
        ClampDay(edit.text);
    }
    SelectYear(edit);
}

// Carries over the year end, so "2024-12-15" up gives "2025-01-15", and shortens the day where
// needed, so "2024-01-31" up gives "2024-02-29".
void StepMonth(DateEditState& edit, int step) {
    int month = 0;
    if (PartNumber(edit.text, 5, 2, &month)) {
        month += step;
        if (month > 12) {
            month -= 12;
            StepYear(edit, 1);
        } else if (month < 1) {
            month += 12;
            StepYear(edit, -1);
        }
        PutPart(edit.text, kMonthStart, TwoDigits(month));
        ClampDay(edit.text);
    }
    // StepYear may have moved the selection to the year. A step selects its own part last, so the
    // outermost one, which the key was meant for, wins.
    SelectMonth(edit);
}

void StepDay(DateEditState& edit, int step) {
    int year = 0, month = 0, day = 0;
    if (PartNumber(edit.text, 8, 2, &day) && PartNumber(edit.text, 0, 4, &year) &&
        PartNumber(edit.text, 5, 2, &month)) {
        day += step;
        int monthStep = 0;
        if (day > DaysOfMonth(year, month)) {
            day -= DaysOfMonth(year, month);
            monthStep = 1;
        } else if (day < 1) {
            // Going below 1 borrows the length of the month before: "2024-03-01" down gives 0 + 29
            // = 29, then the month steps to February. Before January comes December of the
            // previous year.
            day += month == 1 ? DaysOfMonth(year - 1, 12) : DaysOfMonth(year, month - 1);
            monthStep = -1;
        }
        PutPart(edit.text, kDayStart, TwoDigits(day));
        // The new day goes in before the month steps, with no clamp in between: "2024-11-01" down
        // is "2024-11-31" for a moment, and clamping against November would lose the 31 of
        // October.
        if (monthStep != 0) StepMonth(edit, monthStep);
        ClampDay(edit.text);
    }
    SelectDay(edit);
}

void StepHour(DateEditState& edit, int step) {
    int hour = 0;
    if (PartNumber(edit.text, 11, 2, &hour)) {
        hour += step;
        int dayStep = 0;
        if (hour >= 24) {
            hour -= 24;
            dayStep = 1;
        } else if (hour < 0) {
            hour += 24;
            dayStep = -1;
        }
        // The hour is written before the day is carried: "2024-12-31 23:30" up becomes "2024-12-31
        // 00:30" and then "2025-01-01 00:30". The minutes stay as they are.
        PutPart(edit.text, kHourStart, TwoDigits(hour));
        if (dayStep != 0) StepDay(edit, dayStep);
    }
    SelectHourOnwards(edit);
}

void StepPart(DateEditState& edit, int step) {
    const int start = edit.selStart;
    edit.selLength = 0;
    if (start >= 11)
        StepHour(edit, step);
    else if (start >= 8)
        StepDay(edit, step);
    else if (start >= 5)
        StepMonth(edit, step);
    else
        StepYear(edit, step);
}

std::string MakeFirstDoubleBlankSingle(const std::string& text) { return core::ReplaceFirst("  ", " ", text); }

}  // namespace

void DateFieldEnter(DateEditState& edit) {
    if (DatePartValid(edit.text)) SelectDay(edit);
}

bool DateFieldKeyPress(char* key) {
    if (*key != ' ') return false;
    *key = '\0';
    return true;
}

bool DateFieldKeyDown(DateEditState& edit, DateFieldKey key, core::TDateTime now) {
    const std::string trimmed = Trimmed(edit.text);
    // Text that does not start with an ISO date is left to the edit: false lets the arrow keys
    // move the caret as usual. Empty text passes, because Space then fills in today.
    if (!trimmed.empty() && !core::IsDateText(trimmed.substr(0, 10), "yyyy-mm-dd")) return false;
    if (key == DateFieldKey::Other) return false;

    if (key == DateFieldKey::Space) {
        const std::string time = core::FormatDateTime("hh:nn", now);
        if (trimmed.empty()) {
            edit.text = core::FormatIsoDate(now);
            SelectDay(edit);
        } else {
            const std::string after = core::TextAfterBlank(edit.text);
            // Both results are taken as no time yet. The time is added behind a blank, and if the
            // text already ended in one, the double blank is made single: "2024-05-06 " gives
            // "2024-05-06 14:30".
            if (after.empty() || after == "-1") {
                edit.text = Trimmed(MakeFirstDoubleBlankSingle(edit.text + " " + time));
            } else if (edit.text.size() > core::FormatIsoDate(now).size() + 1 + time.size()) {
                edit.text = Trimmed(MakeFirstDoubleBlankSingle(edit.text));
            }
            SelectHourOnwards(edit);
        }
    }

    if (DatePartValid(edit.text)) {
        const int start = edit.selStart;
        // Left runs time, day, month, year and round again, Right the other way; without a time
        // both skip it. Space gets here too but matches no case.
        switch (key) {
            case DateFieldKey::Left:
                if (start >= 11)
                    SelectDay(edit);
                else if (start >= 8)
                    SelectMonth(edit);
                else if (start >= 5)
                    SelectYear(edit);
                else if (HasBlank(edit.text))
                    SelectTime(edit);
                else
                    SelectDay(edit);
                break;
            case DateFieldKey::Right:
                if (start >= 11)
                    SelectYear(edit);
                else if (start >= 8)
                    HasBlank(edit.text) ? SelectTime(edit) : SelectYear(edit);
                else if (start >= 5)
                    SelectDay(edit);
                else
                    SelectMonth(edit);
                break;
            case DateFieldKey::Up:
                StepPart(edit, 1);
                break;
            case DateFieldKey::Down:
                StepPart(edit, -1);
                break;
            default:
                break;
        }
    }
    return true;
}

void DateFieldChange(DateEditState& edit, core::TDateTime now) {
    if (edit.text.empty()) return;
    if (edit.text.size() == 1) {
        const std::string typed = edit.text;
        edit.text = core::FormatIsoDate(now);
        // A single typed digit is taken as a day of the current month: "7" on 2024-05-16 gives
        // "2024-05-7" with the caret behind the digit, ready for a second one.
        edit.text.replace(kDayStart, 2, typed);
        Select(edit, kDayStart + 1, 0);
        return;
    }
    if (edit.selStart > 0 && DatePartValid(edit.text)) {
        // A caret at 10 has just passed the day and one at 7 the month, so typing runs day, month,
        // year: 15 typed as the day selects the month, and 12 typed there selects the year.
        if (edit.selStart == 10)
            SelectMonth(edit);
        else if (edit.selStart == 7)
            SelectYear(edit);
    }
}

// ---- the binder ----

DateEditBinder::DateEditBinder(QLineEdit* edit) : QObject(edit), edit_(edit) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, &DateEditBinder::OnTextEdited);
}

// The binder is a child of the edit and is deleted with it, so the caller need not keep the
// pointer. Attach once per edit, since each call adds another filter.
DateEditBinder* DateEditBinder::Attach(QLineEdit* edit) { return new DateEditBinder(edit); }

DateEditState DateEditBinder::Read() const {
    DateEditState state;
    state.text = core::QStringToCp(edit_->text());
    if (edit_->hasSelectedText()) {
        // With a selection the cursor may stand at its end, so the start is asked for separately;
        // the rules tell the current part by the start.
        state.selStart = edit_->selectionStart();
        state.selLength = static_cast<int>(edit_->selectedText().size());
    } else {
        state.selStart = edit_->cursorPosition();
    }
    return state;
}

void DateEditBinder::Write(const DateEditState& state) {
    writing_ = true;
    const QString text = core::CpToQString(state.text);
    // setText moves the cursor and clears the undo history, so it is called only for a changed
    // text.
    if (edit_->text() != text) edit_->setText(text);
    const int length = static_cast<int>(text.size());
    const int start = std::min(state.selStart, length);
    const int selLength = std::min(state.selLength, length - start);
    if (selLength > 0)
        edit_->setSelection(start, selLength);
    else
        edit_->setCursorPosition(start);
    writing_ = false;
}

void DateEditBinder::OnTextEdited() {
    if (writing_) return;
    DateEditState state = Read();
    DateFieldChange(state, core::Now());
    Write(state);
}

bool DateEditBinder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Let the edit take the focus (and make its own selection) first.
        edit_->removeEventFilter(this);
        // The filter is off while the event is sent again, otherwise it would come straight back
        // here. Returning true below keeps the event from reaching the edit twice.
        QCoreApplication::sendEvent(edit_, event);
        edit_->installEventFilter(this);
        DateEditState state = Read();
        DateFieldEnter(state);
        Write(state);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        DateFieldKey key = DateFieldKey::Other;
        switch (keyEvent->key()) {
            case Qt::Key_Space:
                key = DateFieldKey::Space;
                break;
            case Qt::Key_Left:
                key = DateFieldKey::Left;
                break;
            case Qt::Key_Up:
                key = DateFieldKey::Up;
                break;
            case Qt::Key_Right:
                key = DateFieldKey::Right;
                break;
            case Qt::Key_Down:
                key = DateFieldKey::Down;
                break;
            default:
                break;
        }
        if (key != DateFieldKey::Other) {
            DateEditState state = Read();
            if (DateFieldKeyDown(state, key, core::Now())) {
                Write(state);
                return true;
            }
        }
        // A blank is never typed into the field.
        if (keyEvent->text() == QStringLiteral(" ")) return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace registration
