#include <gtest/gtest.h>

#include "core/DelphiFormat.h"

namespace {

using core::Format;
using core::TryFormat;

TEST(DelphiFormat, Directives) {
    EXPECT_EQ(Format("Letar efter %s", {"Anna"}), "Letar efter Anna");
    EXPECT_EQ(Format("%d st", {42}), "42 st");
    EXPECT_EQ(Format("%d", {-7LL}), "-7");
    EXPECT_EQ(Format("%.5d|%.3d", {42, -7}), "00042|-007");
    EXPECT_EQ(Format("%u", {-1}), "4294967295");
    EXPECT_EQ(Format("%x|%.4x|%X", {255, 10, -1}), "FF|000A|FFFFFFFF");
    EXPECT_EQ(Format("%f", {3.14159}), "3,14");
    EXPECT_EQ(Format("%.1f|%.0f", {2.25, 2.5}), "2,3|3");
    EXPECT_EQ(Format("%n", {1234567.891}),
              "1\xA0"
              "234\xA0"
              "567,89");
    EXPECT_EQ(Format("%g", {0.5}), "0,5");
    EXPECT_EQ(Format("%e", {1234.5}), "1,23450000000000E+003");
    EXPECT_EQ(Format("%.3e", {-0.00012}), "-1,20E-004");
    EXPECT_EQ(Format("100%%", {}), "100%");
    EXPECT_EQ(Format("%S och %D", {"a", 1}), "a och 1");  // directive letters in either case
}

TEST(DelphiFormat, WidthPrecisionAndAlignment) {
    EXPECT_EQ(Format("[%5s]", {"ab"}), "[   ab]");
    EXPECT_EQ(Format("[%-5s]", {"ab"}), "[ab   ]");
    EXPECT_EQ(Format("[%.2s]", {"abcdef"}), "[ab]");
    EXPECT_EQ(Format("[%6.2f]", {3.14159}), "[  3,14]");
    EXPECT_EQ(Format("[%-4d]", {7}), "[7   ]");
    EXPECT_EQ(Format("[%2s]", {"longer"}), "[longer]");  // width never cuts
}

TEST(DelphiFormat, IndexForm) {
    EXPECT_EQ(Format("%1:s %0:s", {"world", "hello"}), "hello world");
    EXPECT_EQ(Format("%0:s-%s-%0:s", {"a", "b"}), "a-b-a");  // the index moves the running position
    EXPECT_EQ(Format("%1:-4s|", {"x", "ab"}), "ab  |");
}

TEST(DelphiFormat, MismatchGivesNoValueAndFormatKeepsTheText) {
    struct Row {
        const char* name;
        const char* format;
        std::initializer_list<core::FormatArg> args;
    };
    const Row rows[] = {
        {"too few arguments", "%s and %s", {"one"}}, {"no arguments", "%d", {}},
        {"text for a number", "%d", {"12"}},         {"integer for a float", "%f", {12}},
        {"float for an integer", "%d", {1.5}},       {"number for a text", "%s", {3}},
        {"index past the end", "%2:s", {"a", "b"}},  {"unknown directive", "%q", {1}},
        {"percent at the end", "50%", {}},           {"star width is not supported", "%*d", {3, 4}},
        {"absurd width", "%99999999999d", {1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(TryFormat(row.format, row.args).has_value());
        EXPECT_EQ(Format(row.format, row.args), row.format);
    }
}

TEST(DelphiFormat, ExtraArgumentsAndPrintfLettersAreHarmless) {
    EXPECT_EQ(Format("%s", {"a", "b", 3}), "a");
    EXPECT_EQ(Format("plain %%n text", {}), "plain %n text");
    EXPECT_EQ(Format("%s", {"%n%s%x"}), "%n%s%x");  // an argument is never read as a format
}

}  // namespace
