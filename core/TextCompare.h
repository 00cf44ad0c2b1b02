// The three case rules of the system, each over Windows-1252 bytes:
//  - full folding (IsSameText, AnsiUpperCase, AnsiLowerCase): ASCII, 0xC0-0xDE <-> 0xE0-0xFE
//    except 0xD7 (multiplication sign) and 0xF7 (division sign), and the pairs 0x8A/0x9A,
//    0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF;
//  - Swedish lower and upper case (LowerCaseSwedish, UpperCaseSwedish): ASCII and the letters
//    Å, Ä, Ö only;
//  - ASCII folding (SameTextAscii, LowerCaseAscii, UpperCaseAscii): A-Z and a-z only.
#pragma once

#include <string>
#include <string_view>

namespace core {

/// The byte in lower case under full Windows-1252 folding.
unsigned char AnsiLowerChar(unsigned char c);
/// The byte in upper case under full Windows-1252 folding (0xDF and 0xFF have upper forms only
/// where the code page has one: 0xFF -> 0x9F; 0xDF stays).
unsigned char AnsiUpperChar(unsigned char c);

/// The byte with A-Z lowered.
constexpr unsigned char LowerAsciiChar(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
/// The byte with a-z raised.
constexpr unsigned char UpperAsciiChar(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
/// The byte with A-Z and Å, Ä, Ö (0xC5, 0xC4, 0xD6) lowered.
constexpr unsigned char LowerSwedishChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c == 0xC5 || c == 0xC4 || c == 0xD6) return c + 32;
    return c;
}
/// The byte with a-z and å, ä, ö (0xE5, 0xE4, 0xF6) raised.
constexpr unsigned char UpperSwedishChar(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c == 0xE5 || c == 0xE4 || c == 0xF6) return c - 32;
    return c;
}

/// True when a and b are equal under full Windows-1252 case folding.
bool IsSameText(std::string_view a, std::string_view b);
/// Text in lower case under full Windows-1252 folding.
std::string AnsiLowerCase(std::string_view text);
/// Text in upper case under full Windows-1252 folding.
std::string AnsiUpperCase(std::string_view text);

/// Text with A-Z and Å, Ä, Ö lowered; every other byte unchanged.
std::string LowerCaseSwedish(std::string_view text);
/// Text with a-z and å, ä, ö raised; every other byte unchanged.
std::string UpperCaseSwedish(std::string_view text);

/// True when a and b are equal with only A-Z/a-z folded.
bool SameTextAscii(std::string_view a, std::string_view b);
std::string LowerCaseAscii(std::string_view text);
std::string UpperCaseAscii(std::string_view text);

/// Position (0-based) of the first occurrence of needle in text under full folding, from `from`
/// on; std::string_view::npos when absent or needle is empty.
std::size_t FindNoCase(std::string_view needle, std::string_view text, std::size_t from = 0);
/// The same with ASCII folding only.
std::size_t FindNoCaseAscii(std::string_view needle, std::string_view text, std::size_t from = 0);

}  // namespace core
