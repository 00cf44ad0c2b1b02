// Covers MainWindow's and FlagBar's classic register keys.
// The classic mode's register action is reached by Enter anywhere in the main window and by the
// flag bar's register button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "registration/window/FlagBar.h"
#include "registration/window/MainWindow.h"
#include "tests/support/TestSupport.h"

namespace {

// Wizard names the theme folder and Language Order the language file, so both are written to the
// temporary program folder before the window is built. The counter goes from 0 to 1 by Enter and
// to 2 by the button: each way runs the callback exactly once.
TEST(KioskRegisterKeys, EnterAndTheRegisterButtonRegister) {
    testsupport::TempDir home;
    // The program folder and the message box responder are shared by the whole process. They are
    // put back after the window's block, so the window is destroyed while this test's own values
    // still apply.
    const std::string savedHome = core::ProgramFolder();
    core::SetProgramFolder(home.path());
    const core::MessageBoxResponder previous = core::SetMessageBoxResponder([](const auto&) { return core::IDOK; });
    // A theme folder without pages: the classic mode.
    ASSERT_TRUE(testsupport::WriteFileBytes(home.file("System/Themes/Klassisk/readme.txt"), ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(home.file("System/Svenska.txt"), "[Buttons]\r\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(
        core::ProgramIniFileName(), "[Settings]\r\nLanguage Order=Svenska\r\n[Appearence]\r\nWizard=Klassisk\r\n"));
    {
        registration::TForm1 window({});
        window.FormCreate();
        window.ShowInMode();
        int registered = 0;
        window.onRegisterClassic = [&registered] { ++registered; };
        ASSERT_FALSE(window.ThemePageShowing());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The startup guard goes down while the event loop runs, so the test waits for that before
        // it sends a key.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.StartupGuard(); }));
        // Without a focused widget the key goes to the window itself; Enter has to register from
        // either place.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Return);
        EXPECT_EQ(registered, 1);
        window.PaFlagg()->RegisterButton()->click();
        EXPECT_EQ(registered, 2);
        window.CloseAskedByProgram();
    }
    core::SetMessageBoxResponder(previous);
    core::SetProgramFolder(savedHome);
}

// The classic mode's hook swallows every key of its window and hands fresh presses to the kiosk
// keys; a dialog on top gets its keys.
TEST(KeyboardHook, ClassicWindowSwallowsKeysDialogsGetThem) {
    testsupport::TempDir home;
    const std::string savedHome = core::ProgramFolder();
    core::SetProgramFolder(home.path());
    const core::MessageBoxResponder previous = core::SetMessageBoxResponder([](const auto&) { return core::IDOK; });
    ASSERT_TRUE(testsupport::WriteFileBytes(home.file("System/Themes/Klassisk/readme.txt"), ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(home.file("System/Svenska.txt"), "[Buttons]\r\n"));
    ASSERT_TRUE(testsupport::WriteFileBytes(
        core::ProgramIniFileName(), "[Settings]\r\nLanguage Order=Svenska\r\n[Appearence]\r\nWizard=Klassisk\r\n"));
    {
        registration::TForm1 window({});
        window.FormCreate();
        window.ShowInMode();
        int registered = 0;
        window.onRegisterClassic = [&registered] { ++registered; };
        // A line edit takes typed letters by itself, so its text staying empty below shows that
        // the window's hook got them first.
        auto* edit = new QLineEdit(&window);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.StartupGuard(); }));
        edit->setFocus();

        QTest::keyClicks(edit, "abc");
        EXPECT_EQ(edit->text(), QString());
        // The last argument marks this press as an auto-repeat, as a held Enter sends it. It must
        // not register, so the count stays 0 until the fresh press that follows.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(edit, &repeat);
        EXPECT_EQ(registered, 0);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(registered, 1);

        QDialog dialog(&window);
        auto* dialogEdit = new QLineEdit(&dialog);
        dialog.show();
        dialog.activateWindow();
        // Activation comes through the event loop. Keys sent before the dialog is the active
        // window would not test the dialog's case.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        dialogEdit->setFocus();
        QTest::keyClicks(dialogEdit, "xy");
        QTest::keyClick(dialogEdit, Qt::Key_Return);
        EXPECT_EQ(dialogEdit->text(), QStringLiteral("xy"));
        // Still 1: the Enter typed in the dialog did not reach the register action of the window
        // below it.
        EXPECT_EQ(registered, 1);
        dialog.close();
        window.CloseAskedByProgram();
    }
    core::SetMessageBoxResponder(previous);
    core::SetProgramFolder(savedHome);
}

}  // namespace
