#include "core/DateTime.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

#include "core/FormatSettings.h"
#include "core/TextCompare.h"

namespace core {

namespace {

using namespace std::chrono;

constexpr int64_t kMsPerDay = 86400000;
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};
constexpr int64_t kFirstDay = (sys_days{year{1} / January / 1} - kEpoch).count();
constexpr int64_t kLastDay = (sys_days{year{9999} / December / 31} - kEpoch).count();

std::atomic<NowSource> g_nowSource{nullptr};

// A date-time split into whole days (since 1899-12-30) and milliseconds of the day, the way Delphi
// splits it: the value is first rounded to the millisecond, the day is truncated towards zero and
// the time of day is the absolute remainder (so -1.25 is 1899-12-29 06:00).
struct Stamp {
    int64_t days = 0;
    int64_t ms = 0;
};

bool ToStamp(TDateTime value, Stamp* stamp) {
    if (!std::isfinite(value) || std::fabs(value) > 4.0e6) return false;
    const auto total = static_cast<int64_t>(std::nearbyint(value * kMsPerDay));
    stamp->days = total / kMsPerDay;
    stamp->ms = (total < 0 ? -total : total) % kMsPerDay;
    return stamp->days >= kFirstDay && stamp->days <= kLastDay;
}

TDateTime Combine(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }

TDateTime LocalNow() {
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec > 59 ? 59 : local.tm_sec,  // a leap second counts as :59
                          static_cast<int>(ms < 0 ? 0 : ms));
}

// ---- FormatDateTime ----

struct Parts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    int dayOfWeek = 0;  // 1 = Sunday; 0 for a value outside the calendar (no names written)
};

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    return at + prefix.size() <= text.size() && SameTextAscii(text.substr(at, prefix.size()), prefix);
}

const std::string& DayName(const std::array<std::string, 7>& names, const Parts& t) {
    static const std::string none;
    return t.dayOfWeek > 0 ? names[t.dayOfWeek - 1] : none;
}

void AppendNumber(std::string& out, int number, int digits) {
    std::string text = std::to_string(number);
    if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
    out += text;
}

// Delphi's date-time formatting walk. `level` stops a format that names itself through the
// table's formats from going round for ever.
void AppendFormat(std::string& out, std::string_view fmt, const Parts& t, int level) {
    if (level >= 2) return;
    const FormatSettings& fs = SwedishFormat();
    char lastToken = ' ';
    bool use12Hour = false;
    std::size_t i = 0;
    while (i < fmt.size()) {
        const char starter = fmt[i++];
        char token = UpperAscii(starter);
        if (token >= 'A' && token <= 'Z') {
            if (token == 'M' && lastToken == 'H') token = 'N';
            lastToken = token;
        }
        auto getCount = [&] {
            const std::size_t from = i;
            while (i < fmt.size() && fmt[i] == starter) ++i;
            return static_cast<int>(i - from + 1);
        };
        switch (token) {
            case 'Y': {
                const int count = getCount();
                if (count <= 2)
                    AppendNumber(out, t.year % 100, 2);
                else
                    AppendNumber(out, t.year, 4);
                break;
            }
            case 'M': {
                const int count = getCount();
                if (count <= 2)
                    AppendNumber(out, t.month, count);
                else if (t.month > 0)
                    out += count == 3 ? fs.shortMonthNames[t.month - 1] : fs.longMonthNames[t.month - 1];
                break;
            }
            case 'D': {
                const int count = getCount();
                if (count <= 2)
                    AppendNumber(out, t.day, count);
                else if (count == 3)
                    out += DayName(fs.shortDayNames, t);
                else if (count == 4)
                    out += DayName(fs.longDayNames, t);
                else
                    AppendFormat(out, count == 5 ? fs.shortDateFormat : fs.longDateFormat, t, level + 1);
                break;
            }
            case 'H': {
                int count = getCount();
                // A 12-hour clock when an am/pm mark follows before the next hour (outside quotes).
                bool quoted = false;
                for (std::size_t p = i; p < fmt.size(); ++p) {
                    const char c = fmt[p];
                    if ((c == 'A' || c == 'a') && !quoted) {
                        if (StartsNoCase(fmt, p, "AM/PM") || StartsNoCase(fmt, p, "A/P") ||
                            StartsNoCase(fmt, p, "AMPM"))
                            use12Hour = true;
                        break;
                    }
                    if (c == 'H' || c == 'h') break;
                    if (c == '\'' || c == '"') quoted = !quoted;
                }
                int hour = t.hour;
                if (use12Hour) {
                    if (hour == 0)
                        hour = 12;
                    else if (hour > 12)
                        hour -= 12;
                }
                AppendNumber(out, hour, count > 2 ? 2 : count);
                break;
            }
            case 'N': {
                const int count = getCount();
                AppendNumber(out, t.minute, count > 2 ? 2 : count);
                break;
            }
            case 'S': {
                const int count = getCount();
                AppendNumber(out, t.second, count > 2 ? 2 : count);
                break;
            }
            case 'T': {
                const int count = getCount();
                AppendFormat(out, count == 1 ? fs.shortTimeFormat : fs.longTimeFormat, t, level + 1);
                break;
            }
            case 'Z': {
                const int count = getCount();
                AppendNumber(out, t.msec, count > 3 ? 3 : count);
                break;
            }
            case 'A': {
                const std::size_t at = i - 1;
                if (StartsNoCase(fmt, at, "AM/PM")) {
                    out += fmt.substr(t.hour >= 12 ? at + 3 : at, 2);
                    i += 4;
                    use12Hour = true;
                } else if (StartsNoCase(fmt, at, "A/P")) {
                    out += fmt.substr(t.hour >= 12 ? at + 2 : at, 1);
                    i += 2;
                    use12Hour = true;
                } else if (StartsNoCase(fmt, at, "AMPM")) {
                    out += t.hour < 12 ? fs.timeAmString : fs.timePmString;
                    i += 3;
                    use12Hour = true;
                } else if (StartsNoCase(fmt, at, "AAAA")) {
                    out += DayName(fs.longDayNames, t);
                    i += 3;
                } else if (StartsNoCase(fmt, at, "AAA")) {
                    out += DayName(fs.shortDayNames, t);
                    i += 2;
                } else {
                    out += starter;
                }
                break;
            }
            case 'C':
                getCount();
                AppendFormat(out, fs.shortDateFormat, t, level + 1);
                if (t.hour != 0 || t.minute != 0 || t.second != 0) {
                    out += ' ';
                    AppendFormat(out, fs.longTimeFormat, t, level + 1);
                }
                break;
            case '/':
                out += fs.dateSeparator;
                break;
            case ':':
                out += fs.timeSeparator;
                break;
            case '\'':
            case '"': {
                const std::size_t end = fmt.find(starter, i);
                const std::size_t stop = end == std::string_view::npos ? fmt.size() : end;
                out.append(fmt.substr(i, stop - i));
                i = stop == fmt.size() ? stop : stop + 1;
                break;
            }
            default:
                out += starter;
                break;
        }
    }
}

// ---- StrToDate / StrToDateTime ----

struct Scanner {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    void SkipBlanks() {
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    // Digits after blanks; reading stops once the number reaches 1000, as Delphi's does.
    bool Number(int* number, int* length) {
        SkipBlanks();
        std::size_t p = pos;
        int n = 0;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9' && n < 1000) n = n * 10 + (text[p++] - '0');
        if (p == pos) return false;
        *length = static_cast<int>(p - pos);
        *number = n;
        pos = p;
        return true;
    }
    bool Char(char c) {
        SkipBlanks();
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool String(std::string_view symbol) {
        SkipBlanks();
        if (symbol.empty() || pos + symbol.size() > text.size()) return false;
        if (!IsSameText(text.substr(pos, symbol.size()), symbol)) return false;
        pos += symbol.size();
        return true;
    }
};

enum class DateOrder { MDY, DMY, YMD };

DateOrder GetDateOrder(std::string_view format) {
    for (const char c : format) {
        switch (UpperAscii(c)) {
            case 'E':
            case 'Y':
                return DateOrder::YMD;
            case 'M':
                return DateOrder::MDY;
            case 'D':
                return DateOrder::DMY;
            default:
                break;
        }
    }
    return DateOrder::MDY;
}

int CurrentYear() {
    int y = 0, m = 0, d = 0;
    DecodeDate(Now(), &y, &m, &d);
    return y;
}

bool ScanDate(Scanner& s, TDateTime* date) {
    const FormatSettings& fs = SwedishFormat();
    const DateOrder order = GetDateOrder(fs.shortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    int y = 0, m = 0, d = 0;
    if (!(s.Number(&n1, &l1) && s.Char(fs.dateSeparator) && s.Number(&n2, &l2))) return false;
    if (s.Char(fs.dateSeparator)) {
        if (!s.Number(&n3, &l3)) return false;
        int yearLength = l3;
        switch (order) {
            case DateOrder::MDY:
                y = n3, m = n1, d = n2;
                break;
            case DateOrder::DMY:
                y = n3, m = n2, d = n1;
                break;
            case DateOrder::YMD:
                y = n1, m = n2, d = n3, yearLength = l1;
                break;
        }
        if (yearLength <= 2) {
            const int window = fs.twoDigitYearCenturyWindow;
            const int centuryBase = CurrentYear() - window;
            y += centuryBase / 100 * 100;
            if (window > 0 && y < centuryBase) y += 100;
        }
    } else {
        y = CurrentYear();
        if (order == DateOrder::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    s.Char(fs.dateSeparator);
    s.SkipBlanks();
    return TryEncodeDate(y, m, d, date);
}

bool ScanTime(Scanner& s, TDateTime* time) {
    const FormatSettings& fs = SwedishFormat();
    int baseHour = -1;
    if (s.String(fs.timeAmString) || s.String("AM"))
        baseHour = 0;
    else if (s.String(fs.timePmString) || s.String("PM"))
        baseHour = 12;
    if (baseHour >= 0) s.SkipBlanks();
    int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
    if (!s.Number(&hour, &length)) return false;
    if (s.Char(fs.timeSeparator)) {
        if (!s.Number(&minute, &length)) return false;
        if (s.Char(fs.timeSeparator)) {
            if (!s.Number(&second, &length)) return false;
            if (s.Char(fs.decimalSeparator) && !s.Number(&msec, &length)) return false;
        }
    }
    if (baseHour < 0) {
        if (s.String(fs.timeAmString) || s.String("AM"))
            baseHour = 0;
        else if (s.String(fs.timePmString) || s.String("PM"))
            baseHour = 12;
    }
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += baseHour;
    }
    s.SkipBlanks();
    return TryEncodeTime(hour, minute, second, msec, time);
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

TDateTime Now() {
    const NowSource source = g_nowSource.load();
    return source ? source() : LocalNow();
}

void SetNowSource(NowSource source) { g_nowSource.store(source); }

bool TryEncodeDate(int y, int m, int d, TDateTime* out) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) return false;
    *out = static_cast<TDateTime>((sys_days{date} - kEpoch).count());
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime* out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    *out = static_cast<TDateTime>(((hour * 60 + minute) * 60 + second) * 1000 + msec) / kMsPerDay;
    return true;
}

bool TryEncodeDateTime(int y, int m, int d, int hour, int minute, int second, int msec, TDateTime* out) {
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(y, m, d, &date) || !TryEncodeTime(hour, minute, second, msec, &time)) return false;
    *out = Combine(date, time);
    return true;
}

TDateTime EncodeDateTime(int y, int m, int d, int hour, int minute, int second, int msec) {
    TDateTime value = 0;
    return TryEncodeDateTime(y, m, d, hour, minute, second, msec, &value) ? value : 0;
}

void DecodeDate(TDateTime value, int* y, int* m, int* d) {
    Stamp stamp;
    if (!ToStamp(value, &stamp)) {
        *y = *m = *d = 0;
        return;
    }
    const year_month_day date{kEpoch + days{stamp.days}};
    *y = static_cast<int>(date.year());
    *m = static_cast<int>(static_cast<unsigned>(date.month()));
    *d = static_cast<int>(static_cast<unsigned>(date.day()));
}

void DecodeTime(TDateTime value, int* hour, int* minute, int* second, int* msec) {
    Stamp stamp;
    if (!ToStamp(value, &stamp)) {
        *hour = *minute = *second = *msec = 0;
        return;
    }
    const int64_t ms = stamp.ms;
    *hour = static_cast<int>(ms / 3600000);
    *minute = static_cast<int>(ms / 60000 % 60);
    *second = static_cast<int>(ms / 1000 % 60);
    *msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime value) {
    Stamp stamp;
    if (!ToStamp(value, &stamp)) return 1;
    return static_cast<int>(weekday{kEpoch + days{stamp.days}}.c_encoding()) + 1;
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
    Parts t;
    DecodeDate(value, &t.year, &t.month, &t.day);
    DecodeTime(value, &t.hour, &t.minute, &t.second, &t.msec);
    if (t.year > 0) t.dayOfWeek = DayOfWeek(value);
    std::string out;
    AppendFormat(out, format.empty() ? std::string_view("C") : format, t, 0);
    return out;
}

bool TryStrToDate(std::string_view text, TDateTime* out) {
    Scanner s{text};
    TDateTime date = 0;
    if (!ScanDate(s, &date) || !s.AtEnd()) return false;
    *out = date;
    return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime* out) {
    Scanner s{text};
    TDateTime date = 0, time = 0;
    if (ScanDate(s, &date) && (s.AtEnd() || ScanTime(s, &time))) {
        *out = Combine(date, time);
        return true;
    }
    Scanner timeOnly{text};  // a time alone
    if (ScanTime(timeOnly, &time) && timeOnly.AtEnd()) {
        *out = time;
        return true;
    }
    return false;
}

TDateTime StrToDate(std::string_view text) {
    TDateTime value = 0;
    if (!TryStrToDate(text, &value)) throw ConvertError(Quoted(text) + " is not a valid date");
    return value;
}

TDateTime StrToDateTime(std::string_view text) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, &value)) throw ConvertError(Quoted(text) + " is not a valid date and time");
    return value;
}

}  // namespace core
