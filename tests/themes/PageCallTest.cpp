/*
 * Checks how script calls such as Wizard('a=1;') and tag attributes are read from and written into
 * HTML pages. Arguments end with a TAB in memory and with ";" in the page, and the call functions
 * convert between the two. The attribute functions and GetBodyCallArgs work on text, while
 * SetPageCall and RenameClassInFile rewrite a file, so their tests put a page in a temporary
 * folder and compare its bytes afterwards. A refused change must leave the file exactly as it was.
 */
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "themes/PageCalls.h"

using namespace themes;

namespace {

// Shared by several tests, whose expected texts repeat it byte for byte. It mixes a function of
// the same name in the head, an upper-case BODY tag, one quoted and one unquoted attribute, and CR
// LF line ends.
const std::string kPage =
    "<html><head><script>function Wizard(a){}</script></head>\r\n"
    "<BODY onkeyup=\"doKey(event)\" class=main>\r\n"
    "<script>Wizard('orientation=horizontal;height=32;')</script>\r\n"
    "</BODY></html>\r\n";

TEST(PageCall, ReadsTheFirstCallAfterTheBodyTag) {
    EXPECT_EQ(GetBodyCallArgs("Wizard", kPage), "orientation=horizontal\theight=32\t");
    // The call's name is matched without regard to case.
    EXPECT_EQ(GetBodyCallArgs("wizard", kPage), "orientation=horizontal\theight=32\t");
    EXPECT_TRUE(BodyHasCall("WIZARD", kPage));
    EXPECT_FALSE(BodyHasCall("Logo", kPage));
    // An absent call gives the same empty text as Logo('') further down, so an empty answer does
    // not prove that the call is missing.
    EXPECT_EQ(GetBodyCallArgs("Logo", kPage), "");
    // The head's "function Wizard(a)" is not in the body; without a body tag the whole text counts.
    EXPECT_EQ(GetBodyCallArgs("Wizard", "<script>Wizard('a=1;')</script>"), "a=1\t");
    // A longer name ending in the call's name answers first; empty quotes give nothing.
    EXPECT_EQ(GetBodyCallArgs("Wizard", "<body><script>BuildWizard()</script><script>Wizard('a=1;')</script>"), "");
    EXPECT_EQ(GetBodyCallArgs("Logo", "<body><script>Logo('')</script>"), "");
}

struct SetCase {
    const char* name;
    std::string page;
    const char* call;
    std::string args;
    // What SetPageCall returns; false goes together with an unchanged file.
    bool ok;
    std::string expected;  // the file afterwards (the page itself when refused)
};

TEST(PageCall, SetTable) {
    // Held in a variable because the refused row needs it both as the page and as the expected
    // result.
    const std::string noBodyEnd = "<html><body><p>x</p></html>";
    // "file=a.png\t" is written as Logo('file=a.png;'), so a value may not hold the characters
    // that delimit arguments, the string or the call. MotFilter is judged by its parts: "Nr:>:5"
    // passes because ">" is the operator there, while "<b>" as the value part is refused.
    const SetCase rows[] = {
        {"a new call goes before </BODY>, written back as </body>", kPage, "Logo", "file=a.png\t", true,
         "<html><head><script>function Wizard(a){}</script></head>\r\n"
         "<BODY onkeyup=\"doKey(event)\" class=main>\r\n"
         "<script>Wizard('orientation=horizontal;height=32;')</script>\r\n"
         "<script>Logo('file=a.png;')</script>\r\n</body></html>\r\n"},
        {"the body's call gets the new arguments, the head stays", kPage, "Wizard",
         "orientation=horizontal\tMotFilter=Foretag:=:AB*|Nr:>:5\t", true,
         "<html><head><script>function Wizard(a){}</script></head>\r\n"
         "<BODY onkeyup=\"doKey(event)\" class=main>\r\n"
         "<script>Wizard('orientation=horizontal;MotFilter=Foretag:=:AB*|Nr:>:5;')</script>\r\n"
         "</BODY></html>\r\n"},
        {"empty arguments on an existing call leave empty quotes", "<body><script>Logo('file=a.png;')</script></body>",
         "Logo", "", true, "<body><script>Logo('')</script></body>"},
        {"empty arguments and no call: refused", kPage, "Logo", "", false, kPage},
        {"no </body> to go before: refused", noBodyEnd, "Logo", "file=a.png\t", false, noBodyEnd},
        {"a call not closed by \")\": refused", "<body><script>Logo('file=a.png;</script></body>", "Logo", "a=1\t",
         false, "<body><script>Logo('file=a.png;</script></body>"},
        {"\")\" in a value: refused", kPage, "Logo", "file=a).png\t", false, kPage},
        {"\";\" in a value: refused", kPage, "Logo", "padding=8;x\t", false, kPage},
        {"a quote in a value: refused", kPage, "Logo", "file=it's.png\t", false, kPage},
        {"markup in a value: refused", kPage, "Logo", "file=<b>\t", false, kPage},
        {"a line break in a value: refused", kPage, "Logo", "file=a\r\n.png\t", false, kPage},
        {"a logo outside the page's folder: refused", kPage, "Logo", "file=../../x.png\t", false, kPage},
        {"a logo in a subfolder: refused", kPage, "logo", "file=img/x.png\t", false, kPage},
        {"a backslash in a value: refused", kPage, "Logo", "file=..\\a.png\t", false, kPage},
        {"markup in a filter value: refused", kPage, "Wizard", "MotFilter=Foretag:<>:<b>\t", false, kPage},
        {"a \":\" inside a filter value: refused", kPage, "Wizard", "MotFilter=Foretag:=:a:b\t", false, kPage},
    };
    testsupport::TempDir dir;
    const std::string file = dir.file("index.htm");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one file, so it is written anew each time to keep one row's change out of
        // the next.
        ASSERT_TRUE(testsupport::WriteFileBytes(file, row.page));
        EXPECT_EQ(SetPageCall(row.call, row.args, file), row.ok);
        EXPECT_EQ(testsupport::ReadFileBytes(file), row.expected);
    }
    // A page that does not exist is refused rather than created with the call in it.
    EXPECT_FALSE(SetPageCall("Logo", "file=a.png\t", dir.file("missing.htm")));
}

// Round trip through the file: each TAB becomes ";" on writing and a TAB again on reading, so the
// arguments must come back equal to those given.
TEST(PageCall, WrittenArgumentsReadBack) {
    testsupport::TempDir dir;
    const std::string file = dir.file("index.htm");
    ASSERT_TRUE(testsupport::WriteFileBytes(file, "<body>\r\n</BODY>"));
    ASSERT_TRUE(SetPageCall("Logo", "file=a.png\talign=left\t", file));
    EXPECT_EQ(GetBodyCallArgs("Logo", testsupport::ReadFileBytes(file)), "file=a.png\talign=left\t");
}

TEST(TagAttr, GetKeepsQuotesAndStopsAtTheValue) {
    // The quotes are part of the answer, so the value can go back through SetTagAttribute, which
    // writes its value as given, without losing them.
    EXPECT_EQ(GetTagAttribute("body", "onkeyup", kPage), "\"doKey(event)\"");
    EXPECT_EQ(GetTagAttribute("body", "class", kPage), "main");
    // A missing attribute and, on the next line, a missing tag both read as empty text.
    EXPECT_EQ(GetTagAttribute("body", "onload", kPage), "");
    EXPECT_EQ(GetTagAttribute("frameset", "class", kPage), "");
    // A quoted value runs to its closing quote, blanks included; an unquoted one, like main above,
    // ends at ">".
    EXPECT_EQ(GetTagAttribute("img", "src", "<img alt=x src='a b.png' width=3>"), "'a b.png'");
}

// The value is inserted as it stands, so the caller supplies any quotes. The tag's end also gains
// a blank: "class=x>z" becomes "class=x >z", and when the attribute comes last there are two
// blanks before ">". These blanks are part of the expected text.
TEST(TagAttr, SetTable) {
    struct Row {
        const char* name;
        const char* text;
        const char* value;
        const char* expected;
    } rows[] = {
        {"a quoted value is replaced, the rest kept, a blank before \" >\"", "<p><body onkeyup=\"old(1)\" class=x>z",
         "\"doKey(event)\"", "<p><body onkeyup=\"doKey(event)\" class=x >z"},
        {"an unquoted value followed by more", "<body onkeyup=old class=x>", "new", "<body onkeyup=new class=x >"},
        {"an unquoted last value leaves nothing behind", "<body class=x onkeyup=old>", "new",
         "<body class=x onkeyup=new  >"},
        {"a missing attribute is added", "<body class=x>", "\"f()\"", "<body class=x onkeyup=\"f()\"  >"},
        {"no such tag", "<html></html>", "x", "<html></html>"},
        {"a tag that is never closed", "<body class=x", "x", "<body class=x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Works on text and returns the result; when the tag is absent or never closed, the text
        // comes back unchanged.
        EXPECT_EQ(SetTagAttribute("body", "onkeyup", row.value, row.text), row.expected);
    }
}

TEST(TagAttr, RenameClassInFile) {
    testsupport::TempDir dir;
    const std::string file = dir.file("index.htm");
    // Holds the class unquoted before a blank, unquoted before ">", and in quotes; only the two
    // unquoted forms are renamed. The LF line end shows whether the file was rewritten.
    const std::string page = "<td class=Input_data >a</td>\n<td class=Input_data>b</td><td class=\"Input_data\">";
    ASSERT_TRUE(testsupport::WriteFileBytes(file, page));
    EXPECT_FALSE(RenameClassInFile("Other", "New", file));
    EXPECT_EQ(testsupport::ReadFileBytes(file), page);           // untouched, line ends and all
    EXPECT_FALSE(RenameClassInFile("input_data", "New", file));  // case counts

    // A rename rewrites the file by lines: the LF becomes CR LF and the last line gets a line end,
    // which a call without a match must not do.
    EXPECT_TRUE(RenameClassInFile("Input_data", "Field", file));
    EXPECT_EQ(testsupport::ReadFileBytes(file),
              "<td class=Field >a</td>\r\n<td class=Field>b</td><td class=\"Input_data\">\r\n");
    // An empty new name removes the attribute but not the blanks around it, so "<td class=Field >"
    // becomes "<td  >". The second rewrite adds no further line end.
    EXPECT_TRUE(RenameClassInFile("Field", "", file));
    EXPECT_EQ(testsupport::ReadFileBytes(file), "<td  >a</td>\r\n<td >b</td><td class=\"Input_data\">\r\n");
    EXPECT_FALSE(RenameClassInFile("Field", "X", dir.file("missing.htm")));
}

}  // namespace
