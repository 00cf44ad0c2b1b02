#include <gtest/gtest.h>

#include "core/TextCompare.h"

namespace {
struct CaseRow {
    const char* name;
    std::string a, b;
    bool full, swedish, ascii;
};
// Ärende/ärende, SÖKVÄG/sökväg, Š/š, É/é, ×/÷ side by side under the three rules.
const CaseRow kRows[] = {
    {"ASCII letters fold under every rule", "Host", "hOST", true, true, true},
    {"A-diaeresis folds except under ASCII", "\xC4rende", "\xE4rende", true, true, false},
    {"O-diaeresis and A-diaeresis", "S\xD6KV\xC4G", "s\xF6kv\xE4g", true, true, false},
    {"S caron folds only fully", "\x8A", "\x9A", true, false, false},
    {"E acute folds only fully", "\xC9", "\xE9", true, false, false},
    {"times and divide never fold", "\xD7", "\xF7", false, false, false},
    {"a prefix is not equal", "Bes", "Bes\xF6k", false, false, false},
    {"empty equals empty", "", "", true, true, true},
};
}  // namespace

TEST(TextRoutines, ThreeCaseRulesSideBySide) {
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(core::IsSameText(row.a, row.b), row.full);
        EXPECT_EQ(core::IsSameText(row.b, row.a), row.full);
        EXPECT_EQ(core::LowerCaseSwedish(row.a) == core::LowerCaseSwedish(row.b), row.swedish);
        EXPECT_EQ(core::SameTextAscii(row.a, row.b), row.ascii);
    }
}

TEST(TextRoutines, FindNoCaseFoldsFully) {
    EXPECT_EQ(core::FindNoCase("\xD6K", "s\xF6kv\xE4g"), 1u);
    EXPECT_EQ(core::FindNoCaseAscii("\xD6K", "s\xF6kv\xE4g"), std::string_view::npos);
    EXPECT_EQ(core::FindNoCase("", "abc"), std::string_view::npos);
    EXPECT_EQ(core::FindNoCase("abcd", "abc"), std::string_view::npos);
}
