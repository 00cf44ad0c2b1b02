#include <gtest/gtest.h>

#include <set>

#include "core/TextCompare.h"
#include "themes/ThemeFolders.h"
#include "themes/editor/ThemeEditorModel.h"

using namespace themes;

namespace {

TEST(ThemeEditorModel, CopyNameSkipsFoldersThatExistIgnoringCase) {
    struct Row {
        const char* name;
        std::set<std::string> folders;
        std::string proposal;
    };
    const Row rows[] = {
        {"no copy yet", {"A"}, "A - Kopia"},
        {"first copy there", {"A", "A - Kopia"}, "A - Kopia (2)"},
        {"first copy in other case", {"A", "A - KOPIA"}, "A - Kopia (2)"},
        {"numbers counted on", {"A", "A - Kopia", "a - kopia (2)", "A - Kopia (3)"}, "A - Kopia (4)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto exists = [&](const std::string& name) {
            for (const std::string& folder : row.folders)
                if (core::IsSameText(folder, name)) return true;
            return false;
        };
        EXPECT_EQ(ProposeCopyName("A", exists), row.proposal);
    }
}

TEST(ThemeEditorModel, TypedNamesAreCleanedAndChecked) {
    struct Row {
        const char* typed;
        const char* cleaned;
        bool accepted;
    };
    const Row rows[] = {
        {"  Sommar  ", "Sommar", true},
        {"Sommar\\", "Sommar", true},
        {"Sommar/ ", "Sommar", true},
        {"V\xE5r 2024 - Kopia (2)", "V\xE5r 2024 - Kopia (2)", true},
        {"", "", false},
        {"   ", "", false},
        {".", ".", false},
        {"..", "..", false},
        {"../", "..", false},
        {".dold", ".dold", false},
        {"a/b", "a/b", false},
        {"a\\b", "a\\b", false},
        {"C:x", "C:x", false},
        {"a*", "a*", false},
        {"a?b", "a?b", false},  // also a typed character without a Windows-1252 form
        {"a\"b", "a\"b", false},
        {"<a>", "<a>", false},
        {"a|b", "a|b", false},
        {"a;b", "a;b", false},
        {"a\tb", "a\tb", false},
        {"a\x01", "a\x01", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const std::string cleaned = CleanItemName(row.typed);
        EXPECT_EQ(cleaned, row.cleaned);
        EXPECT_EQ(CheckItemName(cleaned), row.accepted);
    }
    EXPECT_EQ(ItemNameRefusedText("a;b"), "Namnet \"a;b\" kan inte anv\xE4ndas.");
}

TEST(ThemeEditorModel, HandBackTakesTheFirstCheckedItemAndTheCheckedActiveThemesInOrder) {
    EXPECT_EQ(HandBackStartTheme({{"(F\xF6rsida)", true}, {"A", false}}, "B"), "-1");
    EXPECT_EQ(HandBackStartTheme({{"(F\xF6rsida)", false}, {"A", false}, {"B", true}}, "A"), "B");
    EXPECT_EQ(HandBackStartTheme({{"(F\xF6rsida)", false}, {"A", false}}, "A"), "A");  // none: unchanged

    EXPECT_EQ(HandBackActiveThemes({{"C", true}, {"A", false}, {"B", true}}), "C\tB");
    EXPECT_EQ(HandBackActiveThemes({{"A", false}}), "");
}

TEST(ThemeEditorModel, ActiveThemesListKeepsTheMainListsOrderThenTheOtherThemes) {
    const std::vector<CheckedItem> items = BuildActiveThemeItems("C\tgone\ta\tC", {"A", "B", "C"});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "C");
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[1].name, "A");  // the folder's spelling
    EXPECT_TRUE(items[1].checked);
    EXPECT_EQ(items[2].name, "B");
    EXPECT_FALSE(items[2].checked);
}

}  // namespace
