// Covers PasswordPrompt and StartupStatus.
// The password prompt and the start-up status window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "registration/window/PasswordPrompt.h"
#include "registration/window/StartupStatus.h"

using namespace core::literals;
using registration::AskPassword;
using registration::PasswordPurpose;
using registration::TdlgqxvLogin;

namespace {

// Types Text into the prompt once it is open, then clicks the button named Button.
std::string AnswerPrompt(PasswordPurpose purpose, const QString& text, const char* button,
                         QString* promptText = nullptr) {
    // The timer can fire only once an event loop runs, which here is the prompt's own, so the
    // dialog is open by then. The captures by reference stay valid because AskPassword does not
    // return before the prompt is closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TdlgqxvLogin*>(QApplication::activeModalWidget());
        // Leaves only this lambda, not the test, and keeps the lines below from using a null
        // pointer.
        ASSERT_NE(dialog, nullptr);
        if (promptText) *promptText = dialog->findChild<QLabel*>(QStringLiteral("laPrompt"))->text();
        dialog->PasswordEdit()->setText(text);
        dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
    // Starts non-empty so that Cancel is seen to clear the variable, not merely to leave it alone.
    std::string password = "left over";
    AskPassword(purpose, password);
    return password;
}

}  // namespace

TEST(PasswordPrompt, OkGivesTypedTextAndCancelGivesEmpty) {
    QString prompt;
    // The typed text comes back as Windows-1252, one byte a letter: 11 bytes here, where UTF-8
    // would take 14.
    EXPECT_EQ(AnswerPrompt(PasswordPurpose::Close, QStringLiteral("Hemligt åäö"), "btOK", &prompt), "Hemligt åäö"_cp);
    EXPECT_EQ(prompt, QStringLiteral("Ange lösenord för att stänga programmet."));
    // The text is already in the edit when Cancel is clicked, so the empty result shows that it is
    // dropped.
    EXPECT_EQ(AnswerPrompt(PasswordPurpose::Administer, QStringLiteral("typed"), "btCancel", &prompt), "");
    EXPECT_EQ(prompt, QStringLiteral("Ange lösenord för att administrera"));
}

TEST(PasswordPrompt, DialogShape) {
    TdlgqxvLogin dialog(PasswordPurpose::Close);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Inloggning"));
    EXPECT_EQ(dialog.size(), QSize(297, 131));
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    // As the default button, OK is also what Enter presses.
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->isDefault());
}

// At most one status window exists at a time. The first ShowImStatus creates it and fixes its
// title and picture; later calls reuse it until CloseImStatus, after which the next call builds a
// new one.
TEST(StartupStatus, SecondStatusChangesOnlyTheLine) {
    using registration::ImStatusWindow;
    registration::CloseImStatus();  // nothing open: nothing happens
    // The rest relies on starting without a window, since an open one would keep its old title.
    ASSERT_EQ(ImStatusWindow(), nullptr);

    registration::ShowImStatus("", "Öppnar..."_cp);
    registration::TdlgImStatus* window = ImStatusWindow();
    ASSERT_NE(window, nullptr);
    // An empty title is replaced by the program's name.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvanta"));
    EXPECT_EQ(window->StatusLine()->text(), QStringLiteral("Öppnar..."));
    EXPECT_TRUE(window->PicturePanel()->isHidden());
    EXPECT_EQ(window->height(), registration::TdlgImStatus::kStatusLineHeight);

    QPixmap picture(100, 50);
    picture.fill(Qt::red);
    registration::ShowImStatus("Annan titel", "Klar", &picture);
    // The same window is reused: the new title and the picture passed with this call are ignored,
    // and only the line changes.
    EXPECT_EQ(ImStatusWindow(), window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvanta"));
    EXPECT_EQ(window->StatusLine()->text(), QStringLiteral("Klar"));
    EXPECT_TRUE(window->PicturePanel()->isHidden());

    registration::CloseImStatus();
    EXPECT_EQ(ImStatusWindow(), nullptr);
    registration::CloseImStatus();

    // A new window with a picture is as large as the picture and the status line.
    registration::ShowImStatus("Titel", "Start", &picture);
    ASSERT_NE(ImStatusWindow(), nullptr);
    EXPECT_EQ(ImStatusWindow()->windowTitle(), QStringLiteral("Titel"));
    EXPECT_FALSE(ImStatusWindow()->PicturePanel()->isHidden());
    // 8 pixels are added each way: a picture of 100 x 50 gives a width of 108, and a height of 58
    // plus the status line.
    EXPECT_EQ(ImStatusWindow()->size(), QSize(108, 50 + registration::TdlgImStatus::kStatusLineHeight + 8));
    // The window is not owned by the test, so it is closed here to leave none open for the next
    // one.
    registration::CloseImStatus();
}
