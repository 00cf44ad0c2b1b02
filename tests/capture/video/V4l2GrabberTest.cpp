// The V4L2 frame grabber on the fake camera in a temporary device folder, and the real device
// interface on what a machine without a camera has.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QSignalSpy>
#include <filesystem>

#include "capture/video/V4l2FrameGrabber.h"
#include "tests/capture/fakes/FakeV4l2Device.h"
#include "tests/capture/video/VideoTestSupport.h"

using capture::V4l2FrameGrabber;
using videotest::FakeCamera;
using videotest::FakeDeviceFolder;

namespace {

/// Starts Testbild in format Index (-1: the device's own) and waits for a frame.
QImage FirstFrame(V4l2FrameGrabber& grabber, int index = -1) {
    if (!grabber.Start("Testbild")) return {};
    if (index >= 0 && !grabber.SelectFormat(index)) return {};
    QSignalSpy frames(&grabber, &capture::FrameGrabberIF::NewFrame);
    if (!videotest::RunUntil([&] { return frames.count() > 0; })) return {};
    return grabber.CurrentFrame();
}

}  // namespace

TEST(V4l2Grabber, RealDeviceFailsCleanlyOnMissingNodeAndNonVideoNode) {
    auto device = capture::MakeLibV4l2Device();
    EXPECT_FALSE(device->Open("/nonexistent/video0"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(device->Descriptor(), -1);
    EXPECT_FALSE(device->Open("/dev/null")) << "/dev/null answers no VIDIOC_QUERYCAP";
    EXPECT_EQ(device->Ioctl(VIDIOC_QUERYCAP, nullptr), -1);

    // A device folder whose video0 is /dev/null, and one without nodes.
    testsupport::TempDir dev;
    std::filesystem::create_symlink("/dev/null", dev.file("video0"));
    for (const std::string& folder : {dev.path(), std::string("/nonexistent")}) {
        V4l2FrameGrabber grabber(capture::MakeLibV4l2Device, folder);
        EXPECT_TRUE(grabber.DeviceNames().empty()) << folder;
        EXPECT_FALSE(grabber.Start("video0"));
        EXPECT_EQ(grabber.LastError(), ENODEV);
        EXPECT_EQ(grabber.FrameSize(), QSize(0, 0));
    }
}

TEST(V4l2Grabber, DeviceListKeepsCaptureNodesAndNamesTwinsByBus) {
    FakeDeviceFolder folder;
    FakeCamera left, metadata, right, other, output;
    left.busInfo = "usb-0000:00:14.0-1";
    metadata.deviceCaps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    right.busInfo = "usb-0000:00:14.0-2";
    other.card = "Kamera \xc3\x96st";  // UTF-8 "Ö"
    output.card = "Utgång";
    output.deviceCaps = V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING;
    folder.Add("video0", left);
    folder.Add("video1", metadata);
    folder.Add("video10", other);
    folder.Add("video2", right);
    folder.Add("video3", output);
    folder.Add("video64", other);  // beyond the numbers looked at
    V4l2FrameGrabber grabber(folder.Factory(), folder.Path());
    EXPECT_EQ(grabber.DeviceNames(), (std::vector<std::string>{"Testbild [usb-0000:00:14.0-1]",
                                                               "Testbild [usb-0000:00:14.0-2]", "Kamera \xd6st"}));
    EXPECT_TRUE(grabber.Start("Testbild [usb-0000:00:14.0-2]"));
    EXPECT_FALSE(grabber.Start("Testbild")) << "the plain card text names no device of two";
}

TEST(V4l2Grabber, FormatTextsAndFourccTable) {
    struct Case {
        std::uint32_t fourcc, w, h;
        const char* text;
    };
    for (const Case& c :
         {Case{V4L2_PIX_FMT_YUYV, 640, 480, "640*480  (YUY2)"}, Case{V4L2_PIX_FMT_YUV420, 320, 240, "320*240  (I420)"},
          Case{V4L2_PIX_FMT_RGB24, 800, 600, "800*600  (RGB)"}, Case{V4L2_PIX_FMT_BGR24, 800, 600, "800*600  (RGB)"},
          Case{V4L2_PIX_FMT_MJPEG, 1280, 720, "1280*720  (MJPG)"},
          Case{v4l2_fourcc('Y', '8', ' ', ' '), 64, 48, "64*48  (Y8)"}})
        EXPECT_EQ(capture::V4l2FormatText(c.fourcc, c.w, c.h), c.text);

    videotest::Cameras cameras;
    V4l2FrameGrabber grabber(cameras.folder.Factory(), cameras.folder.Path());
    EXPECT_TRUE(grabber.FormatTexts().empty()) << "nothing open";
    ASSERT_TRUE(grabber.Start("Testbild"));
    EXPECT_EQ(grabber.FormatTexts(),
              (std::vector<std::string>{"640*480  (YUY2)", "1280*720  (YUY2)", "1280*720  (MJPG)"}));
    EXPECT_EQ(grabber.FrameSize(), QSize(640, 480)) << "the device's own format";
}

TEST(V4l2Grabber, SelectByIndexSetsTheFormatTheDeviceSees) {
    videotest::Cameras cameras;
    V4l2FrameGrabber grabber(cameras.folder.Factory(), cameras.folder.Path());
    ASSERT_TRUE(grabber.Start("Testbild"));
    ASSERT_TRUE(grabber.SelectFormat(2));
    ASSERT_FALSE(cameras.folder.log.setFormats.empty());
    const v4l2_pix_format seen = cameras.folder.log.setFormats.back();
    EXPECT_EQ(seen.pixelformat, V4L2_PIX_FMT_MJPEG);
    EXPECT_EQ(seen.width, 1280u);
    EXPECT_EQ(seen.height, 720u);
    EXPECT_EQ(grabber.FrameSize(), QSize(1280, 720));
    EXPECT_TRUE(grabber.Running());
    EXPECT_FALSE(grabber.SelectFormat(3));
    EXPECT_EQ(grabber.LastError(), EINVAL);
    EXPECT_FALSE(grabber.SelectFormat(-1));
}

TEST(V4l2Grabber, YuyvAndMjpgFramesArriveWithTheirCornerMarks) {
    struct Case {
        int index;
        QSize size;
    };
    for (const Case& c : {Case{-1, {640, 480}}, Case{1, {1280, 720}}, Case{2, {1280, 720}}}) {
        SCOPED_TRACE(c.index);
        videotest::Cameras cameras;
        V4l2FrameGrabber grabber(cameras.folder.Factory(), cameras.folder.Path());
        const QImage frame = FirstFrame(grabber, c.index);
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(frame.format(), QImage::Format_RGB32);
        ASSERT_EQ(frame.size(), c.size);
        const int w = frame.width(), h = frame.height(), m = videotest::kMarkSize / 2;
        EXPECT_TRUE(videotest::Near(frame.pixel(m, m), Qt::red)) << std::hex << frame.pixel(m, m);
        EXPECT_TRUE(videotest::Near(frame.pixel(w - m, m), Qt::green)) << std::hex << frame.pixel(w - m, m);
        EXPECT_TRUE(videotest::Near(frame.pixel(m, h - m), Qt::blue)) << std::hex << frame.pixel(m, h - m);
        EXPECT_TRUE(videotest::Near(frame.pixel(w - m, h - m), Qt::white)) << std::hex << frame.pixel(w - m, h - m);
        EXPECT_TRUE(videotest::Near(frame.pixel(w / 4, h / 4), QColor(128, 128, 128), 70)) << "the grey ramp";
    }
}

TEST(V4l2Grabber, FramesKeptByTheirReadersAreNotOverwrittenByLaterFrames) {
    // The converter reuses its images, and a YUYV frame is handed out in its buffer, which goes
    // back to the device when the next frame has come: a frame still held keeps its picture.
    videotest::Cameras cameras;
    V4l2FrameGrabber grabber(cameras.folder.Factory(), cameras.folder.Path());
    const QImage kept = FirstFrame(grabber);
    ASSERT_FALSE(kept.isNull());
    const QImage snapshot = kept.copy();
    QSignalSpy frames(&grabber, &capture::FrameGrabberIF::NewFrame);
    ASSERT_TRUE(videotest::RunUntil([&] { return frames.count() >= 1; }));
    const capture::VideoFrame live = grabber.LiveFrame();
    ASSERT_NE(live.Yuyv(), nullptr) << "not converted while no one asks for the image";
    const capture::YuyvBytes was = *live.Yuyv();
    const std::vector<unsigned char> bytes(was.bits, was.bits + std::size_t(was.bytesPerLine) * was.height);

    ASSERT_TRUE(videotest::RunUntil([&] { return frames.count() >= 6; })) << "the buffers go back to the device";
    EXPECT_EQ(kept, snapshot);
    EXPECT_NE(grabber.CurrentFrame(), kept) << "the pattern moves from frame to frame";
    EXPECT_EQ(live.Yuyv(), nullptr) << "its buffer has gone back";
    // Converted before that: still the picture of the bytes it had.
    const capture::VideoFrame copy(capture::YuyvBytes{bytes.data(), was.width, was.height, was.bytesPerLine},
                                   [] { return QImage(); });
    const QImage picture = capture::RenderVideoFrame(live.Image(), live.Size(), 0, 0, -1, nullptr);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture == capture::VideoFrameRenderer().Render(copy, live.Size(), 0, 0, -1, nullptr));
}

TEST(V4l2Grabber, ACameraLibv4lconvertTurnsIsConvertedWhole) {
    // libv4lconvert flips the pictures of some cameras (by its device list; here by its override):
    // their frames are not read straight from the bytes, so the live picture is turned too.
    FakeDeviceFolder folder;
    FakeCamera camera;
    camera.card = "Upp och ner";
    folder.Add("video0", camera);
    struct Flipped {
        Flipped() { qputenv("LIBV4LCONTROL_FLAGS", "3"); }
        ~Flipped() {
            qunsetenv("LIBV4LCONTROL_FLAGS");
            // Its software controls live in a shared memory segment named after user, bus and card.
            if (const passwd* user = getpwuid(geteuid()))
                shm_unlink(("/libv4l-" + std::string(user->pw_name) + ":usb-0000:00:14.0-1:Upp och ner").c_str());
        }
    } flipped;
    V4l2FrameGrabber grabber(folder.Factory(), folder.Path());
    ASSERT_TRUE(grabber.Start("Upp och ner"));
    QSignalSpy frames(&grabber, &capture::FrameGrabberIF::NewFrame);
    ASSERT_TRUE(videotest::RunUntil([&] { return frames.count() > 0; }));
    const capture::VideoFrame live = grabber.LiveFrame();
    EXPECT_EQ(live.Yuyv(), nullptr);
    const QImage frame = live.Image();
    ASSERT_EQ(frame.size(), QSize(640, 480));
    const int m = videotest::kMarkSize / 2;
    EXPECT_TRUE(videotest::Near(frame.pixel(639 - m, 479 - m), Qt::red)) << std::hex << frame.pixel(639 - m, 479 - m);
    EXPECT_TRUE(videotest::Near(frame.pixel(m, m), Qt::white)) << std::hex << frame.pixel(m, m);
}

TEST(V4l2Grabber, ShortAndOversizedFramesAreDropped) {
    for (auto bytes : {FakeCamera::Bytes::Short, FakeCamera::Bytes::Oversized}) {
        FakeDeviceFolder folder;
        FakeCamera camera;
        camera.bytes = bytes;
        folder.Add("video0", camera);
        V4l2FrameGrabber grabber(folder.Factory(), folder.Path());
        ASSERT_TRUE(grabber.Start("Testbild"));
        QSignalSpy frames(&grabber, &capture::FrameGrabberIF::NewFrame);
        EXPECT_TRUE(videotest::RunUntil([&] { return folder.log.framesSent >= 6; }));
        EXPECT_EQ(frames.count(), 0);
        EXPECT_TRUE(grabber.CurrentFrame().isNull());
        EXPECT_TRUE(grabber.Running()) << "the buffers go back to the device";
    }
}

TEST(V4l2Grabber, StreamOnFailureAndVanishingDevice) {
    FakeDeviceFolder folder;
    FakeCamera refusing, vanishing;
    refusing.failRequest = VIDIOC_STREAMON;
    refusing.failErrno = EBUSY;
    refusing.card = "Upptagen";
    vanishing.failDequeueAfter = 2;
    folder.Add("video0", refusing);
    folder.Add("video1", vanishing);
    V4l2FrameGrabber grabber(folder.Factory(), folder.Path());
    EXPECT_FALSE(grabber.Start("Upptagen"));
    EXPECT_EQ(grabber.LastError(), EBUSY);
    EXPECT_FALSE(grabber.Running());

    ASSERT_TRUE(grabber.Start("Testbild"));
    QSignalSpy failed(&grabber, &capture::FrameGrabberIF::Failed);
    QSignalSpy frames(&grabber, &capture::FrameGrabberIF::NewFrame);
    EXPECT_TRUE(videotest::RunUntil([&] { return failed.count() > 0; }));
    EXPECT_EQ(frames.count(), 2);
    EXPECT_EQ(grabber.LastError(), ENODEV);
    EXPECT_FALSE(grabber.Running());
    EXPECT_FALSE(grabber.CurrentFrame().isNull()) << "the last frame stays";
}
