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

}  // namespace core
