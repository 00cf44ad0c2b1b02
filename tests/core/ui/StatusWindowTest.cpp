#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <thread>

#include "core/qt/QtText.h"
#include "core/ui/StatusWindow.h"
#include "tests/core/ui/UiTestSupport.h"

using namespace core;
using namespace core::literals;

namespace {

class StatusWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseStatus();
        SetStatusCaption("");
        StatusCancelCaption = "Cancel";
    }
    void TearDown() override { CloseStatus(); }

    static QLabel* Message() { return uitest::Child<QLabel>(StatusWindow(), "laMsg"); }
    static QPushButton* Abort() { return uitest::Child<QPushButton>(StatusWindow(), "btAbort"); }
};

TEST_F(StatusWindowTest, SizesAndTheAbortRow) {
    ShowStatus("Öppnar databasen ..."_cp);
    ASSERT_NE(StatusWindow(), nullptr);
    EXPECT_EQ(StatusWindow()->size(), QSize(480, 101));
    EXPECT_TRUE(StatusWindow()->isVisible());
    EXPECT_FALSE(StatusWindow()->isModal());
    EXPECT_TRUE(StatusWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(Message()->text(), QString::fromUtf8("Öppnar databasen ..."));
    EXPECT_TRUE(Message()->wordWrap());
    EXPECT_FALSE(Abort()->isVisible());

    StatusCancelCaption = "Avbryt";
    ShowStatusWithAbort("Hämtar uppdateringen, vänta ..."_cp);
    QDialog* window = StatusWindow();
    EXPECT_EQ(window->size(), QSize(480, 136));
    ASSERT_TRUE(Abort()->isVisible());
    EXPECT_TRUE(Abort()->isEnabled());
    EXPECT_EQ(Abort()->text(), QStringLiteral("Avbryt"));
    EXPECT_EQ(Abort()->geometry().right() + 1, 480 - 16);
    EXPECT_LE(Abort()->geometry().bottom(), 136);
    uitest::SaveGrab(window, "status-window-with-abort");

    ShowStatus("Klart");  // the same window, abort row hidden again
    EXPECT_EQ(StatusWindow(), window);
    EXPECT_EQ(window->size(), QSize(480, 101));
    EXPECT_FALSE(Abort()->isVisible());

    QPointer<QDialog> closed = window;
    CloseStatus();
    EXPECT_EQ(StatusWindow(), nullptr);
    QTest::qWait(20);
    EXPECT_TRUE(closed.isNull());  // freed
    CloseStatus();                 // none open: nothing happens
}

TEST_F(StatusWindowTest, CaptionRules) {
    ShowStatus("a");
    EXPECT_EQ(StatusWindow()->windowTitle(), QStringLiteral("Status"));
    SetStatusCaption("Öppnar"_cp);
    EXPECT_EQ(StatusCaption, std::string("Öppnar"_cp));
    UpdateStatus("b");  // keeps the caption it has
    EXPECT_EQ(StatusWindow()->windowTitle(), QStringLiteral("Status"));
    UpdateStatus("c", true);
    EXPECT_EQ(StatusWindow()->windowTitle(), QString::fromUtf8("Öppnar"));
    EXPECT_EQ(Message()->text(), QStringLiteral("c"));
    ShowStatusTimed("d", 5000, "Egen");
    EXPECT_EQ(StatusWindow()->windowTitle(), QStringLiteral("Egen"));
    ShowStatusTimed("e", 5000, "");
    EXPECT_EQ(StatusWindow()->windowTitle(), QString::fromUtf8("Öppnar"));
    SetStatusCaption("");
    EXPECT_EQ(StatusCaption, "Status");
}

TEST_F(StatusWindowTest, TimedWindowClosesByItself) {
    ShowStatusTimed("inget", 0, "");
    EXPECT_EQ(StatusWindow(), nullptr);

    ShowStatusTimed("Sparat", 200, "");
    ASSERT_NE(StatusWindow(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return StatusWindow() == nullptr; }, 3000));

    UpdateStatus("Ny");  // none open: a new window
    ASSERT_NE(StatusWindow(), nullptr);
    EXPECT_TRUE(StatusWindow()->isVisible());
    EXPECT_EQ(Message()->text(), QStringLiteral("Ny"));
}

TEST_F(StatusWindowTest, AbortButtonSetsStatusAborted) {
    StatusAborted = true;
    ShowStatusWithAbort("Kopierar ...");
    EXPECT_FALSE(StatusAborted);
    QTest::mouseClick(Abort(), Qt::LeftButton);
    EXPECT_TRUE(StatusAborted);
    EXPECT_FALSE(Abort()->isEnabled());
    EXPECT_NE(StatusWindow(), nullptr);  // stays until the caller closes it
    ShowStatusWithAbort("Igen");
    EXPECT_FALSE(StatusAborted);
    EXPECT_TRUE(Abort()->isEnabled());
}

TEST_F(StatusWindowTest, WorkerThreadCallsDoNothing) {
    ShowStatus("UI");
    QDialog* window = StatusWindow();
    std::thread worker([] {
        ShowStatusWithAbort("tråd"_cp);
        UpdateStatus("tråd"_cp, true);
        ShowStatusTimed("tråd"_cp, 10, "x");
        CloseStatus();
        EXPECT_EQ(StatusWindow(), nullptr);
    });
    worker.join();
    QTest::qWait(50);
    EXPECT_EQ(StatusWindow(), window);
    EXPECT_EQ(Message()->text(), QStringLiteral("UI"));
    EXPECT_EQ(window->size(), QSize(480, 101));
}

}  // namespace
