// A camera for the video tests: V4l2DeviceIF answered in memory. It is a capture device with
// formats YUYV 640 x 480 and 1280 x 720 and MJPG 1280 x 720, sends a moving pattern (a grey
// ramp that shifts with the frame counter, the counter drawn in the middle, and solid 32 x 32
// corner marks: red top left, green top right, blue bottom left, white bottom right), and has two
// controls, "Ljusstyrka" (integer) and "Auto" (boolean). Frames become readable on an eventfd
// that a timer feeds. ScriptedV4l2Device adds failures; FakeDeviceFolder puts nodes into a
// temporary device folder and hands out the factory.
#pragma once

#include <linux/videodev2.h>

#include <QImage>
#include <QTimer>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/video/V4l2DeviceIF.h"
#include "tests/support/TestSupport.h"

namespace videotest {

inline constexpr int kMarkSize = 32;

/// What one node answers and how it fails.
struct FakeCamera {
    std::string card = "Testbild";  // UTF-8, as a driver gives it
    std::string busInfo = "usb-0000:00:14.0-1";
    std::uint32_t deviceCaps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    unsigned long failRequest = 0;  // this ioctl fails with failErrno
    int failErrno = EIO;
    int failDequeueAfter = -1;  // VIDIOC_DQBUF fails with ENODEV after this many frames
    enum class Bytes { Exact, Short, Oversized } bytes = Bytes::Exact;
};

/// What the devices of a folder were asked to do.
struct FakeLog {
    std::vector<v4l2_pix_format> setFormats;
    std::vector<v4l2_control> setControls;
    int framesSent = 0;
};

/// The test pattern of frame Counter at W x H.
QImage FakePattern(int w, int h, int counter);

class FakeV4l2Device : public capture::V4l2DeviceIF {
public:
    /// Opening a node answers as Cameras gives for its file name.
    FakeV4l2Device(const std::map<std::string, FakeCamera>& cameras, FakeLog& log, int frameIntervalMs);
    ~FakeV4l2Device() override;

    bool Open(const std::string& path) override;
    void Close() override;
    int Ioctl(unsigned long request, void* arg) override;
    void* Map(std::size_t length, off_t offset) override;
    int Unmap(void* start, std::size_t length) override;
    int Descriptor() const override { return m_fd; }

protected:
    const std::map<std::string, FakeCamera>& m_cameras;
    FakeCamera m_camera;
    FakeLog& m_log;

private:
    int Fill(v4l2_buffer& buffer);
    static int Fail(int err);

    int m_fd = -1;
    QTimer m_timer;
    v4l2_pix_format m_format{};
    std::vector<std::vector<unsigned char>> m_buffers;
    std::deque<std::uint32_t> m_queued;
    std::map<std::uint32_t, int> m_controls;
    bool m_streaming = false;
    int m_counter = 0;
};

/// The fake with FakeCamera's failures.
class ScriptedV4l2Device : public FakeV4l2Device {
public:
    using FakeV4l2Device::FakeV4l2Device;
    int Ioctl(unsigned long request, void* arg) override;

private:
    int m_dequeued = 0;
};

/// A temporary device folder with nodes "video0"... for the fake cameras.
class FakeDeviceFolder {
public:
    /// A node NodeName ("video0") answered by Camera.
    void Add(const std::string& nodeName, FakeCamera camera = {});
    /// The folder without its final "/".
    std::string Path() const;
    capture::V4l2DeviceFactory Factory(int frameIntervalMs = 10);
    FakeLog log;

private:
    testsupport::TempDir m_dir;
    std::map<std::string, FakeCamera> m_cameras;
};

}  // namespace videotest
