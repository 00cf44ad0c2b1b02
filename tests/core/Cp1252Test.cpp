#include <gtest/gtest.h>

#include "core/Cp1252.h"

using namespace core::literals;

TEST(Cp1252, AllBytesRoundTripThroughUtf8AndUtf16) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(core::Utf8ToCp(core::CpToUtf8(all)), all);
    EXPECT_EQ(core::Utf16ToCp(core::CpToUtf16(all)), all);
}

TEST(Cp1252, EuroAndUnmappableCharacters) {
    EXPECT_EQ(core::CpToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(core::Utf8ToCp("\xE2\x82\xAC"), "\x80");
    EXPECT_EQ(core::Utf8ToCp("\xE6\xBC\xA2"), "?");                 // 漢
    EXPECT_EQ(core::Utf8ToCp("\xF0\x9F\x98\x80x"), "?x");           // one character beyond the BMP
    EXPECT_EQ(core::Utf16ToCp(u"\U0001F600x"), "?x");               // a surrogate pair is one "?"
    EXPECT_EQ(core::Utf16ToCp(std::u16string(1, u'\xD800')), "?");  // unpaired surrogate
    // What is lost counts the "?" that stand for something else, once per character.
    EXPECT_EQ(core::CountLostInCp1252(u"\u0410\u043D\u043D\u0430 \u00C5sa \u20AC ?"), 4u);
    EXPECT_EQ(core::CountLostInCp1252(u"\U0001F600x\u03A9"), 2u);
    EXPECT_EQ(core::CountLostInCp1252(std::u16string(u"a\xDC00")), 1u);
    EXPECT_EQ(core::CountLostInCp1252(u"\u0160\u0178 ?"), 0u);
}

TEST(Cp1252, InvalidUtf8BecomesOneQuestionMarkPerByte) {
    EXPECT_EQ(core::Utf8ToCp("a\xFF"
                             "b"),
              "a?b");
    EXPECT_EQ(core::Utf8ToCp("\xC3"), "?");            // truncated sequence
    EXPECT_EQ(core::Utf8ToCp("\xC0\xAF"), "??");       // overlong form
    EXPECT_EQ(core::Utf8ToCp("\xED\xA0\x80"), "???");  // encoded surrogate
}

TEST(Cp1252, CompileTimeLiteral) {
    constexpr std::string_view text = "Fysiskt minne tillgängligt: €"_cp;
    EXPECT_EQ(text, "Fysiskt minne tillg\xE4ngligt: \x80");
}
