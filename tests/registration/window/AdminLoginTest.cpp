// Covers the administrator login of registration/window/MainWindow: the password rules, the
// switch into the administrator window 300 ms later with its log lines, and "Logga ut".
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "core/Cp1252.h"
#include "core/TextUtils.h"
#include "registration/pages/PageCommands.h"
#include "registration/window/PasswordPrompt.h"
#include "tests/registration/window/MenuTestSupport.h"

using namespace core::literals;

namespace {

class AdminLogin : public menutest::MenuTest {
protected:
    void WaitForTheAdministratorWindow() {
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(5000);
        while (window->timBorderSizable()->isActive() && guard.isActive())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
    }
    // Types Text into the password prompt once it is open ("" cancels it).
    static void AnswerPrompt(std::string text) {
        QTimer::singleShot(0, [text] {
            auto* prompt = qobject_cast<registration::TdlgqxvLogin*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            prompt->PasswordEdit()->setText(QString::fromStdString(text));
            prompt->findChild<QPushButton*>(QString::fromLatin1(text.empty() ? "btCancel" : "btOK"))->click();
        });
    }
};

}  // namespace

TEST_F(AdminLogin, RightPasswordSwitchesAfterTheTimerAndLogOutGoesBack) {
    ASSERT_TRUE(testsupport::WriteFileBytes(home.file("log.txt"), ""));
    Start("[Settings]\r\nPassword=Hemligt\r\n");
    ASSERT_FALSE(window->AdminMode());
    std::string result;
    ASSERT_TRUE(registration::DoGetAny(window->Host(), "Admin:Hemligt", result));
    EXPECT_TRUE(window->AdminMode());
    EXPECT_TRUE(window->timBorderSizable()->isActive());
    EXPECT_EQ(window->timBorderSizable()->interval(), 300);
    EXPECT_FALSE(window->menuBar()->isVisible());
    WaitForTheAdministratorWindow();
    EXPECT_TRUE(window->menuBar()->isVisible());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Item(QStringLiteral("Zoom..."))->isVisible());
    std::string lines;
    for (const std::string& line : core::SplitLines(testsupport::ReadFileBytes(home.file("log.txt"))))
        if (line.size() > 20) lines += line.substr(20) + "|";
    EXPECT_NE(lines.find("BorderResize|fsNormal OK|bsSizeable OK|wsMaximized OK|initWebPage OK|"), std::string::npos)
        << lines;
    // The password never reaches a log line.
    EXPECT_EQ(lines.find("Hemligt"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFileBytes(home.file("getanylog.txt")).find("Hemligt"), std::string::npos);

    Click("Logga ut");
    EXPECT_FALSE(window->AdminMode());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_EQ(window->geometry(), QGuiApplication::primaryScreen()->geometry());
}

TEST_F(AdminLogin, AWrongPasswordAsksInThePrompt) {
    Start("[Settings]\r\nPassword=Hemligt\r\n");
    struct Case {
        const char* typed;
        bool switches;
        std::vector<std::string> boxes;
    };
    for (const Case& c : {Case{"", false, {}}, Case{"hemligt", false, {std::string("Felaktigt lösenord"_cp)}},
                          Case{"Hemligt", true, {}}}) {
        boxes.clear();
        AnswerPrompt(c.typed);
        window->AdminLogin("fel");
        EXPECT_EQ(window->AdminMode(), c.switches) << c.typed;
        EXPECT_EQ(boxes, c.boxes) << c.typed;
    }
    WaitForTheAdministratorWindow();
    EXPECT_TRUE(window->menuBar()->isVisible());
}

TEST_F(AdminLogin, WithoutAPasswordNoPromptIsShown) {
    Start("", {QStringLiteral("Logoff")});
    ASSERT_FALSE(window->AdminMode());
    window->AdminLogin("");
    EXPECT_TRUE(window->AdminMode());
    EXPECT_TRUE(boxes.empty());
}
