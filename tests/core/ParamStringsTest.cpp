// Tabbed, semicolon and pipe parameter strings. Texts are written out with their TABs, so each
// row shows whether the text has a leading or a final TAB.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"

using namespace core::literals;

namespace {

struct GetRow {
    const char* what;
    std::string name, text, expected;
};

const GetRow kGetRows[] = {
    {"first match wins, case ignored", "Name", "a=1\tname=2\tName=3", "2"},
    {"names match whole", "b", "ab=1\tb=2", "2"},
    {"no final TAB", "a", "a=1", "1"},
    {"name given with its =", "a=", "x=0\ta=1\t", "1"},
    {"leading and doubled final TAB", "b", "\ta=1\tb=2\t\t", "2"},
    {"value keeps its case and bytes", "v", "V=AbC\x01\xFF\xC5\t", "AbC\x01\xFF\xC5"},
    {"a name inside a value is no item", "b", "a=b=1\t", ""},
    {"empty value", "x", "x=\ty=1", ""},
    {"absent", "z", "a=1\t", ""},
    {"empty name", "", "=1\t", ""},
    {"empty text", "a", "", ""},
    {"Swedish letters fold", "\xE4rende", "\xC4rende=Hiss\t", "Hiss"},  // ärende / Ärende
};

}  // namespace

TEST(ParamStrings, GetTabbedParamTable) {
    for (const auto& row : kGetRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(core::GetTabbedParam(row.name, row.text), row.expected);
    }
}

TEST(ParamStrings, GetTabbedParamDefCountsEmptyValueAsPresent) {
    EXPECT_EQ(core::GetTabbedParamDef("x", "x=\t", "d"), "");
    EXPECT_EQ(core::GetTabbedParamDef("y", "x=\t", "d"), "d");
    EXPECT_EQ(core::GetTabbedParamDef("x", "x=5", "d"), "5");
}

TEST(ParamStrings, IntReadersGiveDefaultForAnythingButA32BitNumber) {
    const struct {
        const char* value;
        std::int64_t expected;
    } rows[] = {
        {"+7", 7},
        {"-12", -12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"7x", -1},
        {"", -1},
        {"+", -1},
        {"-", -1},
        {"2147483648", -1},
        {"99999999999", -1},
        {"1.5", -1},
        {" 7", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const std::string text = std::string("n=") + row.value + "\t";
        EXPECT_EQ(core::GetTabbedParamInt("n", text, -1), row.expected);
        EXPECT_EQ(core::GetTabbedParamInt64("n", text, -1), row.expected);
    }
    EXPECT_EQ(core::GetTabbedParamInt("missing", "n=5", 42), 42);
    EXPECT_EQ(core::GetTabbedParamInt64("", "=5", 5000000000LL), 5000000000LL);
}

TEST(ParamStrings, BoolReaders) {
    const struct {
        const char* text;
        bool defaultValue, expected;
    } rows[] = {
        {"", true, true},   {"On=yes", true, true},   {"On=0", true, false}, {"On=1", true, true},
        {"", false, false}, {"On=yes", false, false}, {"On=1", false, true}, {"On=", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + (row.defaultValue ? " default true" : " default false"));
        EXPECT_EQ(core::GetTabbedParamBoolDef("On", row.text, row.defaultValue), row.expected);
    }
    EXPECT_FALSE(core::GetTabbedParamBool("On", "On=yes"));
    EXPECT_TRUE(core::GetTabbedParamBool("On", "On=1"));
    EXPECT_TRUE(core::IsTabbedParamTrue("on", "ON=1\t"));
    EXPECT_FALSE(core::IsTabbedParamTrue("On", "On=11\t"));
}

TEST(ParamStrings, FloatReaderTakesEitherSeparator) {
    EXPECT_DOUBLE_EQ(core::GetTabbedParamFloat("w", "w=1.5\t", 9), 1.5);
    EXPECT_DOUBLE_EQ(core::GetTabbedParamFloat("w", "w=-12,25", 9), -12.25);
    EXPECT_DOUBLE_EQ(core::GetTabbedParamFloat("w", "w=abc", 9), 0);
    EXPECT_DOUBLE_EQ(core::GetTabbedParamFloat("w", "w=", 9), 0);
    EXPECT_DOUBLE_EQ(core::GetTabbedParamFloat("w", "h=1", 9), 9);
}

TEST(ParamStrings, PresenceTestsFoldAsciiOnly) {
    EXPECT_TRUE(core::HasTabbedParam("A", "a=1"));
    EXPECT_TRUE(core::HasTabbedParam("b=", "a=1\tb=\t"));
    EXPECT_FALSE(core::HasTabbedParam("b", "ab=1"));
    EXPECT_FALSE(core::HasTabbedParam("", "=1"));
    EXPECT_TRUE(core::HasSepParam("c", "a=1;C=2", ";"));
    EXPECT_FALSE(core::HasSepParam("a", "a=1", ""));
    EXPECT_EQ(core::TabbedNameToValue("Host", "host=V\xE4rd\t"), "V\xE4rd");
    EXPECT_EQ(core::TabbedNameToValue("Other", "host=V\xE4rd\t"), "Other");
    EXPECT_EQ(core::TabbedNameToValue("", "=x"), "");
}

// A name stored as Ärende and asked for as ärende: the reader folds Å, Ä and Ö, the presence test
// and the writer do not.
TEST(ParamStrings, ArendeFoundByGetNotByHasAppendedBySet) {
    const std::string text = std::string("\xC4rende=Hiss\t");
    EXPECT_EQ(core::GetTabbedParam("\xE4rende", text), "Hiss");
    EXPECT_FALSE(core::HasTabbedParam("\xE4rende", text));
    EXPECT_EQ(core::SetTabbedParam("\xE4rende", "Lunch", text), "\xC4rende=Hiss\t\xE4rende=Lunch\t");
    EXPECT_EQ(core::GetTabbedParam("caf\xC9", "caf\xE9=1\t"), "");  // only Å, Ä and Ö fold beyond ASCII
}

TEST(ParamStrings, GetSepParamWithOtherSeparators) {
    EXPECT_EQ(core::GetSepParam("b", "a=1;b=2;c=3", ";"), "2");
    EXPECT_EQ(core::GetSepParam("c", "a=1;b=2;c=3", ";"), "3");
    EXPECT_EQ(core::GetSepParam("a", "a=1||b=2", "||"), "1");
    EXPECT_EQ(core::GetSepParam("B", "a=1||b=2", "||"), "2");
    EXPECT_EQ(core::GetSepParam("d", "a=1;b=2", ";"), "");
    EXPECT_EQ(core::GetSepParam("a", "a=1", ""), "");
}

namespace {

struct SetRow {
    const char* what;
    std::string name, value, text, expected;
};

const SetRow kSetRows[] = {
    {"in place, no final TAB kept", "b", "9", "a=1\tb=2", "a=1\tb=9"},
    {"in place, final TAB kept", "b", "9", "a=1\tb=2\tc=3\t", "a=1\tb=9\tc=3\t"},
    {"caller's spelling replaces the stored one", "B", "9", "a=1\tb=2\t", "a=1\tB=9\t"},
    {"leading TAB kept", "a", "5", "\ta=1\tb=2", "\ta=5\tb=2"},
    {"first of repeated names", "a", "3", "a=1\ta=2\t", "a=3\ta=2\t"},
    {"name given with its =", "b=", "9", "a=1\tb=2", "a=1\tb=9"},
    {"append adds the missing final TAB", "c", "3", "a=1", "a=1\tc=3\t"},
    {"append after a final TAB", "c", "3", "a=1\t", "a=1\tc=3\t"},
    {"names match whole: ab is not b", "b", "9", "ab=1", "ab=1\tb=9\t"},
    {"empty text", "x", "1", "", "x=1\t"},
    {"value bytes kept", "v", "\x01\xFF", "v=0", "v=\x01\xFF"},
    {"remove from the middle", "b", "", "a=1\tb=2\tc=3\t", "a=1\tc=3\t"},
    {"remove the last item without final TAB", "b", "", "a=1\tb=2", "a=1\t"},
    {"remove the only item", "a", "", "a=1\t", ""},
    {"remove the only item without TAB", "a", "", "a=1", ""},
    {"remove the first item", "a", "", "a=1\tb=2", "b=2"},
    {"remove an absent item", "z", "", "a=1", "a=1"},
    {"empty name", "", "1", "a=1", "a=1"},
};

}  // namespace

TEST(ParamStrings, SetTabbedParamTable) {
    for (const auto& row : kSetRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(core::SetTabbedParam(row.name, row.value, row.text), row.expected);
    }
}

TEST(ParamStrings, DefWritersWriteOnlyWhatDiffersFromTheDefault) {
    EXPECT_EQ(core::SetTabbedParamBoolDef("On", true, "", true), "");
    EXPECT_EQ(core::SetTabbedParamBoolDef("On", true, "", false), "On=1\t");
    EXPECT_EQ(core::SetTabbedParamBoolDef("On", false, "On=1\tX=2", true), "On=0\tX=2");
    EXPECT_EQ(core::SetTabbedParamBoolDef("On", false, "On=1\tX=2", false), "X=2");
    EXPECT_EQ(core::SetTabbedParamDef("c", "Abc", "", "abc"), "c=Abc\t");  // compared with case
    EXPECT_EQ(core::SetTabbedParamDef("c", "abc", "c=x\t", "abc"), "");
    EXPECT_EQ(core::SetTabbedParamDef("c", "", "c=x\t", "abc"), "");
    EXPECT_EQ(core::SetTabbedParamIntDef("n", 5, "", 0), "n=5\t");
    EXPECT_EQ(core::SetTabbedParamIntDef("n", 0, "n=5\t", 0), "");
    EXPECT_EQ(core::SetTabbedParamInt("n", -9000000000LL, "a=1"), "a=1\tn=-9000000000\t");
}

TEST(ParamStrings, FloatWriterUsesFifteenDigitsAndDecimalComma) {
    EXPECT_EQ(core::SetTabbedParamFloat("w", 1.5, "a=1"), "a=1\tw=1,5\t");
    EXPECT_EQ(core::SetTabbedParamFloat("w", 0.1 + 0.2, "w=9\t"), "w=0,3\t");
    EXPECT_DOUBLE_EQ(core::GetTabbedParamFloat("w", core::SetTabbedParamFloat("w", -2.25, ""), 0), -2.25);
}

TEST(ParamStrings, AllowEmptyStoresTheNameAlone) {
    EXPECT_EQ(core::SetTabbedParamAllowEmpty("a", "", "a=1\tb=2"), "a=\tb=2");
    EXPECT_EQ(core::SetTabbedParamAllowEmpty("c", "", "a=1"), "a=1\tc=\t");
    EXPECT_EQ(core::SetTabbedParamAllowEmpty("c", "", ""), "c=\t");
    EXPECT_EQ(core::SetTabbedParamAllowEmpty("c", "x", "c=\t"), "c=x\t");
}

TEST(ParamStrings, SetSepParamGivesAReplacedLastItemItsSeparator) {
    EXPECT_EQ(core::SetSepParam("b", "9", "a=1;b=2", ";"), "a=1;b=9;");
    EXPECT_EQ(core::SetSepParam("a", "9", "a=1;b=2", ";"), "a=9;b=2");
    EXPECT_EQ(core::SetSepParam("c", "3", "a=1", ";"), "a=1;c=3;");
    EXPECT_EQ(core::SetSepParam("c", "3", "a=1;", ";"), "a=1;c=3;");
    EXPECT_EQ(core::SetSepParam("c", "3", "", ";"), "c=3;");
    EXPECT_EQ(core::SetSepParam("A", "", "a=1;b=2;", ";"), "b=2;");
    EXPECT_EQ(core::SetSepParam("b", "", "a=1;b=2", ";"), "a=1;");
    EXPECT_EQ(core::SetSepParam("b", "9", "a=1||b=2||c=3", "||"), "a=1||b=9||c=3");
    EXPECT_EQ(core::SetSepParam("b", "9", "a=1", ""), "a=1");
}

TEST(ParamStrings, PipeStringHoldsATabbedValue) {
    const std::string params = "user=Kalle\tpwd=x\t";
    std::string block = core::SetPipeParam("params", params, "");
    block = core::SetPipeParam("data", "body", block);
    EXPECT_EQ(block, "params=" + params + "|data=body");
    EXPECT_EQ(core::GetPipeParam("data", block), "body");
    EXPECT_EQ(core::GetPipeParam("PARAMS", block), params);
    EXPECT_EQ(core::GetPipeParam("user", block), "");
    EXPECT_EQ(core::GetPipeParam("data", "|data=x"), "x");  // a "|" in front is accepted
    // A present name is replaced in place.
    EXPECT_EQ(core::SetPipeParam("params", "a=1", block), "params=a=1|data=body");
    EXPECT_EQ(core::SetPipeParam("data", "new", block), "params=" + params + "|data=new");
}

TEST(ParamStrings, RenameTabbedParamKeepsTheValue) {
    EXPECT_EQ(core::RenameTabbedParam("old", "New", "a=1\tOLD=2"), "a=1\tNew=2\t");
    EXPECT_EQ(core::RenameTabbedParam("\xE4rende", "Errand", "\xC4RENDE=x\t"), "Errand=x\t");
    EXPECT_EQ(core::RenameTabbedParam("old", "new", "a=1"), "a=1");
    EXPECT_EQ(core::RenameTabbedParam("old", "new", "old\t"), "old\t");  // an item without "=" has no name
}

TEST(ParamStrings, SemicolonsRoundTripTextsWithoutSemicolons) {
    const std::string text = "a=1\tb=x y\t\t";
    EXPECT_EQ(core::TabsToSemicolons(text), "a=1;b=x y;;");
    EXPECT_EQ(core::SemicolonsToTabs(core::TabsToSemicolons(text)), text);
    EXPECT_NE(core::SemicolonsToTabs(core::TabsToSemicolons("a=1;2\t")), "a=1;2\t");
    EXPECT_EQ(core::PipesToTabs("a|b||"), "a\tb\t\t");
}

// The layout object line: bare three-letter keys without "=".
TEST(ParamStrings, LayoutKeysWithoutEquals) {
    const std::string line = "typ1\tlft12,5\ttop3";
    EXPECT_EQ(core::FindTabbedValue("lft", line), "12,5");
    EXPECT_EQ(core::FindTabbedValue("LFT", line), "12,5");
    EXPECT_EQ(core::FindTabbedValue("typ", line), "1");
    EXPECT_EQ(core::FindTabbedValue("wid", line), "");
    EXPECT_EQ(core::FindTabbedValue("lft", ""), "");
    EXPECT_EQ(core::GetKeyValue("top", line), "3");
    EXPECT_EQ(core::GetKeyValue("TOP", line), "");  // case kept
    EXPECT_EQ(core::GetKeyValue("lft", "typ1\txlft9"), "");
    EXPECT_EQ(core::GetKeyValue("top", ""), "");
    EXPECT_EQ(core::PutSepParam("lft", "20", line, "\t"), "typ1\tlft20\ttop3");
    EXPECT_EQ(core::PutSepParam("LFT", "20", line + "\t", "\t"), "typ1\tLFT20\ttop3\t");
    EXPECT_EQ(core::PutSepParam("top", "", line, "\t"), "typ1\tlft12,5\t");
    EXPECT_EQ(core::PutSepParam("wid", "4", line, "\t"), line + "\twid4\t");
    EXPECT_EQ(core::PutSepParam("", "4", line, "\t"), line);
    EXPECT_EQ(core::RemoveListItem("LFT12,5", line), "typ1\ttop3");
    EXPECT_EQ(core::RemoveListItem("top3", line + "\t"), "typ1\tlft12,5");
    EXPECT_EQ(core::RemoveListItem("wid4", line + "\t"), line + "\t");
}
