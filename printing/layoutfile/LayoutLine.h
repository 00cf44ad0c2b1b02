// Reading layout object lines: one object per line, TAB-separated items of a three-letter key
// directly followed by its value. Lines are Windows-1252 text; lengths are millimetres written
// with "," or "." as the decimal separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printing {

/// The value of Key in Line: the text after the first TAB + Key (case-sensitive; a TAB is put in
/// front of the line first) up to the next TAB; "" when absent. With zoomPercent above 0 the
/// values of "top", "lft", "wid", "hei" and "fsz" come back multiplied by zoomPercent / 100 and
/// written again with "," as decimal separator; an empty value stays empty. Throws
/// LayoutNumberError when such a value is not a number and the zoom applies.
std::string GetLayoutValue(std::string_view key, std::string_view line, double zoomPercent = 0);

/// GetLayoutValue, or the key's default for the line's kind (LineKeyDefaultValue of LayoutKeys.h)
/// when the line leaves it out or empty; the default is zoomed as a written value would be.
std::string GetLayoutValueOrDefault(std::string_view key, std::string_view line, double zoomPercent = 0);

/// The value as written, for captions: the text after the first occurrence of Key anywhere in
/// Line (no TAB needed in front) up to the next TAB; no zoom; "" when absent.
std::string GetLayoutValueAsWritten(std::string_view key, std::string_view line);

/// A layout number: "" is 0; "," and "." both serve as decimal separator; blanks around, a sign,
/// digits with at most one separator (",5" and "5," included) and an exponent are accepted.
/// Anything else throws LayoutNumberError.
double ParseLayoutNumber(std::string_view text);

/// The lines of a layout text. A line ends at CR LF, LF or CR; a final line break adds no empty
/// line; every other byte (byte 255 included) is data.
std::vector<std::string> SplitLayoutText(std::string_view text);

}  // namespace printing
