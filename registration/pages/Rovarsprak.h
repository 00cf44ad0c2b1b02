// The word game of the page commands "Rövarspråk" and "AvRövarspråk": every consonant doubled
// with an "o" between ("Kalle" - "KoKalollole"). Texts are Windows-1252; letters outside the
// ASCII consonants (vowels, å, ä, ö, digits, signs) pass unchanged.
#pragma once

#include <string>
#include <string_view>

namespace registration {

std::string RovarsprakEncode(std::string_view text);
/// The reverse: a consonant followed by "o" or "O" and the same consonant (case ignored) is
/// written once; anything else is copied.
std::string RovarsprakDecode(std::string_view text);

}  // namespace registration
