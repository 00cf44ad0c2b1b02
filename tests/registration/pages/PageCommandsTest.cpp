/*
 * Sends page commands, written as text such as "GoPage:1", through registration::DoGetAny and
 * checks the answer, the calls made on a recording host and the "Page" item of the page state.
 * Settings, language and page number live in the shared registration::State(), which the tests
 * change directly between commands. Each test builds a PageHome first, since the theme and system
 * paths it expects come from there. Log lines can be expected only after getanylog.txt has been
 * created.
 */
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/SystemInfo.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageCommands.h"
#include "registration/pages/PageRunState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "tests/registration/support/PageTestSupport.h"

using namespace core::literals;

namespace {

// The texts are std::string because some rows are put together at run time from the theme and
// system folders of the test's home.
struct CommandRow {
    const char* name;
    std::string command;
    std::string result;
    std::string calls;  // the host calls, joined by ", "
    std::string page;   // "Page" of the page state afterwards
};

// The rows share one home and one State(), so a command that left a changed setting behind would
// affect the rows after it. Only the page number and the host are renewed for each row.
TEST(PageCommands, Table) {
    pagetest::PageHome home;
    const std::string root = home.themeRoot();
    const std::string system = home.path() + "System/";
    // The page number starts at 2 in each row. "Direction:-1" gives 2 - 1 = 1 and answers with
    // that page's name. "Direction:5" gives 7, past the last page, so the answer is empty although
    // 7 is stored. An unknown name in GoPage is answered as it was given and stores -1.
    const CommandRow rows[] = {
        {"name in lower case with parameters", "version:x", "7.30", "", "2"},
        {"unknown command", "Nonsense:1", "", "", "2"},
        {"Direction without a step goes one page on", "Direction", "Klar", "", "3"},
        {"Direction back one page", "Direction:-1", "Foretag", "", "1"},
        {"Direction past the end stores the number", "Direction:5", "", "", "7"},
        {"Direction with no number stays", "Direction:abc", "Mottagare", "", "2"},
        {"GoPage by number", "GoPage:1", "Foretag", "", "1"},
        {"GoPage with an unknown name", "GoPage:Okänd"_cp.data(), "Okänd"_cp.data(), "", "-1"},
        {"Message falls back to def with %s", "Message:messid=Nope;def=Hej %s!;val=Anna", "Hej Anna!", "", "2"},
        {"Message of the language", "Message:messid=Greeting;val=Bo", "Välkommen Bo"_cp.data(), "", "2"},
        {"Message without %s stays as it is", "Message:messid=Nope;def=100%", "100%", "", "2"},
        {"Case of Namn=1", "Case:Namn", "AA", "", "2"},
        {"Case of another value", "Case:Foretag", "2", "", "2"},
        {"Capital", "Capital:Namn", "1", "", "2"},
        {"Must", "Must:Foretag", "0", "", "2"},
        {"Displayname", "Displayname:namn", "Ditt namn", "", "2"},
        {"ReaderEvent with value and reader index", "ReaderEvent:Value=123;ReaderIx=1", "", "ReaderEvent:123:1", "2"},
        {"ReaderEvent with a reader index that is no number", "ReaderEvent:Value=9;ReaderIx=x", "", "ReaderEvent:9:-",
         "2"},
        {"ReaderEvent with a plain value", "ReaderEvent:123", "", "ReaderEvent:123:-", "2"},
        {"Restart shows the start page to the next visitor", "Restart", "", "ShowStartPageForNextVisitor", "2"},
        {"Close asks with the close rule", "Close", "", "Close:ask", "2"},
        {"Admin", "Admin:secret", "", "AdminLogin:secret", "2"},
        {"Alarm", "Alarm", "", "RunAlarmList", "2"},
        {"Languages keeps its TAB list", "Languages", "Svenska\tEnglish", "", "2"},
        {"Themes as a ; list", "Themes", "Standard;Other;", "", "2"},
        {"WizVersion of the main window", "WizVersion", "2", "", "2"},
        {"ThemeUrl finds preIndex.htm in other letter case", "ThemeUrl:standard", root + "Standard/PREINDEX.htm", "",
         "2"},
        {"ThemeUrl falls back to index.htm", "ThemeUrl:Other", root + "Other/index.htm", "", "2"},
        {"ThemeUrl refuses a path", "ThemeUrl:../Themes/Other", "", "", "2"},
        {"ThemeLogo under the theme root", "ThemeLogo:Standard/logo", root + "Standard/Logo.PNG", "", "2"},
        {"ThemeLogo refuses ..", "ThemeLogo:../Themes/Standard/Logo", "", "", "2"},
        {"ThemeLogo refuses an absolute path", "ThemeLogo:/etc/passwd", "", "", "2"},
        {"LanguageImage of the current language", "LanguageImage", system + "Svenska.png", "", "2"},
        {"LanguageImage refuses a path", "LanguageImage:Themes/../Svenska", "", "", "2"},
        {"SetLanguage refuses a path", "SetLanguage:../System/Svenska", "", "", "2"},
        {"Rövarspråk", "RÖVARSPRÅK:Kalle"_cp.data(), "KoKalollole", "", "2"},
        {"AvRövarspråk", "AvRövarspråk:KoKalollole"_cp.data(), "Kalle", "", "2"},
        {"ImportPhoto saves the picture", "ImportPhoto", core::TempFolder() + "photo.jpg",
         "Capture:on, TakePicture:4:1:3, SaveJpeg:" + core::TempFolder() + "photo.jpg:70, Capture:off", "2"},
        {"GetVal fills the page context", "GetVal:Rubrik", "Other 2030-05-15", "", "2"},
        {"Translate", "Translate:{#Welcome#}!", "Hej!", "", "2"},
        {"IsThisFirstPage on another theme", "IsThisFirstPage", "0", "", "2"},
    };
    // This delay is the last number of "TakePicture:4:1:3" in the ImportPhoto row. Without it that
    // number is 0, as the signature test further down shows.
    registration::State().app.captureCommon = "Delay=3\t";
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The Direction and GoPage rows move the page, so it is set back to 2 here. A "2" in the
        // page column therefore means that the command left the page alone.
        registration::State().language.pageState =
            core::SetTabbedParam("Page", "2", registration::State().language.pageState);
        // A new host for each row keeps the recorded calls and the count of idle restarts to this
        // one command.
        pagetest::RecordingHost host;
        // The address mixes both kinds of slash, and the theme name "Other" must still be found in
        // it for the Rubrik row. It is also why IsThisFirstPage answers "0".
        host.currentUrl = root + "Other\\index.htm";
        // A command without an answer must empty the result. The old text would show if it were
        // left untouched.
        std::string result = "old";
        std::string error;
        // Unknown commands and refused paths also return true, with an empty answer. False is kept
        // for a command that fails, and it ends the table here.
        ASSERT_TRUE(registration::DoGetAny(host, row.command, result, &error)) << error;
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(host.Calls(), row.calls);
        EXPECT_EQ(core::GetTabbedParam("Page", registration::State().language.pageState), row.page);
        // A command that runs to its end restarts the idle timer twice. A "Restart" that closes
        // the program gets only the first one.
        EXPECT_EQ(host.idleRestarts, 2);
    }
    // The refused SetLanguage row must not have changed the language, not even for a moment that a
    // later row repaired.
    EXPECT_EQ(registration::State().language.currentLanguage, "Svenska");
}

TEST(PageCommands, StartPagesVersionsAndMethods) {
    pagetest::PageHome home;
    pagetest::RecordingHost host;
    std::string result;
    // Theme folder and file name differ in letter case from the start page on disk, and the page
    // must still count as the first one.
    host.currentUrl = home.themeRoot() + "STANDARD/Index.htm";
    ASSERT_TRUE(registration::DoGetAny(host, "IsThisFirstPage", result));
    EXPECT_EQ(result, "1");
    ASSERT_TRUE(registration::DoGetAny(host, "IsThisPrePage", result));
    EXPECT_EQ(result, "0");
    // With the wizard set to "-1" and a page directly under the theme root, the page counts as the
    // pre-page, and Rubrik shows "(Försida)" in place of a theme name.
    registration::State().app.wizard = "-1";
    host.currentUrl = home.themeRoot() + "index.htm";
    ASSERT_TRUE(registration::DoGetAny(host, "IsThisPrePage", result));
    EXPECT_EQ(result, "1");
    ASSERT_TRUE(registration::DoGetAny(host, "GetVal:Rubrik", result));
    EXPECT_EQ(result, "(Försida) 2030-05-15"_cp);
    host.editorVersion = "1";
    ASSERT_TRUE(registration::DoGetAny(host, "WizVersion", result));
    EXPECT_EQ(result, "1");

    // The capture method codes: the settings sections until the capture service is bound.
    registration::State().app.capturePhoto = "Method=1\tDevice=x\t";
    ASSERT_TRUE(registration::DoGetAny(host, "PhotoMethod", result));
    EXPECT_EQ(result, "1");
    // A method reported by the host wins over the settings: the section still says 1, but the
    // answer is now 2. The signature has its own method and still answers 4.
    host.photoMethod = 2;
    ASSERT_TRUE(registration::DoGetAny(host, "PhotoMethod", result));
    EXPECT_EQ(result, "2");
    ASSERT_TRUE(registration::DoGetAny(host, "SignatureMethod", result));
    EXPECT_EQ(result, "4");
}

TEST(PageCommands, FailuresAndRestartClosing) {
    pagetest::PageHome home;
    pagetest::RecordingHost host;
    std::string result = "old";
    std::string error;
    // The text has two placeholders but only one value, and "%d" cannot be filled. The command
    // returns false, empties the old result and gives an error text.
    EXPECT_FALSE(registration::DoGetAny(host, "Message:messid=x;def=Hej %s, du är %d;val=A"_cp, result, &error));
    EXPECT_EQ(result, "");
    EXPECT_FALSE(error.empty());

    // A picture that is not taken gives "" and clears the capture flag.
    host.pictureTaken = false;
    ASSERT_TRUE(registration::DoGetAny(host, "ImportSignature", result));
    EXPECT_EQ(result, "");
    EXPECT_EQ(host.Calls(), "Capture:on, TakePicture:4:2:0, Capture:off");

    // "Restart" that closes the program returns at once: no log line, one idle-timer restart.
    home.Write("getanylog.txt", "");
    registration::State().app.closeOnCancel = true;
    // A second host is used because the first one still holds the calls of ImportSignature.
    pagetest::RecordingHost closing;
    ASSERT_TRUE(registration::DoGetAny(closing, "Restart", result));
    EXPECT_EQ(closing.Calls(), "Close:program");
    EXPECT_EQ(closing.idleRestarts, 1);
    EXPECT_TRUE(home.LogLines("getanylog.txt").empty());
}

TEST(PageCommands, GetAnyLog) {
    pagetest::PageHome home;
    pagetest::RecordingHost host;
    std::string result;
    registration::DoGetAny(host, "version", result);  // no log file yet: nothing written
    home.Write("getanylog.txt", "");
    // The first text selects the picture, found as checkoutok.gif in other letter case. The third
    // is what CheckoutEvent answers.
    registration::State().run.readerResult = {"CheckoutOK", "Anna med kort 12 utcheckad", "Utcheckad"};
    home.Write("System/Images/checkoutok.gif");
    registration::DoGetAny(host, "Version:a;b", result);
    // The parameter of Admin is a password, so the log must show "***" in its place.
    registration::DoGetAny(host, "Admin:hemligt", result);
    registration::DoGetAny(host, "Nonsense", result);
    registration::DoGetAny(host, "CheckoutImage", result);
    registration::DoGetAny(host, "CheckoutEvent", result);
    const std::string image = home.path() + "System/Images/checkoutok.gif";
    // Parameters are logged in their split form, so "a;b" appears with a TAB. CheckoutImage writes
    // its name and the picture path as two lines of its own before the common line. Comparing the
    // whole list also proves that the first command, sent before the file existed, left nothing.
    const std::vector<std::string> expected = {
        "GetAny - typ: Version, params: a\tb, result: 7.30",
        "GetAny - typ: Admin, params: ***, result: ",
        "GetAny - typ: Nonsense, params: , result: ",
        "CheckoutImage",
        image,
        "GetAny - typ: CheckoutImage, params: , result: " + image,
        "GetAny - typ: CheckoutEvent, params: , result: Utcheckad",
    };
    EXPECT_EQ(home.LogLines("getanylog.txt"), expected);
}

TEST(PageCommands, BadInputChangesNothing) {
    pagetest::PageHome home;
    pagetest::RecordingHost host;
    // 1 << 20 is 1,048,576 characters, far longer than a page would send.
    const std::string big(1 << 20, 'x');
    const std::string state = registration::State().language.pageState;
    std::string result;
    // The list mixes sums of strings with a plain literal, and a braced list in a range-for needs
    // one element type, so the literal is wrapped in std::string.
    for (const std::string& command : {"Log:" + big, "Displayname:" + big, "GoPage:\r\n\t" + big,
                                       std::string("Translate:\x81\x8D\x90{#x"), "SetLanguageNoInit:" + big}) {
        EXPECT_TRUE(registration::DoGetAny(host, command, result));
    }
    // Written as a plain condition so that a failure does not print a language name of a million
    // characters.
    EXPECT_TRUE(registration::State().language.currentLanguage == "Svenska");
    EXPECT_TRUE(host.calls.empty());
    // An unknown GoPage name stores page -1, so the page state saved before the loop is put back.
    registration::State().language.pageState = state;
    // A language without its text file is not taken; one with it is.
    ASSERT_TRUE(registration::DoGetAny(host, "SetLanguage:English", result));
    EXPECT_EQ(registration::State().language.currentLanguage, "Svenska");
    home.Write("System/English.txt", "[Messages]\r\nGreeting=Hello %s\r\n");
    ASSERT_TRUE(registration::DoGetAny(host, "SetLanguage:English", result));
    EXPECT_EQ(registration::State().language.currentLanguage, "English");
    // The host has recorded nothing since the test began, so this single call comes from the
    // accepted change. The refused one showed no page.
    EXPECT_EQ(host.Calls(), "ShowStartPage");
    ASSERT_TRUE(registration::DoGetAny(host, "Message:messid=Greeting;val=Bo", result));
    EXPECT_EQ(result, "Hello Bo");
}

}  // namespace
