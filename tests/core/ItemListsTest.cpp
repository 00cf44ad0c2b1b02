// Items by index and TAB lists. Texts are written out with their TABs.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/Cp1252.h"
#include "core/ItemLists.h"

using namespace core::literals;

TEST(ItemLists, CountAndGetItems) {
    const struct {
        std::string text;
        int count;
        std::vector<std::string> items;  // item 0, 1, ... then "" past the end
    } rows[] = {
        {"", 0, {}},
        {"a", 1, {"a"}},
        {"a\t\t", 2, {"a", ""}},
        {"a\tb", 2, {"a", "b"}},
        {"a\tb\t", 2, {"a", "b"}},
        {"\t", 1, {""}},
        {"\ta", 2, {"", "a"}},
        {"a\t\tc", 3, {"a", "", "c"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("text \"" + row.text + "\"");
        EXPECT_EQ(core::CountTabbedItems(row.text), row.count);
        for (std::size_t i = 0; i < row.items.size(); ++i)
            EXPECT_EQ(core::GetTabbedItem(static_cast<int>(i), row.text), row.items[i]);
        EXPECT_EQ(core::GetTabbedItem(static_cast<int>(row.items.size()), row.text), "");
        EXPECT_EQ(core::GetTabbedItem(INT_MAX, row.text), "");
    }
    EXPECT_EQ(core::GetTabbedItem(-3, "a\tb"), "a");
}

TEST(ItemLists, OtherSeparators) {
    EXPECT_EQ(core::GetSepItem(1, "a;;b", ";"), "");
    EXPECT_EQ(core::GetSepItem(2, "a;;b", ";"), "b");
    EXPECT_EQ(core::GetSepItem(2, "a;b;", ";"), "");
    EXPECT_EQ(core::GetSepItem(1, "a<>b<>c", "<>"), "b");
    EXPECT_EQ(core::GetSepItem(0, "aXbxc", "x"), "aXb");  // the separator is found with case
    EXPECT_EQ(core::CountSepItems("aXbxc", "x"), 3);      // but counted without
    EXPECT_EQ(core::CountSepItems("a\t;b;", ";"), 2);     // TABs dropped first
    EXPECT_EQ(core::CountSepItems("a\tb", "\t"), 2);
    EXPECT_EQ(core::CountSepItems("", ";"), 0);
}

TEST(ItemLists, ItemIntGivesDefaultUnlessA32BitNumber) {
    const std::string text = "12\tx\t+\t-7\t99999999999";
    EXPECT_EQ(core::GetTabbedItemInt(0, text, -1), 12);
    EXPECT_EQ(core::GetTabbedItemInt(1, text, -1), -1);
    EXPECT_EQ(core::GetTabbedItemInt(2, text, -1), -1);
    EXPECT_EQ(core::GetTabbedItemInt(3, text, -1), -7);
    EXPECT_EQ(core::GetTabbedItemInt(4, text, -1), -1);
    EXPECT_EQ(core::GetTabbedItemInt(0, "", 5), 5);
}

TEST(ItemLists, NamesAndValuesByIndex) {
    const std::string text = "a=1\tplain\t=x\ta=2\tb=\t";
    EXPECT_EQ(core::ItemName("k=v=w"), "k");
    EXPECT_EQ(core::ItemName("plain"), "plain");
    EXPECT_EQ(core::GetTabbedName(1, text), "plain");
    EXPECT_EQ(core::GetTabbedName(9, text), "");
    EXPECT_EQ(core::GetTabbedValue(0, text), "1");
    EXPECT_EQ(core::GetTabbedValue(3, text), "1");  // a repeated name gives its first value
    EXPECT_EQ(core::GetTabbedValue(1, text), "");
    EXPECT_EQ(core::GetTabbedValue(2, text), "");  // empty name
    EXPECT_EQ(core::GetTabbedValueOrItem(1, text), "plain");
    EXPECT_EQ(core::GetTabbedValueOrItem(3, text), "1");
    EXPECT_EQ(core::GetTabbedNames(text), "a\tplain\ta\tb");
    EXPECT_EQ(core::GetTabbedNames("x\ty\t"), "x\ty\t");  // no "=" at all: unchanged
}

TEST(ItemLists, WholeItemComparisonsFoldTheCodePage) {
    const std::string text = "host=Kalle\t\xC4rende=M\xF6te\tplain\tb=y";  // Ärende=Möte
    EXPECT_EQ(core::IndexOfTabbedName("\xE4RENDE", text), 1);
    EXPECT_EQ(core::IndexOfTabbedName("plain", text), 2);
    EXPECT_EQ(core::IndexOfTabbedName("z", text), -1);
    EXPECT_EQ(core::IndexOfTabbedName("", "=x"), -1);
    EXPECT_EQ(core::FindTabbedNameByValue("m\xD6TE", text), "\xC4rende");
    EXPECT_EQ(core::FindTabbedNameByValue("none", text), "");
    EXPECT_EQ(core::TabbedValueToName("Y", text), "b");
    EXPECT_EQ(core::TabbedValueToName("Y", "a=x\ty\tb=y"), "y");  // a plain item ends the search
    EXPECT_EQ(core::TabbedValueToName("z", text), "z");
    EXPECT_EQ(core::IndexOfTabbedItem("PLAIN", text), 2);
    EXPECT_EQ(core::IndexOfTabbedItem("", ""), -1);
    EXPECT_EQ(core::IndexOfTabbedItem("", "a\t\tb"), 1);
}

TEST(ItemLists, HasListItemMatchesWholeItemsAsciiFolded) {
    EXPECT_TRUE(core::HasListItem("C", "ab\tc", "\t"));
    EXPECT_TRUE(core::HasListItem("ab", "ab\tc\t", "\t"));
    EXPECT_FALSE(core::HasListItem("b", "ab\tc", "\t"));
    EXPECT_FALSE(core::HasListItem("\xE5", "\xC5", ","));  // å / Å: ASCII folding only
    EXPECT_TRUE(core::HasListItem("x", "a,x,b", ","));
}

TEST(ItemLists, PutAndInsertPadWithEmptyItems) {
    const struct {
        const char* what;
        bool insert;
        int index;
        std::string text, expected;
    } rows[] = {
        {"insert into an empty text", true, 0, "", "x\t\t"},
        {"put past the end of an empty text", false, 2, "", "\t\tx\t"},
        {"put in place", false, 1, "a\tb", "a\tx\t"},
        {"insert in the middle", true, 1, "a\tb", "a\tx\tb\t"},
        {"insert past the end", true, 3, "a", "a\t\t\tx\t\t"},
        {"put keeps empty items", false, 0, "\t\tc\t", "x\t\tc\t"},
        {"negative put", false, -1, "a", "a"},
        {"negative insert", true, -1, "a", "a"},
        {"huge put", false, INT_MAX, "a", "a"},
        {"huge insert", true, INT_MAX, "a", "a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.insert ? core::InsertTabbedItem(row.index, row.text, "x")
                             : core::PutTabbedItem(row.index, row.text, "x"),
                  row.expected);
    }
}

TEST(ItemLists, DeleteJoinsTheRestWithoutFinalTab) {
    EXPECT_EQ(core::DeleteTabbedItem(1, "a\tb\tc\t"), "a\tc");
    EXPECT_EQ(core::DeleteTabbedItem(0, "a"), "");
    EXPECT_EQ(core::DeleteTabbedItem(1, "\tb\tc"), "c");  // an empty item at the front is lost
    EXPECT_EQ(core::DeleteTabbedItem(7, "a\tb\t"), "a\tb");
}

TEST(ItemLists, AppendAndRemove) {
    EXPECT_EQ(core::AppendListItem("b", "a", ";"), "a;b");
    EXPECT_EQ(core::AppendListItem("b", "a;", ";"), "a;b");
    EXPECT_EQ(core::AppendListItem("b", "", ";"), "b");
    EXPECT_EQ(core::AppendListItem("x", "a and ", " AND "), "a and x");
    EXPECT_EQ(core::AppendListInt("1\t", "\t", -5), "1\t-5");
    EXPECT_EQ(core::AppendTerminatedItem("b", "a\t", "\t"), "a\tb\t");
    EXPECT_EQ(core::RemoveListItem("B", "a\tb\tc\t"), "a\tc");
    EXPECT_EQ(core::RemoveListItem("a", "a\tb\ta"), "b\ta");  // only the first
    EXPECT_EQ(core::RemoveListItem("z", "a\tb\t"), "a\tb\t");
    EXPECT_EQ(core::RemoveListItem("b", "a;b;c", ";"), "a;c");
    EXPECT_EQ(core::RemoveListItem("a", ""), "");
    EXPECT_EQ(core::RemoveListInt("1\t22\t3", 22), "1\t3");
    EXPECT_EQ(core::EnsureTrailingTab("a"), "a\t");
    EXPECT_EQ(core::EnsureTrailingTab("a\t"), "a\t");
    EXPECT_EQ(core::EnsureTrailingTab(""), "");
    EXPECT_EQ(core::RemoveTrailingTab("a\t\t"), "a\t");
    EXPECT_EQ(core::RemoveTrailingTab("a"), "a");
}

TEST(ItemLists, SortByTabbedColumnInSwedishOrder) {
    auto cp = [](std::string_view s) { return std::string(s); };
    std::vector<std::string> names = {cp("Östen"_cp), cp("Åsa"_cp), cp("Ärla"_cp),  "Zeke",
                                      "adam",         "Bertil",     cp("Émile"_cp), cp("Ødegaard"_cp),
                                      cp("Ülla"_cp),  "Yvonne",     cp("Æbbe"_cp),  "eva"};
    core::SortByTabbedColumn(0, names);
    const std::vector<std::string> expected = {
        "adam", "Bertil",     cp("Émile"_cp), "eva",         cp("Ülla"_cp),     "Yvonne",
        "Zeke", cp("Åsa"_cp), cp("Æbbe"_cp),  cp("Ärla"_cp), cp("Ødegaard"_cp), cp("Östen"_cp)};
    EXPECT_EQ(names, expected);

    std::vector<std::string> rows = {cp("1\tÖsten\tx"_cp), cp("2\tÅsa"_cp), "3\tZeke", "4"};
    core::SortByTabbedColumn(1, rows);
    EXPECT_EQ(rows, (std::vector<std::string>{"4", "3\tZeke", cp("2\tÅsa"_cp), cp("1\tÖsten\tx"_cp)}));

    std::vector<std::string> same = {"ABC", "abc", "Abc"};  // equal keys keep their order
    core::SortByTabbedColumn(0, same);
    EXPECT_EQ(same, (std::vector<std::string>{"ABC", "abc", "Abc"}));
}

TEST(ItemLists, GetListValueDefReadsNameValueLines) {
    const std::vector<std::string> lines = {"plain line", "Name=Kalle", "name=Olle", "\xC4rende=x", "=empty"};
    EXPECT_EQ(core::GetListValueDef("NAME", lines, "d"), "Kalle");
    EXPECT_EQ(core::GetListValueDef("\xE4RENDE", lines, "d"), "x");
    EXPECT_EQ(core::GetListValueDef("plain line", lines, "d"), "d");
    EXPECT_EQ(core::GetListValueDef("", lines, "d"), "d");
    EXPECT_EQ(core::GetListValueDef("x", {}, "d"), "d");
}
