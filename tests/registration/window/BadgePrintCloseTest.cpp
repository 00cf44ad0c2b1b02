// Covers EngineBadgePrint's running print (window/EngineBadgePrint) and MainWindow's close.
// Closing the main window while a badge prints: the close waits for the print to end, then the
// window closes by itself.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>

#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "printing/engine/PrintEngine.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageHost.h"
#include "registration/window/EngineBadgePrint.h"
#include "registration/window/MainWindow.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(BadgePrintClose, CloseWaitsForTheRunningPrint) {
    testsupport::TempDir home;
    const std::string savedHome = core::ProgramFolder();
    core::SetProgramFolder(home.path());
    const auto previous = core::SetMessageBoxResponder([](const core::MessageBoxRequest&) { return core::IDOK; });
    ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(home.path() + "card.qxb", "typcsz\twid85,60\thei54,00\t\r\n"));

    // The ways a close is asked: by the program (idle timer, after a registration) and by the
    // page command "Close".
    const std::vector<std::function<void(registration::TForm1&)>> closes{
        [](registration::TForm1& window) { window.CloseAskedByProgram(); },
        [](registration::TForm1& window) { window.Host().CloseWindow(false); },
    };
    printing::PrintEngine& engine = registration::ProgramPrintEngine();
    for (std::size_t i = 0; i < closes.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& askToClose = closes[i];
        auto window = std::make_unique<registration::TForm1>(QStringList{});
        window->FormCreate();
        window->ShowInMode();
        ASSERT_TRUE(window->isVisible());
        bool visibleAfterAsking = false;
        engine.Dialogs().showPreview = [&](QImage&, const QImage*, bool, bool) {
            askToClose(*window);
            QApplication::processEvents();
            visibleAfterAsking = window->isVisible();
            return printing::kPreviewClosed;
        };
        EXPECT_TRUE(registration::State().BadgePrint().PrintCardLayout(home.path() + "card.qxb", 1, 0, 0, 0, 100));
        EXPECT_TRUE(visibleAfterAsking);
        for (int wait = 0; wait < 40 && window->isVisible(); ++wait) QTest::qWait(50);
        EXPECT_FALSE(window->isVisible());
    }
    engine.Dialogs().showPreview = {};
    core::SetMessageBoxResponder(previous);
    core::SetProgramFolder(savedHome);
}

}  // namespace
