#include "core/TextUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Cp1252.h"
#include "core/TextCompare.h"

namespace core {

namespace {

constexpr auto npos = std::string_view::npos;

using FindFn = std::size_t (*)(std::string_view, std::string_view, std::size_t);

std::size_t FindExact(std::string_view needle, std::string_view text, std::size_t from) {
    if (needle.empty()) return npos;
    return text.find(needle, from);
}

std::string ReplaceWith(FindFn find, bool all, std::string_view oldText, std::string_view newText,
                        std::string_view text) {
    std::size_t pos = find(oldText, text, 0);
    if (pos == npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (pos != npos) {
        out.append(text.substr(from, pos - from));
        out.append(newText);
        from = pos + oldText.size();
        if (!all) break;
        pos = find(oldText, text, from);
    }
    out.append(text.substr(from));
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string TextBefore(std::string_view sep, std::string_view text) {
    const std::size_t pos = FindNoCase(sep, text);
    return pos == npos ? std::string() : std::string(text.substr(0, pos));
}

std::string TextAfter(std::string_view sep, std::string_view text) {
    const std::size_t pos = FindNoCase(sep, text);
    return pos == npos ? std::string() : std::string(text.substr(pos + sep.size()));
}

std::string TextBetween(std::string_view startSep, std::string_view endSep, std::string_view text) {
    return TextBefore(endSep, TextAfter(startSep, text));
}

std::string GetTagContent(std::string_view tag, std::string_view text) {
    const std::string open = "<" + std::string(tag) + ">";
    const std::string close = "</" + std::string(tag) + ">";
    return std::string(TrimControls(TextBetween(open, close, text)));
}

std::string TextBeforeBlank(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

std::string TextAfterBlank(std::string_view text) {
    const std::size_t pos = text.find(' ');
    return pos == npos ? std::string("-1") : std::string(text.substr(pos + 1));
}

char LastChar(std::string_view text) { return text.empty() ? '\0' : text.back(); }

std::string RightText(std::string_view text, int count) {
    if (count < 1) return {};
    const std::size_t n = static_cast<std::size_t>(count);
    return std::string(n >= text.size() ? text : text.substr(text.size() - n));
}

std::string ReverseText(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

int LastPos(std::string_view sub, std::string_view text) {
    if (sub.empty()) return 0;
    const std::size_t pos = text.rfind(sub);
    return pos == npos ? 0 : static_cast<int>(pos) + 1;
}

bool ContainsText(std::string_view sub, std::string_view text) { return FindNoCaseAscii(sub, text) != npos; }

int CountOccurrences(std::string_view sub, std::string_view text) {
    if (sub.empty()) return 0;
    std::string rest(text);
    int count = 0;
    for (std::size_t pos = FindNoCaseAscii(sub, rest); pos != npos; pos = FindNoCaseAscii(sub, rest)) {
        rest.erase(pos, sub.size());
        ++count;
    }
    return count;
}

std::string ReplaceAll(std::string_view oldText, std::string_view newText, std::string_view text) {
    return ReplaceWith(FindExact, true, oldText, newText, text);
}

std::string ReplaceAllNoCase(std::string_view oldText, std::string_view newText, std::string_view text) {
    return ReplaceWith(FindNoCase, true, oldText, newText, text);
}

std::string ReplaceFirst(std::string_view oldText, std::string_view newText, std::string_view text) {
    return ReplaceWith(FindExact, false, oldText, newText, text);
}

std::string ReplaceFirstNoCase(std::string_view oldText, std::string_view newText, std::string_view text) {
    return ReplaceWith(FindNoCaseAscii, false, oldText, newText, text);
}

std::string ReplaceChar(char oldChar, char newChar, std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == oldChar) c = newChar;
    return out;
}

std::string AppendIfNotEmpty(std::string_view suffix, std::string_view text) {
    if (text.empty()) return {};
    return std::string(text) + std::string(suffix);
}

std::string QuotedStrIf(std::string_view text, bool quote) {
    if (!quote) return std::string(text);
    return "'" + ReplaceAll("'", "''", text) + "'";
}

std::string EscapeMarkup(std::string_view text, std::string_view apostrophe) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += apostrophe;
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string EscapeHtml(std::string_view text) { return EscapeMarkup(text, "&#39;"); }

std::string UnescapeSpecialChars(std::string_view text) {
    using namespace core::literals;
    // Stored control names rely on these codes as they stand, including the three that are not
    // their character's own code (2D gives ".", 2E gives "-", 3E gives "=").
    static const struct {
        std::string_view code, character;
    } kCodes[] = {
        {"__20__", " "}, {"__23__", "#"},    {"__24__", "$"},    {"__25__", "%"},    {"__26__", "&"},
        {"__28__", "("}, {"__29__", ")"},    {"__2B__", "+"},    {"__2C__", ","},    {"__2D__", "."},
        {"__2E__", "-"}, {"__3A__", ":"},    {"__3E__", "="},    {"__3F__", "?"},    {"__40__", "@"},
        {"__5E__", "^"}, {"__E5__", "å"_cp}, {"__E4__", "ä"_cp}, {"__F6__", "ö"_cp}, {"__FC__", "ü"_cp},
    };
    std::string out(text);
    for (const auto& code : kCodes) out = ReplaceAllNoCase(code.code, code.character, out);
    return out;
}

bool IsDigitsOnly(std::string_view text) {
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

bool IsInteger(std::string_view text) {
    if (text.empty()) return false;
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    return IsDigitsOnly(text);
}

bool TryStrToInt32(std::string_view text, std::int32_t* value) {
    if (!IsInteger(text)) return false;
    const bool negative = text.front() == '-';
    if (text.front() == '+' || negative) text.remove_prefix(1);
    if (text.empty()) return false;
    std::int64_t v = 0;
    for (char c : text) {
        v = v * 10 + (c - '0');
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return false;
    *value = static_cast<std::int32_t>(v);
    return true;
}

std::string KeepDigits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (IsDigit(c)) out += c;
    return out;
}

std::string PadLeft(int width, std::string_view text, bool cut, char padChar) {
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    if (text.size() > w) return std::string(cut ? text.substr(0, w) : text);
    return std::string(w - text.size(), padChar) + std::string(text);
}

std::string ZeroPadInt(int width, std::int64_t number, bool cut) {
    return PadLeft(width, std::to_string(number), cut, '0');
}

double StrToFloatAnySep(std::string_view text) {
    // The table's decimal separator is ","; "." is taken as well. Blanks around the number are
    // allowed, a thousands separator is not.
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    int digits = 0;
    while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
    if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
        number += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i])) number += text[i++], ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        number += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
        int expDigits = 0;
        while (i < text.size() && IsDigit(text[i])) number += text[i++], ++expDigits;
        if (expDigits == 0) return 0;
    }
    if (i != text.size()) return 0;
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size()) return 0;
    return value;
}

std::int64_t HexToInt64(std::string_view hexText) {
    if (!hexText.empty() && hexText.front() == '$') hexText.remove_prefix(1);
    if (hexText.empty() || hexText.size() > 16) return 0;
    std::uint64_t v = 0;
    for (char c : hexText) {
        const int d = HexDigitValue(c);
        if (d < 0) return 0;
        v = (v << 4) | static_cast<std::uint64_t>(d);
    }
    return static_cast<std::int64_t>(v);
}

std::string HexToDecText(std::string_view hexText) { return std::to_string(HexToInt64(hexText)); }

std::string CheckDigitMod10(std::string_view digits, int mode) {
    if (digits.empty() || !IsDigitsOnly(digits)) return {};
    if (mode < 1) mode = 1;
    const int outerWeight = mode == 2 ? 3 : 2;
    int weight = outerWeight;
    int sum = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int product = (*it - '0') * weight;
        if (mode == 1 && product > 9) product -= 9;
        sum = (sum + product) % 10;
        weight = weight == 1 ? outerWeight : 1;
    }
    return std::string(1, static_cast<char>('0' + (10 - sum) % 10));
}

std::string LuhnCheckDigit(std::string_view digits) { return CheckDigitMod10(digits, 1); }

bool FitAspectRatio(int& width, int& height, int maxWidth, int maxHeight) {
    if (width < 1 || height < 1 || maxWidth < 1 || maxHeight < 1) return false;
    const double ratio = static_cast<double>(width) / height;
    double newWidth, newHeight;
    if (static_cast<double>(height) / maxHeight >= static_cast<double>(width) / maxWidth) {
        newWidth = std::nearbyint(maxHeight * ratio);
        newHeight = maxHeight;
    } else {
        newWidth = maxWidth;
        newHeight = std::nearbyint(maxWidth / ratio);
    }
    constexpr double kMax = std::numeric_limits<int>::max();
    if (!(newWidth <= kMax && newHeight <= kMax)) return false;
    width = static_cast<int>(newWidth);
    height = static_cast<int>(newHeight);
    return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace core
