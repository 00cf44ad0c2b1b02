// ISO date texts, date masks and locale date checks. Texts are Windows-1252; the locale is the
// fixed Swedish table (core/FormatSettings.h). Date-time values as in core/DateTime.h (0 = no date).
//
// ISO date text: "yyyy-mm-dd", "yyyy-mm-dd hh:nn" or "yyyy-mm-dd hh:nn:ss", told apart by length;
// the characters between the fields are not checked when reading.
#pragma once

#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace core {

/// "yyyy-mm-dd".
std::string FormatIsoDate(TDateTime value);
/// "yyyy-mm-dd hh:nn:ss".
std::string FormatIsoDateTime(TDateTime value);
/// "yyyy-mm-dd", a blank and the time in the table's short time format.
std::string FormatIsoDateShortTime(TDateTime value);
/// FormatIsoDateTime, shortened to the date alone at midnight and to "yyyy-mm-dd hh:nn" when the
/// seconds are "00".
std::string FormatIsoDateTimeCompact(TDateTime value);
/// The time of day as "hh:nn".
std::string CurrentTimeText();
/// The date-time of an ISO date text; a text whose fields are not numbers is read as a date (10
/// characters) or date-time (16, 19) in the table's formats. 0 when it cannot be read.
TDateTime ParseIsoDateTime(std::string_view text);
/// The date-time that a date mask reads from Text ("DD/MM/YYYY", "YY", "HH:NN AP" ...); parts the
/// mask lacks are year 1, January, day 1, 00:00:00. 0 when the parts form no valid date and time.
TDateTime ParseDateByMask(std::string_view mask, std::string_view text);
/// ParseDateByMask(Mask, Text) when Mask is not empty, else ParseIsoDateTime(Text).
TDateTime ParseDateText(std::string_view text, std::string_view mask);
/// True when ParseDateText gives a value above 0.
bool IsDateText(std::string_view text, std::string_view mask);
/// The first reading that works of the ISO date text, mask "MM/DD/YYYY" and mask "DD/MM/YYYY",
/// written by FormatIsoDateTimeCompact; "" for a blank text or when none works.
std::string NormalizeDateText(std::string_view text);
/// True when Text is a date in the table's short date format: the length of today's date so
/// written, its date separators at the same places, digits between them, and it converts.
bool IsLocalDateText(std::string_view text);
/// Every "-" and "/" replaced by the table's date separator.
std::string UseLocalDateSeparator(std::string_view text);
/// The year of a date-time (0 outside years 1-9999).
int YearOfDate(TDateTime value);

}  // namespace core
