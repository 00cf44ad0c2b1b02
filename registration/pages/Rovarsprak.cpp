/*
 * Encodes and decodes the word game one character at a time, with both directions sharing a
 * consonant test that ignores case.
 */
#include "registration/pages/Rovarsprak.h"

#include "core/TextCompare.h"

namespace registration {
namespace {

bool IsConsonant(char c) {
    // "y" is left out, so it passes unchanged like the vowels.
    constexpr std::string_view kConsonants = "bcdfghjklmnpqrstvwxz";
    return kConsonants.find(static_cast<char>(core::LowerAsciiChar(static_cast<unsigned char>(c)))) !=
           std::string_view::npos;
}

bool SameLetter(char a, char b) {
    return core::LowerAsciiChar(static_cast<unsigned char>(a)) == core::LowerAsciiChar(static_cast<unsigned char>(b));
}

}  // namespace

std::string RovarsprakEncode(std::string_view text) {
    std::string result;
    result.reserve(text.size() * 3);
    for (char c : text) {
        result += c;
        if (IsConsonant(c)) {
            result += 'o';
            result += c;
        }
    }
    return result;
}

std::string RovarsprakDecode(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        result += c;
        // The length test keeps a consonant near the end from reading past the text. "kokokok"
        // gives "kok": the groups at index 0 and 4 each become "k", and the "o" at 3 is copied.
        if (IsConsonant(c) && i + 2 < text.size() && (text[i + 1] == 'o' || text[i + 1] == 'O') &&
            SameLetter(text[i + 2], c))
            i += 2;
    }
    return result;
}

}  // namespace registration
