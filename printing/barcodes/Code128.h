// Code 128 and EAN-128 (GS1-128): the value list of a text and the symbol table. Texts are
// Windows-1252 bytes; only 0-127 can be encoded.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace printing {

inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr int kCode128CodeA = 101;
inline constexpr int kCode128CodeB = 100;
inline constexpr int kCode128CodeC = 99;
inline constexpr int kCode128Shift = 98;
inline constexpr int kCode128Fnc1 = 102;

/// The values of Text as drawn: start, FNC1 for EAN-128, the data with Code and Shift switches,
/// and the check value (the stop pattern is not a value). Empty for an empty text or a text with
/// a byte above 127, which the symbol table has no value for.
std::vector<int> EncodeCode128(std::string_view text, bool ean128);

/// The six element widths (modules, bar first) of Value 0-105.
const std::array<int, 6>& Code128Pattern(int value);
/// The stop pattern: bar 2, space 3, bar 3, space 1, bar 1, space 1, bar 2.
const std::array<int, 7>& Code128StopPattern();

}  // namespace printing
