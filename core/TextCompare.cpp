#include "core/TextCompare.h"

#include <array>

namespace core {

namespace {

struct FoldTables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
    constexpr FoldTables() {
        for (int i = 0; i < 256; ++i) {
            lower[i] = static_cast<unsigned char>(i);
            upper[i] = static_cast<unsigned char>(i);
        }
        auto pair = [this](int up, int low) {
            lower[up] = static_cast<unsigned char>(low);
            upper[low] = static_cast<unsigned char>(up);
        };
        for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) pair(c, c + 32);
        pair(0x8A, 0x9A);
        pair(0x8C, 0x9C);
        pair(0x8E, 0x9E);
        pair(0x9F, 0xFF);
    }
};

constexpr FoldTables kFold;

inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

template <typename F>
std::string MapBytes(std::string_view text, F f) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(f(U(c)));
    return out;
}

template <typename F>
std::size_t FindWith(std::string_view needle, std::string_view text, std::size_t from, F fold) {
    if (needle.empty() || needle.size() > text.size() || from > text.size() - needle.size())
        return std::string_view::npos;
    const unsigned char first = fold(U(needle[0]));
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
        if (fold(U(text[i])) != first) continue;
        std::size_t k = 1;
        while (k < needle.size() && fold(U(text[i + k])) == fold(U(needle[k]))) ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace

unsigned char AnsiLowerChar(unsigned char c) { return kFold.lower[c]; }
unsigned char AnsiUpperChar(unsigned char c) { return kFold.upper[c]; }

bool IsSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kFold.lower[U(a[i])] != kFold.lower[U(b[i])]) return false;
    return true;
}

std::string AnsiLowerCase(std::string_view text) { return MapBytes(text, AnsiLowerChar); }
std::string AnsiUpperCase(std::string_view text) { return MapBytes(text, AnsiUpperChar); }
std::string LowerCaseSwedish(std::string_view text) { return MapBytes(text, LowerSwedishChar); }
std::string UpperCaseSwedish(std::string_view text) { return MapBytes(text, UpperSwedishChar); }
std::string LowerCaseAscii(std::string_view text) { return MapBytes(text, LowerAsciiChar); }
std::string UpperCaseAscii(std::string_view text) { return MapBytes(text, UpperAsciiChar); }

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAsciiChar(U(a[i])) != LowerAsciiChar(U(b[i]))) return false;
    return true;
}

std::size_t FindNoCase(std::string_view needle, std::string_view text, std::size_t from) {
    return FindWith(needle, text, from, AnsiLowerChar);
}

std::size_t FindNoCaseAscii(std::string_view needle, std::string_view text, std::size_t from) {
    return FindWith(needle, text, from, LowerAsciiChar);
}

}  // namespace core
