/*
 * Checks how a date edit reacts to typing and keys, first on plain state and then on a real Qt
 * line edit. The table test passes a text, a selection and a fixed time to the free functions and
 * compares what they leave behind, with no widget involved. The second test sends key clicks to a
 * QLineEdit with the binder attached, so each step starts from the text and selection the step
 * before it left. Both use the same fixed moment, which is where the filled-in year, month and
 * clock time in the expected texts come from.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "core/DateTime.h"
#include "registration/settings/dialogs/DateEditKeys.h"

using registration::DateEditState;
using registration::DateFieldKey;

namespace {

// 17 December 2026, 10:45:12. The expected texts depend on it: "1" grows to "2026-12-1", and a
// blank adds "10:45", without the seconds.
core::TDateTime FixedNow() { return core::EncodeDateTime(2026, 12, 17, 10, 45, 12); }

// The binder is given no time by the test, so the clock is replaced for the whole process. The
// destructor clears the source again, or the fixed time would reach later tests in the same run.
struct NowPin {
    NowPin() { core::SetNowSource(&FixedNow); }
    ~NowPin() { core::SetNowSource(nullptr); }
};

// One step on the edit: a text change (the text and caret after the user's typing) or a key.
struct Row {
    const char* name;
    DateEditState before;
    // When true, key is not read and consumed must be false, as a text change reports nothing
    // back.
    bool change;  // DateFieldChange, else DateFieldKeyDown with key
    DateFieldKey key;
    // Compared exactly, so a selection length may run past the text: 11, 16 on a 16-character text
    // covers just the last five, the time.
    DateEditState after;
    bool consumed;
};

TEST(DateKeys, Table) {
    // Steps carry over and clamp: an hour up from 2026-12-31 23:30 gives 2027-01-01 00:30, and a
    // month up from 2024-01-31 gives 2024-02-29. A plain caret picks its part too, as position 6
    // steps the month.
    const Row rows[] = {
        {"first digit completes today", {"1", 1, 0}, true, DateFieldKey::Other, {"2026-12-1", 9, 0}, false},
        {"second day digit selects month",
         {"2026-12-15", 10, 0},
         true,
         DateFieldKey::Other,
         {"2026-12-15", 5, 2},
         false},
        {"completed month selects year", {"2026-03-15", 7, 0}, true, DateFieldKey::Other, {"2026-03-15", 2, 2}, false},
        {"day 51 does not move on", {"2026-12-51", 10, 0}, true, DateFieldKey::Other, {"2026-12-51", 10, 0}, false},
        {"down on 1 March, leap", {"2024-03-01", 8, 2}, false, DateFieldKey::Down, {"2024-02-29", 8, 2}, true},
        {"down on 1 March, common", {"2025-03-01", 8, 2}, false, DateFieldKey::Down, {"2025-02-28", 8, 2}, true},
        {"down on 1 January", {"2025-01-01", 9, 0}, false, DateFieldKey::Down, {"2024-12-31", 8, 2}, true},
        {"up on month of 31 Jan, leap", {"2024-01-31", 5, 2}, false, DateFieldKey::Up, {"2024-02-29", 5, 2}, true},
        {"up on month of 31 Jan, common", {"2025-01-31", 6, 0}, false, DateFieldKey::Up, {"2025-02-28", 5, 2}, true},
        {"up on December month", {"2025-12-10", 5, 2}, false, DateFieldKey::Up, {"2026-01-10", 5, 2}, true},
        {"up on year of 29 Feb", {"2024-02-29", 2, 2}, false, DateFieldKey::Up, {"2025-02-28", 2, 2}, true},
        {"up on hour of 23:30 31 Dec",
         {"2026-12-31 23:30", 11, 5},
         false,
         DateFieldKey::Up,
         {"2027-01-01 00:30", 11, 16},
         true},
        {"down on hour of 00:10 1 Jan",
         {"2027-01-01 00:10", 12, 0},
         false,
         DateFieldKey::Down,
         {"2026-12-31 23:10", 11, 16},
         true},
        {"space on empty edit", {"", 0, 0}, false, DateFieldKey::Space, {"2026-12-17", 8, 2}, true},
        {"space on a date only", {"2026-05-04", 10, 0}, false, DateFieldKey::Space, {"2026-05-04 10:45", 11, 16}, true},
        {"space on a date with time",
         {"2026-05-04 09:00", 3, 0},
         false,
         DateFieldKey::Space,
         {"2026-05-04 09:00", 11, 16},
         true},
        {"left from the year wraps to the time",
         {"2026-05-04 09:00", 2, 2},
         false,
         DateFieldKey::Left,
         {"2026-05-04 09:00", 11, 5},
         true},
        {"left from the year without time",
         {"2026-05-04", 2, 2},
         false,
         DateFieldKey::Left,
         {"2026-05-04", 8, 2},
         true},
        {"left from the day", {"2026-05-04", 8, 2}, false, DateFieldKey::Left, {"2026-05-04", 5, 2}, true},
        {"right from the day to the time",
         {"2026-05-04 09:00", 8, 2},
         false,
         DateFieldKey::Right,
         {"2026-05-04 09:00", 11, 5},
         true},
        {"right from the hour wraps",
         {"2026-05-04 09:00", 11, 5},
         false,
         DateFieldKey::Right,
         {"2026-05-04 09:00", 2, 2},
         true},
        {"right from the year", {"2026-05-04", 2, 2}, false, DateFieldKey::Right, {"2026-05-04", 5, 2}, true},
        {"no date: arrows are the edit's",
         {"hello world", 3, 0},
         false,
         DateFieldKey::Up,
         {"hello world", 3, 0},
         false},
        {"no date: space is the edit's", {"hello", 5, 0}, false, DateFieldKey::Space, {"hello", 5, 0}, false},
        {"other keys are the edit's", {"2026-05-04", 8, 2}, false, DateFieldKey::Other, {"2026-05-04", 8, 2}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DateEditState edit = row.before;
        // Stays false for the text changes; only a key-down row can set it.
        bool consumed = false;
        if (row.change)
            registration::DateFieldChange(edit, FixedNow());
        else
            consumed = registration::DateFieldKeyDown(edit, row.key, FixedNow());
        EXPECT_EQ(edit.text, row.after.text);
        EXPECT_EQ(edit.selStart, row.after.selStart);
        EXPECT_EQ(edit.selLength, row.after.selLength);
        EXPECT_EQ(consumed, row.consumed);
    }
    // Entering selects the day only on a date.
    DateEditState date{"2026-05-04 09:00", 0, 16};
    registration::DateFieldEnter(date);
    EXPECT_EQ(date.selStart, 8);
    EXPECT_EQ(date.selLength, 2);
    // All three characters are selected beforehand, so an unchanged length of 3 shows that the
    // edit's own selection was left alone.
    DateEditState plain{"abc", 0, 3};
    registration::DateFieldEnter(plain);
    EXPECT_EQ(plain.selLength, 3);
    // A blank is swallowed by returning true and also clearing the character to '\0'.
    char key = ' ';
    EXPECT_TRUE(registration::DateFieldKeyPress(&key));
    EXPECT_EQ(key, '\0');
}

TEST(DateKeys, BinderOnLineEdit) {
    // Declared before the edit, so it is destroyed after it and the fixed time holds for the
    // edit's whole life.
    NowPin pin;
    QLineEdit edit;
    registration::DateEditBinder::Attach(&edit);
    edit.show();
    QTest::keyClick(&edit, Qt::Key_1);
    EXPECT_EQ(edit.text(), QStringLiteral("2026-12-1"));
    QTest::keyClick(&edit, Qt::Key_5);
    EXPECT_EQ(edit.text(), QStringLiteral("2026-12-15"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("12"));
    // The digits replace the selected "12": "0" leaves "2026-0-15", then "3" completes the month
    // and the selection moves to "26" in the year.
    QTest::keyClicks(&edit, QStringLiteral("03"));
    EXPECT_EQ(edit.text(), QStringLiteral("2026-03-15"));
    EXPECT_EQ(edit.selectedText(), QStringLiteral("26"));
    // The year is still selected from the step before, so this raises 2026 to 2027.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("2027-03-15"));
    QTest::keyClick(&edit, Qt::Key_Space);
    EXPECT_EQ(edit.text(), QStringLiteral("2027-03-15 10:45"));
    EXPECT_EQ(edit.selectionStart(), 11);
    // On a text that is no date the keys are the edit's own, but a blank is still not typed.
    edit.setText(QStringLiteral("abc"));
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Left);
    EXPECT_EQ(edit.cursorPosition(), 2);
    // The table shows that key-down leaves a blank on such a text unconsumed, so it is the
    // key-press step that keeps it out.
    QTest::keyClick(&edit, Qt::Key_Space);
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

}  // namespace
