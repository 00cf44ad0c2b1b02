/*
 * Checks the print preview from the sizing rule up to the engine. FitPreview is tested as plain
 * arithmetic, and PreviewWindow is built without being shown to look at its bars, picture and
 * geometry. The last two tests open it modally, through ShowPrintPreview and through an engine
 * print to the screen, with a callback armed beforehand that acts on the window. A picture too
 * large for the screen is scaled down and can be switched to full size; one that fits is left as
 * it is.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

#include "core/qt/QtText.h"
#include "printing/dialogs/PreviewWindow.h"
#include "printing/dialogs/PrintWindows.h"
#include "printing/engine/PrintEngine.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using fixtures::BoxRecorder;
using fixtures::CardLine;
using fixtures::ContainerBytes;
using fixtures::InkBox;
using fixtures::JoinLines;
using fixtures::NotWhite;
using fixtures::ObjectLine;
using fixtures::ProgramHomeScope;
using fixtures::SaveArtifact;
using fixtures::WhenModal;
using printing::FitPreview;
using printing::PreviewWindow;
using printing::ShowPrintPreview;

namespace {

// Passed in as the screen area, so the expected geometry does not depend on the display that runs
// the tests.
const QRect kScreen(0, 0, 1920, 1080);

QImage Page(QSize size, QColor colour = Qt::white) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace

TEST(PreviewDialog, FitTable) {
    struct Case {
        QSize picture;
        bool fitted;
        QSize shown;
        QRect window;
        const char* hint;
    };
    // The window adds 86 pixels to the picture's width and 114 to its height: the card of 324 x
    // 204 gives 410 x 318, centred at (1920 - 410) / 2 = 755 and (1080 - 318) / 2 = 381. The
    // square page shrinks to 918, and 918 / 1188 is 77 %. The wide one shrinks by 1834 / 2000,
    // which takes 500 to 458,5, rounded to 459. A fitted window is centred across only and starts
    // 8 from the top, where an unfitted one of the same height, 1032, starts at 24.
    const Case cases[] = {
        // Height-limited: the room is 1834 x 918.
        {{1188, 1188}, true, {918, 918}, {458, 8, 1004, 1032}, "77 %"},
        // Width-limited.
        {{2000, 500}, true, {1834, 459}, {0, 8, 1920, 573}, "92 %"},
        // A card that fits is shown at its own size, the window centred.
        {{324, 204}, false, {324, 204}, {755, 381, 410, 318}, ""},
        // Exactly the room still fits.
        {{1834, 918}, false, {1834, 918}, {0, 24, 1920, 1032}, ""},
    };
    for (const Case& c : cases) {
        const printing::PreviewFit fit = FitPreview(c.picture, kScreen.size());
        EXPECT_EQ(fit.fitted, c.fitted) << c.picture.width();
        EXPECT_EQ(fit.shown, c.shown) << c.picture.width();
        EXPECT_EQ(fit.window, c.window) << c.picture.width();
        EXPECT_EQ(fit.hint, QString::fromLatin1(c.hint)) << c.picture.width();
    }
}

TEST(PreviewDialog, LargePageIsFittedAndShownFullSizeOnDemand) {
    QImage front = Page({1188, 1188});
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the window uses the image.
    QPainter(&front).fillRect(100, 100, 200, 200, Qt::black);
    PreviewWindow window(front, nullptr, true, true, kScreen);
    EXPECT_EQ(window.windowTitle(), core::CpToQString("F\xF6rhandsgranska"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // The caller's picture becomes the fitted copy.
    EXPECT_EQ(front.size(), QSize(918, 918));
    // The square scales with the page: 100 x 918 / 1188 is 77 and 200 x 918 / 1188 about 155.
    // Scaling may mix grey into the edges, so pixels count as ink from half dark on, and a pixel
    // or two of difference is allowed.
    const QRect ink = InkBox(front, [](QRgb p) { return qGray(p) < 128; });
    EXPECT_NEAR(ink.left(), 77, 1);
    EXPECT_NEAR(ink.width(), 155, 2);
    EXPECT_TRUE(window.StretchBarVisible());
    EXPECT_FALSE(window.SideBarVisible());
    EXPECT_EQ(window.button("btStretch")->toolTip(), QStringLiteral("77 %"));
    EXPECT_TRUE(window.button("btStretch")->isChecked());
    EXPECT_EQ(window.geometry(), QRect(458, 8, 1004, 1032));
    EXPECT_EQ(window.PictureSize(), QSize(918, 918));

    window.button("btScroll")->click();
    EXPECT_EQ(window.PictureSize(), QSize(1188, 1188));
    // front is already the small copy here, so the window must have kept the full picture itself.
    EXPECT_EQ(window.Shown().size(), QSize(1188, 1188));
    // The 86 pixels beside the picture stay at full size: 1188 + 86 = 1274, which centred starts
    // at 323.
    EXPECT_EQ(window.geometry().width(), 1188 + 86);
    EXPECT_EQ(window.geometry().left(), (1920 - 1274) / 2);
    window.button("btStretch")->click();
    EXPECT_EQ(window.PictureSize(), QSize(918, 918));
    EXPECT_EQ(window.geometry(), QRect(458, 8, 1004, 1032));
}

TEST(PreviewDialog, FittingCardWithBackAndButtonsAsAsked) {
    QImage front = Page({324, 204}, Qt::white);
    const QImage back = Page({324, 204}, Qt::blue);
    PreviewWindow window(front, &back, false, true, kScreen);
    // The picture fits, so the caller's image keeps its size.
    EXPECT_EQ(front.size(), QSize(324, 204));
    EXPECT_FALSE(window.StretchBarVisible());
    EXPECT_TRUE(window.SideBarVisible());
    EXPECT_EQ(window.PictureSize(), QSize(324, 204));
    // The window is never shown here, so isVisible would be false for both buttons; isHidden tells
    // the one left out from the one offered.
    EXPECT_TRUE(window.button("btPrint")->isHidden());
    EXPECT_FALSE(window.button("btNext")->isHidden());
    EXPECT_EQ(window.button("btNext")->text(), core::CpToQString("N\xE4sta sida >"));
    EXPECT_EQ(window.button("btClose")->text(), core::CpToQString("St\xE4ng"));
    window.button("btBack")->click();
    // The sides are plain white and plain blue, so one pixel tells which is shown.
    EXPECT_EQ(window.Shown().pixel(5, 5), QColor(Qt::blue).rgb());
    window.button("btFront")->click();
    EXPECT_EQ(window.Shown().pixel(5, 5), QColor(Qt::white).rgb());
}

TEST(PreviewDialog, ButtonsAndDeactivationGiveTheirResults) {
    struct Case {
        const char* button;  // null: the window loses activation
        int result;
    };
    for (const Case& c : {Case{"btPrint", printing::kPreviewPrint}, Case{"btNext", printing::kPreviewNext},
                          Case{"btClose", printing::kPreviewClosed}, Case{nullptr, printing::kPreviewClosed}}) {
        // Armed before ShowPrintPreview, which returns only when the window closes. Capturing c by
        // reference holds because that call ends within the same turn of the loop.
        WhenModal<PreviewWindow>([&c](PreviewWindow& window) {
            if (c.button) {
                window.button(c.button)->click();
                return;
            }
            // The user clicks another window.
            fixtures::WaitFor([&] { return window.isActiveWindow(); });
            // The preview must be active first, or it would have no activation to lose. This
            // second window then takes it, and the preview has to close by itself, since no button
            // is pressed.
            QWidget elsewhere;
            elsewhere.show();
            elsewhere.activateWindow();
            fixtures::WaitFor([&] { return !window.isVisible(); });
            EXPECT_FALSE(window.isVisible());
        });
        // A new picture for each case, since the window may replace the caller's image with a
        // fitted copy.
        QImage front = Page({324, 204});
        EXPECT_EQ(ShowPrintPreview(front, nullptr, true, true), c.result) << (c.button ? c.button : "deactivated");
    }
}

TEST(PreviewDialog, EnginePreviewShowsBothSidesInTheWindow) {
    ProgramHomeScope home;
    const auto box = [](const char* left) {
        return ObjectLine({"typshp", "top5", std::string("lft") + left, "wid20", "hei10", "knd0", "bcl0", "pcl0"});
    };
    // The bak item names Back, and the other side is stored beside it as Back.qxc. The front has
    // its box at 10 mm and the back at 50 mm, so the two cannot be mistaken for each other.
    home.Write(
        "Badge.qxb",
        ContainerBytes(
            JoinLines({ObjectLine({"typcsz", "wid85,60", "hei54,00", "bakBack", "malBacksideNewPage"}), box("10")}),
            {}));
    home.Write("Back.qxc", ContainerBytes(JoinLines({CardLine(), box("50")}), {}));
    printing::PrintEngine engine;
    printing::InstallPrintWindows(engine);
    QImage frontShot, backShot, frontShown, backShown;
    WhenModal<PreviewWindow>([&](PreviewWindow& window) {
        fixtures::WaitFor([&] { return window.isVisible(); });
        // The pictures are taken out here because the callback ends by closing the window, and the
        // checks run only after the print call has returned.
        frontShown = window.Shown();
        frontShot = window.grab().toImage();
        window.button("btBack")->click();
        backShown = window.Shown();
        backShot = window.grab().toImage();
        window.button("btClose")->click();
    });
    ASSERT_TRUE(engine.PrintCardLayout(home.home() + "Badge.qxb", printing::kTargetScreen, 0, 0, 0, 100));
    // Still null if the callback never ran, so this stops the test before the size and ink checks.
    ASSERT_FALSE(frontShown.isNull());
    EXPECT_EQ(frontShown.size(), QSize(324, 204));
    // 324 pixels for 85,6 mm is about 3,78 a millimetre: the box at 10 and 5 mm, 20 x 10 mm in
    // size, lands at 38 and 19 with 76 x 38 pixels, and the back's 50 mm become 189.
    EXPECT_EQ(InkBox(frontShown, NotWhite), QRect(38, 19, 76, 38));
    EXPECT_EQ(InkBox(backShown, NotWhite), QRect(189, 19, 76, 38));
    SaveArtifact(frontShot, "preview-front.png");
    SaveArtifact(backShot, "preview-back.png");
}
