// Cutting, searching and replacing in 8-bit texts.
#include <gtest/gtest.h>

#include <string>

#include "core/Cp1252.h"
#include "core/TextUtils.h"

using namespace core::literals;

namespace {
std::string Cp(std::string_view s) { return std::string(s); }
}  // namespace

TEST(TextRoutines, CuttingFindsTheSeparatorIgnoringCase) {
    const struct {
        const char* what;
        std::string sep, text, before, after;
    } rows[] = {
        {"ASCII case", "AND", "x and y", "x ", " y"},
        {"Swedish letter", Cp("Ö"_cp), Cp("Sökväg"_cp), "S", Cp("kväg"_cp)},
        {"other letters of the code page", Cp("É"_cp), Cp("café s"_cp), "caf", " s"},
        {"first occurrence", ";", "a;b;c", "a", "b;c"},
        {"absent", "#", "abc", "", ""},
        {"empty separator", "", "abc", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(core::TextBefore(row.sep, row.text), row.before);
        EXPECT_EQ(core::TextAfter(row.sep, row.text), row.after);
    }
    EXPECT_EQ(core::TextBetween("<B>", "</b>", "a<b>Mid</B>c</b>"), "Mid");
    EXPECT_EQ(core::TextBetween("[", "]", "a[b"), "");
    EXPECT_EQ(core::GetTagContent("Name", "<x><NAME> \t Kalle \r\n</name></x>"), "Kalle");
    EXPECT_EQ(core::GetTagContent("Name", "<name>Kalle"), "");
}

TEST(TextRoutines, BlanksAndEnds) {
    EXPECT_EQ(core::TextBeforeBlank("2024-05-06 14:30"), "2024-05-06");
    EXPECT_EQ(core::TextAfterBlank("2024-05-06 14:30"), "14:30");
    EXPECT_EQ(core::TextBeforeBlank("2024-05-06"), "2024-05-06");
    EXPECT_EQ(core::TextAfterBlank("2024-05-06"), "-1");  // callers test this for "no time part"
    EXPECT_EQ(core::LastChar("abc"), 'c');
    EXPECT_EQ(core::LastChar(""), '\0');
    EXPECT_EQ(core::RightText("abcdef", 2), "ef");
    EXPECT_EQ(core::RightText("ab", 5), "ab");
    EXPECT_EQ(core::RightText("ab", -1), "");
    EXPECT_EQ(core::ReverseText("ab\xF6"),
              "\xF6"
              "ba");
    EXPECT_EQ(core::LastPos("ab", "abxab"), 4);
    EXPECT_EQ(core::LastPos("AB", "abxab"), 0);
    EXPECT_EQ(core::LastPos("", "abc"), 0);
}

TEST(TextRoutines, AsciiFoldedSearches) {
    EXPECT_TRUE(core::ContainsText("BES", Cp("besök"_cp)));
    EXPECT_FALSE(core::ContainsText(Cp("Ö"_cp), Cp("ö"_cp)));
    EXPECT_FALSE(core::ContainsText("", "abc"));
    EXPECT_EQ(core::CountOccurrences("%s", "a %S b %s"), 2);
    EXPECT_EQ(core::CountOccurrences("ab", "aabb"), 2);  // cutting "ab" out joins a second one
    EXPECT_EQ(core::CountOccurrences("", "abc"), 0);
}

TEST(TextRoutines, ReplacingIsOnePass) {
    const struct {
        const char* what;
        std::string result, expected;
    } rows[] = {
        {"replacement not searched again", core::ReplaceAll("a", "aa", "aXa"), "aaXaa"},
        {"case kept", core::ReplaceAll("a", "b", "aA"), "bA"},
        {"empty old leaves the text", core::ReplaceAll("", "b", "aA"), "aA"},
        {"no case, one pass", core::ReplaceAllNoCase("x", "xx", "XxX"), "xxxxxx"},
        {"no case folds the code page", core::ReplaceAllNoCase(Cp("ö"_cp), "o", Cp("Ö ö"_cp)), "o o"},
        {"first only", core::ReplaceFirst("a", "b", "aXa"), "bXa"},
        {"first absent", core::ReplaceFirst("q", "b", "aXa"), "aXa"},
        {"first, ASCII case ignored", core::ReplaceFirstNoCase("A", "b", "xa a"), "xb a"},
        {"first, only ASCII folds", core::ReplaceFirstNoCase(Cp("Å"_cp), "a", Cp("å"_cp)), Cp("å"_cp)},
        {"single characters",
         core::ReplaceChar('\xFF', '\n',
                           "a\xFF"
                           "b\xFF"),
         "a\nb\n"},
        {"append to a condition", core::AppendIfNotEmpty(" and ", "a=1"), "a=1 and "},
        {"nothing to append to", core::AppendIfNotEmpty(" and ", ""), ""},
        {"SQL literal", core::QuotedStrIf("O'Brien", true), "'O''Brien'"},
        {"no quoting", core::QuotedStrIf("O'Brien", false), "O'Brien"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.result, row.expected);
    }
}

TEST(TextRoutines, UnescapeSpecialCharsKeepsTheOddCodes) {
    // 2D gives ".", 2E gives "-" and 3E gives "=", found in either case.
    EXPECT_EQ(core::UnescapeSpecialChars("Bes__F6__k__2e__datum__2D__x__3E__y"), Cp("Besök-datum.x=y"_cp));
    EXPECT_EQ(core::UnescapeSpecialChars("a__20__b__40__c__e5____e4____fc__"), Cp("a b@cåäü"_cp));
    EXPECT_EQ(core::UnescapeSpecialChars("__3D____99__"), "__3D____99__");
}
