// The video module on the fake camera: its log lines, the format filter and the frame handler's
// picture.
#include <gtest/gtest.h>

#include <random>

#include "capture/video/DsEx.h"
#include "capture/video/VideoFrame.h"
#include "tests/capture/video/VideoTestSupport.h"
#include "tests/core/ui/UiTestSupport.h"

using capture::DsExModule;
using Lines = std::vector<std::string>;

namespace {

// The formats as the log writes them, each closed by a semicolon; the module's own list separates
// them with tabs.
const char* const kFormats = "640*480  (YUY2);1280*720  (YUY2);1280*720  (MJPG);";

}  // namespace

// Follows one module through its whole life. Each TakeLog gives only the lines written since the
// previous one, so the order of calls and checks matters.
TEST(DsEx, LogLinesOfInitSetSourceStartAndFree) {
    videotest::LoggingHome home;
    videotest::Cameras cameras;
    DsExModule module(cameras.GrabberFactory());
    EXPECT_TRUE(module.DsExInit());
    EXPECT_EQ(home.TakeLog(),
              (Lines{"DsExInit", "DsExGetSources", "DsExGetSources - Res: Testbild\t", "DsExInit Done"}));
    // A second init is accepted but stops after its first line: the sources are not listed again.
    EXPECT_TRUE(module.DsExInit());
    EXPECT_EQ(home.TakeLog(), (Lines{"DsExInit"}));

    // Choosing a source already runs the device in its own format, hence 640 x 480 and Running: 1
    // before any DsExStart.
    EXPECT_TRUE(module.DsExSetSource("Testbild"));
    EXPECT_EQ(home.TakeLog(), (Lines{"DsExSetSource - source: Testbild",
                                     std::string("DsExSetSource - source: Testbild, w: 640, h :480, Running: 1, "
                                                 "Formats: ") +
                                         kFormats + ", Compressions: YUY2;MJPG"}));

    // The empty source keeps Testbild, and the format is found although its case differs from the
    // listed YUY2. The log keeps the caller's spelling. A null box means there is nowhere to draw.
    EXPECT_TRUE(module.DsExStart("1280*720  (yuy2)", nullptr, "", "p"));
    EXPECT_EQ(home.TakeLog(),
              (Lines{"DsExStart - Format: 1280*720  (yuy2), Source: , Params: p", "DsExStart, VideoStart1",
                     "DsExStart, VideoStart1 OK", "DsExStart - Format: 1280*720  (yuy2), w: 1280, h: 720, Result: 1"}));
    EXPECT_EQ(cameras.folder.log.setFormats.back().width, 1280u);

    // An empty format restarts the device in its own format; the format text stays.
    EXPECT_TRUE(module.DsExStart("", nullptr, "", ""));
    // The last line pairs the old format text with the size really running, so only w and h tell
    // the current size here.
    EXPECT_EQ(home.TakeLog(),
              (Lines{"DsExStart - Format: , Source: , Params: ", "DsExStart, VideoStart2", "DsExStart, VideoStart2 OK",
                     "DsExStart - Format: 1280*720  (yuy2), w: 640, h: 480, Result: 1"}));

    // Freeing stops the running device first, which is why the stop lines sit between the two free
    // lines.
    module.DsExFree();
    EXPECT_EQ(home.TakeLog(), (Lines{"DsExFree", "DsExStop", "DsExStop Done", "DsExFree Done"}));
    EXPECT_EQ(module.DsExCurrentFormat, "");
    EXPECT_EQ(module.DsExCurrentSource, "Testbild") << "the lists and the source keep their texts";
    EXPECT_FALSE(module.Initialised());
}

TEST(DsEx, StartsThatFail) {
    videotest::LoggingHome home;
    videotest::FakeDeviceFolder folder;
    videotest::FakeCamera refusing;
    // Only the start of streaming fails, so this camera can still be found by its name.
    refusing.failRequest = VIDIOC_STREAMON;
    refusing.failErrno = EBUSY;
    refusing.card = "Upptagen";
    folder.Add("video0");
    folder.Add("video1", refusing);
    // The factory refers to the folder, which must outlive the module; declaring the folder first
    // ensures that.
    DsExModule module([&] { return std::make_unique<capture::V4l2FrameGrabber>(folder.Factory(), folder.Path()); });

    // Empty source, nothing open: false after the first line.
    EXPECT_FALSE(module.DsExStart("", nullptr, "", ""));
    EXPECT_EQ(home.TakeLog(), (Lines{"DsExStart - Format: , Source: , Params: "}));

    // A format the device does not list.
    EXPECT_FALSE(module.DsExStart("800*600  (YUY2)", nullptr, "Testbild", ""));
    // The source is chosen before the format is looked up. That its line is the last one shows
    // that no VideoStart was tried for the unlisted format.
    EXPECT_EQ(home.TakeLog().back(),
              std::string("DsExSetSource - source: Testbild, w: 640, h :480, Running: 1, Formats: ") + kFormats +
                  ", Compressions: YUY2;MJPG");
    EXPECT_EQ(module.DsExCurrentFormat, "");

    // A device that does not start: the debug box shows the errno.
    uitest::Responder boxes(core::IDOK);
    // The failure comes while the source is being chosen, so the log ends there without a
    // VideoStart line and the current source is left empty.
    EXPECT_FALSE(module.DsExStart("", nullptr, "Upptagen", ""));
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "ex: " + std::to_string(EBUSY));
    EXPECT_EQ(home.TakeLog(),
              (Lines{"DsExStart - Format: , Source: Upptagen, Params: ", "DsExSetSource - source: Upptagen"}));
    EXPECT_EQ(module.DsExCurrentSource, "");
    EXPECT_FALSE(module.DsExSetSource("Nirgends"));
    // An unknown source name raises a debug box too, the second one counted here.
    EXPECT_EQ(boxes.requests.size(), 2u);
}

TEST(DsEx, FormatFilter) {
    // The filter works on the text of DsExFormatList alone, so no grabber is needed and the
    // factory may be null.
    DsExModule module(nullptr);
    struct Case {
        const char* list;
        const char* types;
        bool all;
        const char* result;
    };
    // A type must match as a whole, without regard to case: YUY does not find YUY2, but RGB finds
    // rgb. An empty type list lets everything through. Repeated entries are dropped unless all is
    // set, and the result never ends in a tab.
    for (const Case& c : {
             Case{"640*480  (YUY2)\t640*480  (YUY2)\t320*240  (MJPG)\t", "RGB;YUY2;I420", false, "640*480  (YUY2)"},
             Case{"640*480  (YUY2)\t640*480  (YUY2)\t320*240  (MJPG)\t", "RGB;YUY2;I420", true,
                  "640*480  (YUY2)\t640*480  (YUY2)"},
             Case{"640*480  (YUY2)\t320*240  (MJPG)\t160*120  (rgb)\t", "", false,
                  "640*480  (YUY2)\t320*240  (MJPG)\t160*120  (rgb)"},
             Case{"640*480  (YUY2)\t320*240  (MJPG)\t160*120  (rgb)\t", "RGB", false, "160*120  (rgb)"},
             Case{"640*480  (YUY2)\t", "YUY", false, ""},
         }) {
        SCOPED_TRACE(c.list + std::string(" / ") + c.types);
        module.DsExFormatList = c.list;
        // Old content shows that the list is replaced, even when nothing matches and the result is
        // empty.
        std::string list = "old";
        module.DsExGetFormats(c.types, c.all, list);
        EXPECT_EQ(list, c.result);
    }
}

TEST(DsEx, FramePicture) {
    // A 640 x 480 frame into a 300 x 300 box: 300 x 225 at y 37.
    QImage grey(640, 480, QImage::Format_RGB32);
    grey.fill(QColor(100, 100, 100));
    int top = -1;
    // The width limits the scale: 480 * 300 / 640 = 225 rows, and the 75 rows left over put the
    // top at 37. A count of 3 is passed, yet without a crop frame it must not be drawn.
    QImage plain = capture::RenderVideoFrame(grey, {300, 300}, 0, 480, 3, &top);
    EXPECT_EQ(plain.size(), QSize(300, 225));
    EXPECT_EQ(top, 37);
    EXPECT_EQ(plain.pixel(150, 112), qRgb(100, 100, 100)) << "no crop frame: no shading and no number";

    // The surround darkened, the crop frame not; the digit adds 48 to red and nothing else.
    const QImage shaded = capture::RenderVideoFrame(grey, {640, 480}, 360, 480, -1, &top);
    // The crop frame covers columns 140 to 499, from (640 - 360) / 2. The pixels on both sides of
    // each edge pin it exactly; outside, grey 100 becomes 75.
    EXPECT_EQ(shaded.pixel(139, 240), qRgb(75, 75, 75));
    EXPECT_EQ(shaded.pixel(140, 240), qRgb(100, 100, 100));
    EXPECT_EQ(shaded.pixel(499, 240), qRgb(100, 100, 100));
    EXPECT_EQ(shaded.pixel(500, 240), qRgb(75, 75, 75));
    const QImage counted = capture::RenderVideoFrame(grey, {640, 480}, 360, 480, 8, &top);
    // Collects only the pixels raised by the full 48. The smoothed edge of the digit gains less
    // and stays out of the rectangle.
    QRect digit;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const QRgb was = shaded.pixel(x, y), now = counted.pixel(x, y);
            ASSERT_EQ(qGreen(now), qGreen(was));
            ASSERT_EQ(qBlue(now), qBlue(was));
            ASSERT_GE(qRed(now), qRed(was));
            ASSERT_LE(qRed(now), qRed(was) + 48) << x << "," << y;
            if (qRed(now) == qRed(was) + 48) digit |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(digit.isEmpty());
    EXPECT_TRUE(QRect(140, 0, 360, 480).contains(digit));
    // The shape of a digit depends on the font, so its place and height are checked within
    // tolerances.
    EXPECT_NEAR(digit.center().x(), 320, 12);
    EXPECT_NEAR(digit.center().y(), 240, 24);
    EXPECT_GE(digit.height(), 240 * 6 / 10) << "half the picture's height";
    EXPECT_LE(digit.height(), 240);
    // The two loops of an 8 meet at its centre, so this pixel is painted; most other digits could
    // be open there.
    EXPECT_EQ(counted.pixel(digit.center()), qRgb(148, 100, 100)) << "the middle of an 8";

    // A crop frame higher than the picture: only the part on it is kept aside.
    const QImage wide = capture::RenderVideoFrame(grey.scaled(1280, 720), {704, 396}, 360, 480, 1, &top);
    EXPECT_EQ(wide.size(), QSize(704, 396));
    EXPECT_EQ(wide.pixel(171, 0), qRgb(75, 75, 75));
    EXPECT_EQ(wide.pixel(172, 395), qRgb(100, 100, 100));
}

TEST(DsEx, FrameRendererKeptAcrossFramesDrawsAsAFreshOne) {
    // The digit layer is kept between frames: a new number, picture size or crop frame redraws it.
    QImage ramp(640, 480, QImage::Format_RGB32);
    // Neighbouring pixels differ, so a picture drawn from stale or shifted data cannot look equal
    // by chance as it could on plain grey.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ramp.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    struct Case {
        QSize target;
        int frameWidth, frameHeight, countdown;
    };
    // Made once outside the loop, so each case meets what the case before it left behind; the
    // order of the cases is part of the test.
    capture::VideoFrameRenderer renderer;
    // The second case repeats the first and may reuse the layer. Then the number changes, then the
    // size, then size and crop frame together; at last the number goes away and comes back.
    for (const Case& c : {Case{{640, 480}, 360, 480, 3}, Case{{640, 480}, 360, 480, 3}, Case{{640, 480}, 360, 480, 2},
                          Case{{320, 240}, 360, 480, 2}, Case{{640, 480}, 200, 100, 2}, Case{{640, 480}, 360, 480, -1},
                          Case{{640, 480}, 360, 480, 1}}) {
        SCOPED_TRACE(c.countdown);
        int topKept = -1, topFresh = -1;
        const QImage kept = renderer.Render(ramp, c.target, c.frameWidth, c.frameHeight, c.countdown, &topKept);
        const QImage fresh =
            capture::RenderVideoFrame(ramp, c.target, c.frameWidth, c.frameHeight, c.countdown, &topFresh);
        EXPECT_EQ(topKept, topFresh);
        EXPECT_TRUE(kept == fresh);
    }
}

TEST(DsEx, FramePictureFromYuyvBytesEqualsThePictureOfTheConvertedFrame) {
    // The live picture of a YUYV frame is sampled from its bytes; it must be what libv4lconvert's
    // conversion of the whole frame gives, pixel for pixel. Random bytes reach every clamp; a
    // frame too wide to be sampled is converted.
    videotest::Cameras cameras;
    auto device = cameras.folder.Factory()();
    ASSERT_TRUE(device->Open(cameras.folder.Path() + "/video0"));
    // The converter is built on the open device, so the device is declared first and outlives it.
    capture::V4l2FrameConverter converter(*device);
    // The fixed seed gives the same bytes in every run, so a failing case can be repeated.
    std::mt19937 random(32);
    struct Case {
        int w, h, bytesPerLine;
        QSize target;
        int frameWidth, frameHeight, countdown;
    };
    // YUYV takes two bytes per pixel, so 640 pixels need 1280 bytes; the row length of 1344 adds
    // 64 bytes of padding that must be skipped. The 4100 pixel frame is the one too wide to be
    // sampled.
    for (const Case& c :
         {Case{1280, 720, 2560, {704, 396}, 360, 480, 3}, Case{640, 480, 1344, {704, 528}, 360, 480, -1},
          Case{640, 480, 1280, {300, 300}, 0, 0, 5}, Case{1280, 720, 2560, {333, 251}, 100, 50, 7},
          Case{640, 480, 1280, {640, 480}, 360, 480, 1}, Case{4100, 400, 8200, {410, 300}, 100, 30, 2}}) {
        SCOPED_TRACE(std::to_string(c.w) + " to " + std::to_string(c.target.width()));
        std::vector<unsigned char> bytes(static_cast<std::size_t>(c.bytesPerLine) * c.h);
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = static_cast<std::uint32_t>(c.w);
        format.fmt.pix.height = static_cast<std::uint32_t>(c.h);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
        format.fmt.pix.bytesperline = static_cast<std::uint32_t>(c.bytesPerLine);
        format.fmt.pix.sizeimage = static_cast<std::uint32_t>(bytes.size());
        ASSERT_TRUE(converter.PlainYuyv(format));
        // The frame gets the raw bytes and a function that converts them on demand. That function
        // refers to format and bytes, so both must live as long as the frame.
        const capture::VideoFrame frame(capture::YuyvBytes{bytes.data(), c.w, c.h, c.bytesPerLine},
                                        [&] { return converter.Convert(format, bytes.data(), bytes.size()); });
        capture::VideoFrameRenderer renderer;
        // Different start values, so the comparison fails if neither call writes its top.
        int topSampled = -1, topConverted = -2;
        // Drawn before the test itself asks for frame.Image(), so this picture cannot lean on a
        // conversion made for the comparison.
        const QImage sampled = renderer.Render(frame, c.target, c.frameWidth, c.frameHeight, c.countdown, &topSampled);
        ASSERT_NE(frame.Yuyv(), nullptr);
        const QImage converted =
            capture::RenderVideoFrame(frame.Image(), c.target, c.frameWidth, c.frameHeight, c.countdown, &topConverted);
        // Two null images compare equal, so without this check a failed conversion could pass as a
        // match.
        ASSERT_FALSE(converted.isNull());
        EXPECT_EQ(topSampled, topConverted);
        EXPECT_TRUE(sampled == converted);
    }
}

TEST(DsEx, FrameHandlerDrawsLiveFramesAndStopsWhenTheDeviceVanishes) {
    videotest::LoggingHome home;
    videotest::FakeDeviceFolder folder;
    videotest::FakeCamera vanishing;
    // The camera delivers a few frames and then fails, so one run covers both live drawing and the
    // loss of the device.
    vanishing.failDequeueAfter = 3;
    folder.Add("video0", vanishing);
    DsExModule module([&] { return std::make_unique<capture::V4l2FrameGrabber>(folder.Factory(), folder.Path()); });
    capture::VideoPaintBox box;
    box.resize(300, 300);
    // With no crop frame the count of 3 stays invisible, and the picture is simply fitted into the
    // box.
    module.DsExFrameWidth = 0;
    module.DsExCountdown = 3;
    ASSERT_TRUE(module.DsExStart("", &box, "Testbild", ""));
    ASSERT_TRUE(videotest::RunUntil([&] { return !box.Picture().isNull(); }));
    EXPECT_EQ(box.Picture().size(), QSize(300, 225));
    EXPECT_EQ(box.PictureTop(), 37);
    // The last frame keeps the device's full size; only the picture in the box is scaled down.
    EXPECT_EQ(module.DsExLastFrame().size(), QSize(640, 480));

    EXPECT_TRUE(videotest::RunUntil([&] { return module.StoppedOnError(); }));
    EXPECT_FALSE(module.Running());
    EXPECT_FALSE(module.DsExLastFrame().isNull()) << "a take still has the last frame";
    const auto log = home.TakeLog();
    // Nothing here has called DsExStop or DsExFree yet, so these lines come from the module
    // stopping itself after the error.
    EXPECT_EQ(log[log.size() - 2], "DsExStop");
    EXPECT_EQ(log.back(), "DsExStop Done");
    // Freed while the box still exists: the box is declared after the module and would be
    // destroyed before it.
    module.DsExFree();
}
