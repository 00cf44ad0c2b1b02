#include "core/Dates.h"

#include <array>
#include <cstdint>

#include "core/FormatSettings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace core {

namespace {

// Blanks and control characters off both ends.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

// The decimal number of Text ("+" or "-" allowed in front), or `fallback` when it is none.
int NumberOr(std::string_view text, int fallback) {
    std::int32_t value = 0;
    return TryStrToInt32(text, &value) ? value : fallback;
}

int FieldAt(std::string_view text, std::size_t pos, std::size_t length, int fallback) {
    return NumberOr(text.substr(pos, length), fallback);
}

// ---- Date masks ----

constexpr std::array<std::string_view, 18> kMaskTokens = {"DD", "DDD", "DDDD", "MM", "MMM", "MMMM",
                                                          "YY", "YYY", "YYYY", "HH", "NN",  "SS",
                                                          "ZZ", "ZZZ", "AP",   "AM", "AMP", "AMPM"};

bool IsMaskToken(std::string_view text) {
    for (std::string_view token : kMaskTokens)
        if (token == text) return true;
    return false;
}

bool IsMaskLetter(char c) {
    switch (c) {
        case 'A':
        case 'D':
        case 'H':
        case 'M':
        case 'N':
        case 'P':
        case 'S':
        case 'Y':
        case 'Z':
            return true;
        default:
            return false;
    }
}

// The index (0-based) of the name whose first three letters begin Text, case ignored; -1 when none.
// Both sides fold all of Windows-1252, so "mån" and "MÅN" find "måndag".
template <std::size_t N>
int FindByThreeLetters(const std::array<std::string, N>& names, std::string_view text) {
    if (text.size() < 3) return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (IsSameText(std::string_view(names[i]).substr(0, 3), text.substr(0, 3))) return static_cast<int>(i);
    return -1;
}

int CurrentCentury() { return YearOfDate(Now()) / 100 * 100; }

}  // namespace

std::string FormatIsoDate(TDateTime value) { return FormatDateTime("yyyy-mm-dd", value); }

std::string FormatIsoDateTime(TDateTime value) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", value); }

std::string FormatIsoDateShortTime(TDateTime value) { return FormatDateTime("yyyy-mm-dd t", value); }

std::string FormatIsoDateTimeCompact(TDateTime value) {
    std::string text = FormatIsoDateTime(value);
    const std::string midnight = FormatDateTime(" hh:nn:ss", 0);
    const std::string noSeconds = FormatDateTime(":ss", 0);
    if (text.size() >= midnight.size() && text.compare(text.size() - midnight.size(), midnight.size(), midnight) == 0)
        text.resize(text.size() - midnight.size());
    else if (text.size() >= noSeconds.size() &&
             text.compare(text.size() - noSeconds.size(), noSeconds.size(), noSeconds) == 0)
        text.resize(text.size() - noSeconds.size());
    return text;
}

std::string CurrentTimeText() { return FormatDateTime("hh:nn", Now()); }

TDateTime ParseIsoDateTime(std::string_view text) {
    text = Trimmed(text);
    const std::size_t length = text.size();
    if (length != 10 && length != 16 && length != 19) return 0;
    const int year = FieldAt(text, 0, 4, 0);
    const int month = FieldAt(text, 5, 2, 0);
    const int day = FieldAt(text, 8, 2, 0);
    TDateTime value = 0;
    if (length == 10) {
        if (year != 0 && month != 0 && day != 0) return TryEncodeDate(year, month, day, &value) ? value : 0;
        return TryStrToDate(text, &value) ? value : 0;
    }
    const int hour = FieldAt(text, 11, 2, 99);
    const int minute = FieldAt(text, 14, 2, 99);
    const int second = length == 19 ? FieldAt(text, 17, 2, 999) : 0;
    if (year != 0 && month != 0 && day != 0 && hour != 99 && minute != 99 && second != 999)
        return TryEncodeDateTime(year, month, day, hour, minute, second, 0, &value) ? value : 0;
    return TryStrToDateTime(text, &value) ? value : 0;
}

TDateTime ParseDateByMask(std::string_view maskText, std::string_view textIn) {
    const std::string mask = UpperCaseAscii(maskText);
    std::string text = UpperCaseAscii(textIn);
    const FormatSettings& fs = SwedishFormat();
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
    bool yearValid = true;
    enum class Mark { None, Morning, Afternoon } mark = Mark::None;
    auto take = [&text](std::size_t count) {  // removes and returns up to `count` characters
        std::string part = text.substr(0, count);
        text.erase(0, part.size());
        return part;
    };
    std::size_t i = 0;
    while (i + 1 < mask.size() && !text.empty()) {
        if (!IsMaskLetter(mask[i])) {
            if (text.size() > 1) text.erase(0, 1);
            ++i;
            continue;
        }
        std::size_t length = 1;
        while (i + length < mask.size() && IsMaskToken(std::string_view(mask).substr(i, length + 1))) ++length;
        const std::string_view token = std::string_view(mask).substr(i, length);
        i += length;
        if (token == "DD" || token == "MM") {
            // A one-digit part stops at the separator behind it.
            std::string digits(Trimmed(std::string_view(text).substr(0, 2)));
            std::size_t read = std::min<std::size_t>(2, text.size());
            if (!IsDigitsOnly(digits)) {
                digits = text.substr(0, 1);
                read = 1;
            }
            (token == "DD" ? day : month) = NumberOr(digits, 0);
            text.erase(0, read);
        } else if (token == "DDD") {
            take(3);
        } else if (token == "DDDD") {
            const int index = FindByThreeLetters(fs.longDayNames, text);
            if (index >= 0) take(fs.longDayNames[index].size());
        } else if (token == "MMM") {
            const int index = FindByThreeLetters(fs.longMonthNames, text);
            if (index >= 0) month = index + 1;
            take(3);
        } else if (token == "MMMM") {
            const int index = FindByThreeLetters(fs.longMonthNames, text);
            if (index >= 0) {
                month = index + 1;
                take(fs.longMonthNames[index].size());
            }
        } else if (token == "YY") {
            const int yy = NumberOr(take(2), -1);
            yearValid = yy >= 0 && yy <= 99;
            year = CurrentCentury() + yy - (yy >= 50 ? 100 : 0);
        } else if (token == "YYYY") {
            year = NumberOr(take(4), 0);
            yearValid = true;
        } else if (token == "HH" || token == "NN" || token == "SS") {
            const int value = NumberOr(Trimmed(take(2)), -1);
            (token == "HH" ? hour : token == "NN" ? minute : second) = value;
        } else if (token == "ZZ" || token == "ZZZ") {
            msec = NumberOr(Trimmed(take(3)), -1);
        } else if (token == "AP") {
            mark = take(1) == "A" ? Mark::Morning : Mark::Afternoon;
        } else if (token == "AM" || token == "AMP" || token == "AMPM") {
            mark = take(2) == "AM" ? Mark::Morning : Mark::Afternoon;
        }
        // Any other token (a single letter, "YYY") reads nothing.
    }
    // The usual clock: 12 in the morning is hour 0, 12 in the afternoon stays 12, 1-11 in the
    // afternoon add 12 (any other hour with an afternoon mark is out of range).
    if (mark == Mark::Morning && hour == 12)
        hour = 0;
    else if (mark == Mark::Afternoon && hour != 12)
        hour += 12;
    TDateTime value = 0;
    if (!yearValid || !TryEncodeDateTime(year, month, day, hour, minute, second, msec, &value)) return 0;
    return value;
}

TDateTime ParseDateText(std::string_view text, std::string_view mask) {
    return mask.empty() ? ParseIsoDateTime(text) : ParseDateByMask(mask, text);
}

bool IsDateText(std::string_view text, std::string_view mask) { return ParseDateText(text, mask) > 0; }

std::string NormalizeDateText(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return {};
    TDateTime value = ParseIsoDateTime(text);
    if (value == 0) value = ParseDateByMask("MM/DD/YYYY", text);
    if (value == 0) value = ParseDateByMask("DD/MM/YYYY", text);
    return value == 0 ? std::string() : FormatIsoDateTimeCompact(value);
}

bool IsLocalDateText(std::string_view text) {
    const FormatSettings& fs = SwedishFormat();
    const std::string today = FormatDateTime(fs.shortDateFormat, Now());
    const std::size_t first = today.find(fs.dateSeparator);
    const std::size_t second = first == std::string::npos ? first : today.find(fs.dateSeparator, first + 1);
    if (second == std::string::npos || text.size() != today.size()) return false;
    if (text[first] != fs.dateSeparator || text[second] != fs.dateSeparator) return false;
    if (!IsDigitsOnly(text.substr(0, first)) || !IsDigitsOnly(text.substr(first + 1, second - first - 1)) ||
        !IsDigitsOnly(text.substr(second + 1)))
        return false;
    TDateTime value = 0;
    return TryStrToDate(text, &value);
}

std::string UseLocalDateSeparator(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '-' || c == '/') c = SwedishFormat().dateSeparator;
    return out;
}

int YearOfDate(TDateTime value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, &year, &month, &day);
    return year;
}

}  // namespace core
