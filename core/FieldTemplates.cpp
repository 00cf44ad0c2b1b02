#include "core/FieldTemplates.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/DateTime.h"
#include "core/Dates.h"
#include "core/FormatSettings.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace core {

namespace {

std::optional<int> ReadInteger(std::string_view text) {
    std::int32_t value = 0;
    if (!IsInteger(text) || !TryStrToInt32(text, &value)) return std::nullopt;
    return value;
}

// Value padded on the left to Width characters. Field values: with "0" when it is empty or an
// integer, else with blanks. Templates: with "0" only when it reads as a 32-bit integer, unchanged
// when it is an integer text that does not, else with blanks.
std::string PadValue(int width, std::string_view value, WidthRules rules) {
    if (rules == WidthRules::FieldValue)
        return PadLeft(width, value, false, value.empty() || IsInteger(value) ? '0' : ' ');
    if (!IsInteger(value)) return PadLeft(width, value, false, ' ');
    return ReadInteger(value) ? PadLeft(width, value, false, '0') : std::string(value);
}

// The magnitude of a width or a cut position, at most kMaxFieldWidth (INT_MIN included).
int Magnitude(int value) { return static_cast<int>(std::min<std::int64_t>(std::llabs(value), kMaxFieldWidth)); }

std::string WidthSpec(int width, std::string_view value, WidthRules rules) {
    const std::size_t n = static_cast<std::size_t>(Magnitude(width));
    if (value.size() > n) {
        const bool first = width >= 0 && rules == WidthRules::FieldValue;
        return std::string(first ? value.substr(0, n) : value.substr(value.size() - n));
    }
    return PadValue(static_cast<int>(n), value, rules);
}

// Len characters from position From (1-based); Len 0 means to the end.
std::string CopyFrom(std::string_view value, int from, int len) {
    const std::size_t start = static_cast<std::size_t>(from - 1);
    if (start >= value.size()) return {};
    return std::string(value.substr(start, len == 0 ? std::string_view::npos : static_cast<std::size_t>(len)));
}

std::string CutSpec(std::string_view spec, std::string_view value, WidthRules rules) {
    const std::size_t comma = spec.find(',');
    std::string_view fromText = spec.substr(0, comma);
    std::string_view lenText = spec.substr(comma + 1);
    std::string_view oldText, newText;
    if (const std::size_t amp = lenText.find('&'); amp != std::string_view::npos) {
        const std::string_view replacement = lenText.substr(amp + 1);
        lenText = lenText.substr(0, amp);
        if (const std::size_t sep = replacement.find(','); sep != std::string_view::npos) {
            oldText = replacement.substr(0, sep);
            newText = replacement.substr(sep + 1);
        }
    }
    if (fromText == "*") fromText = "0";
    if (lenText == "*") lenText = "0";
    const auto fromValue = ReadInteger(fromText);
    const auto lenValue = ReadInteger(lenText);
    if (!fromValue || !lenValue) return std::string(value);
    int from = *fromValue, len = *lenValue;
    const bool fromEnd = from < 0 || len < 0;
    from = Magnitude(from);
    len = Magnitude(len);
    if (from == 0 && len == 0) return std::string(value);
    std::string result;
    if (from != 0) {
        result = fromEnd ? ReverseText(CopyFrom(ReverseText(value), from, len)) : CopyFrom(value, from, len);
    } else if (static_cast<std::size_t>(len) < value.size()) {
        result = std::string(value.substr(value.size() - static_cast<std::size_t>(len)));
    } else {
        result = PadValue(len, value, rules);
    }
    return oldText.empty() ? result : ReplaceAll(oldText, newText, result);
}

std::string Capitalized(std::string_view name) {
    std::string out(name);
    if (!out.empty()) out[0] = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(out[0])));
    return out;
}

// True when Short occurs in Format and its first occurrence is not the start of the first Long.
bool OccursOutside(std::string_view format, std::string_view shortForm, std::string_view longForm) {
    const std::size_t pos = format.find(shortForm);
    return pos != std::string_view::npos && pos != format.find(longForm);
}

// Applies the capital forms of one kind of name ("M" for months, "D" for days): the last rule
// that applies sets the pair (name as written, name as wanted).
std::string NameCase(std::string_view format, char letter, const std::string& longName, const std::string& shortName,
                     std::string result) {
    const char lower = static_cast<char>(letter - 'A' + 'a');
    const std::string capLong = std::string(1, letter) + std::string(3, lower);   // "Mmmm"
    const std::string allLong(4, letter);                                         // "MMMM"
    const std::string capShort = std::string(1, letter) + std::string(2, lower);  // "Mmm"
    const std::string allShort(3, letter);                                        // "MMM"
    std::optional<std::pair<std::string, std::string>> pair;
    if (format.find(capLong) != std::string_view::npos) pair.emplace(longName, Capitalized(longName));
    if (format.find(allLong) != std::string_view::npos) pair.emplace(longName, AnsiUpperCase(longName));
    if (OccursOutside(format, capShort, capLong)) pair.emplace(shortName, Capitalized(shortName));
    if (OccursOutside(format, allShort, allLong)) pair.emplace(shortName, AnsiUpperCase(shortName));
    return pair ? ReplaceAll(pair->first, pair->second, result) : result;
}

std::string DateSpec(std::string_view spec, std::string_view value) {
    const TDateTime date = ParseIsoDateTime(value);
    if (date == 0) return {};
    std::string format(spec.substr(spec.find('|') + 1));
    if (IsSameText(format, "long")) format = "dddddd";
    const std::string lower = AnsiLowerCase(format);
    std::string result = FormatDateTime(lower, date);
    if (result.empty() || format == lower) return result;
    const FormatSettings& fs = SwedishFormat();
    int year, month, day;
    DecodeDate(date, &year, &month, &day);
    const int weekday = DayOfWeek(date) - 1;  // 0 = Sunday
    if (month < 1 || month > 12 || weekday < 0 || weekday > 6) return result;
    result = NameCase(format, 'M', fs.longMonthNames[month - 1], fs.shortMonthNames[month - 1], std::move(result));
    return NameCase(format, 'D', fs.longDayNames[weekday], fs.shortDayNames[weekday], std::move(result));
}

}  // namespace

std::string FormatFieldValue(std::string_view spec, std::string_view value) {
    return FormatFieldValue(spec, value, WidthRules::FieldValue);
}

std::string FormatFieldValue(std::string_view spec, std::string_view value, WidthRules rules) {
    if (spec.empty()) return std::string(value);
    if (spec.size() >= 5 && SameTextAscii(spec.substr(0, 5), "Date|")) return DateSpec(spec, value);
    if (spec.find(',') == std::string_view::npos) {
        if (const auto width = ReadInteger(spec)) return WidthSpec(*width, value, rules);
        return std::string(value);
    }
    return CutSpec(spec, value, rules);
}

std::string ExpandFieldTemplate(std::string_view templateText, std::string_view params, FieldEscape escape) {
    std::string result(templateText);
    std::size_t pos = 0;
    while ((pos = result.find('{', pos)) != std::string::npos) {
        const std::size_t close = result.find('}', pos + 1);
        if (close == std::string::npos) {
            result.erase(pos);
            break;
        }
        const std::string_view inside = std::string_view(result).substr(pos + 1, close - pos - 1);
        std::string_view name = inside, spec;
        if (const std::size_t bracket = inside.find('['); bracket != std::string_view::npos) {
            name = inside.substr(0, bracket);
            const std::size_t end = inside.find(']', bracket);
            spec = inside.substr((end == std::string_view::npos ? bracket : end) + 1);
        } else if (const std::size_t colon = inside.find(':'); colon != std::string_view::npos) {
            name = inside.substr(0, colon);
            spec = inside.substr(colon + 1);
        }
        std::string value = FormatFieldValue(spec, GetTabbedParam(name, params));
        if (escape == FieldEscape::Html) value = EscapeHtml(value);
        if (pos + value.size() > kMaxExpandedText) value.resize(kMaxExpandedText - std::min(pos, kMaxExpandedText));
        result.replace(pos, close - pos + 1, value);
        pos += value.size();
        if (pos >= kMaxExpandedText) {
            result.resize(kMaxExpandedText);
            break;
        }
    }
    return result;
}

}  // namespace core
