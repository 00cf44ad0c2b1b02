#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/FieldTemplates.h"

using namespace core::literals;

TEST(FieldTemplates, FormatSpecTable) {
    const struct {
        std::string spec, value, result;
    } rows[] = {
        // cuts of a visit's date-time
        {"1,10", "2024-05-06 14:30:00", "2024-05-06"},
        {"12,5", "2024-05-06 14:30:00", "14:30"},
        // widths
        {"3", "abcdef", "abc"},
        {"-3", "abcdef", "def"},
        {"0", "abcdef", ""},
        {"5", "42", "00042"},
        {"-5", "-42", "00-42"},
        {"5", "ab", "   ab"},
        {"5", "", "00000"},
        {"6", "abcdef", "abcdef"},
        // cuts from both ends
        {"0,3", "abcdef", "def"},
        {"2,3", "abcdef", "bcd"},
        {"4,0", "abcdef", "def"},
        {"4,*", "abcdef", "def"},
        {"9,2", "abcdef", ""},
        {"-1,3", "abcdef", "def"},
        {"-2,3", "abcdef", "cde"},
        {"2,-3", "abcdef", "cde"},
        {"0,-3", "abcdef", "def"},
        {"0,0", "abcdef", "abcdef"},
        {"*,*", "abcdef", "abcdef"},
        {"0,4", "42", "0042"},
        {"0,5", "abc", "  abc"},
        // replacing in one pass
        {"1,10&-,.", "2024-05-06 14:30", "2024.05.06"},
        {"1,4&a,aa", "banana", "baanaa"},
        {"1,0&an,", "banana", "ba"},
        {"0,0&a,b", "banana", "banana"},  // nothing cut, nothing replaced
        {"1,0&a", "banana", "banana"},    // no "," behind "&": no replacement
        // specs that do not read
        {"x,3", "abcdef", "abcdef"},
        {"1,y", "abcdef", "abcdef"},
        {"abc", "abcdef", "abcdef"},
        {"99999999999", "abc", "abc"},
        {"", "abcdef", "abcdef"},
        // dates
        {"Date|d Mmmm yyyy", "2024-05-06", "6 Maj 2024"},
        {"date|d MMMM yyyy", "2024-05-06 14:30", "6 MAJ 2024"},
        {"Date|Dddd", "2024-05-06", std::string("Måndag"_cp)},
        {"Date|DDDD d", "2024-05-06", std::string("MÅNDAG 6"_cp)},
        {"Date|Ddd d Mmm", "2024-01-15", std::string("Mån 15 Jan"_cp)},
        {"Date|d mmmm", "2024-05-06", "6 maj"},
        {"Date|long", "2024-05-06", "den 6 maj 2024"},
        {"Date|LONG", "2024-05-06", "den 6 maj 2024"},
        {"Date|YYYY-MM-DD hh:nn", "2024-05-06 14:30", "2024-05-06 14:30"},
        {"Date|yyyy", "no date", ""},
        {"Date|yyyy", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.spec + " on " + row.value);
        EXPECT_EQ(core::FormatFieldValue(row.spec, row.value), row.result);
    }
}

TEST(FieldTemplates, FillsPlaceholdersFromTheRecord) {
    const std::string visit = "GiltFrom=2024-05-06 14:30:00\tForetag=Acme AB\tNamn=Anna\tKod={Namn}\t";
    const struct {
        std::string templateText, result;
    } rows[] = {
        {"{GiltFrom:1,10} kl {GiltFrom:12,5}", "2024-05-06 kl 14:30"},
        {std::string("Besökare från {Foretag[DB]} behöver godkännas."_cp),
         std::string("Besökare från Acme AB behöver godkännas."_cp)},
        {"{Foretag[DB]4}|{Foretag[-4}", "Acme|e AB"},  // the format spec follows "]", or "[" without one
        {"<userName>{namn}</userName>", "<userName>Anna</userName>"},
        {"{Saknas}/{Saknas:3}", "/000"},
        {"Hej {Namn", "Hej "},  // an unclosed "{" is dropped with the rest
        {"Hej {Namn} {och mer", "Hej Anna "},
        {"} {Namn} }", "} Anna }"},     // a "}" before the first "{" is plain text
        {"{Kod}{Namn}", "{Namn}Anna"},  // an inserted value is not read again
        {"{Namn:0,0&n,N}", "Anna"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.templateText);
        EXPECT_EQ(core::ExpandFieldTemplate(row.templateText, visit), row.result);
    }
}

TEST(FieldTemplates, HugeWidthsAndCutsAreCapped) {
    const struct {
        std::string spec, value;
        std::size_t size;
    } rows[] = {
        {"2147483647", "7", static_cast<std::size_t>(core::kMaxFieldWidth)},
        {"-2147483648", "7", static_cast<std::size_t>(core::kMaxFieldWidth)},
        {"0,2147483647", "x", static_cast<std::size_t>(core::kMaxFieldWidth)},
        {"0,-2147483648", "x", static_cast<std::size_t>(core::kMaxFieldWidth)},
        {"-2147483648,1", "abc", 0},  // from the end, past its start
        {"2147483647,1", "abc", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.spec);
        const std::string result = core::FormatFieldValue(row.spec, row.value);
        EXPECT_EQ(result.size(), row.size);
        if (!result.empty()) EXPECT_EQ(result.back(), row.value.back());
    }
    // Many capped placeholders still make a bounded text, cut at its limit.
    std::string manyFields;
    for (int i = 0; i < 100; ++i) manyFields += "{a:2147483647}";
    const std::string expanded = core::ExpandFieldTemplate(manyFields + "end", "a=1\t");
    std::string expected;
    while (expected.size() < core::kMaxExpandedText)
        expected += std::string(static_cast<std::size_t>(core::kMaxFieldWidth) - 1, '0') + "1";
    expected.resize(core::kMaxExpandedText);
    EXPECT_EQ(expanded, expected);
}
