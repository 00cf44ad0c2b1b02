// The date picker "Datum" and the date helpers of its unit. Date-times are days since
// 1899-12-30 with the time of day as fraction (core/DateTime.h); texts are Windows-1252.
#pragma once

#include <string_view>

#include "core/DateTime.h"

namespace core {

/// The date chosen by the last PickDate (time 00:00).
extern TDateTime PickedDate;
/// PickedDate plus the clock time, set when PickDate returns 2.
extern TDateTime PickedDateTime;

/// Opens the picker on StartText (a date, optionally a blank and a time; empty means now).
/// 0 when cancelled, 1 when a date was chosen, 2 when a time was read from the clock field too.
int PickDate(std::string_view startText);

int GetDateYear(TDateTime date);
/// 1-12.
int GetDateMonth(TDateTime date);
/// Days of the month; February has 29 in a Gregorian leap year.
int MonthDayCount(int year, int month);
int MonthDayCountOfDate(TDateTime date);

/// The clock field's rule: its digits only; one or two digits are the hour (modulo 24) with
/// minute 0, three or four digits the hour (all but the last two, modulo 24) and the minute (the
/// last two, modulo 60). Returns 2 and sets *time (a day fraction) when a time was read; 1 for no
/// digits or more than four.
int ClockDigitsToTime(std::string_view clockText, TDateTime* time);

struct PickerDay {
    int year;
    int month;
    int day;
};
/// Year, month and day after a month or year change: month 0 is December of the year before,
/// month 13 January of the next year; the day is kept within that month's length.
PickerDay ClampDayToMonth(int year, int month, int day);

}  // namespace core
