// A type-safe Delphi-style Format: the format text is data, never handed to printf.
//
// Directives: %s %d %u %x (upper case digits) %f %g %n %e %%, the index form "%0:s", "-" for left
// alignment, a width and ".precision", "*" is not supported. The decimal separator is the Swedish
// table's ",". A directive whose argument is missing or of the wrong kind is a mismatch.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace core {

/// One argument: a Windows-1252 text, an integer or a floating-point number.
class FormatArg {
public:
    FormatArg(std::string_view text) : m_value(std::string(text)) {}
    FormatArg(const std::string& text) : m_value(text) {}
    FormatArg(const char* text) : m_value(std::string(text ? text : "")) {}
    FormatArg(int v) : m_value(static_cast<int64_t>(v)) {}
    FormatArg(long v) : m_value(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : m_value(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : m_value(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long v) : m_value(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : m_value(static_cast<int64_t>(v)) {}
    FormatArg(double v) : m_value(v) {}
    const std::variant<std::string, int64_t, double>& value() const { return m_value; }

private:
    std::variant<std::string, int64_t, double> m_value;
};

using FormatArgs = std::initializer_list<FormatArg>;

/// The formatted text, or no value on a mismatch between the directives and the arguments.
std::optional<std::string> TryFormat(std::string_view format, FormatArgs args);
/// The formatted text; on a mismatch the format text itself, unfilled.
std::string Format(std::string_view format, FormatArgs args);

}  // namespace core
