#include <gtest/gtest.h>

#include "core/FieldTemplates.h"
#include "core/ValueTemplates.h"

TEST(ValueTemplates, FormatTemplateValueDiffersFromFieldValuesInWidthOnly) {
    struct Case {
        const char* spec;
        const char* value;
        const char* templateResult;
        const char* fieldValueResult;
    } cases[] = {
        {"3", "abcdef", "def", "abc"},  // a plain width keeps the last characters
        {"-3", "abcdef", "def", "def"},
        {"5", "42", "00042", "00042"},
        {"5", "-42", "00-42", "00-42"},
        {"5", "", "     ", "00000"},  // the empty text gets blanks
        {"5", "ab", "   ab", "   ab"},
        {"5", "-", "-", "0000-"},  // an integer text that is no 32-bit number stays
        {"12", "99999999999", "99999999999", "099999999999"},
        {"0,5", "42", "00042", "00042"},  // the cut from position 0 pads the same way
        {"0,5", "", "     ", "00000"},
        {"0,3", "abcdef", "def", "def"},
        {"2,3", "abcdef", "bcd", "bcd"},  // everything else is the same
        {"Date|yyyy", "2024-05-06", "2024", "2024"},
        {"x", "abc", "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spec) + " on \"" + c.value + "\"");
        EXPECT_EQ(core::FormatTemplateValue(c.spec, c.value), c.templateResult);
        EXPECT_EQ(core::FormatFieldValue(c.spec, c.value), c.fieldValueResult);
    }
}

TEST(ValueTemplates, FillValueTemplate) {
    const std::string values = "Welcome=Hello\tNamn=Eva {Efternamn}\tNr=7\tEfternamn=Berg\t";
    struct Case {
        const char* templateText;
        const char* open;
        const char* close;
        const char* expected;
    } cases[] = {
        {"{#Welcome#}!", "{#", "#}", "Hello!"},
        {"{Namn} {Efternamn}", "{", "}", "Eva [Efternamn] Berg"},  // a value is never filled again
        {"{#Namn#}", "{#", "#}", "Eva {Efternamn}"},               // only the delimiters in use turn
        {"{Nr:3}-{Nr[x]4}-{Saknas:2}", "{", "}", "007-0007-  "},
        {"a} {Nr} b", "{", "}", "a} 7 b"},    // a "}" before the first "{" stays
        {"{Nr} {rest", "{", "}", "7 {rest"},  // a "{" without "}" stays and ends
        {"{Saknad}x", "{", "}", "x"},
        {"%7B{Nr}%7D", "{", "}", "%7B7%7D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateText);
        EXPECT_EQ(core::FillValueTemplate(c.templateText, values, c.open, c.close), c.expected);
    }
    EXPECT_EQ(core::FillValueTemplate("{Nr} {x}", "", "{", "}"), "{Nr} {x}") << "no values: unchanged";
}

TEST(ValueTemplates, ListTemplateFields) {
    EXPECT_EQ(core::ListTemplateFields("{a} {b:Date|yyyy} {a}"), "a\tb\ta");
    EXPECT_EQ(core::ListTemplateFields("} {x[1]3} {} {y"), "x");
    EXPECT_EQ(core::ListTemplateFields("no fields"), "");
}
