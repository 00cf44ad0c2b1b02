// Windows-1252 ("8-bit text") and its conversions to UTF-8 and UTF-16.
//
// Inside the program every text is a std::string of Windows-1252 bytes. Conversions happen at the
// boundaries only: UTF-8 for file names and source literals, UTF-16 for the plug-in interface
// (and, through it, QString). All 256 bytes round-trip: the five bytes that code page 1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

/// The Unicode code point of a Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);
/// The Windows-1252 byte of a code point, or -1 when the code page has none.
int CodePointToCp1252(char32_t cp);

/// True when Text is well-formed UTF-8 (no overlong forms, surrogates or code points above
/// U+10FFFF).
bool IsValidUtf8(std::string_view text);
/// Windows-1252 bytes to UTF-8.
std::string CpToUtf8(std::string_view text);
/// UTF-8 to Windows-1252. A character the code page lacks becomes "?"; each byte of invalid
/// UTF-8 becomes "?".
std::string Utf8ToCp(std::string_view utf8);
/// Windows-1252 bytes to UTF-16.
std::u16string CpToUtf16(std::string_view text);
/// UTF-16 to Windows-1252. A character the code page lacks becomes "?" (a surrogate pair counts
/// as one character); an unpaired surrogate becomes "?".
std::string Utf16ToCp(std::u16string_view utf16);
/// How many characters of UTF-16 text Utf16ToCp turns into "?" although they are not "?": those
/// the code page lacks (a surrogate pair counting once) and unpaired surrogates.
std::size_t CountLostInCp1252(std::u16string_view utf16);

namespace detail {
// Compile-time table of 0x80..0x9F, shared by the literal helper below.
inline constexpr char32_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                             0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

consteval int ConstCodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == cp) return 0x80 + i;
    return -1;
}

/// A UTF-8 source literal converted to Windows-1252 at compile time. A character outside the
/// code page, or invalid UTF-8, stops the compilation.
template <std::size_t N>
struct CpLiteral {
    char data[N]{};
    std::size_t size = 0;
    consteval CpLiteral(const char (&utf8)[N]) {
        std::size_t i = 0;
        while (i + 1 < N) {  // the final NUL is not part of the text
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            char32_t cp = 0;
            int extra = 0;
            if (c < 0x80) {
                cp = c;
            } else if ((c & 0xE0) == 0xC0) {
                cp = c & 0x1F;
                extra = 1;
            } else if ((c & 0xF0) == 0xE0) {
                cp = c & 0x0F;
                extra = 2;
            } else if ((c & 0xF8) == 0xF0) {
                cp = c & 0x07;
                extra = 3;
            } else {
                throw "invalid UTF-8 in a Windows-1252 literal";
            }
            for (int k = 1; k <= extra; ++k) {
                if (i + k + 1 >= N) throw "invalid UTF-8 in a Windows-1252 literal";
                const unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
                if ((cc & 0xC0) != 0x80) throw "invalid UTF-8 in a Windows-1252 literal";
                cp = (cp << 6) | (cc & 0x3F);
            }
            const int byte = ConstCodePointToCp1252(cp);
            if (byte < 0) throw "character outside Windows-1252 in a literal";
            data[size++] = static_cast<char>(byte);
            i += static_cast<std::size_t>(extra) + 1;
        }
    }
    constexpr std::string_view view() const { return {data, size}; }
};
}  // namespace detail

inline namespace literals {
/// "Kan inte skapa katalog"_cp: a Windows-1252 std::string_view made at compile time from a UTF-8
/// source literal. Every non-ASCII literal that reaches an 8-bit text goes through this.
template <detail::CpLiteral L>
consteval std::string_view operator""_cp() {
    return L.view();
}
}  // namespace literals

}  // namespace core
