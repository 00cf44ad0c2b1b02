/*
 * Drives the signing window with generated mouse, touch and stylus input and checks the strokes,
 * the status and the pictures that come out. Sign registers the steps and then calls Start, which
 * gives its status once the steps have left the window: 0 for OK, 2 for Cancel or closing. The pad
 * keeps points as fractions of the signing area, so the same signature can be drawn at other
 * sizes. Pen width is applied when a picture is drawn, not when the stroke is made.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTabletEvent>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "padplugin/capture/QtSigningPad.h"
#include "padplugin/pictures/LibPictures.h"
#include "tests/padplugin/SigningDriver.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace padplugin;
using padtest::Child;

// Runs the signing window of Pad with Steps done on it once it shows; the start status.
int Sign(QtSigningPad& pad, std::function<void(QWidget* window, QWidget* area)> steps) {
    // The steps must be registered before Start and must end by leaving the window, since the
    // status is checked only once Start returns. For the same reason they may hold references to
    // the caller's locals.
    padtest::WhenShown("PadSigningWindow",
                       [steps = std::move(steps)](QWidget* window) { steps(window, Child(window, "PadSigningArea")); });
    int status = -1;
    EXPECT_TRUE(pad.Start(3, 1, status));
    return status;
}

void ClickOk(QWidget* window) { QTest::mouseClick(Child<QPushButton>(window, "PadSigningOk"), Qt::LeftButton); }

// The signature of Pad as GetAsBitmap hands it out, decoded.
QImage Bitmap(QtSigningPad& pad, int width, int height) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(pad.GetAsBitmap(width, height, 0, 0, 0, bytes));
    // Byte 28 is the low byte of the BMP's bit count: 14 bytes of file header, then 14 into the
    // info header. The size is tested first so that a short or empty result fails without being
    // indexed.
    EXPECT_TRUE(bytes.size() > 28 && bytes[28] == 24) << "a 24-bit BMP";
    QImage picture;
    EXPECT_TRUE(picture.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
    return picture;
}

// Coloured pens count as dark too: qGray gives 87 for pure red and 20 for the half-strength blue
// used below.
bool Dark(const QImage& picture, int x, int y) { return qGray(picture.pixel(x, y)) < 128; }

// Mouse events as Qt makes them from touch or stylus input: they must add nothing.
void SynthesisedMouseStroke(QWidget* area, QPoint from, QPoint to) {
    for (auto [type, at, button, buttons] :
         {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseMove, to, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::MouseButtons()}}) {
        // The source argument is what marks these as made by Qt; with a plain mouse source they
        // would stand for a second stroke.
        QMouseEvent event(type, at, at, area->mapToGlobal(at), button, buttons, {}, Qt::MouseEventSynthesizedByQt);
        QApplication::sendEvent(area, &event);
    }
}

void TabletStroke(QWidget* area, QPoint from, QPoint to) {
    static const QPointingDevice stylus(QStringLiteral("test stylus"), 4711, QInputDevice::DeviceType::Stylus,
                                        QPointingDevice::PointerType::Pen,
                                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    for (auto [type, at, button, buttons] :
         {std::tuple{QEvent::TabletPress, from, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::TabletMove, (from + to) / 2, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::TabletRelease, to, Qt::LeftButton, Qt::MouseButtons()}}) {
        QTabletEvent event(type, &stylus, at, area->mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, {}, button, buttons);
        QApplication::sendEvent(area, &event);
    }
}

TEST(PadSigningWindow, StrokesFromMouseTouchAndStylusAreTakenOnce) {
    static QPointingDevice* touchscreen = QTest::createTouchDevice();
    const QPoint from(64, 240), to(576, 240);
    struct Case {
        const char* name;
        std::function<void(QWidget*)> stroke;
    };
    const Case cases[] = {
        {"mouse",
         [&](QWidget* area) {
             padtest::MouseStroke(area, {from, (from + to) / 2, to});
         }},
        {"touch",
         [&](QWidget* area) {
             // Each touchEvent temporary sends its event when it is destroyed at the end of the
             // statement, so press, move and release need statements of their own; one chain would
             // gather them into a single event.
             QTest::touchEvent(area, touchscreen).press(0, from);
             QTest::touchEvent(area, touchscreen).move(0, (from + to) / 2);
             QTest::touchEvent(area, touchscreen).release(0, to);
             SynthesisedMouseStroke(area, from, to);
         }},
        {"stylus",
         [&](QWidget* area) {
             TabletStroke(area, from, to);
             SynthesisedMouseStroke(area, from, to);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtSigningPad pad(nullptr);
        pad.SetPenWidth(3);
        // Both start as the opposite of what is expected, so steps that never ran cannot pass.
        bool okBefore = true, okAfter = false;
        const int status = Sign(pad, [&](QWidget* window, QWidget* area) {
            okBefore = Child(window, "PadSigningOk")->isEnabled();
            c.stroke(area);
            okAfter = Child(window, "PadSigningOk")->isEnabled();
            ClickOk(window);
        });
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(okBefore) << "OK waits for the first stroke";
        EXPECT_TRUE(okAfter);
        ASSERT_EQ(pad.Strokes().size(), 1u);
        const QImage picture = Bitmap(pad, 640, 480);
        ASSERT_EQ(picture.size(), QSize(640, 480));
        // The stroke runs from x 64 to 576 at y 240. These samples lie between its ends; the two
        // after them, one above the line and one left of its start, must stay light.
        for (int x : {70, 200, 320, 450, 570}) EXPECT_TRUE(Dark(picture, x, 240)) << x;
        EXPECT_FALSE(Dark(picture, 320, 100));
        EXPECT_FALSE(Dark(picture, 20, 240));
    }
}

TEST(PadSigningWindow, ClearAndTheWaysOut) {
    QtSigningPad pad(nullptr);
    bool okAfterClear = true;
    EXPECT_EQ(Sign(pad,
                   [&](QWidget* window, QWidget* area) {
                       padtest::MouseStroke(area, {{10, 10}, {300, 300}});
                       QTest::mouseClick(Child<QPushButton>(window, "PadSigningClear"), Qt::LeftButton);
                       okAfterClear = Child(window, "PadSigningOk")->isEnabled();
                       padtest::MouseStroke(area, {{100, 400}, {500, 400}});
                       ClickOk(window);
                   }),
              0);
    EXPECT_FALSE(okAfterClear);
    ASSERT_EQ(pad.Strokes().size(), 1u);
    // The first stroke began at y 10, so 400 of 480 pixels, about 0.83, shows that Clear dropped
    // it and the second one remains.
    EXPECT_DOUBLE_EQ(pad.Strokes().front().front().y(), 400.0 / 480);

    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* window) { QTest::mouseClick(Child<QPushButton>(window, "PadSigningCancel"), Qt::LeftButton); },
        [](QWidget* window) { window->close(); },
    };
    // On the first round the pad still holds the signature accepted above, so the empty result
    // shows that leaving without OK drops the earlier strokes as well as the new ones.
    for (const auto& leave : ways) {
        EXPECT_EQ(Sign(pad,
                       [&](QWidget* window, QWidget* area) {
                           padtest::MouseStroke(area, {{10, 10}, {300, 300}});
                           leave(window);
                       }),
                  2);
        EXPECT_TRUE(pad.Strokes().empty());
    }
}

TEST(PadSigningWindow, PenWidthAndColourReachThePictures) {
    QtSigningPad pad(nullptr);
    ASSERT_TRUE(pad.SetPenColor(0x0000FF));  // red in the low byte
    ASSERT_TRUE(pad.SetPenWidth(9));
    ASSERT_EQ(Sign(pad,
                   [](QWidget* window, QWidget* area) {
                       padtest::MouseStroke(area, {{64, 240}, {576, 240}});
                       ClickOk(window);
                   }),
              0);
    QImage picture = Bitmap(pad, 640, 480);
    EXPECT_EQ(picture.pixel(320, 240), qRgb(255, 0, 0));
    // Nine pixels centred on y 240 reach from 236 to 244, so 243 is inside and 250 outside.
    EXPECT_EQ(picture.pixel(320, 243), qRgb(255, 0, 0)) << "9 pixels wide";
    EXPECT_EQ(picture.pixel(320, 250), qRgb(255, 255, 255));
    pad.SetPenWidth(1);
    picture = Bitmap(pad, 640, 480);
    EXPECT_EQ(picture.pixel(320, 243), qRgb(255, 255, 255));

    // The files of each type at the width a file capture sets, and the text of the same bytes.
    pad.SetPenWidth(8);
    testsupport::TempDir folder;
    for (auto [type, name, format] :
         {std::tuple{0, "s.bmp", "bmp"}, std::tuple{1, "s.jpg", "jpeg"}, std::tuple{2, "s.gif", "gif"}}) {
        SCOPED_TRACE(name);
        const std::string file = folder.file(name);
        ASSERT_TRUE(pad.SaveToFile(file, 2560, 1920, type, 100, 0));
        QImageReader reader(QString::fromStdString(file));
        EXPECT_EQ(reader.format(), format);
        const QImage saved = reader.read();
        ASSERT_EQ(saved.size(), QSize(2560, 1920));
        // The line at y 240 of 480 lands on 960 of 1920. The bounds are loose because JPEG is
        // lossy and GIF colours come from a palette.
        EXPECT_GT(qRed(saved.pixel(1280, 960)), 230);
        EXPECT_LT(qGreen(saved.pixel(1280, 960)), 40);
        EXPECT_GT(qGray(saved.pixel(1280, 100)), 250);
        std::string text;
        ASSERT_TRUE(pad.GetAsText(2560, 1920, type, 100, 0, text));
        EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(text)).toStdString(),
                  testsupport::ReadFileBytes(file));
        // The type doubles as the count: one file is added per round, so type 2 expects three.
        // Hidden files are listed too, to catch a leftover with a dot name.
        EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList(QDir::Files | QDir::Hidden).size(),
                  static_cast<qsizetype>(type + 1))
            << "no temporary file left";
    }
    EXPECT_FALSE(pad.SaveToFile(folder.file("missing/s.bmp"), 2560, 1920, 0, 100, 0));
    EXPECT_FALSE(testsupport::PathExists(folder.file("missing")));
    EXPECT_FALSE(pad.SaveToFile(folder.file("s.png"), 2560, 1920, 3, 100, 0)) << "no such type";
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(pad.GetAsBitmap(0, 480, 0, 0, 0, bytes));
}

TEST(PadSigningWindow, ThePadsPictureShowsInTheAreaButNotInTheSignature) {
    // The pad's picture as it is stored: 320 x 199, one bit per pixel, every bit inverted.
    QImage shown(320, 199, QImage::Format_Mono);
    // Every bit set means index 1, which the table makes white; index 0 then draws the black block
    // at x 10 to 59, y 10 to 29.
    shown.fill(1);
    shown.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 60; ++x) shown.setPixel(x, y, 0);
    for (int x = 20; x < 300; ++x) shown.setPixel(x, 190, 0);  // a line to sign on
    QImage stored = shown;
    // Only the stored file is inverted, so the pad has to turn it back for the area checks below
    // to hold.
    InvertMonoBitmap(stored);
    testsupport::TempDir folder;
    ASSERT_TRUE(stored.save(QString::fromStdString(folder.file("back.bmp")), "BMP"));

    QtSigningPad pad(nullptr);
    ASSERT_TRUE(pad.SetBackground("back.bmp", 0, 0, 320, 199, folder.path()));
    // A picture that is not found must leave the earlier one in place, as the area checks below
    // still look for it.
    EXPECT_FALSE(pad.SetBackground("none.bmp", 0, 0, 320, 199, folder.path()));
    QImage area;
    ASSERT_TRUE(pad.SetPenColor(0x800000));  // dark blue
    Sign(pad, [&](QWidget* window, QWidget* areaWidget) {
        padtest::MouseStroke(areaWidget, {{80, 360}, {130, 250}, {170, 370}, {230, 260}, {300, 365}, {380, 300}});
        padtest::MouseStroke(areaWidget, {{300, 450}, {400, 450}});
        area = areaWidget->grab().toImage();
        // For a person to look at: the signing window as the signer sees it.
        QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
        window->grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/pad-signing-window.png"));
        ClickOk(window);
    });
    ASSERT_FALSE(area.isNull());
    // Halving gives the picture's own pixel: (70,30) is (35,15) and (115,55) is (57,27), both in
    // the block, while (130,30) is (65,15), right of it. The stroke at y 450 lies below the
    // picture, which ends at 398.
    EXPECT_TRUE(Dark(area, 70, 30)) << "the picture's block, drawn at twice its size";
    EXPECT_TRUE(Dark(area, 115, 55));
    EXPECT_FALSE(Dark(area, 130, 30));
    EXPECT_FALSE(Dark(area, 200, 200));
    EXPECT_TRUE(Dark(area, 350, 450)) << "the stroke";
    pad.SetPenWidth(3);
    const QImage signature = Bitmap(pad, 640, 480);
    EXPECT_FALSE(Dark(signature, 70, 30));
    EXPECT_TRUE(Dark(signature, 350, 450));
}

}  // namespace
