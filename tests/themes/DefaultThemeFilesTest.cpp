// The shipped Standard theme read with the same text routines that the theme editor and the
// start-up conversion use: what they look for must be there, once, in the form they expect.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/TextCompare.h"
#include "tests/support/TestSupport.h"
#include "themes/CssLines.h"
#include "themes/PageCalls.h"
#include "themes/StringListFile.h"
#include "themes/ThemeVersion.h"

using namespace themes;

namespace {

// Taken from the source tree through a compile-time path, so the result does not depend on the
// folder the tests are started in. It must stay above kTheme, which is built from it: constants of
// one file are initialised in the order they are written.
const std::string kSystem = std::string(ORVANTA_SOURCE_DIR) + "/dist/System/";
const std::string kTheme = kSystem + "Themes/Standard/";

// Uses EXPECT because ASSERT needs a function that returns nothing. A file that cannot be read is
// therefore reported by name and the calling test goes on with the bytes it got.
std::string ThemeFile(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(kTheme + name, bytes)) << name;
    return bytes;
}

// Moves on by one character after each hit, so overlapping hits count: "aa" is in "aaa" twice. It
// looks for plain text and not for whole words, so "Logo(" would also be counted inside
// "ShowLogo(".
size_t CountNoCase(std::string_view text, std::string_view what) {
    size_t count = 0;
    for (size_t at = core::FindNoCaseAscii(what, text, 0); at != std::string_view::npos;
         at = core::FindNoCaseAscii(what, text, at + 1))
        ++count;
    return count;
}

// The keys of a section of a language text file.
std::set<std::string> SectionKeys(const std::string& file, const std::string& section) {
    StringList lines;
    std::set<std::string> keys;
    // A file that cannot be loaded gives an empty set; the caller's key checks then fail one by
    // one.
    if (!LoadListFromFile(file, lines)) return keys;
    bool inside = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '[') {
            // Any line that starts with "[" ends the section before it. The whole line is
            // compared, so a header with a trailing blank does not open the section.
            inside = core::SameTextAscii(line, "[" + section + "]");
            continue;
        }
        // The key runs to the first "=" and is not trimmed: "A=b=c" gives "A". Lines without "="
        // or with nothing before it are passed over.
        const size_t eq = line.find('=');
        if (inside && eq != std::string::npos && eq > 0) keys.insert(line.substr(0, eq));
    }
    return keys;
}

}  // namespace

TEST(DefaultThemeFiles, PageCallsStandOnceInTheirOwnScriptElements) {
    const std::string html = ThemeFile("index.htm");
    for (const char* name : {"Wizard", "SetFixedValues", "Logo", "Languages", "NavigationButtons"}) {
        SCOPED_TRACE(name);
        // Together with the pattern below, this says that the one call there is also is the one
        // alone in its script element. A second call anywhere, even in other letter case, would
        // make the count 2.
        EXPECT_EQ(CountNoCase(html, std::string(name) + "("), 1u);
        EXPECT_TRUE(BodyHasCall(name, html));
        // The call must fill the script element by itself and take one single-quoted argument, as
        // in <script>Logo('...')</script>.
        const std::regex own("<script>" + std::string(name) + "\\('[^')]*'\\)</script>");
        EXPECT_TRUE(std::regex_search(html, own));
    }
    // The arguments come back as name=value pairs, each closed by a tab; a call that sets nothing
    // gives an empty text.
    EXPECT_EQ(GetBodyCallArgs("Logo", html), "file=logo.png\tpadding=8\t");
    EXPECT_EQ(GetBodyCallArgs("Wizard", html), "twidth=70%\tpheight=100\t");
    EXPECT_EQ(GetBodyCallArgs("Languages", html), "");
    EXPECT_FALSE(BodyHasCall("Keyboard", html)) << "the keyboard is not part of this theme";

    // The script defines the functions; ExLangVal only with literal keys, and never in the page.
    const std::string script = ThemeFile("pages.js");
    for (const char* name :
         {"Wizard", "SetFixedValues", "Logo", "Languages", "NavigationButtons", "ExLangVal", "doExit"})
        EXPECT_NE(script.find("window." + std::string(name) + " = function"), std::string::npos) << name;
    EXPECT_EQ(CountNoCase(html, "ExLangVal"), 0u);
    // Matches every call, whatever it passes, while the next pattern matches only calls with a
    // quoted key. Equal counts thus rule out a call such as ExLangVal(key). The definition
    // "ExLangVal = function(" matches neither, as its bracket does not follow the name.
    const std::regex anyUse("ExLangVal\\s*\\(");
    const std::regex literalUse("ExLangVal\\('[A-Za-z][A-Za-z0-9 ]*'\\)");
    const auto uses = std::distance(std::sregex_iterator(script.begin(), script.end(), anyUse), std::sregex_iterator());
    const auto literal =
        std::distance(std::sregex_iterator(script.begin(), script.end(), literalUse), std::sregex_iterator());
    // Without this the comparison below would also hold for a script with no call at all, as 0
    // equals 0.
    EXPECT_GT(literal, 0);
    EXPECT_EQ(uses, literal);
}

// Each check looks for something older pages would still carry; a page that passes gives the
// conversion nothing to rename or replace.
TEST(DefaultThemeFiles, PagesAreCurrentForTheConversion) {
    for (const char* page : {"index.htm", "result.htm", "checkout.htm"}) {
        SCOPED_TRACE(page);
        const std::string html = ThemeFile(page);
        EXPECT_EQ(CountNoCase(html, "</body>"), 1u);
        // The attribute value is returned with its quotes, so they are part of the expected text.
        EXPECT_EQ(GetTagAttribute("body", "onkeyup", html), "\"doExit()\"");
        EXPECT_NE(html.find("<meta charset=\"windows-1252\">"), std::string::npos);
        EXPECT_EQ(CountNoCase(html, "Special Theme"), 0u);
        // RenameClassInList works on lines and changes them when it finds the class. False means
        // there was nothing to rename, so the same list can serve all three calls.
        StringList lines = SplitLines(html);
        EXPECT_FALSE(RenameClassInList("Welkara", "Header1", lines));
        EXPECT_FALSE(RenameClassInList("Welcome", "Header2", lines));
        EXPECT_FALSE(RenameClassInList("Input_data", "", lines));
        for (const char* old : {"BuildLanguages()", "BuildWizard()", "WizardHorizontal", "WizardSmall"})
            EXPECT_EQ(CountNoCase(html, old), 0u) << old;
    }
    // The elements the editor measures: the logo in the page, the language selector from the script.
    EXPECT_NE(ThemeFile("index.htm").find("<script>Logo("), std::string::npos);
    EXPECT_NE(ThemeFile("pages.js").find("id=\"imLogo\""), std::string::npos);
    EXPECT_NE(ThemeFile("pages.js").find("id=\"imLanguage\""), std::string::npos);
}

TEST(DefaultThemeFiles, StyleSheetHasTheRulesTheEditorsWriteOneLineEach) {
    StringList css;
    ASSERT_TRUE(LoadListFromFile(kTheme + "style.css", css));
    // Rises on an opening line and falls on a closing one. As no line may do both, it is above 0
    // exactly while the walk is inside a rule.
    int depth = 0;
    for (const std::string& raw : css) {
        const std::string line = TrimBlanks(raw);
        SCOPED_TRACE(line);
        const bool opens = line.find('{') != std::string::npos;
        const bool closes = line.find('}') != std::string::npos;
        // SetCssValue does not edit a rule closed on its opening line; it appends a second rule
        // instead.
        EXPECT_FALSE(opens && closes) << "a one-line rule hides its properties from the editor";
        if (opens) {
            // The selector is cut off by length, two characters for the blank and the brace: "body
            // {" leaves "body".
            EXPECT_EQ(line.substr(line.size() - 2), " {");
            const std::string selector = line.substr(0, line.size() - 2);
            // A selector list that contains "body" would be taken for the body rule by a search
            // that is not exact. The check is on plain text, so "tbody" in a list is refused as
            // well.
            if (selector.find(',') != std::string::npos)
                EXPECT_EQ(core::FindNoCaseAscii("body", selector, 0), std::string::npos);
            ++depth;
        } else if (closes) {
            EXPECT_EQ(line, "}");
            --depth;
        } else if (!line.empty() && line.rfind("/*", 0) != 0) {
            EXPECT_GT(depth, 0);
            EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 1) << "one property a line";
            EXPECT_EQ(line.back(), ';');
        }
    }
    // Every opened rule was closed again.
    EXPECT_EQ(depth, 0);

    struct Rule {
        const char* selector;
        const char* property;
    };
    // Each pair is looked up with the exact selector, so a property that is only set through a
    // selector list does not count. GetCssValue returns an empty text for a missing rule and for a
    // missing property alike.
    const Rule editorRules[] = {
        {"body", "background-color"},
        {"body", "font-family"},
        {"body", "font-size"},
        {"body", "color"},
        {".Header1", "font-size"},
        {".Header2", "font-size"},
        {".current td", "font-size"},
        {".current input", "font-size"},
        {".current select", "font-size"},
        {".notcurrent td", "font-size"},
        {".notcurrent input", "font-size"},
        {".notcurrent select", "font-size"},
        {".FieldInfo", "font-size"},
        {".Keyboard button", "font-size"},
        {".ThemesActive a", "color"},
        {".ThemesNotActive a", "color"},
        {".wizardback", "background-color"},
        {".wizardnumcolor", "color"},
        {".ThemesActive", "background-color"},
        {".ThemeImage", "max-width"},
        {".BorderLineClass", "background-color"},
        {".BorderFillClass", "background-color"},
        {".BorderInnerClass", "padding"},
        {".BorderInnerObject", "position"},
        {".Keyboard", "height"},
        {".opacity", "filter"},
        // What the start-up conversion adds when it is missing.
        {".MessBorderLineClass", "background-color"},
        {".MessBorderFillClass", "background-color"},
        {".MessBorderTitleClass", "background-color"},
        {".MessBorderTitleClass", "font-family"},
        {".MessBorderTitleClass", "font-weight"},
        {".MessBorderTitleClass", "font-size"},
        {".MessBorderTitleClass", "color"},
        {".MessBorderInnerClass", "padding"},
    };
    for (const Rule& rule : editorRules)
        EXPECT_NE(GetCssValue(css, rule.selector, rule.property, true), "") << rule.selector << " " << rule.property;
    for (const char* selector : {".MessBorderInnerClass td", ".MessBorderInnerClass input"})
        for (const char* property : {"font-family", "font-weight", "font-size", "color"})
            EXPECT_NE(GetCssValue(css, selector, property, true), "") << selector << " " << property;
    EXPECT_EQ(GetThemeVersion(kTheme + "style.css"), "2");

    // Writing a value the editor offers changes its line and nothing else.
    StringList edited = css;
    ASSERT_TRUE(SetCssValue(edited, ".wizardback", "background-color", true, "#ffeecc"));
    // The same number of lines shows that the old line was replaced and that no second property or
    // rule was added.
    EXPECT_EQ(edited.size(), css.size());
    EXPECT_EQ(GetCssValue(edited, ".wizardback", "background-color", true), "#ffeecc;");
}

TEST(DefaultThemeFiles, FilesAreWindows1252AndSelfContained) {
    for (const char* name : {"index.htm", "result.htm", "checkout.htm", "style.css", "pages.js"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ThemeFile(name);
        // The bytes are read as unsigned char because a plain char may be negative, and then none
        // of the comparisons with 0x81 and above could ever fail. The five values are those
        // without a character in Windows-1252.
        for (unsigned char c : bytes) {
            EXPECT_TRUE(c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) << "not Windows-1252";
        }
        // rfind from position 0 can match only at the start, so this is a prefix test that does
        // not search the whole file.
        EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "no UTF-8 byte order mark";
        // Both forms are needed, since "http:" is not found in "https:". With the checks below
        // they keep the theme from loading anything from outside or asking for data.
        EXPECT_EQ(CountNoCase(bytes, "http:"), 0u);
        EXPECT_EQ(CountNoCase(bytes, "https:"), 0u);
        EXPECT_EQ(CountNoCase(bytes, "ExGetSQL"), 0u);
        EXPECT_EQ(CountNoCase(bytes, "XMLHttpRequest"), 0u);
        EXPECT_EQ(CountNoCase(bytes, "fetch("), 0u);
        EXPECT_EQ(CountNoCase(bytes, "@import"), 0u);
    }
    EXPECT_TRUE(FileExists(kTheme + "logo.png"));
}

TEST(DefaultThemeFiles, EveryPageTextIsInBothLanguageFiles) {
    const std::string script = ThemeFile("pages.js");
    const std::regex literalUse("ExLangVal\\('([^']*)'\\)");
    std::set<std::string> used;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), literalUse); it != std::sregex_iterator(); ++it)
        used.insert((*it)[1]);
    // With no key collected the loops below would pass without having tested anything.
    ASSERT_FALSE(used.empty());
    for (const char* language : {"Svenska.txt", "English.txt"}) {
        SCOPED_TRACE(language);
        const std::set<std::string> keys = SectionKeys(kSystem + language, "HTML");
        // The lookup in the set is case-sensitive, so a key has to be spelled in the script
        // exactly as in both language files.
        for (const std::string& key : used) EXPECT_TRUE(keys.count(key)) << key;
    }
}

// Each shipped language has a flag the flag bar, the language editor and the pages show: a
// picture that loads, whose top-left pixel (made transparent on the editor's tabs) is a frame and
// not part of the flag.
TEST(DefaultThemeFiles, EveryShippedLanguageHasAFlag) {
    for (const char* language : {"Svenska", "English"}) {
        SCOPED_TRACE(language);
        const QImage flag(QString::fromStdString(kSystem + language + ".bmp"));
        // Stops here for a picture that did not load, as the checks below read its pixels.
        ASSERT_FALSE(flag.isNull());
        EXPECT_GE(flag.height(), 20);
        EXPECT_GT(flag.width(), flag.height());
        // Two opposite corners of the same colour stand for the frame, and a middle of another
        // colour shows that there is a flag inside it. A picture of one plain colour fails the
        // second check.
        EXPECT_EQ(flag.pixel(0, 0), flag.pixel(flag.width() - 1, flag.height() - 1));
        EXPECT_NE(flag.pixel(0, 0), flag.pixel(flag.width() / 2, flag.height() / 2));
    }
}
