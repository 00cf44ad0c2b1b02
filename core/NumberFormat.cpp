#include "core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/FormatSettings.h"

namespace core {

namespace {

// The most significant digits a double carries reliably; Delphi's own texts never show more.
constexpr int kMaxDigits = 15;

// A decimal value as 0.d1d2d3... x 10^exponent. No digits means zero; digits carry no trailing zeros.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool IsZero() const { return digits.empty(); }
};

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// Cuts the digits after the first `keep`, rounding the half away from zero.
void RoundDigits(Decimal& d, int keep) {
    if (keep < 0) {
        d.digits.clear();
    } else if (keep < static_cast<int>(d.digits.size())) {
        const bool up = d.digits[keep] >= '5';
        d.digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
            if (i < 0) {
                d.digits.insert(d.digits.begin(), '1');
                ++d.exponent;
            } else {
                ++d.digits[i];
            }
        }
    }
    StripTrailingZeros(d);
    if (d.IsZero()) d.negative = false;
}

// The value to `precision` significant digits (1 to 15): first the nearest 15-digit decimal, then
// rounded as a decimal text with the half away from zero.
Decimal ToDecimal(double value, int precision) {
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", kMaxDigits - 1, std::fabs(value));
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    if (*p == 'e') d.exponent = std::atoi(p + 1) + 1;
    RoundDigits(d, std::clamp(precision, 1, kMaxDigits));
    return d;
}

// Rounds to `decimals` digits after the decimal point.
void RoundToDecimals(Decimal& d, int decimals) { RoundDigits(d, d.exponent + decimals); }

char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

// The integer digits ("" for a value below 1).
std::string IntegerDigits(const Decimal& d) {
    std::string text;
    for (int i = 0; i < d.exponent; ++i) text += DigitAt(d, i);
    return text;
}

// `count` digits after the decimal point.
std::string FractionDigits(const Decimal& d, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += DigitAt(d, d.exponent + i);
    return text;
}

std::string GroupThousands(const std::string& digits) {
    const char sep = SwedishFormat().thousandSeparator;
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        text += digits[i];
        const std::size_t left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) text += sep;
    }
    return text;
}

std::string ExponentText(int exponent, int minDigits, bool plusSign) {
    std::string text = "E";
    if (exponent < 0)
        text += '-';
    else if (plusSign)
        text += '+';
    std::string number = std::to_string(std::abs(exponent));
    if (static_cast<int>(number.size()) < minDigits) number.insert(0, minDigits - number.size(), '0');
    return text + number;
}

std::string SpecialText(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string GeneralText(double value, int precision, int expDigits) {
    precision = std::clamp(precision, 1, kMaxDigits);
    const Decimal d = ToDecimal(value, precision);
    if (d.IsZero()) return "0";
    const char decimal = SwedishFormat().decimalSeparator;
    std::string text = d.negative ? "-" : "";
    if (d.exponent > precision || d.exponent < -3) {
        text += d.digits[0];
        if (d.digits.size() > 1) text += decimal + d.digits.substr(1);
        return text + ExponentText(d.exponent - 1, std::clamp(expDigits, 0, 4), false);
    }
    if (d.exponent <= 0) return text + "0" + decimal + std::string(-d.exponent, '0') + d.digits;
    text += IntegerDigits(d);
    if (static_cast<int>(d.digits.size()) > d.exponent) text += decimal + d.digits.substr(d.exponent);
    return text;
}

std::string ExponentFormText(double value, int precision, int expDigits) {
    precision = std::clamp(precision, 1, 18);
    const Decimal d = ToDecimal(value, precision);
    std::string mantissa;
    for (int i = 0; i < precision; ++i) mantissa += DigitAt(d, i);
    std::string text = d.negative ? "-" : "";
    text += mantissa[0];
    if (precision > 1) text += SwedishFormat().decimalSeparator + mantissa.substr(1);
    return text + ExponentText(d.IsZero() ? 0 : d.exponent - 1, std::clamp(expDigits, 0, 4), true);
}

std::string FixedText(double value, int precision, int decimals, bool thousands) {
    decimals = std::clamp(decimals, 0, 18);
    Decimal d = ToDecimal(value, kMaxDigits);
    if (d.exponent > std::clamp(precision, 1, 18)) return GeneralText(value, precision, 0);
    RoundToDecimals(d, decimals);
    std::string whole = IntegerDigits(d);
    if (whole.empty()) whole = "0";
    std::string text = d.negative ? "-" : "";
    text += thousands ? GroupThousands(whole) : whole;
    if (decimals > 0) text += SwedishFormat().decimalSeparator + FractionDigits(d, decimals);
    return text;
}

// ---- FormatFloat patterns ----

enum class ItemKind { Literal, IntDigit, Point, FracDigit, Exponent };

struct PatternItem {
    ItemKind kind;
    std::string text;   // Literal: the text; Exponent: "+" or "-"
    bool zero = false;  // digit placeholder "0" (else "#")
    int expDigits = 0;  // Exponent: least exponent digits
};

struct Pattern {
    std::vector<PatternItem> items;
    int intDigits = 0;      // placeholders before the point
    int minIntDigits = 0;   // from the first "0" before the point on
    int fracDigits = 0;     // placeholders after the point
    int minFracDigits = 0;  // up to the last "0" after the point
    bool thousands = false;
    bool scientific = false;
};

std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

Pattern ParsePattern(std::string_view section) {
    Pattern p;
    bool afterPoint = false;
    int firstZero = -1;
    auto literal = [&p](std::string_view text) {
        if (!p.items.empty() && p.items.back().kind == ItemKind::Literal)
            p.items.back().text += text;
        else
            p.items.push_back({ItemKind::Literal, std::string(text)});
    };
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = section.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? section.size() : end;
            literal(section.substr(i + 1, stop - i - 1));
            i = stop;
        } else if ((c == '0' || c == '#') && !p.scientific) {
            if (afterPoint) {
                p.items.push_back({ItemKind::FracDigit, {}, c == '0'});
                ++p.fracDigits;
                if (c == '0') p.minFracDigits = p.fracDigits;
            } else {
                if (c == '0' && firstZero < 0) firstZero = p.intDigits;
                p.items.push_back({ItemKind::IntDigit, {}, c == '0'});
                ++p.intDigits;
            }
        } else if (c == '.' && !afterPoint && !p.scientific) {
            afterPoint = true;
            p.items.push_back({ItemKind::Point, {}});
        } else if (c == ',' && !p.scientific) {
            p.thousands = true;
        } else if ((c == 'E' || c == 'e') && !p.scientific && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            p.scientific = true;
            PatternItem item{ItemKind::Exponent, std::string(1, section[i + 1])};
            i += 2;
            while (i < section.size() && section[i] == '0') {
                ++item.expDigits;
                ++i;
            }
            --i;
            p.items.push_back(item);
        } else {
            literal(section.substr(i, 1));
        }
    }
    p.minIntDigits = firstZero < 0 ? 0 : p.intDigits - firstZero;
    return p;
}

bool HasPlaceholders(const Pattern& p) { return p.intDigits + p.fracDigits > 0; }

// The rounded value as the pattern shows it; `exponent` receives the exponent of scientific patterns.
Decimal RoundForPattern(double value, const Pattern& p, int* exponent) {
    Decimal d = ToDecimal(value, kMaxDigits);
    *exponent = 0;
    if (p.scientific) {
        const int shownInt = std::max(p.intDigits, 1);
        RoundDigits(d, shownInt + p.fracDigits);
        if (!d.IsZero()) {
            *exponent = d.exponent - shownInt;
            d.exponent = shownInt;
        }
    } else {
        RoundToDecimals(d, p.fracDigits);
    }
    return d;
}

std::string RenderPattern(const Pattern& p, const Decimal& d, int exponent, bool withSign) {
    std::string whole = IntegerDigits(d);
    if (static_cast<int>(whole.size()) < p.minIntDigits) whole.insert(0, p.minIntDigits - whole.size(), '0');
    const std::string fraction = FractionDigits(d, p.fracDigits);
    int shownFrac = p.minFracDigits;
    for (int i = p.fracDigits - 1; i >= shownFrac; --i)
        if (fraction[i] != '0') {
            shownFrac = i + 1;
            break;
        }
    const char thousandSep = SwedishFormat().thousandSeparator;
    const int len = static_cast<int>(whole.size());
    auto putWholeDigits = [&](std::string& out, int from, int to) {  // digits [from, to) of `whole`
        for (int i = std::max(from, 0); i < to; ++i) {
            out += whole[i];
            const int left = len - 1 - i;
            if (p.thousands && left > 0 && left % 3 == 0) out += thousandSep;
        }
    };
    std::string out = withSign ? "-" : "";
    int intIndex = 0;
    int fracIndex = 0;
    bool wholeWritten = p.intDigits > 0;
    for (const PatternItem& item : p.items) {
        switch (item.kind) {
            case ItemKind::Literal:
                out += item.text;
                break;
            case ItemKind::IntDigit: {
                const int digit = len - p.intDigits + intIndex;  // the digit of `whole` this place shows
                putWholeDigits(out, intIndex == 0 ? 0 : digit, digit + 1);
                ++intIndex;
                break;
            }
            case ItemKind::Point:
                if (!wholeWritten) {  // a pattern such as ".00" still shows the integer digits
                    putWholeDigits(out, 0, len);
                    wholeWritten = true;
                }
                if (shownFrac > 0) out += SwedishFormat().decimalSeparator;
                break;
            case ItemKind::FracDigit:
                if (fracIndex < shownFrac) out += fraction[fracIndex];
                ++fracIndex;
                break;
            case ItemKind::Exponent:
                out += ExponentText(exponent, item.expDigits, item.text == "+");
                break;
        }
    }
    return out;
}

}  // namespace

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits) {
    if (!std::isfinite(value)) return SpecialText(value);
    switch (format) {
        case FloatFormat::General:
            return GeneralText(value, precision, digits);
        case FloatFormat::Exponent:
            return ExponentFormText(value, precision, digits);
        case FloatFormat::Fixed:
            return FixedText(value, precision, digits, false);
        case FloatFormat::Number:
            return FixedText(value, precision, digits, true);
    }
    return GeneralText(value, precision, digits);
}

std::string FloatToStr(double value) { return FloatToStrF(value, FloatFormat::General, 15, 0); }

std::string FormatFloat(std::string_view pattern, double value) {
    if (pattern.empty() || !std::isfinite(value) || std::fabs(value) >= 1e18) return FloatToStr(value);
    const std::vector<std::string_view> sections = SplitSections(pattern);
    std::size_t index = 0;
    bool withSign = value < 0;
    if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
        index = 1;
        withSign = false;
    }
    Pattern p = ParsePattern(sections[index]);
    int exponent = 0;
    Decimal d = RoundForPattern(value, p, &exponent);
    if (d.IsZero()) {
        withSign = false;
        if (sections.size() >= 3 && !sections[2].empty()) {
            p = ParsePattern(sections[2]);
            d = RoundForPattern(0.0, p, &exponent);
        } else if (index == 1) {  // a negative value rounded to zero shows as zero
            p = ParsePattern(sections[0]);
            d = RoundForPattern(0.0, p, &exponent);
        }
    }
    if (!HasPlaceholders(p)) withSign = false;
    return RenderPattern(p, d, exponent, withSign);
}

}  // namespace core
