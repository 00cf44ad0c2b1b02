// Floating-point texts as Delphi writes them, over the Swedish table.
#pragma once

#include <string>
#include <string_view>

namespace core {

/// Delphi's FloatToStr: general format, 15 significant digits, "," as decimal separator, the
/// switch to exponent form as Delphi makes it.
std::string FloatToStr(double value);
/// Delphi's FormatFloat for patterns such as "#,##0", "0.00", "0.#": "," in the pattern groups
/// thousands (with the table's separator), "." places the table's decimal separator; halves
/// round away from zero.
std::string FormatFloat(std::string_view pattern, double value);

/// The forms of Delphi's FloatToStrF.
enum class FloatFormat {
    General,   // shortest text of `precision` significant digits; exponent form when the value has
               // more than `precision` integer digits or is below 0.0001; `digits` = least exponent digits
    Exponent,  // "-d,ddd…E+ddd": `precision` significant digits, `digits` = least exponent digits (0-4)
    Fixed,     // "-ddd,dd": `digits` decimals (0-18); exponent form beyond `precision` integer digits
    Number,    // Fixed with the integer digits grouped by the table's thousands separator
};
/// Delphi's FloatToStrF over the Swedish table. At most 15 significant digits are kept (what a
/// double holds); rounding to `digits` decimals takes halves away from zero. NaN and infinities
/// give "NAN", "INF" and "-INF".
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits);

}  // namespace core
