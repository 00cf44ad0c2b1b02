// The start-up conversion of old themes: which themes count as current, what a conversion writes
// with its backups, and the start-up step with its question and closing message.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "tests/support/TestSupport.h"
#include "themes/ThemeConversion.h"

using namespace core::literals;
using namespace themes;
using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// An old theme: the heading classes under their old names, the body's font rule without links,
// a field-row rule with a filter and a picture, the old language call, an old wizard call in
// other case, an input class that is gone, and no onkeyup.
const std::string kOldCss =
    "body,th,td,select,checkbox,input,button {\r\n"
    " font-family: Arial; \r\n"
    "}\r\n"
    ".Welkara {\r\n"
    " color: #123456; \r\n"
    "}\r\n"
    ".Welcome {\r\n"
    " color: #654321; \r\n"
    "}\r\n"
    ".notcurrent td {\r\n"
    " background-image: url(rad.gif); \r\n"
    " filter: alpha(opacity=50); \r\n"
    " color: #000000; \r\n"
    "}\r\n";

const std::string kOldPage =
    "<html>\r\n"
    "<head><link rel=\"stylesheet\" href=\"style.css\"></head>\r\n"
    "<body bgcolor=white>\r\n"
    "<div class=Welkara>Hej</div>\r\n"
    "<div class=Welcome>V\xE4lkommen</div>\r\n"
    "<input class=Input_data name=x>\r\n"
    "<td><script>BuildLanguages()</script></td>\r\n"
    "<script>buildwizard()</script>\r\n"
    "</body>\r\n"
    "</html>\r\n";

const std::string kConvertedCss =
    "body,th,td,select,checkbox,input,button,a {\r\n"
    " font-family: Arial; \r\n"
    "}\r\n"
    ".header1 {\r\n"
    " color: #123456; \r\n"
    "}\r\n"
    ".header2 {\r\n"
    " color: #654321; \r\n"
    "}\r\n"
    ".notcurrent td {\r\n"
    " color: #000000; \r\n"
    "}\r\n"
    "\r\n"
    ".MessBorderLineClass {\r\n"
    " background-color: #000000; \r\n"
    "}\r\n"
    "\r\n"
    ".MessBorderFillClass {\r\n"
    " background-color: #ffffff; \r\n"
    "}\r\n"
    "\r\n"
    ".MessBorderTitleClass {\r\n"
    " background-color: #3399cc; \r\n"
    " font-family: MA Sans serif; \r\n"
    " font-weight: normal; \r\n"
    " font-size: 12pt; \r\n"
    " color: #ffffff; \r\n"
    "}\r\n"
    "\r\n"
    ".MessBorderInnerClass {\r\n"
    " padding: 0px; \r\n"
    "}\r\n"
    "\r\n"
    ".MessBorderInnerClass td {\r\n"
    " font-family: MA Sans serif; \r\n"
    " font-weight: normal; \r\n"
    " font-size: 12pt; \r\n"
    " color: #000000; \r\n"
    "}\r\n"
    "\r\n"
    ".MessBorderInnerClass input {\r\n"
    " font-family: MA Sans serif; \r\n"
    " font-weight: normal; \r\n"
    " font-size: 12pt; \r\n"
    " color: #000000; \r\n"
    "}\r\n";

const std::string kConvertedPage =
    "<html>\r\n"
    "<head><link rel=\"stylesheet\" href=\"style.css\"></head>\r\n"
    "<body bgcolor=white onkeyup=\"doExit()\"  >\r\n"
    "<div class=Header1>Hej</div>\r\n"
    "<div class=Header2>V\xE4lkommen</div>\r\n"
    "<input  name=x>\r\n"
    "<td>\r\n"
    "<table border=0 cellspacing=0 cellpadding=4 width=100% >\r\n"
    "   <tr>\r\n"
    "      <td><script>Languages()</script></td>\r\n"
    "      <td align=right valign=bottom >\r\n"
    "         <script>NavigationButtons()</script>\r\n"
    "      </td>\r\n"
    "   </tr>\r\n"
    "</table>\r\n"
    "</td>\r\n"
    "<script>Wizard()</script>\r\n"
    "</body>\r\n"
    "</html>\r\n";

const std::string kCurrentPage = "<html><body onkeyup=\"doExit()\">Hej</body></html>\r\n";

class ThemeConversion : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
        m_previousResponder = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            return core::IDOK;
        });
    }
    void TearDown() override {
        core::SetMessageBoxResponder(m_previousResponder);
        core::SetProgramFolder(m_saved);
    }

    std::string ThemeFile(const std::string& theme, const std::string& file) const {
        return m_home.file("System/Themes/" + theme + "/" + file);
    }
    void WriteTheme(const std::string& theme, std::optional<std::string> css, std::optional<std::string> page) {
        if (css) ASSERT_TRUE(WriteFileBytes(ThemeFile(theme, "style.css"), *css));
        if (page) ASSERT_TRUE(WriteFileBytes(ThemeFile(theme, "index.htm"), *page));
        if (!css && !page) std::filesystem::create_directories(ThemeFile(theme, ""));
    }
    std::string Read(const std::string& theme, const std::string& file) const {
        return ReadFileBytes(ThemeFile(theme, file));
    }

    // A chooser that records what it was offered and answers as told.
    ThemeChooser Recorder(bool ok, std::optional<std::string> answer = std::nullopt) {
        return [this, ok, answer](std::string& selected, std::string_view items, std::string_view listLabel,
                                  std::string_view infoText, std::string_view caption) {
            m_offers.push_back(
                {selected, std::string(items), std::string(listLabel), std::string(infoText), std::string(caption)});
            if (ok && answer) selected = *answer;
            return ok;
        };
    }

    testsupport::TempDir m_home;
    std::string m_saved;
    core::MessageBoxResponder m_previousResponder;
    std::vector<std::string> m_boxes;
    std::vector<std::vector<std::string>> m_offers;
};

}  // namespace

TEST_F(ThemeConversion, OldThemeConvertedOnceWithBackups) {
    WriteTheme("Gammal", kOldCss, kOldPage);
    EXPECT_FALSE(ThemeIsCurrent("Gammal"));
    EXPECT_TRUE(ConvertTheme("Gammal"));
    EXPECT_EQ(Read("Gammal", "style.css"), kConvertedCss);
    EXPECT_EQ(Read("Gammal", "index.htm"), kConvertedPage);
    EXPECT_EQ(Read("Gammal", "style.css.old"), kOldCss);
    EXPECT_EQ(Read("Gammal", "index.htm.old"), kOldPage);
    EXPECT_TRUE(ThemeIsCurrent("Gammal"));

    // A second conversion finds nothing to do: no file is written, no backup made.
    const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    const std::vector<std::string> files{"style.css", "index.htm", "style.css.old", "index.htm.old"};
    for (const auto& file : files) std::filesystem::last_write_time(ThemeFile("Gammal", file), past);
    EXPECT_FALSE(ConvertTheme("Gammal"));
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(std::filesystem::last_write_time(ThemeFile("Gammal", file)), past);
    }
    EXPECT_EQ(Read("Gammal", "style.css"), kConvertedCss);
    EXPECT_EQ(Read("Gammal", "index.htm"), kConvertedPage);
}

TEST_F(ThemeConversion, WhichThemesAreCurrent) {
    const std::string oneLineRule = ".MessBorderLineClass { background-color: #336699; }\r\n";
    struct Row {
        const char* name;
        std::optional<std::string> css;
        std::optional<std::string> page;
        bool current;
    };
    const Row rows[] = {
        {"special marker in any case, whatever the files hold", ".x {\r\n}\r\n",
         "<html><!-- SPECIAL theme --><body></body></html>", true},
        {"no style sheet, onkeyup on the body", std::nullopt, kCurrentPage, true},
        {"onkeyup without a value", std::nullopt, "<body onkeyup>", false},
        {"onkeyup with an empty value", std::nullopt, "<body onkeyup=\"\">", false},
        {"upper-case body tag and attribute", std::nullopt, "<BODY ONKEYUP=\"doExit()\">", true},
        {"message border colour in a one-line rule", oneLineRule, kCurrentPage, true},
        {"one-line rule with several properties", ".MessBorderLineClass {color:red;background-color:#336699}",
         kCurrentPage, true},
        {"message border rule without its colour", ".MessBorderLineClass {\r\n color: red; \r\n}\r\n", kCurrentPage,
         false},
        {"style sheet without the message border rule", ".x {\r\n}\r\n", kCurrentPage, false},
        {"page without a body tag", std::nullopt, "<html>Hej</html>", false},
        {"style sheet but no page", oneLineRule, std::nullopt, false},
        {"empty theme folder", std::nullopt, std::nullopt, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string theme = "T" + std::to_string(n++);
        WriteTheme(theme, row.css, row.page);
        EXPECT_EQ(ThemeIsCurrent(theme), row.current);
    }
    // A page that is a folder, and a theme that does not exist.
    std::filesystem::create_directories(ThemeFile("Mapp", "index.htm"));
    EXPECT_FALSE(ThemeIsCurrent("Mapp"));
    EXPECT_FALSE(ConvertTheme("Mapp"));
    EXPECT_FALSE(ThemeIsCurrent("Saknas"));
    EXPECT_FALSE(ConvertTheme("Saknas"));
    EXPECT_FALSE(ThemeIsCurrent("../System"));
}

TEST_F(ThemeConversion, WhatAConversionLeavesAlone) {
    // The new heading class is there: the old one stays. The page has its own handler and nothing
    // old: it is neither rewritten nor backed up. Line ends LF: the style sheet changes anyway
    // (the message box rules), so it is saved with CR LF.
    const std::string page = "<html>\n<body onkeyup=\"myExit()\">\n<div class=Header1>Hej</div>\n</body>\n</html>\n";
    WriteTheme("Egen", ".header1 {\n color: red; \n}\n.Welkara {\n color: blue; \n}\n", page);
    EXPECT_TRUE(ConvertTheme("Egen"));
    const std::string css = Read("Egen", "style.css");
    EXPECT_EQ(css.rfind(".header1 {\r\n color: red; \r\n}\r\n.Welkara {\r\n color: blue; \r\n}\r\n", 0), 0u) << css;
    EXPECT_EQ(Read("Egen", "index.htm"), page);
    EXPECT_FALSE(PathExists(ThemeFile("Egen", "index.htm.old")));
    EXPECT_TRUE(ThemeIsCurrent("Egen"));

    // A converted theme with LF endings, binary bytes, a 100 kB line and no final line break is
    // not rewritten for its line endings alone.
    std::string lfCss;
    for (const char c : kConvertedCss) {
        if (c != '\r') lfCss += c;
    }
    lfCss += ".x { content: \"\x01\xFF" + std::string(100000, 'a') + "\"; }";
    const std::string lfPage = "<body onkeyup=\"doExit()\">\n</body>";
    WriteTheme("Lf", lfCss, lfPage);
    EXPECT_FALSE(ConvertTheme("Lf"));
    EXPECT_TRUE(Read("Lf", "style.css") == lfCss);
    EXPECT_EQ(Read("Lf", "index.htm"), lfPage);
    EXPECT_FALSE(PathExists(ThemeFile("Lf", "style.css.old")));
    EXPECT_FALSE(PathExists(ThemeFile("Lf", "index.htm.old")));
}

TEST_F(ThemeConversion, FailedBackupLeavesTheThemeAsItWas) {
    WriteTheme("Gammal", kOldCss, kOldPage);
    ASSERT_TRUE(WriteFileBytes(ThemeFile("Gammal", "style.css.old/kvar.txt"), "x"));
    ASSERT_TRUE(WriteFileBytes(m_home.file("log.txt"), ""));
    EXPECT_FALSE(ConvertTheme("Gammal"));
    EXPECT_EQ(Read("Gammal", "style.css"), kOldCss);
    EXPECT_EQ(Read("Gammal", "index.htm"), kOldPage);
    EXPECT_FALSE(PathExists(ThemeFile("Gammal", "index.htm.old")));
    EXPECT_NE(ReadFileBytes(m_home.file("log.txt")).find("backup failed, theme Gammal: "), std::string::npos);

    // Without a style sheet, a page whose backup cannot be made is not rewritten either.
    WriteTheme("Sida", std::nullopt, kOldPage);
    ASSERT_TRUE(WriteFileBytes(ThemeFile("Sida", "index.htm.old/kvar.txt"), "x"));
    EXPECT_FALSE(ConvertTheme("Sida"));
    EXPECT_EQ(Read("Sida", "index.htm"), kOldPage);
}

TEST_F(ThemeConversion, ShippedThemeIsCurrent) {
    core::SetProgramFolder(ORVANTA_SOURCE_DIR "/dist/");
    EXPECT_TRUE(ThemeIsCurrent("Standard"));
}

TEST_F(ThemeConversion, OfferedAtStartUpAndConverted) {
    WriteTheme("beta", kOldCss, kOldPage);
    WriteTheme("Alfa", std::nullopt, kOldPage);
    WriteTheme("Ny", std::nullopt, kCurrentPage);
    WriteTheme("Tom", ".x {\r\n}\r\n", std::nullopt);

    // Cancel converts nothing and shows nothing.
    EXPECT_TRUE(ConvertOldThemes(true, Recorder(false)));
    ASSERT_EQ(m_offers.size(), 1u);
    EXPECT_EQ(m_offers[0],
              (std::vector<std::string>{"Alfa\tbeta", "Alfa\tbeta", "Teman", "Ange de teman\r\ndu vill konvertera.",
                                        std::string("Teman behöver konverteras"_cp)}));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Read("beta", "style.css"), kOldCss);
    EXPECT_EQ(Read("Alfa", "index.htm"), kOldPage);

    // One theme unticked: only the other is converted.
    EXPECT_TRUE(ConvertOldThemes(true, Recorder(true, "beta")));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Dessa teman har konverterats.\r\nbeta"});
    EXPECT_EQ(Read("beta", "style.css"), kConvertedCss);
    EXPECT_EQ(Read("Alfa", "index.htm"), kOldPage);

    // The rest: offered alone, all ticked.
    m_offers.clear();
    m_boxes.clear();
    EXPECT_TRUE(ConvertOldThemes(true, Recorder(true)));
    ASSERT_EQ(m_offers.size(), 1u);
    EXPECT_EQ(m_offers[0][1], "Alfa");
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Dessa teman har konverterats.\r\nAlfa"});

    // Nothing left to offer.
    m_offers.clear();
    EXPECT_TRUE(ConvertOldThemes(true, Recorder(true)));
    EXPECT_TRUE(m_offers.empty());
}

TEST_F(ThemeConversion, AllConvertedAndNamedInTheMessage) {
    WriteTheme("beta", kOldCss, kOldPage);
    WriteTheme("Alfa", std::nullopt, kOldPage);
    EXPECT_TRUE(ConvertOldThemes(true, Recorder(true)));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Dessa teman har konverterats.\r\nAlfa, beta"});
    EXPECT_TRUE(ThemeIsCurrent("Alfa"));
    EXPECT_TRUE(ThemeIsCurrent("beta"));
}

TEST_F(ThemeConversion, KioskStartOnlyLogs) {
    WriteTheme("beta", kOldCss, kOldPage);
    WriteTheme("Alfa", std::nullopt, kOldPage);
    ASSERT_TRUE(WriteFileBytes(m_home.file("log.txt"), ""));
    EXPECT_TRUE(ConvertOldThemes(false, Recorder(true)));
    EXPECT_TRUE(m_offers.empty());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Read("Alfa", "index.htm"), kOldPage);
    const std::string log = ReadFileBytes(m_home.file("log.txt"));
    EXPECT_NE(log.find(" ConvertOldThemes: kiosk mode, not converted: Alfa, beta\r\n"), std::string::npos) << log;
}

TEST_F(ThemeConversion, StillOldAfterConversionIsLogged) {
    // A page without a body tag gets no handler: converted, still offered, and the log says so.
    WriteTheme("Kropp", std::nullopt, "<html><script>BuildWizard()</script></html>");
    ASSERT_TRUE(WriteFileBytes(m_home.file("log.txt"), ""));
    EXPECT_TRUE(ConvertOldThemes(true, Recorder(true)));
    EXPECT_EQ(Read("Kropp", "index.htm"), "<html><script>Wizard()</script></html>\r\n");
    EXPECT_NE(ReadFileBytes(m_home.file("log.txt")).find("still not current after conversion: Kropp"),
              std::string::npos);
    m_offers.clear();
    EXPECT_TRUE(ConvertOldThemes(true, Recorder(false)));
    EXPECT_EQ(m_offers.size(), 1u);
}
