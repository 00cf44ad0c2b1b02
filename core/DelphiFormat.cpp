#include "core/DelphiFormat.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "core/NumberFormat.h"

namespace core {

namespace {

struct Directive {
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    char type = 0;  // lower case
};

// Reads an unsigned decimal number at text[*pos]; -1 when none stands there. Values beyond
// what an int holds count as a broken directive.
int ReadNumber(std::string_view text, std::size_t* pos, bool* overflow) {
    if (*pos >= text.size() || text[*pos] < '0' || text[*pos] > '9') return -1;
    long long n = 0;
    while (*pos < text.size() && text[*pos] >= '0' && text[*pos] <= '9') {
        n = n * 10 + (text[*pos] - '0');
        if (n > 100000) *overflow = true;
        ++*pos;
    }
    return static_cast<int>(n > 100000 ? 100000 : n);
}

std::string ZeroPad(std::string digits, int minDigits) {
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return digits;
}

// A negative value in the range of a 32-bit integer is shown as the 32-bit pattern, as an
// Integer argument is in Delphi; anything else as the 64-bit pattern.
uint64_t UnsignedBits(int64_t v) {
    if (v < 0 && v >= std::numeric_limits<int32_t>::min()) return static_cast<uint32_t>(v);
    return static_cast<uint64_t>(v);
}

std::string HexDigits(uint64_t v) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kHex[v & 0xF]);
        v >>= 4;
    } while (v);
    return text;
}

// The text of one directive, or false when its argument does not fit.
bool Convert(const Directive& d, const FormatArg& arg, std::string* out) {
    const auto& value = arg.value();
    switch (d.type) {
        case 'd': {
            if (!std::holds_alternative<int64_t>(value)) return false;
            const int64_t v = std::get<int64_t>(value);
            const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            *out = (v < 0 ? "-" : "") + ZeroPad(std::to_string(magnitude), d.precision);
            return true;
        }
        case 'u':
            if (!std::holds_alternative<int64_t>(value)) return false;
            *out = ZeroPad(std::to_string(UnsignedBits(std::get<int64_t>(value))), d.precision);
            return true;
        case 'x':
            if (!std::holds_alternative<int64_t>(value)) return false;
            *out = ZeroPad(HexDigits(UnsignedBits(std::get<int64_t>(value))), d.precision);
            return true;
        case 's': {
            if (!std::holds_alternative<std::string>(value)) return false;
            const std::string& s = std::get<std::string>(value);
            *out = d.precision >= 0 && static_cast<std::size_t>(d.precision) < s.size() ? s.substr(0, d.precision) : s;
            return true;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n': {
            if (!std::holds_alternative<double>(value)) return false;
            const double v = std::get<double>(value);
            if (d.type == 'e')
                *out = FloatToStrF(v, FloatFormat::Exponent, d.precision < 0 ? 15 : d.precision, 3);
            else if (d.type == 'g')
                *out = FloatToStrF(v, FloatFormat::General, d.precision < 0 ? 15 : d.precision, 3);
            else
                *out = FloatToStrF(v, d.type == 'f' ? FloatFormat::Fixed : FloatFormat::Number, 18,
                                   d.precision < 0 ? 2 : d.precision);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

std::optional<std::string> TryFormat(std::string_view format, FormatArgs args) {
    const std::vector<const FormatArg*> list = [&args] {
        std::vector<const FormatArg*> v;
        for (const FormatArg& a : args) v.push_back(&a);
        return v;
    }();
    std::string out;
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, percent - pos));
        pos = percent + 1;
        if (pos < format.size() && format[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        Directive d;
        bool overflow = false;
        int number = ReadNumber(format, &pos, &overflow);
        if (number >= 0 && pos < format.size() && format[pos] == ':') {
            next = static_cast<std::size_t>(number);
            ++pos;
            number = -1;
        }
        if (number < 0) {
            if (pos < format.size() && format[pos] == '-') {
                d.leftAlign = true;
                ++pos;
            }
            number = ReadNumber(format, &pos, &overflow);
        }
        d.width = number;
        if (pos < format.size() && format[pos] == '.') {
            ++pos;
            d.precision = ReadNumber(format, &pos, &overflow);
            if (d.precision < 0) return std::nullopt;
        }
        if (overflow || pos >= format.size()) return std::nullopt;
        char type = format[pos++];
        if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
        d.type = type;
        if (next >= list.size()) return std::nullopt;
        std::string text;
        if (!Convert(d, *list[next++], &text)) return std::nullopt;
        if (d.width > static_cast<int>(text.size())) {
            const std::string pad(d.width - text.size(), ' ');
            text = d.leftAlign ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

std::string Format(std::string_view format, FormatArgs args) {
    std::optional<std::string> text = TryFormat(format, args);
    return text ? std::move(*text) : std::string(format);
}

}  // namespace core
