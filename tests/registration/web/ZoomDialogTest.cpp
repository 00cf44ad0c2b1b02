// The zoom slider on a real page: each change sets the body's zoom at once, and pages loaded
// afterwards keep it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include "registration/RegistrationState.h"
#include "registration/bridge/BridgePage.h"
#include "registration/settings/MainSettings.h"
#include "registration/window/ZoomDialog.h"
#include "tests/registration/web/WebTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ZoomSliderPage, SetsTheBodyZoomAtOnceAndForLaterPages) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("System/index.htm"), "<html><body><p>x</p></body></html>"));
    registration::BridgePage page(dir.file("System/"), [](auto, auto&, auto&, auto*) { return false; });
    page.SetBrowserEvents([](const std::string&) { return true; }, 100);
    ASSERT_TRUE(webtest::Load(page, dir.file("System/index.htm")));
    const QString zoom = QStringLiteral("document.body.style.zoom");

    registration::State().app.zoom = 100;
    registration::TdlgSize* dialog = registration::ShowZoomDialog([&page](int percent) { page.ApplyZoom(percent); });
    dialog->tbZoom()->setValue(25);
    EXPECT_EQ(webtest::Eval(page, zoom).toString(), "1.25");
    dialog->tbZoom()->setValue(0);
    EXPECT_EQ(webtest::Eval(page, zoom).toString(), "0.05");
    ASSERT_TRUE(webtest::Load(page, dir.file("System/index.htm")));
    EXPECT_TRUE(webtest::WaitUntil([&] { return webtest::Eval(page, zoom).toString() == "0.05"; }));
    dialog->close();
    registration::State().app = {};
}

// The slider stays above the main window only (a tool window it owns, not one on top of every
// window, so later modal dialogs come above it), and Escape closes it.
TEST(ZoomSliderPage, BelongsToItsOwnerAndEscapeClosesIt) {
    QWidget owner;
    owner.show();
    QPointer<registration::TdlgSize> dialog = registration::ShowZoomDialog([](int) {}, &owner);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog && dialog->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    registration::State().app = {};
}

}  // namespace
