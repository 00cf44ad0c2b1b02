// The zoom slider on a real page: each change sets the body's zoom at once, and pages loaded
// afterwards keep it.
#include <gtest/gtest.h>

#include <QSlider>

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

}  // namespace
