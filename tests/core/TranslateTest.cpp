#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/Translate.h"

namespace {

using namespace core::literals;

TEST(Translate, TextGivesTheDefaultElseTheKey) {
    EXPECT_EQ(core::TranslateText("Update", "Uppdatera"), "Uppdatera");
    EXPECT_EQ(core::TranslateText("Update", ""), "Update");
    EXPECT_EQ(core::TranslateText("", ""), "");
    EXPECT_EQ(core::GetLanguageSection("Messages"), "");
}

TEST(Translate, FmtFillsTheSwedishTextOrLeavesItUnfilled) {
    EXPECT_EQ(core::TranslateFmt("Searching for %s", "Letar efter %s", {"Anna"}), "Letar efter Anna");
    EXPECT_EQ(core::TranslateFmt("Searching for %s", "", {"Anna"}), "Searching for Anna");
    EXPECT_EQ(core::TranslateFmt("%d files", "%d filer i %s"_cp, {3, "Sökväg"_cp}), "3 filer i Sökväg"_cp);
    // Arguments that do not fit: the unfilled text, never undefined behaviour.
    EXPECT_EQ(core::TranslateFmt("Searching for %s", "Letar efter %s", {42}), "Letar efter %s");
    EXPECT_EQ(core::TranslateFmt("Searching for %s", "Letar efter %s", {}), "Letar efter %s");
    EXPECT_EQ(core::TranslateFmt("Count %d", "Antal %d", {"x"}), "Antal %d");
}

}  // namespace
