// Speed of the capture window's frame handler on a 1280 x 720 camera: BM_FrameHandler draws the
// live picture of a YUYV frame as the grabber hands it out (still in its buffer, converted by
// libv4lconvert only when taken): scaled to the 704 x 396 paint box, the surround of the crop frame
// darkened, the count-down digit blended in. BM_FrameScaleOnly only scales the same frame, already
// RGB32, to 704 x 396 with the same transformation mode, the least any live picture costs. A
// 30 fps camera leaves 33 ms a frame.
#include <benchmark/benchmark.h>
#include <linux/videodev2.h>

#include <QGuiApplication>
#include <QImage>
#include <cerrno>
#include <cstring>
#include <vector>

#include "bench/BenchApplication.h"
#include "capture/video/V4l2DeviceIF.h"
#include "capture/video/V4l2FrameGrabber.h"
#include "capture/video/VideoFrame.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
const QSize kTarget(704, 396);
constexpr int kCropWidth = 360, kCropHeight = 480;

// The device libv4lconvert is made over: a YUYV capture device that answers only what it is asked
// when the converter starts; frames come from the benchmark.
class BenchDevice : public capture::V4l2DeviceIF {
public:
    bool Open(const std::string&) override { return false; }
    void Close() override {}
    int Ioctl(unsigned long request, void* arg) override {
        if (request == VIDIOC_ENUM_FMT && static_cast<v4l2_fmtdesc*>(arg)->index == 0) {
            static_cast<v4l2_fmtdesc*>(arg)->pixelformat = V4L2_PIX_FMT_YUYV;
            return 0;
        }
        if (request == VIDIOC_QUERYCAP) {
            auto* cap = static_cast<v4l2_capability*>(arg);
            *cap = {};
            std::strcpy(reinterpret_cast<char*>(cap->driver), "bench");
            std::strcpy(reinterpret_cast<char*>(cap->card), "Bench");
            cap->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
            cap->capabilities = cap->device_caps | V4L2_CAP_DEVICE_CAPS;
            return 0;
        }
        errno = EINVAL;
        return -1;
    }
    void* Map(std::size_t, off_t) override { return nullptr; }
    int Unmap(void*, std::size_t) override { return -1; }
    int Descriptor() const override { return -1; }
};

v4l2_format YuyvFormat() {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = kWidth;
    format.fmt.pix.height = kHeight;
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    format.fmt.pix.bytesperline = kWidth * 2;
    format.fmt.pix.sizeimage = kWidth * kHeight * 2;
    return format;
}

// A YUYV frame with a horizontal luma ramp, colour bands and a bright block, so that the scaled
// picture is not uniform.
std::vector<unsigned char> YuyvFrame() {
    std::vector<unsigned char> frame(static_cast<std::size_t>(kWidth) * kHeight * 2);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += 2) {
            unsigned char* p = &frame[(static_cast<std::size_t>(y) * kWidth + x) * 2];
            const bool block = x > 500 && x < 700 && y > 200 && y < 400;
            p[0] = block ? 235 : static_cast<unsigned char>(16 + x * 219 / kWidth);
            p[2] = p[0];
            p[1] = static_cast<unsigned char>(64 + (y / 90) * 16);
            p[3] = static_cast<unsigned char>(192 - (y / 90) * 16);
        }
    return frame;
}

void BM_FrameHandler(benchmark::State& state) {
    BenchDevice device;
    capture::V4l2FrameConverter converter(device);
    const v4l2_format format = YuyvFormat();
    const std::vector<unsigned char> frame = YuyvFrame();
    if (!converter.PlainYuyv(format) || converter.Convert(format, frame.data(), frame.size()).isNull()) {
        state.SkipWithError("libv4lconvert does more than convert this frame");
        return;
    }
    capture::VideoFrameRenderer renderer;
    for (auto _ : state) {
        const capture::VideoFrame live(capture::YuyvBytes{frame.data(), kWidth, kHeight, kWidth * 2},
                                       [&] { return converter.Convert(format, frame.data(), frame.size()); });
        int top = 0;
        benchmark::DoNotOptimize(renderer.Render(live, kTarget, kCropWidth, kCropHeight, 3, &top));
    }
}

void BM_FrameScaleOnly(benchmark::State& state) {
    BenchDevice device;
    capture::V4l2FrameConverter converter(device);
    const std::vector<unsigned char> yuyv = YuyvFrame();
    const QImage frame = converter.Convert(YuyvFormat(), yuyv.data(), yuyv.size());
    if (frame.isNull()) {
        state.SkipWithError(converter.ErrorText().c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(frame.scaled(kTarget, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

}  // namespace

BENCHMARK(BM_FrameHandler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameScaleOnly)->Unit(benchmark::kMillisecond);

// The digit is drawn with a font: a GUI application.
int main(int argc, char** argv) { return benchsupport::RunWithApplication<QGuiApplication>(argc, argv); }
