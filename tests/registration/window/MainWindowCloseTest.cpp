// Covers MainWindow's start-up and close.
// The main window started and closed on a temporary program home: what the settings file holds
// afterwards, the modes, the close check and the start page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <vector>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "registration/RegistrationState.h"
#include "registration/settings/MainSettings.h"
#include "registration/window/FlagBar.h"
#include "registration/window/MainWindow.h"
#include "registration/window/PasswordPrompt.h"
#include "registration/window/StartupStatus.h"
#include "tests/support/TestSupport.h"

using namespace core::literals;
using registration::State;
using registration::TForm1;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

class MainWindowClose : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
        m_previousResponder = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            return core::IDOK;
        });
    }
    void TearDown() override {
        core::SetMessageBoxResponder(m_previousResponder);
        core::SetProgramFolder(m_savedHome);
    }

    std::string IniFile() const { return core::ProgramIniFileName(); }
    std::string Settings() const { return ReadFileBytes(IniFile()); }

    std::unique_ptr<TForm1> Start(QStringList arguments) {
        auto window = std::make_unique<TForm1>(std::move(arguments));
        window->FormCreate();
        window->ShowInMode();
        return window;
    }

    testsupport::TempDir m_home;
    std::string m_savedHome;
    core::MessageBoxResponder m_previousResponder;
    std::vector<std::string> m_boxes;
};

}  // namespace

TEST_F(MainWindowClose, EmptyFileWithoutSystemFolder) {
    ASSERT_TRUE(WriteFileBytes(IniFile(), ""));
    auto window = Start({});
    EXPECT_TRUE(window->AdminMode());
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_EQ(window->timResult()->interval(), 3000);
    EXPECT_EQ(registration::ImStatusWindow(), nullptr);
    // No theme folder: the debug box, and the browser stays on its first page.
    EXPECT_EQ(m_boxes, std::vector<std::string>{"felx"});
    EXPECT_FALSE(window->ThemePageShowing());
    EXPECT_EQ(window->PaFlagg()->LanguageButtonCount(), 0);

    // The result timer finds no navigation: it asks for the start page twice and tries again.
    m_boxes.clear();
    window->timResult()->setInterval(20);
    window->timResult()->start();
    // A wait of its own: processEvents with a time does not wait for events, and a run of it can
    // end before the first tick when nothing else is pending.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_boxes.size() >= 2; }, 5000));
    EXPECT_EQ(m_boxes.size() % 2, 0u);  // two a tick
    EXPECT_EQ(m_boxes.front(), "felx");
    EXPECT_TRUE(window->timResult()->isActive());
    window->timResult()->stop();

    window->close();
    EXPECT_FALSE(window->isVisible());
    // What the close writes into an empty file: the folder of the pages, the standard active
    // fields and the one empty reader of this workstation (nothing of the old alarm keys).
    EXPECT_EQ(Settings(), "[Settings]\r\nHtmlDir=\\System\\\r\nActiveFields=Foretag=1\r\n[Utseende]\r\n" +
                              registration::ReaderListKey() + "=" + std::string("Läsare 1="_cp) + "\r\n");
}

TEST_F(MainWindowClose, FlagBarCornerStoredInAdministratorMode) {
    ASSERT_TRUE(WriteFileBytes(m_home.file("System/Svenska.txt"), "[FieldNames]\r\n"));
    ASSERT_TRUE(WriteFileBytes(m_home.file("System/English.txt"), "[FieldNames]\r\n"));
    ASSERT_TRUE(WriteFileBytes(m_home.file("System/Themes/Tom/style.css"), "body\r\n{\r\n}\r\n"));
    ASSERT_TRUE(WriteFileBytes(IniFile(), "[Appearence]\r\nWizard=Tom\r\n"));
    auto window = Start({});
    ASSERT_TRUE(window->AdminMode());
    // A theme folder without pages: the classic mode with its keys and flag bar.
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(window->ThemePageShowing());
    EXPECT_TRUE(window->KeyboardHookInstalled());
    EXPECT_EQ(window->PaFlagg()->LanguageButtonCount(), 2);

    State().app.buttonsRelativePos = 1;
    State().app.buttonsLeft = 40;
    State().app.buttonsTop = 12;
    window->PaFlagg()->PlaceFlagBar();
    window->close();
    const std::string file = Settings();
    EXPECT_NE(file.find("Buttons Relative Pos=1\r\nButtons Left=40\r\nButtons Top=12\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Appearence]\r\nWizard=Tom\r\n"), std::string::npos) << file;
}

TEST_F(MainWindowClose, KioskAsksForThePasswordAndStoresNoFlagBar) {
    ASSERT_TRUE(WriteFileBytes(m_home.file("System/Themes/Standard/index.htm"), "<html><body>Hej</body></html>"));
    ASSERT_TRUE(WriteFileBytes(IniFile(), "[Settings]\r\nPassword=Hemligt\r\nResult time=2,5\r\n"));
    auto window = Start({QStringLiteral("fel")});
    EXPECT_FALSE(window->AdminMode());
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->timResult()->interval(), 2500);
    // The vanished theme gives way to the first folder, which is stored at close.
    EXPECT_TRUE(window->ThemePageShowing());
    EXPECT_EQ(State().app.wizard, "Standard");
    EXPECT_EQ(window->CurrentUrl(), m_home.path() + "System/Themes/Standard/index.htm");

    // A wrong password keeps the program running; the right one closes it.
    State().app.buttonsRelativePos = 1;
    for (const char* typed : {"hemligt", "Hemligt"}) {
        QTimer::singleShot(0, [typed] {
            auto* prompt = qobject_cast<registration::TdlgqxvLogin*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            prompt->PasswordEdit()->setText(QString::fromLatin1(typed));
            prompt->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
        });
        window->close();
        EXPECT_EQ(window->isVisible(), std::string(typed) == "hemligt") << typed;
    }
    const std::string file = Settings();
    EXPECT_EQ(file.find("Buttons"), std::string::npos) << file;
    EXPECT_NE(file.find("[Appearence]\r\nWizard=Standard\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Result time=2,5\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("Password=Encrypted.Hex:"), std::string::npos) << file;
}

TEST_F(MainWindowClose, ProgramAskedCloseNeedsNoPassword) {
    ASSERT_TRUE(WriteFileBytes(IniFile(), "[Settings]\r\nPassword=Hemligt\r\n[Special]\r\nClose on idle=1\r\n"));
    auto window = Start({QStringLiteral("Logoff")});
    ASSERT_FALSE(window->AdminMode());
    EXPECT_TRUE(window->timSpecialCloseOnIdle()->isActive());
    EXPECT_EQ(window->timSpecialCloseOnIdle()->interval(), 1000);
    // The idle timer closes without asking.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(10000);
    while (window->isVisible() && guard.isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->ProgramAskedToClose());
}
