#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "tests/support/TestSupport.h"
#include "themes/ThemeFolders.h"

using namespace themes;
using namespace core::literals;

namespace {

// A program home of its own for each test, restored afterwards.
class ThemeFolder : public ::testing::Test {
protected:
    void SetUp() override { core::SetProgramFolder(m_home.path()); }
    void TearDown() override { core::SetProgramFolder(testsupport::TestProgramHome()); }
    std::string Home(const std::string& relative) const { return m_home.file(relative); }
    void Make(const std::string& relative, const std::string& bytes = "x") {
        ASSERT_TRUE(testsupport::WriteFileBytes(m_home.file(relative), bytes));
    }

private:
    testsupport::TempDir m_home;
};

TEST_F(ThemeFolder, ThemesIsTakenOverWizardsAndListedIgnoringCase) {
    Make("System/Wizards/Old/index.htm");
    EXPECT_EQ(ThemesRootPath(), Home("System/Wizards/"));
    Make("System/Themes/beta/index.htm");
    Make("System/Themes/Alfa/index.htm");
    Make("System/Themes/Gamma/index.htm");
    Make("System/Themes/.hidden/index.htm");
    EXPECT_EQ(ThemesRootPath(), Home("System/Themes/"));
    EXPECT_EQ(ListThemes(), (std::vector<std::string>{"Alfa", "beta", "Gamma"}));
    EXPECT_EQ(ThemeFolderPath(""), Home("System/Themes/"));
    EXPECT_EQ(ThemeFolderPath("ALFA"), Home("System/Themes/Alfa/"));
}

TEST_F(ThemeFolder, FixedNamesAreFoundIgnoringCase) {
    Make("system/themes/Alfa/Index.HTM");
    Make("system/themes/Alfa.PNG");
    Make("system/themes/Alfa.gif");
    const std::string folder = ThemeFolderPath("Alfa");
    EXPECT_EQ(folder, Home("system/themes/Alfa/"));
    EXPECT_EQ(ThemeFilePath(folder, "index.htm"), Home("system/themes/Alfa/Index.HTM"));
    EXPECT_EQ(ThemePicturePath("Alfa"), Home("system/themes/Alfa.gif"));  // .gif comes before .png
    EXPECT_EQ(ThemePicturePath("Beta"), "");
}

TEST_F(ThemeFolder, NamesThatWouldLeaveTheirFolderCountAsMissing) {
    Make("System/Themes/Alfa/index.htm");
    const std::string folder = ThemeFolderPath("Alfa");
    for (const char* name : {"..", ".", "../Alfa", "Alfa/..", "/etc", "C:", "c:\\x", "a\\b", ""}) {
        SCOPED_TRACE(name);
        if (*name != '\0') {
            EXPECT_EQ(ThemeFolderPath(name), "");
        }
        EXPECT_EQ(LogoFilePath(folder, name), "");
        EXPECT_EQ(BackgroundPicturePath(folder, name), "");
    }
    EXPECT_EQ(LogoFilePath(folder, "logo.png"), folder + "logo.png");
    EXPECT_EQ(BackgroundPicturePath(folder, "../../Background/b.jpg"), Home("System/Background/b.jpg"));
    EXPECT_EQ(BackgroundPicturePath(ThemeFolderPath(""), "../Background/b.jpg"), Home("System/Background/b.jpg"));
    EXPECT_EQ(BackgroundPicturePath(folder, "b.jpg"), folder + "b.jpg");
    EXPECT_FALSE(IsValidBackgroundRef("../../Background/../x.jpg"));
    EXPECT_FALSE(IsValidBackgroundRef("../../../Background/x.jpg"));
    EXPECT_FALSE(IsValidBackgroundRef("../Other/x.jpg"));
}

TEST_F(ThemeFolder, StyleSheetLinkMustStayInsideThePageFolder) {
    Make("System/Themes/Alfa/Style.css", "body {}");
    Make("System/Themes/Alfa/css/extra.css", "body {}");
    Make("System/Themes/outside.css", "body {}");
    const std::string folder = ThemeFolderPath("Alfa");
    struct Row {
        const char* name;
        const char* page;
        std::string expected;
    } rows[] = {
        {"the first stylesheet link, found ignoring case",
         "<link rel=icon href=a.ico><LINK REL=\"StyleSheet\" HREF=\"style.css\"><link rel=stylesheet href=x.css>",
         folder + "Style.css"},
        {"a subfolder below the page's folder", "<link rel='stylesheet' href='css/extra.css'>",
         folder + "css/extra.css"},
        {"a link out of the folder", "<link rel=stylesheet href=../outside.css>", ""},
        {"an absolute link", ("<link rel=stylesheet href=" + Home("System/Themes/outside.css") + ">").c_str(), ""},
        {"a missing file", "<link rel=stylesheet href=none.css>", ""},
        {"no link", "<style>body{}</style>", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Make("System/Themes/Alfa/index.htm", row.page);
        EXPECT_EQ(StyleSheetPath(folder + "index.htm"), row.expected);
    }
}

TEST_F(ThemeFolder, SpecialThemeMarkerIgnoresCase) {
    EXPECT_TRUE(IsSpecialTheme("<html><!-- special THEME --></html>"));
    EXPECT_FALSE(IsSpecialTheme("<html><!-- Special --></html>"));
}

}  // namespace
