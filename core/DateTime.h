// Date-time values and their Delphi-compatible formatting and parsing over the Swedish table.
//
// A date-time is a double of days since 1899-12-30 with the time of day as the fraction;
// 0 means "no date". "Now" is local time.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace core {

using TDateTime = double;

/// The error that the throwing conversions raise (Delphi's EConvertError). Its message is
/// Windows-1252 text.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Local now, to the millisecond; the source that SetNowSource installed while one is set.
TDateTime Now();
/// Where Now() takes its value from; nullptr restores the local clock. Tests pin "now" with it.
using NowSource = TDateTime (*)();
void SetNowSource(NowSource source);
/// True when the parts form a valid date (and time), then *out is set.
bool TryEncodeDate(int year, int month, int day, TDateTime* out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime* out);
/// Date and time together: years 1-9999, hours 0-23; false (and *out unchanged) for anything else.
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime* out);
/// The same; 0 for parts that do not form a valid date and time.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
/// Out of range (before year 1, after 9999, not finite): all parts 0.
void DecodeDate(TDateTime value, int* year, int* month, int* day);
void DecodeTime(TDateTime value, int* hour, int* minute, int* second, int* msec);
/// Day of week as Delphi counts it: 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

/// Delphi's FormatDateTime over the Swedish table: y yy yyyy m mm mmm mmmm d dd ddd dddd ddddd
/// dddddd h hh n nn s ss z zzz c t tt am/pm a/p ampm, / and :, quoted text.
std::string FormatDateTime(std::string_view format, TDateTime value);

/// Delphi's StrToDate/StrToDateTime over the Swedish table. The Try forms return false on text
/// that does not read; the plain forms throw ConvertError.
bool TryStrToDate(std::string_view text, TDateTime* out);
bool TryStrToDateTime(std::string_view text, TDateTime* out);
TDateTime StrToDate(std::string_view text);
TDateTime StrToDateTime(std::string_view text);

}  // namespace core
