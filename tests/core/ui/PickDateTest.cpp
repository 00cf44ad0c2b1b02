/*
 * Checks the date picker, first its helpers for clock digits and month lengths, then the dialog
 * itself, driven through child widgets found by object name. PickDate blocks while the dialog is
 * open, so each test registers a WhenModal callback beforehand that reads and sets the widgets and
 * presses a button; copied values are compared after the call. PickDate returns 0 when cancelled,
 * 1 for a date without a time and 2 for a date with one, and leaves the choice in PickedDate and
 * PickedDateTime.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "core/ui/DatePicker.h"
#include "tests/core/ui/UiTestSupport.h"

using namespace core;

namespace {

// The day number of a date as TDateTime counts it, with 30 December 1899 as day 0, so 1 January
// 1900 is 2.
double Serial(int y, int m, int d) { return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

TEST(PickDate, ClockDigits) {
    struct Row {
        const char* text;
        int result;
        int hour;
        int minute;
    };
    // One or two digits are an hour; with three or four, the last two are minutes. Values too
    // large wrap within their own part without carrying: "2599" gives hour 25 - 24 = 1 and minute
    // 99 - 60 = 39, and "0075" stays in hour 0. No digits, or more than four, give 1.
    const Row rows[] = {
        {"930", 2, 9, 30},   {"14:30", 2, 14, 30}, {"25", 2, 1, 0},      {"7", 2, 7, 0},
        {"2359", 2, 23, 59}, {"0075", 2, 0, 15},   {"2599", 2, 1, 39},   {"kl 8", 2, 8, 0},
        {"", 1, -1, -1},     {"abc", 1, -1, -1},   {"12345", 1, -1, -1}, {"12:34:56", 1, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // No row expects a negative time, so -1 shows whether a failed call wrote to it.
        TDateTime time = -1;
        EXPECT_EQ(ClockDigitsToTime(row.text, &time), row.result);
        if (row.result == 2) {
            // A time is a fraction of a day and a day has 1440 minutes, so 9:30 comes out as 570,
            // give or take rounding.
            EXPECT_NEAR(time * 1440.0, row.hour * 60 + row.minute, 1e-6);
        } else {
            EXPECT_EQ(time, -1);  // untouched
        }
    }
}

TEST(PickDate, DayClampAndMonthWrap) {
    struct Row {
        const char* name;
        int year, month, day;
        int wantYear, wantMonth, wantDay;
    };
    // Month 13 and month 0 roll into the next or previous year before the day is cut to the
    // month's length.
    const Row rows[] = {
        {"31 January to February of a leap year", 2024, 2, 31, 2024, 2, 29},
        {"31 January to February", 2023, 2, 31, 2023, 2, 28},
        {"1900 is no leap year", 1900, 2, 30, 1900, 2, 28},
        {"2000 is a leap year", 2000, 2, 30, 2000, 2, 29},
        {"next after December", 2024, 13, 31, 2025, 1, 31},
        {"back before January", 2024, 0, 31, 2023, 12, 31},
        {"31 to April", 2024, 4, 31, 2024, 4, 30},
        {"a day that fits stays", 2024, 6, 15, 2024, 6, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PickerDay day = ClampDayToMonth(row.year, row.month, row.day);
        EXPECT_EQ(day.year, row.wantYear);
        EXPECT_EQ(day.month, row.wantMonth);
        EXPECT_EQ(day.day, row.wantDay);
    }
    EXPECT_EQ(MonthDayCountOfDate(Serial(2024, 2, 10)), 29);
    EXPECT_EQ(GetDateYear(Serial(2024, 5, 6)), 2024);
    EXPECT_EQ(GetDateMonth(Serial(2024, 5, 6)), 5);
}

TEST(PickDate, DialogOpensOnTheStartTextAndAccepts) {
    QDate shown;
    QString clock, month, year, title;
    uitest::WhenModal([&](QWidget* dialog) {
        auto* calendar = uitest::Child<QCalendarWidget>(dialog, "calendar");
        shown = calendar->selectedDate();
        clock = uitest::Child<QLineEdit>(dialog, "edClock")->text();
        month = uitest::Child<QComboBox>(dialog, "cbMonth")->currentText();
        year = uitest::Child<QLineEdit>(dialog, "edYear")->text();
        title = dialog->windowTitle();
        EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
        uitest::SaveGrab(dialog, "date-picker");
        uitest::Child<QPushButton>(dialog, "btOK")->click();
    });
    EXPECT_EQ(PickDate("2024-05-06 14:30"), 2);
    EXPECT_EQ(shown, QDate(2024, 5, 6));
    EXPECT_EQ(clock, QStringLiteral("14:30"));
    EXPECT_EQ(month, QStringLiteral("Maj"));
    EXPECT_EQ(year, QStringLiteral("2024"));
    EXPECT_EQ(title, QStringLiteral("Datum"));
    EXPECT_EQ(PickedDate, Serial(2024, 5, 6));
    // PickedDate holds the whole day, while PickedDateTime adds the clock: 14:30 is 14.5 of 24
    // hours.
    EXPECT_NEAR(PickedDateTime, Serial(2024, 5, 6) + 14.5 / 24.0, 1e-9);
}

TEST(PickDate, MonthAndYearControlsKeepTheDayInTheMonth) {
    QDate afterFebruary, afterNextMonth, afterYearEdit;
    uitest::WhenModal([&](QWidget* dialog) {
        auto* calendar = uitest::Child<QCalendarWidget>(dialog, "calendar");
        auto* months = uitest::Child<QComboBox>(dialog, "cbMonth");
        months->setCurrentIndex(1);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test emits it itself. Index 1 is February, and 31 January becomes the 29th.
        emit months->activated(1);
        afterFebruary = calendar->selectedDate();
        calendar->setSelectedDate(QDate(2024, 12, 31));
        uitest::Child<QToolButton>(dialog, "btNextMonth")->click();
        afterNextMonth = calendar->selectedDate();
        calendar->setSelectedDate(QDate(2024, 2, 29));
        auto* year = uitest::Child<QLineEdit>(dialog, "edYear");
        year->clear();
        QTest::keyClicks(year, QStringLiteral("2023"));
        // 29 February does not exist in 2023, so the day drops to the 28th.
        afterYearEdit = calendar->selectedDate();
        QTest::keyClicks(year, QStringLiteral("x"));  // not an integer: not taken
        uitest::Child<QPushButton>(dialog, "btCancel")->click();
    });
    EXPECT_EQ(PickDate("2024-01-31"), 0);
    EXPECT_EQ(afterFebruary, QDate(2024, 2, 29));
    EXPECT_EQ(afterNextMonth, QDate(2025, 1, 31));
    EXPECT_EQ(afterYearEdit, QDate(2023, 2, 28));
}

TEST(PickDate, StartTextForms) {
    struct Row {
        const char* text;
        QDate date;
    };
    // The form with slashes has the month first, so 05/07 is 7 May. Text that is no date opens the
    // dialog on day 0.
    const Row rows[] = {
        {"2024-05-06", QDate(2024, 5, 6)},
        {"05/07/2024 08:00", QDate(2024, 5, 7)},
        {"inget datum", QDate(1899, 12, 30)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        QDate shown;
        uitest::WhenModal([&](QWidget* dialog) {
            shown = uitest::Child<QCalendarWidget>(dialog, "calendar")->selectedDate();
            // Without clock text the result is 1, even for the row whose start text had a time.
            uitest::Child<QLineEdit>(dialog, "edClock")->clear();
            uitest::Child<QPushButton>(dialog, "btOK")->click();
        });
        EXPECT_EQ(PickDate(row.text), 1);
        EXPECT_EQ(shown, row.date);
        EXPECT_EQ(PickedDate, Serial(row.date.year(), row.date.month(), row.date.day()));
    }
}

}  // namespace
