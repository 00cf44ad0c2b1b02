// Covers MainWindow's start-up step that converts old themes: asked in administrator mode, only
// logged on a kiosk start.
#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "registration/window/MainWindow.h"
#include "tests/support/TestSupport.h"
#include "themes/ThemeServices.h"

using registration::TForm1;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Starts and closes the main window over a temporary program home with one current and one old
// theme, then checks what was offered, shown, logged and rewritten on disk. The fixture's records
// of boxes and offers last through several starts within one test, so a second start is judged by
// what it adds. This page stands for the old theme: its BuildWizard() call is what conversion
// turns into Wizard().
const std::string kOldPage = "<html><body><script>BuildWizard()</script></body></html>\r\n";

class StartupConversion : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
        // Boxes are answered with OK so that the start never waits, and every text is kept, so an
        // unexpected box fails the comparisons too.
        m_previousResponder = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            return core::IDOK;
        });
        // The shipped default theme beside an old one; logging is opt-in.
        std::filesystem::create_directories(m_home.file("System/Themes"));
        // The recursive copy creates "Standard" but not its missing parents, hence the
        // create_directories before it.
        std::filesystem::copy(ORVANTA_SOURCE_DIR "/dist/System/Themes/Standard", m_home.file("System/Themes/Standard"),
                              std::filesystem::copy_options::recursive);
        ASSERT_TRUE(WriteFileBytes(OldPage(), kOldPage));
        ASSERT_TRUE(WriteFileBytes(m_home.file("log.txt"), ""));
        ASSERT_TRUE(WriteFileBytes(core::ProgramIniFileName(), "[Appearence]\r\nWizard=Standard\r\n"));
    }
    void TearDown() override {
        core::SetMessageBoxResponder(m_previousResponder);
        core::SetProgramFolder(m_savedHome);
    }

    std::string OldPage() const { return m_home.file("System/Themes/Gammal/index.htm"); }

    // Starts and closes the main window; the theme chooser ticks everything and counts its calls.
    void StartAndClose(QStringList arguments) {
        TForm1::Services services = TForm1::DefaultServices();
        auto themes = std::make_unique<themes::DefaultThemeServices>();
        // The chooser is set while the pointer still has its concrete type, before it is moved
        // into the services.
        themes->SetThemeChooser(
            [this](std::string&, std::string_view items, std::string_view, std::string_view, std::string_view) {
                // Copies the view into a string of its own, so the record does not depend on the
                // caller's buffer.
                m_offered.emplace_back(items);
                return true;
            });
        services.themes = std::move(themes);
        TForm1 window(std::move(arguments), std::move(services));
        // A kiosk start without a password asks for one: declined here.
        window.Dialogs().editNewPassword = [](std::string_view, std::string_view, const core::NewPasswordOptions&) {
            return core::NewPasswordAnswer{};
        };
        // The window is local, so each call of StartAndClose is a complete start on whatever the
        // previous one left on disk.
        window.FormCreate();
        window.ShowInMode();
        window.CloseAskedByProgram();
    }

    testsupport::TempDir m_home;
    std::string m_savedHome;
    core::MessageBoxResponder m_previousResponder;
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_offered;
};

}  // namespace

TEST_F(StartupConversion, KioskStartOnlyLogsTheOldThemes) {
    StartAndClose({QStringLiteral("Logoff")});
    EXPECT_TRUE(m_offered.empty());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(ReadFileBytes(OldPage()), kOldPage);
    const std::string log = ReadFileBytes(m_home.file("log.txt"));
    // The line end in the pattern matters: it shows that "Gammal" is the last name listed, so
    // "Standard" does not follow it.
    EXPECT_NE(log.find(" ConvertOldThemes: kiosk mode, not converted: Gammal\r\n"), std::string::npos) << log;
}

TEST_F(StartupConversion, AdministratorIsAskedOnce) {
    StartAndClose({});
    EXPECT_EQ(m_offered, std::vector<std::string>{"Gammal"});
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Dessa teman har konverterats.\r\nGammal"});
    // The search includes the tag because "Wizard()" alone is also part of the old "BuildWizard()"
    // and would be found in an unconverted page.
    EXPECT_NE(ReadFileBytes(OldPage()).find("<script>Wizard()</script>"), std::string::npos);

    StartAndClose({});
    // Still the one entry from the first start: the converted page is no longer taken for an old
    // one, so the chooser is not called again.
    EXPECT_EQ(m_offered.size(), 1u);
}

TEST_F(StartupConversion, DefaultThemeAloneIsNeverOffered) {
    std::filesystem::remove_all(m_home.file("System/Themes/Gammal"));
    StartAndClose({});
    StartAndClose({QStringLiteral("Logoff")});
    EXPECT_TRUE(m_offered.empty());
    // With nothing to convert, the kiosk start writes no line about it either.
    EXPECT_EQ(ReadFileBytes(m_home.file("log.txt")).find("ConvertOldThemes"), std::string::npos);
}
