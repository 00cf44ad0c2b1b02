// The start-up decisions: the mode, the result timer and the start page on theme trees.
#include <gtest/gtest.h>

#include <string>

#include "registration/window/StartupMode.h"
#include "tests/support/TestSupport.h"

using registration::ChooseStartPage;
using registration::DecideMode;
using registration::ProgramMode;
using registration::ResultTimerInterval;
using registration::StartPage;
using testsupport::WriteFileBytes;

// Checks three start-up decisions that need no window: the mode from password and argument, the
// result time in milliseconds from a text in seconds, and the start page from the theme folders on
// disk. Each test gets its own temporary directory, and Put adds pages below its "Themes/" folder.
// Nothing creates that folder beforehand, so until the first Put there is no theme tree at all.
// The theme name "-1" stands for the themes root itself.
class StartupMode : public ::testing::Test {
protected:
    std::string Root() const { return m_dir.path() + "Themes/"; }
    void Put(const std::string& relative) { ASSERT_TRUE(WriteFileBytes(Root() + relative, "<html></html>")); }
    testsupport::TempDir m_dir;
};

// An argument equal to the password, ignoring case, gives administrator mode; with a password set,
// everything else gives the kiosk. Without a password only "logoff" and "logout" give the kiosk.
// The password is compared first: with "Logoff" as the password, the argument "Logoff" gives
// administrator mode.
TEST_F(StartupMode, ModeTable) {
    struct Case {
        const char* password;
        const char* argument;
        ProgramMode mode;
    };
    const Case cases[] = {
        {"", "", ProgramMode::Administrator},         {"", "Logoff", ProgramMode::Kiosk},
        {"", "logout", ProgramMode::Kiosk},           {"", "LOGOFF", ProgramMode::Kiosk},
        {"", "anything", ProgramMode::Administrator}, {"Hemligt", "hEMLIGT", ProgramMode::Administrator},
        {"Hemligt", "", ProgramMode::Kiosk},          {"Hemligt", "Hemlig", ProgramMode::Kiosk},
        {"Hemligt", "Logoff", ProgramMode::Kiosk},    {"Logoff", "Logoff", ProgramMode::Administrator},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideMode(c.password, c.argument), c.mode) << '"' << c.password << "\" / \"" << c.argument << '"';
}

TEST_F(StartupMode, ResultTimerInterval) {
    // Comma and point both work as the decimal sign: 2.5 seconds are 2500 ms.
    EXPECT_EQ(ResultTimerInterval("2,5"), 2500);
    EXPECT_EQ(ResultTimerInterval("2.5"), 2500);
    EXPECT_EQ(ResultTimerInterval(""), 3000);
    EXPECT_EQ(ResultTimerInterval("10"), 10000);
    // 0.0015 seconds are 1.5 ms, which becomes 2 and is not cut to 1.
    EXPECT_EQ(ResultTimerInterval("0,0015"), 2);
    // Nonsense would take every result page away at once: it reads as the default.
    EXPECT_EQ(ResultTimerInterval("abc"), 3000);
    EXPECT_EQ(ResultTimerInterval("0"), 3000);
    EXPECT_EQ(ResultTimerInterval("-4"), 3000);
}

TEST_F(StartupMode, RootThemePrefersPreindex) {
    Put("index.htm");
    Put("preindex.htm");
    Put("Beta/index.htm");
    // The root is asked for by name, so the Beta folder plays no part, and preindex.htm wins over
    // index.htm.
    const StartPage page = ChooseStartPage(Root(), "-1");
    EXPECT_EQ(page.kind, StartPage::Kind::Theme);
    EXPECT_EQ(page.theme, "-1");
    EXPECT_EQ(page.page, Root() + "preindex.htm");
}

TEST_F(StartupMode, VanishedThemeGivesFirstFolderIgnoringCase) {
    Put("beta/index.htm");
    // The page is found in spite of its capitals, and the result keeps the spelling on disk.
    Put("Alfa/PreIndex.htm");
    Put("Alfa/index.htm");
    Put("Gamma/index.htm");
    // None of these is the plain name of a theme folder. "beta/" would work as a path but is not
    // taken as a name, so it falls back to the first folder, as a missing theme does.
    for (const char* active : {"Gone", "", "../Beta", "beta/"}) {
        const StartPage page = ChooseStartPage(Root(), active);
        EXPECT_EQ(page.kind, StartPage::Kind::Theme) << active;
        EXPECT_EQ(page.theme, "Alfa") << active;
        EXPECT_EQ(page.page, Root() + "Alfa/PreIndex.htm") << active;
    }
    // A theme that exists is used as asked, with index.htm when it has no preindex page.
    EXPECT_EQ(ChooseStartPage(Root(), "Gamma").page, Root() + "Gamma/index.htm");
}

TEST_F(StartupMode, FolderWithoutPagesGivesClassicMode) {
    Put("Tom/style.css");
    // The folder exists, so there is no fallback to another theme: its name is kept and only the
    // page is empty.
    const StartPage page = ChooseStartPage(Root(), "Tom");
    EXPECT_EQ(page.kind, StartPage::Kind::Classic);
    EXPECT_EQ(page.theme, "Tom");
    EXPECT_TRUE(page.page.empty());
    // The themes root without its own pages is the classic mode too.
    EXPECT_EQ(ChooseStartPage(Root(), "-1").kind, StartPage::Kind::Classic);
}

TEST_F(StartupMode, NoThemeFolderAtAll) {
    // Nothing has been put yet, so the themes folder itself is missing.
    EXPECT_EQ(ChooseStartPage(Root(), "Standard").kind, StartPage::Kind::NoTheme);
    EXPECT_EQ(ChooseStartPage(Root(), "").kind, StartPage::Kind::NoTheme);
    Put("index.htm");  // pages of the root alone are no theme folder
    EXPECT_EQ(ChooseStartPage(Root(), "").kind, StartPage::Kind::NoTheme);
}
