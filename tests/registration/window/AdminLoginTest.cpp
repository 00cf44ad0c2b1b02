// Covers the administrator login of registration/window/MainWindow: the password rules, the
// switch into the administrator window 300 ms later with its log lines, and "Logga ut".
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "core/TextUtils.h"
#include "registration/pages/PageCommands.h"
#include "registration/window/PasswordPrompt.h"
#include "tests/registration/window/MenuTestSupport.h"

using namespace core::literals;
using menutest::Log;
using registration::State;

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

// Without a password a held corner (the page command "Admin") opens nothing: anyone at the kiosk
// could hold it. A kiosk start and "Logga ut" therefore ask the operator for a password first.
TEST_F(AdminLogin, WithoutAPasswordTheKioskAsksForOneAndTheCornerOpensNothing) {
    using Choice = core::NewPasswordAnswer::Choice;
    const std::string asked = std::string("editNewPassword Kioskläge (required)"_cp);
    // Declined at the start: a kiosk all the same, and "Admin" opens nothing, without a prompt.
    keepStartLog = true;
    Start("", {QStringLiteral("Logoff")});
    EXPECT_EQ(std::count(log.begin(), log.end(), asked), 1);
    EXPECT_FALSE(window->AdminMode());
    std::string result;
    ASSERT_TRUE(registration::DoGetAny(window->Host(), "Admin:", result));
    window->AdminLogin("");
    EXPECT_FALSE(window->AdminMode());
    EXPECT_FALSE(window->timBorderSizable()->isActive());
    EXPECT_TRUE(boxes.empty());

    // Given at the start: kept at once, and the corner asks for it.
    window.reset();
    passwordAnswer = {Choice::Changed, "Hemligt"};
    Start("", {QStringLiteral("Logoff")});
    EXPECT_FALSE(window->AdminMode());
    EXPECT_EQ(State().app.password, "Hemligt");
    EXPECT_NE(testsupport::ReadFileBytes(core::ProgramIniFileName()).find("Password=Encrypted.Hex:"),
              std::string::npos);
    AnswerPrompt("Hemligt");
    window->AdminLogin("");
    EXPECT_TRUE(window->AdminMode());
}

TEST_F(AdminLogin, LogOutWithoutAPasswordAsksForOneFirst) {
    using Choice = core::NewPasswordAnswer::Choice;
    Start("");
    ASSERT_TRUE(window->AdminMode());
    Click("Logga ut");  // declined: still the administrator
    EXPECT_EQ(log, Log{std::string("editNewPassword Logga ut (required)")});
    EXPECT_TRUE(window->AdminMode());
    EXPECT_TRUE(window->menuBar()->isVisible());
    passwordAnswer = {Choice::Changed, "Hemligt"};
    Click("Logga ut");
    EXPECT_FALSE(window->AdminMode());
    EXPECT_EQ(State().app.password, "Hemligt");
    EXPECT_NE(testsupport::ReadFileBytes(core::ProgramIniFileName()).find("Password=Encrypted.Hex:"),
              std::string::npos);
    // With a password set, "Logga ut" asks nothing.
    log.clear();
    AnswerPrompt("Hemligt");
    window->AdminLogin("");
    WaitForTheAdministratorWindow();
    Click("Logga ut");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(window->AdminMode());
}
