/*
 * Runs the connection-lost dialog modally against scripted reconnect attempts, then once through
 * the program's own connection check. A lambda counts the attempts and decides which one succeeds.
 * Because exec() blocks, button clicks are scheduled beforehand with a polling timer that fires
 * inside the dialog's own event loop. The last test changes the shared database settings and the
 * wait hook, and puts both back at its end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "registration/RegistrationState.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "tests/registration/support/RegTestSupport.h"

namespace {

QPushButton* Button(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Calls Act with the open dialog once it shows Page (polling the event loop every 50 ms).
void WhenPageShows(const std::string& page, std::function<void(registration::TdlgDbConnectionLost*)> act) {
    // Start this before exec(). The timer has no parent and lives until it has acted once.
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, page, act] {
        auto* dialog = qobject_cast<registration::TdlgDbConnectionLost*>(QApplication::activeModalWidget());
        // A disabled Quit button means an attempt is still pending, so the poll goes on until it
        // is enabled.
        if (!dialog || dialog->CurrentPage() != page || !Button(dialog, "btnQuit")->isEnabled()) return;
        timer->stop();
        // Deletion is deferred because this lambda, with its captured act, belongs to the timer's
        // connection and is still running.
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

TEST(DbConnectionLost, TriesByItselfAfterASecond) {
    int attempts = 0;
    registration::TdlgDbConnectionLost dialog([&] { return ++attempts == 1; });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Problem med databasanslutning"));
    EXPECT_FALSE(Button(&dialog, "btnTryAgain")->isEnabled());
    EXPECT_FALSE(Button(&dialog, "btnQuit")->isEnabled());
    EXPECT_EQ(dialog.exec(), registration::TdlgDbConnectionLost::kReconnected);
    EXPECT_EQ(attempts, 1);
}

TEST(DbConnectionLost, FailureOffersTryAgainAndQuit) {
    int attempts = 0;
    // The automatic first attempt fails (1 == 2) and brings up the page; the click makes the
    // second, which succeeds.
    registration::TdlgDbConnectionLost dialog([&] { return ++attempts == 2; });
    WhenPageShows("TryAgain", [](registration::TdlgDbConnectionLost* d) { Button(d, "btnTryAgain")->click(); });
    EXPECT_EQ(dialog.exec(), registration::TdlgDbConnectionLost::kReconnected);
    EXPECT_EQ(attempts, 2);

    registration::TdlgDbConnectionLost never([] { return false; });
    WhenPageShows("TryAgain", [](registration::TdlgDbConnectionLost* d) { Button(d, "btnQuit")->click(); });
    EXPECT_EQ(never.exec(), registration::TdlgDbConnectionLost::kGaveUp);
    EXPECT_EQ(never.CurrentPage(), "TryAgain");
}

TEST(DbConnectionLost, QuitShowsTheFirstErrorAndGivesFalse) {
    testsupport::TempDir dir;
    regtest::Boxes boxes;
    registration::CloseRegConnection();
    registration::State().database = {dir.file("gone.sqlite"), "", ""};
    std::vector<int> waits;
    // Recording replaces the real wait, so the 5000 ms asked for below are not spent.
    registration::SetRegWait([&](int ms) { waits.push_back(ms); });
    WhenPageShows("TryAgain", [](registration::TdlgDbConnectionLost* d) { Button(d, "btnQuit")->click(); });
    EXPECT_FALSE(registration::EnsureDbConnection());
    EXPECT_EQ(waits, std::vector<int>{5000});
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("gone.sqlite"), std::string::npos) << boxes.texts[0];
    EXPECT_FALSE(registration::IsConnectionLostDialogOpen());
    registration::SetRegWait({});
    registration::CloseRegConnection();
    registration::State().database = {};
}

}  // namespace
