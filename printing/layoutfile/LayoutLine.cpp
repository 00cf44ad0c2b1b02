#include "printing/layoutfile/LayoutLine.h"

#include <array>
#include <charconv>
#include <system_error>

#include "core/NumberFormat.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "core/Translate.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutNumberError.h"

namespace printing {

namespace {

constexpr std::array<std::string_view, 5> kZoomedKeys = {layoutkey::kTop, layoutkey::kLeft, layoutkey::kWidth,
                                                         layoutkey::kHeight, layoutkey::kFontHeight};

bool IsZoomed(std::string_view key) {
    for (std::string_view k : kZoomedKeys)
        if (k == key) return true;
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NotANumberMessage(std::string_view text) {
    return core::TranslateFmt("'%s' is not a valid floating point value", "'%s' \xE4r inte ett giltigt tal", {text});
}

std::string NotAnIntegerMessage(std::string_view text) {
    return core::TranslateFmt("'%s' is not a valid integer value", "'%s' \xE4r inte ett giltigt heltal", {text});
}

LayoutNumberError::LayoutNumberError(std::string_view text)
    : core::ConvertError(NotANumberMessage(text)), m_text(text) {}

namespace {

std::string Zoomed(std::string_view key, std::string value, double zoomPercent) {
    if (zoomPercent > 0 && !value.empty() && IsZoomed(key))
        value = core::FloatToStr(ParseLayoutNumber(value) * zoomPercent / 100.0);
    return value;
}

}  // namespace

std::string GetLayoutValue(std::string_view key, std::string_view line, double zoomPercent) {
    return Zoomed(key, core::GetKeyValue(key, line), zoomPercent);
}

std::string GetLayoutValueOrDefault(std::string_view key, std::string_view line, double zoomPercent) {
    std::string value = core::GetKeyValue(key, line);
    if (value.empty()) value = std::string(LineKeyDefaultValue(core::GetKeyValue(layoutkey::kKind, line), key));
    return Zoomed(key, std::move(value), zoomPercent);
}

std::string GetLayoutValueAsWritten(std::string_view key, std::string_view line) {
    if (key.empty()) return {};
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t start = at + key.size();
    const std::size_t end = line.find('\t', start);
    return std::string(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

double ParseLayoutNumber(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The rest goes to from_chars in its own C form: digits, ".", exponent.
    std::string plain;
    int digits = 0;
    bool separator = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            plain += c;
            ++digits;
        } else if ((c == ',' || c == '.') && !separator) {
            plain += '.';
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0) throw LayoutNumberError(text);
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        int expDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++expDigits) plain += text[i];
        if (expDigits == 0) throw LayoutNumberError(text);
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) throw LayoutNumberError(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size()) throw LayoutNumberError(text);
    return negative ? -value : value;
}

std::vector<std::string> SplitLayoutText(std::string_view text) { return core::SplitLines(text); }

}  // namespace printing
