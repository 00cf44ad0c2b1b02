// Hex colour texts. A colour value is a Windows RGB value: red in the low byte, then green, then
// blue; -1 means no colour. A hex colour text is six hexadecimal digits RRGGBB, optionally after "$".
#pragma once

#include <string>
#include <string_view>

namespace core {

/// The colour value of a hex colour text; -1 for anything that is not six hexadecimal digits after
/// an optional "$".
int HexToColor(std::string_view text);
/// The red, green and blue bytes (0-255) of a hex colour text; false, outputs unchanged, when it is none.
bool ParseHexRgb(std::string_view text, int* red, int* green, int* blue);
/// The colour's red, green and blue bytes as RRGGBB, upper-case hexadecimal.
std::string ColorToHex(int color);
/// A six-character colour text with its first and last pairs swapped (RRGGBB <-> BBGGRR); any
/// other text unchanged.
std::string RgbHexToBgrHex(std::string_view hex);

}  // namespace core
