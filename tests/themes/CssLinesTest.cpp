/*
 * Runs the line-based style sheet editor over small in-memory sheets and over files in temporary
 * folders. Text goes through SplitLines into a StringList, SetCssValue edits that list in place,
 * GetCssValue reads from it, and JoinLines gives back the text with CR LF line ends for
 * comparison. SetCssFileValue does the same edit between a load and a save, so the tests that use
 * it look at the bytes on disk, the file mode and the values that are refused. The tests share
 * only the constant sheet and can run in any order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/Cp1252.h"
#include "tests/support/TestSupport.h"
#include "themes/CssLines.h"
#include "themes/StringListFile.h"

using namespace themes;

namespace {

// The style sheet every row starts from: a selector list, the body rule, a one-line rule whose
// colour must never be taken for the next rule's, and a rule with two properties on one line.
const std::string kSheet =
    "body, th, td {\r\n"
    "  font-family: Arial;\r\n"
    "}\r\n"
    "body {\r\n"
    "  color: #000000;\r\n"
    "}\r\n"
    ".a { color: red; }\r\n"
    ".Header1 {\r\n"
    "  font-size: 12pt; color: #112233;\r\n"
    "}\r\n";

// One edit of kSheet. The expected text is the whole sheet after the edit and not just the changed
// line, so a row also fails when the edit touches a neighbouring rule.
struct SetRow {
    const char* name;
    const char* selector;
    const char* property;
    // True accepts only a rule whose selector is the given text itself; false also accepts a
    // selector list that contains it, so "body" then reaches "body, th, td" first.
    bool exact;
    // An empty value asks for the property to be deleted.
    const char* value;
    std::string expected;
};

// Changes the first occurrence in its own copy of the text. A search text that is not there fails
// the test, so a row cannot quietly end up expecting an unchanged sheet.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

TEST(CssLines, SetTable) {
    // Blanks tell the two kinds of edit apart: a replaced property loses its indentation ("color:
    // #00FF00; "), an added one gets a single blank (" padding: 4px; "). On a shared line the old
    // property is cut out and the new one put at the end, which gives "font-size: 12pt;color:
    // #445566; ".
    const SetRow rows[] = {
        {"replacing drops the indentation and ends in \"; \"", "body", "color", true, "#00FF00",
         Replace(kSheet, "  color: #000000;\r\n", "color: #00FF00; \r\n")},
        {"a missing property goes before the closing line with one blank", "body", "padding", true, "4px",
         Replace(kSheet, "  color: #000000;\r\n}", "  color: #000000;\r\n padding: 4px; \r\n}")},
        {"ExactSelector skips the selector list", "body", "font-family", true, "Tahoma",
         Replace(kSheet, "  color: #000000;\r\n}", "  color: #000000;\r\n font-family: Tahoma; \r\n}")},
        {"without ExactSelector the selector list wins", "body", "font-family", false, "Tahoma",
         Replace(kSheet, "  font-family: Arial;", "font-family: Tahoma; ")},
        {"other properties on the line stay", ".Header1", "color", true, "#445566",
         Replace(kSheet, "  font-size: 12pt; color: #112233;", "font-size: 12pt;color: #445566; ")},
        {"an empty value deletes the line", ".Header1", "font-size", true, "",
         Replace(kSheet, "  font-size: 12pt; color: #112233;\r\n", "")},
        {"a one-line rule is closed on its line: the rule is appended", ".a", "color", true, "blue",
         kSheet + "\r\n.a {\r\n color: blue; \r\n}\r\n"},
        {"a missing rule is appended after an empty line", ".Keyboard", "height", true, "100%",
         kSheet + "\r\n.Keyboard {\r\n height: 100%; \r\n}\r\n"},
        {"deleting what is not there changes nothing", ".Keyboard", "height", true, "", kSheet},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Split again for each row, because SetCssValue changes the list it is given.
        StringList list = SplitLines(kSheet);
        // True is expected even where there was nothing to delete: the result says that the sheet
        // is as asked, not that a line was changed.
        EXPECT_TRUE(SetCssValue(list, row.selector, row.property, row.exact, row.value));
        EXPECT_EQ(JoinLines(list), row.expected);
    }
}

// The second call undoes only the property line of the first. The empty line before the rule and
// its two brace lines stay.
TEST(CssLines, AppendedRuleLosesItsPropertyAgainButKeepsItsBraces) {
    StringList list = SplitLines(kSheet);
    ASSERT_TRUE(SetCssValue(list, ".Keyboard", "height", true, "100%"));
    ASSERT_TRUE(SetCssValue(list, ".Keyboard", "height", true, ""));
    EXPECT_EQ(JoinLines(list), kSheet + "\r\n.Keyboard {\r\n}\r\n");
}

TEST(CssLines, GetReadsTheFirstRuleThatHoldsTheProperty) {
    const StringList list = SplitLines(kSheet);
    EXPECT_EQ(GetCssValue(list, "body", "color", true), "#000000;");       // the ";" stays
    EXPECT_EQ(GetCssValue(list, "body", "font-family", false), "Arial;");  // the list's line opens it
    EXPECT_EQ(GetCssValue(list, "body", "font-family", true), "");
    EXPECT_EQ(GetCssValue(list, "BODY", "COLOR", true), "#000000;");  // ASCII case ignored
    // Rule .a opens and closes on one line. A search that ran on to the next closing line would
    // return #112233 from .Header1.
    EXPECT_EQ(GetCssValue(list, ".a", "color", true), "");            // never the next rule's colour
    EXPECT_EQ(GetCssValue(list, ".Header1", "color", true), "#112233;");
    EXPECT_EQ(GetCssValue(list, ".Header1", "size", true), "");  // not a part of font-size
    EXPECT_EQ(GetCssValue(list, ".missing", "color", true), "");
}

// The first .opacity rule holds only a colour, so the search has to go on past its closing line to
// find "x;" in the second.
TEST(CssLines, LaterRuleOfTheSelectorIsSearchedWhenTheFirstLacksTheProperty) {
    const StringList list = SplitLines(".opacity {\r\n color: red;\r\n}\r\n.opacity {\r\n filter: x;\r\n}\r\n");
    EXPECT_EQ(GetCssValue(list, ".opacity", "filter", false), "x;");
}

// No line here holds a closing brace, so a rule added at the end would land inside .x. Replacing a
// property needs no closing line, which is why the last set still works.
TEST(CssLines, UnclosedLastRuleGetsNoRuleAppendedAfterIt) {
    StringList list = SplitLines("body {\n  color: red;\n.x {\n  color: blue;\n");
    // Compared as a whole afterwards: a refused set must not leave half an edit behind.
    const StringList before = list;
    EXPECT_FALSE(SetCssValue(list, ".missing", "color", true, "red"));
    EXPECT_EQ(list, before);
    EXPECT_TRUE(SetCssValue(list, "body", "color", true, "green"));  // a found line is still set
    EXPECT_EQ(list[1], "color: green; ");
}

// "FONTSIZE" has no inner capital to split at, so the names have to be found in a table without
// regard to case; a rule that puts a hyphen before each capital would not do. A name such as
// "padding" comes back unchanged.
TEST(CssLines, DomNamesMapToCssNames) {
    EXPECT_EQ(DomToCssName("backgroundColor"), "background-color");
    EXPECT_EQ(DomToCssName("FONTSIZE"), "font-size");
    EXPECT_EQ(DomToCssName("borderStyle"), "border-style");
    EXPECT_EQ(DomToCssName("filter"), "filter");
    EXPECT_EQ(DomToCssName("padding"), "padding");
    // The same table read backwards.
    for (const char* dom : {"backgroundColor", "backgroundImage", "backgroundRepeat", "backgroundPosition",
                            "fontFamily", "fontSize", "fontWeight", "fontStyle", "borderStyle", "color", "filter"}) {
        SCOPED_TRACE(dom);
        EXPECT_EQ(CssToDomName(DomToCssName(dom)), dom);
    }
    EXPECT_EQ(CssToDomName("BACKGROUND-COLOR"), "backgroundColor");
}

TEST(CssLines, FileIsReadWithAnyLineEndAndSavedWithCrLfKeepingBytesAndMode) {
    testsupport::TempDir dir;
    const std::string file = dir.file("style.css");
    // LF and CR LF mixed, no final line break, a euro sign and a typographic quote (0x80, 0x94).
    ASSERT_TRUE(testsupport::WriteFileBytes(file, ".Header1 {\n  font-family: \x80\x94;\r\n}"));
    // A mode other than the 0644 a new file gets under the usual umask, so a save that writes a
    // fresh file without taking over the old mode is noticed.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    EXPECT_TRUE(SetCssFileValue(".Header1", "color", "#FF0000", true, file));
    // All four lines now end in CR LF, the last one included. The bytes 0x80 and 0x94 are not
    // valid UTF-8, so a detour through UTF-8 would have changed them.
    EXPECT_EQ(testsupport::ReadFileBytes(file), ".Header1 {\r\n  font-family: \x80\x94;\r\n color: #FF0000; \r\n}\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // st_mode also carries the file type; the mask leaves the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A sheet that cannot be loaded is reported, not created.
    EXPECT_FALSE(SetCssFileValue("body", "color", "red", true, dir.file("missing.css")));
    EXPECT_FALSE(testsupport::PathExists(dir.file("missing.css")));
}

TEST(CssLines, BackgroundPictureMustBeABareNameOrInTheBackgroundFolder) {
    testsupport::TempDir dir;
    const std::string file = dir.file("style.css");
    ASSERT_TRUE(testsupport::WriteFileBytes(file, kSheet));
    // In turn: a path to some other folder, an absolute path, a subfolder, a name without url()
    // and one whose bracket is not closed.
    for (const char* refused : {"url(../../../etc/x.png)", "url(/etc/x.png)", "url(img/x.png)", "x.png", "url(a.png"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(SetCssFileValue("body", "background-image", refused, true, file));
    }
    EXPECT_EQ(testsupport::ReadFileBytes(file), kSheet);
    EXPECT_TRUE(SetCssFileValue("body", "background-image", "url(../../Background/b.jpg)", true, file));
    // Replaces the line written just before, although the property is in capitals. Had it been
    // added as a second line, the read below would still find b.jpg with its folder in the first.
    EXPECT_TRUE(SetCssFileValue("body", "BACKGROUND-IMAGE", "url(b.jpg)", true, file));
    EXPECT_EQ(GetCssValue(SplitLines(testsupport::ReadFileBytes(file)), "body", "background-image", true),
              "url(b.jpg);");
}

TEST(CssLines, FailedSaveLeavesTheFileAlone) {
    testsupport::TempDir dir;
    // A folder in the file's place cannot be replaced by a file.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("sheet/keep.txt"), "x"));
    // The path is a folder with a file in it, so both the save and the load must report failure,
    // and the file inside must survive.
    EXPECT_FALSE(SaveListToFile(dir.file("sheet"), {"a"}));
    StringList list;
    EXPECT_FALSE(LoadListFromFile(dir.file("sheet"), list));
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("sheet/keep.txt")), "x");
}

}  // namespace
