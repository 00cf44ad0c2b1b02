// The capture window on the fake camera: its geometry, the take and its crop, the count-down,
// closing, captions, and route 61 through the capture service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "capture/DefaultCaptureServices.h"
#include "capture/video/CaptureWindow.h"
#include "capture/video/VideoFrame.h"
#include "core/qt/QtText.h"
#include "tests/capture/video/VideoTestSupport.h"
#include "tests/core/ui/UiTestSupport.h"

using capture::CaptureWindow;
using capture::DsExModule;

namespace {

/// Calls Step with the next capture window that opens every 5 ms until it answers true or that
/// window has closed; a window still open after 5 s is closed, so that a failing case cannot hang.
/// Step is never called with another window, nor once the test that armed it has ended (a poll
/// that never saw its own window would otherwise find a later test's), nor again while it runs
/// (a step that lets events run): Step refers to the case that made it.
void WhileOpen(std::function<bool(CaptureWindow&)> step) {
    struct Poll {
        QElapsedTimer clock;
        QPointer<CaptureWindow> window;
        bool seen = false;
        bool stepping = false;
    };
    auto* timer = new QTimer;
    auto poll = std::make_shared<Poll>();
    poll->clock.start();
    const ::testing::TestInfo* owner = ::testing::UnitTest::GetInstance()->current_test_info();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step, poll, owner] {
        if (poll->stepping) return;
        const bool ended = ::testing::UnitTest::GetInstance()->current_test_info() != owner;
        if (!poll->seen && !ended) {
            auto* opened = qobject_cast<CaptureWindow*>(QApplication::activeModalWidget());
            poll->seen = opened && opened->isVisible();
            poll->window = poll->seen ? opened : nullptr;
        }
        const bool expired = poll->clock.elapsed() > 5000;
        bool done = ended || (poll->seen && (!poll->window || !poll->window->isVisible()));
        if (!done && !poll->seen) {
            done = expired;
        } else if (!done && expired) {
            poll->window->reject();
            done = true;
        } else if (!done) {
            poll->stepping = true;
            done = step(*poll->window);
            poll->stepping = false;
        }
        if (done) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

/// Waits for a live frame, notes it in *Frame and presses Return.
std::function<bool(CaptureWindow&)> TakeOnFirstFrame(DsExModule& module, QImage* frame) {
    return [&module, frame](CaptureWindow& window) {
        if (module.DsExLastFrame().isNull()) return false;
        *frame = module.DsExLastFrame();
        QTest::keyClick(&window, Qt::Key_Return);
        return true;
    };
}

/// Mean difference per channel of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

}  // namespace

TEST(CaptureWindow, A640x480DeviceCropsTheFrameUnderTheCropFrame) {
    videotest::Cameras cameras;
    DsExModule module(cameras.GrabberFactory());
    CaptureWindow window(module, 0);
    QImage frame, result;
    bool checked = false;
    WhileOpen([&](CaptureWindow& w) {
        if (module.DsExLastFrame().isNull() || w.PaintBox()->Picture().isNull()) return false;
        EXPECT_EQ(w.size(), QSize(800, 600));
        EXPECT_EQ(w.PaintBox()->size(), QSize(704, 528));
        EXPECT_EQ(w.LivePanel()->geometry(), QRect(47, 35, 706, 530));
        // The crop frame's left edge at x 172 and its top at y 24: darker outside than inside.
        const QImage plain = capture::RenderVideoFrame(module.DsExLastFrame(), {704, 528}, 0, 0, -1, nullptr);
        const QImage& shown = w.PaintBox()->Picture();
        EXPECT_EQ(shown.pixel(172, 300), plain.pixel(172, 300));
        EXPECT_LT(qGreen(shown.pixel(171, 300)), qGreen(plain.pixel(171, 300)));
        EXPECT_EQ(shown.pixel(300, 24), plain.pixel(300, 24));
        EXPECT_LT(qGreen(shown.pixel(300, 23)), qGreen(plain.pixel(300, 23)));
        checked = true;
        return TakeOnFirstFrame(module, &frame)(w);
    });
    ASSERT_TRUE(window.RunCaptureDialog("ds", "Testbild", "", result));
    EXPECT_TRUE(checked);
    ASSERT_EQ(result.size(), QSize(327, 436));
    EXPECT_EQ(result.format(), QImage::Format_RGB32);
    const QImage expected = frame.copy(QRect(QPoint(156, 22), QPoint(483, 457)))
                                .scaled(327, 436, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(result, expected), 6.0);
    EXPECT_FALSE(module.Initialised()) << "the module is freed when the window closes";
}

TEST(CaptureWindow, A1280x720DeviceLeavesWhiteBandsAboveAndBelow) {
    videotest::Cameras cameras;
    DsExModule module(cameras.GrabberFactory());
    CaptureWindow window(module, 0);
    QImage frame, result;
    QSize box;
    WhileOpen([&](CaptureWindow& w) {
        box = w.PaintBox()->size();
        return TakeOnFirstFrame(module, &frame)(w);
    });
    ASSERT_TRUE(window.RunCaptureDialog("ds", "Testbild", "1280*720  (YUY2)", result));
    EXPECT_EQ(box, QSize(704, 396));
    ASSERT_EQ(result.size(), QSize(655, 873));
    // Frame rows -76 to 795 of 720: about 76 white rows above and 76 below, the frame between.
    for (int y : {0, 70, 802, 872}) EXPECT_EQ(result.pixel(327, y), qRgb(255, 255, 255)) << y;
    for (int y : {80, 436, 792}) EXPECT_NE(result.pixel(327, y), qRgb(255, 255, 255)) << y;
    const QImage expected =
        frame.copy(313, 4, 654, 700).scaled(655, 700, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(result.copy(0, 80, 655, 700), expected), 8.0);
}

TEST(CaptureWindow, CountdownTakesOneTickAfterTheOneAndReturnTakesAtOnce) {
    videotest::Cameras cameras;
    DsExModule module(cameras.GrabberFactory());
    {
        // Ticks long enough that the 5 ms poll sees every number also on a loaded machine.
        CaptureWindow window(module, 3, 250);
        std::vector<int> shown;
        bool grabbed = false;
        WhileOpen([&](CaptureWindow& w) {
            if (shown.empty() || shown.back() != module.DsExCountdown) shown.push_back(module.DsExCountdown);
            if (module.DsExCountdown == 2 && !w.PaintBox()->Picture().isNull() && !grabbed) {
                uitest::SaveGrab(&w, "capture_window_countdown");
                grabbed = true;
            }
            return false;
        });
        QImage result;
        EXPECT_TRUE(window.RunCaptureDialog("ds", "Testbild", "", result));
        EXPECT_EQ(shown, (std::vector<int>{-1, 3, 2, 1}));
        EXPECT_EQ(result.size(), QSize(327, 436));
    }
    {
        CaptureWindow window(module, 3, 60000);
        QImage frame, result;
        WhileOpen(TakeOnFirstFrame(module, &frame));
        EXPECT_TRUE(window.RunCaptureDialog("ds", "Testbild", "", result));
        EXPECT_FALSE(result.isNull());
    }
    {
        // Delay 0: nothing counts and nothing takes by itself; Escape does nothing either.
        CaptureWindow window(module, 0, 5);
        QElapsedTimer clock;
        clock.start();
        WhileOpen([&](CaptureWindow& w) {
            if (clock.elapsed() < 300) return false;
            EXPECT_EQ(module.DsExCountdown, -1);
            QTest::keyClick(&w, Qt::Key_Escape);
            EXPECT_TRUE(w.isVisible());
            w.close();
            return true;
        });
        QImage result;
        EXPECT_FALSE(window.RunCaptureDialog("ds", "Testbild", "", result));
    }
}

TEST(CaptureWindow, CloseBoxCaptionsAndATakeBeforeTheFirstFrame) {
    videotest::LoggingHome home;
    videotest::FakeDeviceFolder folder;
    videotest::FakeCamera silent;
    silent.card = "Tyst";
    silent.failDequeueAfter = 0;
    folder.Add("video0");
    folder.Add("video1", silent);
    const auto factory = [&] { return std::make_unique<capture::V4l2FrameGrabber>(folder.Factory(), folder.Path()); };

    struct Case {
        const char* settings;
        const char* caption;
    };
    for (const Case& c :
         {Case{"Ds-Source=Testbild\tDs-Format=640*480  (YUY2)", "ds - Testbild, Format: 640*480  (YUY2) (640 x 480)"},
          Case{"", "ds -  (0 x 0)"}}) {
        SCOPED_TRACE(c.settings);
        DsExModule module(factory);
        QString caption;
        WhileOpen([&](CaptureWindow& w) {
            caption = w.windowTitle();
            w.close();
            return true;
        });
        QImage bitmap(1, 1, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        EXPECT_FALSE(capture::CaptureFromDirectShow(module, 0, c.settings, bitmap));
        EXPECT_EQ(core::QStringToCp(caption), c.caption);
        EXPECT_EQ(bitmap.size(), QSize(1, 1));
        EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_FALSE(module.Initialised());
    }

    // A device that never sends a frame: Return closes the window without a picture.
    DsExModule module(factory);
    home.TakeLog();
    WhileOpen([&](CaptureWindow& w) {
        QTest::keyClick(&w, Qt::Key_Enter);
        return true;
    });
    QImage bitmap;
    EXPECT_FALSE(capture::CaptureFromDirectShow(module, 0, "Ds-Source=Tyst", bitmap));
    EXPECT_TRUE(bitmap.isNull());
    const auto log = home.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "CaptureFromDirectShow: no frame"), log.end());
}

TEST(CaptureWindow, Route61GivesASignatureBandOfTheTakenPicture) {
    videotest::Cameras cameras;
    capture::DefaultCaptureServices services;
    services.Video().SetGrabberFactory(cameras.GrabberFactory());
    QImage frame;
    WhileOpen(TakeOnFirstFrame(services.Video(), &frame));
    QImage bitmap;
    ASSERT_TRUE(services.GetImageByMethod(61, "Method=61\tDs-Source=Testbild", &bitmap, 2));
    EXPECT_EQ(bitmap.size(), QSize(327, 82));

    std::string list;
    services.Routes().getDirectShowSources(list);
    EXPECT_EQ(list, "Testbild\t");
    services.Routes().getDirectShowFormats("Testbild", list);
    EXPECT_EQ(list, "640*480  (YUY2)\t1280*720  (YUY2)");
    EXPECT_FALSE(services.Video().Initialised()) << "each list frees the module again";
    uitest::Responder boxes(core::IDOK);
    services.Routes().getDirectShowFormats("Nirgends", list);
    EXPECT_EQ(list, "");
    EXPECT_EQ(boxes.requests.size(), 1u) << "the debug box of the failed start";
    cameras.folder.Add("video1");
    cameras.folder.Add("video3");
    services.Routes().getVideoDrivers(list);
    EXPECT_EQ(list, "Testbild\tTestbild\t") << "video2 is missing: the list ends there";
}

TEST(CaptureWindow, Route1OpensTheFirstCameraOrSaysThereIsNone) {
    videotest::LoggingHome home;
    videotest::FakeDeviceFolder folder;
    videotest::FakeCamera second;
    second.card = "Andra";
    folder.Add("video0");
    folder.Add("video1", second);
    capture::DefaultCaptureServices services;
    services.Video().SetGrabberFactory(
        [&] { return std::make_unique<capture::V4l2FrameGrabber>(folder.Factory(), folder.Path()); });
    QString caption;
    QImage frame;
    WhileOpen([&](CaptureWindow& w) {
        caption = w.windowTitle();
        return TakeOnFirstFrame(services.Video(), &frame)(w);
    });
    // The section's capture-window keys are not the video method's: the first device in its own format.
    QImage bitmap;
    ASSERT_TRUE(services.GetImageByMethod(1, "Method=1\tDs-Source=Andra\tDs-Format=1280*720  (YUY2)", &bitmap, 1));
    EXPECT_EQ(core::QStringToCp(caption), "ds - Testbild (640 x 480)");
    EXPECT_EQ(bitmap.size(), QSize(327, 436));
    EXPECT_FALSE(services.Video().Initialised());

    // No device: the message instead of an empty window, and a log line.
    videotest::FakeDeviceFolder empty;
    services.Video().SetGrabberFactory(
        [&] { return std::make_unique<capture::V4l2FrameGrabber>(empty.Factory(), empty.Path()); });
    uitest::Responder boxes(core::IDOK);
    const auto widgetsBefore = QApplication::topLevelWidgets().size();
    home.TakeLog();
    bitmap = QImage();
    EXPECT_FALSE(services.GetImageByMethod(1, "Method=1", &bitmap, 1));
    EXPECT_TRUE(bitmap.isNull());
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, capture::kNoVideoDeviceText);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), widgetsBefore) << "no capture window";
    const auto log = home.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "CaptureFromVideo: no video device"), log.end());
}
