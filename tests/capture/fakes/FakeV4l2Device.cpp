/*
 * Plays a V4L2 camera inside the test process, answering ioctls from small tables and member
 * state. A caller opens a node, may set a format, requests buffers, maps and queues them, then
 * switches the stream on. From then on a Qt timer writes to an eventfd, and a dequeue that finds
 * both a tick and a queued buffer draws the next picture into it. The timer fires only while its
 * thread runs an event loop. A subclass injects errors before calls reach the fake, and a folder
 * object owns the camera table and the log that its devices hold by reference.
 */
#include "tests/capture/fakes/FakeV4l2Device.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace videotest {

namespace {

struct FakeFormat {
    std::uint32_t fourcc;
    std::uint32_t width;
    std::uint32_t height;
};

// Order matters twice: the first entry is the fallback for a format request that matches nothing,
// and entries with the same fourcc are numbered in this order when frame sizes are enumerated.
const FakeFormat kFormats[] = {
    {V4L2_PIX_FMT_YUYV, 640, 480},
    {V4L2_PIX_FMT_YUYV, 1280, 720},
    {V4L2_PIX_FMT_MJPEG, 1280, 720},
};
// The position here is the index of VIDIOC_ENUM_FMT, which also picks the description text by
// index, so both must change together.
const std::uint32_t kFourccs[] = {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG};

struct FakeControl {
    std::uint32_t id;
    std::uint32_t type;
    const char* name;
    int minimum, maximum, step, defaultValue;
};
// Keep the ids ascending: the walk with V4L2_CTRL_FLAG_NEXT_CTRL returns the first entry above the
// given id and would skip one that is out of order.
const FakeControl kControls[] = {
    {V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, "Ljusstyrka", 0, 255, 1, 128},
    {V4L2_CID_AUTOGAIN, V4L2_CTRL_TYPE_BOOLEAN, "Auto", 0, 1, 1, 1},
};

// Distance between the mmap offsets of two buffers, 16777216 bytes. It must exceed the largest
// image (1280 * 720 * 2 = 1843200), so that dividing an offset by it gives the buffer index back.
constexpr off_t kOffsetStep = 1 << 24;

void CopyText(unsigned char* target, std::size_t size, const std::string& text) {
    std::memset(target, 0, size);
    // Copying at most size - 1 bytes keeps the final zero from memset, so a text that is too long
    // is cut but still terminated.
    std::memcpy(target, text.data(), std::min(size - 1, text.size()));
}

v4l2_pix_format PixFormat(std::uint32_t fourcc, std::uint32_t w, std::uint32_t h) {
    v4l2_pix_format pix{};
    pix.width = w;
    pix.height = h;
    pix.pixelformat = fourcc;
    pix.field = V4L2_FIELD_NONE;
    pix.bytesperline = fourcc == V4L2_PIX_FMT_YUYV ? w * 2 : 0;
    // Two bytes per pixel is exact for YUYV (640 x 480 gives 614400). MJPEG gets the same figure
    // as room for a picture whose compressed size varies.
    pix.sizeimage = w * h * 2;
    pix.colorspace = V4L2_COLORSPACE_SRGB;
    return pix;
}

// Adding 0.5 before the cast rounds to nearest, as 70.96 becomes 71; the clamp keeps the cast
// within 0 to 255.
unsigned char Clamp(double v) { return static_cast<unsigned char>(std::clamp(v + 0.5, 0.0, 255.0)); }

/// The picture as YUYV, limited range BT.601.
std::vector<unsigned char> ToYuyv(const QImage& image) {
    // The width must be even, because each step of the inner loop reads two pixels and writes four
    // bytes. The image must hold 32-bit pixels for the QRgb cast below.
    std::vector<unsigned char> out(static_cast<std::size_t>(image.width()) * image.height() * 2);
    std::size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2) {
            double u = 0, v = 0;
            for (int k = 0; k < 2; ++k) {
                const double r = qRed(line[x + k]), g = qGreen(line[x + k]), b = qBlue(line[x + k]);
                // The luma weights add up to 219, so white gives 16 + 219 = 235. The chroma
                // weights add up to 0, so any grey gives 128. Pure red comes out as Y 81, U 90, V
                // 240.
                out[at + 2 * k] = Clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
                u += 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
                v += 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
            }
            // Both pixels share one U and one V, each the mean of their two values; the byte order
            // is Y0 U Y1 V.
            out[at + 1] = Clamp(u / 2);
            out[at + 3] = Clamp(v / 2);
            at += 4;
        }
    }
    return out;
}

std::vector<unsigned char> ToJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

QImage FakePattern(int w, int h, int counter) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Grey runs from 64 to 191 and moves 4 steps per frame, so the ramp repeats after 32
            // frames. At counter 3, x = 0 gives 76 and x = 120 wraps round to 68.
            const int g = 64 + ((x + 4 * counter) % 128);
            line[x] = qRgb(g, g, g);
        }
    }
    QPainter painter(&image);
    // The marks are painted over the ramp and stay put, so a test can tell a flipped or mirrored
    // picture from its corners whatever the counter is.
    painter.fillRect(0, 0, kMarkSize, kMarkSize, Qt::red);
    painter.fillRect(w - kMarkSize, 0, kMarkSize, kMarkSize, Qt::green);
    painter.fillRect(0, h - kMarkSize, kMarkSize, kMarkSize, Qt::blue);
    painter.fillRect(w - kMarkSize, h - kMarkSize, kMarkSize, kMarkSize, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::number(counter));
    return image;
}

// Both references are kept, so the map and the log must outlive the device. The timer gets its
// interval here but starts only with VIDIOC_STREAMON.
FakeV4l2Device::FakeV4l2Device(const std::map<std::string, FakeCamera>& cameras, FakeLog& log, int frameIntervalMs)
    : m_cameras(cameras), m_log(log) {
    m_timer.setInterval(frameIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The eventfd adds up its writes, so ticks that nobody reads merge into one readable state
        // instead of queueing frames.
        if (m_fd >= 0) eventfd_write(m_fd, 1);
    });
    m_format = PixFormat(V4L2_PIX_FMT_YUYV, 640, 480);
    for (const auto& c : kControls) m_controls[c.id] = c.defaultValue;
}

FakeV4l2Device::~FakeV4l2Device() { Close(); }

int FakeV4l2Device::Fail(int err) {
    errno = err;
    return -1;
}

bool FakeV4l2Device::Open(const std::string& path) {
    // Only the last path component is looked up: "/tmp/x/video0" finds "video0", whatever the
    // folder.
    const auto found = m_cameras.find(std::filesystem::path(path).filename().string());
    if (found == m_cameras.end()) {
        errno = ENOENT;
        return false;
    }
    // A copy, so a later change to the map does not reach a device that is already open.
    m_camera = found->second;
    // Non-blocking, so that a dequeue without a tick returns at once instead of hanging the test.
    m_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return m_fd >= 0;
}

// Can be called repeatedly, since m_fd is -1 afterwards; the destructor relies on that. Format,
// buffers, control values and the frame counter are left as they are.
void FakeV4l2Device::Close() {
    m_timer.stop();
    m_streaming = false;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Expects an index that is valid in m_buffers. VIDIOC_QBUF checks it, and VIDIOC_REQBUFS empties
// the queue when it replaces the buffers, so a dequeued index fits.
int FakeV4l2Device::Fill(v4l2_buffer& buffer) {
    auto& data = m_buffers[buffer.index];
    const QImage pattern =
        FakePattern(static_cast<int>(m_format.width), static_cast<int>(m_format.height), m_counter++);
    const auto bytes = m_format.pixelformat == V4L2_PIX_FMT_MJPEG ? ToJpeg(pattern) : ToYuyv(pattern);
    std::memcpy(data.data(), bytes.data(), std::min(bytes.size(), data.size()));
    buffer.bytesused = static_cast<std::uint32_t>(std::min(bytes.size(), data.size()));
    // Only the reported size is falsified, the picture data stays whole. For YUYV 640 x 480, Short
    // reports 307200 of 614400 bytes, and Oversized reports 614401, one more than the buffer
    // holds.
    if (m_camera.bytes == FakeCamera::Bytes::Short) buffer.bytesused /= 2;
    if (m_camera.bytes == FakeCamera::Bytes::Oversized) buffer.bytesused = static_cast<std::uint32_t>(data.size()) + 1;
    buffer.length = static_cast<std::uint32_t>(data.size());
    buffer.m.offset = buffer.index * kOffsetStep;
    ++m_log.framesSent;
    return 0;
}

int FakeV4l2Device::Ioctl(unsigned long request, void* arg) {
    if (m_fd < 0) return Fail(EBADF);
    switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* cap = static_cast<v4l2_capability*>(arg);
            *cap = {};
            CopyText(cap->driver, sizeof cap->driver, "fakecam");
            CopyText(cap->card, sizeof cap->card, m_camera.card);
            CopyText(cap->bus_info, sizeof cap->bus_info, m_camera.busInfo);
            cap->device_caps = m_camera.deviceCaps;
            cap->capabilities = m_camera.deviceCaps | V4L2_CAP_DEVICE_CAPS;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* desc = static_cast<v4l2_fmtdesc*>(arg);
            if (desc->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || desc->index >= std::size(kFourccs)) return Fail(EINVAL);
            desc->pixelformat = kFourccs[desc->index];
            desc->flags = desc->pixelformat == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
            CopyText(desc->description, sizeof desc->description, desc->index == 0 ? "YUYV 4:2:2" : "Motion-JPEG");
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* size = static_cast<v4l2_frmsizeenum*>(arg);
            std::uint32_t n = 0;
            for (const auto& f : kFormats) {
                if (f.fourcc != size->pixel_format) continue;
                // n counts only sizes of the requested fourcc. For YUYV with index 1, 640 x 480
                // raises n to 1 and 1280 x 720 is returned; index 2 runs out of entries and ends
                // the enumeration with EINVAL.
                if (n++ != size->index) continue;
                size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                size->discrete = {f.width, f.height};
                return 0;
            }
            return Fail(EINVAL);
        }
        case VIDIOC_G_FMT: {
            auto* format = static_cast<v4l2_format*>(arg);
            if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Fail(EINVAL);
            format->fmt.pix = m_format;
            return 0;
        }
        case VIDIOC_TRY_FMT:
        case VIDIOC_S_FMT: {
            auto* format = static_cast<v4l2_format*>(arg);
            if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Fail(EINVAL);
            // Trying a format is allowed while streaming; setting one is not, as the buffers were
            // sized for the current format.
            if (request == VIDIOC_S_FMT && m_streaming) return Fail(EBUSY);
            // Refers into the caller's struct, so the search must finish before the answer is
            // written over it.
            const auto& want = format->fmt.pix;
            const FakeFormat* chosen = &kFormats[0];
            // Only an exact match of all three values counts. MJPEG at 640 x 480 has none and is
            // answered with YUYV 640 x 480, so the caller must read back what it got.
            for (const auto& f : kFormats)
                if (f.fourcc == want.pixelformat && f.width == want.width && f.height == want.height) chosen = &f;
            format->fmt.pix = PixFormat(chosen->fourcc, chosen->width, chosen->height);
            if (request == VIDIOC_S_FMT) {
                m_format = format->fmt.pix;
                // Logs the format that was chosen, which can differ from the one requested.
                m_log.setFormats.push_back(m_format);
            }
            return 0;
        }
        case VIDIOC_REQBUFS: {
            auto* req = static_cast<v4l2_requestbuffers*>(arg);
            if (req->memory != V4L2_MEMORY_MMAP) return Fail(EINVAL);
            // Buffers take the size of the format set at this moment, so the format has to be set
            // first. Pointers from earlier Map calls must not be used afterwards; a count of 0
            // drops all buffers.
            m_buffers.assign(req->count, std::vector<unsigned char>(m_format.sizeimage));
            m_queued.clear();
            return 0;
        }
        case VIDIOC_QUERYBUF:
        case VIDIOC_QBUF: {
            auto* buf = static_cast<v4l2_buffer*>(arg);
            if (buf->index >= m_buffers.size()) return Fail(EINVAL);
            buf->length = static_cast<std::uint32_t>(m_buffers[buf->index].size());
            buf->m.offset = buf->index * kOffsetStep;
            if (request == VIDIOC_QBUF) m_queued.push_back(buf->index);
            return 0;
        }
        case VIDIOC_DQBUF: {
            auto* buf = static_cast<v4l2_buffer*>(arg);
            eventfd_t ready = 0;
            // The read comes last because it resets the eventfd: with no buffer queued, the tick
            // stays pending for the next try. Three ticks since the last read still give one
            // frame.
            if (!m_streaming || m_queued.empty() || eventfd_read(m_fd, &ready) != 0) return Fail(EAGAIN);
            buf->index = m_queued.front();
            m_queued.pop_front();
            return Fill(*buf);
        }
        case VIDIOC_STREAMON:
            m_streaming = true;
            m_timer.start();
            return 0;
        case VIDIOC_STREAMOFF:
            m_streaming = false;
            m_timer.stop();
            return 0;
        case VIDIOC_QUERYCTRL: {
            auto* query = static_cast<v4l2_queryctrl*>(arg);
            const bool next = query->id & V4L2_CTRL_FLAG_NEXT_CTRL;
            const std::uint32_t id = query->id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
            for (const auto& c : kControls) {
                // With the flag, id 0 finds the first control, and the id of the last one finds
                // nothing, so EINVAL ends the walk. Without it the id must match exactly.
                if (next ? c.id <= id : c.id != id) continue;
                *query = {};
                query->id = c.id;
                query->type = c.type;
                CopyText(query->name, sizeof query->name, c.name);
                query->minimum = c.minimum;
                query->maximum = c.maximum;
                query->step = c.step;
                query->default_value = c.defaultValue;
                return 0;
            }
            return Fail(EINVAL);
        }
        case VIDIOC_G_CTRL:
        case VIDIOC_S_CTRL: {
            auto* control = static_cast<v4l2_control*>(arg);
            const auto found = m_controls.find(control->id);
            if (found == m_controls.end()) return Fail(EINVAL);
            if (request == VIDIOC_G_CTRL) {
                control->value = found->second;
            } else {
                found->second = control->value;
                m_log.setControls.push_back(*control);
            }
            return 0;
        }
        default:
            return Fail(ENOTTY);
    }
}

// Hands out the buffer's own memory. An offset of 2 * kOffsetStep selects buffer 2; failure is
// reported as nullptr with errno set.
void* FakeV4l2Device::Map(std::size_t length, off_t offset) {
    const auto index = static_cast<std::size_t>(offset / kOffsetStep);
    if (index >= m_buffers.size() || length > m_buffers[index].size()) {
        errno = EINVAL;
        return nullptr;
    }
    return m_buffers[index].data();
}

// Nothing to release, as the memory belongs to m_buffers.
int FakeV4l2Device::Unmap(void*, std::size_t) { return 0; }

int ScriptedV4l2Device::Ioctl(unsigned long request, void* arg) {
    // Tested first, so the base class never sees the failing request and its state stays
    // unchanged. A failRequest of 0 switches this off.
    if (m_camera.failRequest != 0 && request == m_camera.failRequest) {
        errno = m_camera.failErrno;
        return -1;
    }
    if (request == VIDIOC_DQBUF && m_camera.failDequeueAfter >= 0) {
        // With failDequeueAfter at 3, three frames arrive and the fourth call fails; 0 fails the
        // first call. Only successful dequeues count, so polling that ends in EAGAIN does not use
        // up the allowance.
        if (m_dequeued >= m_camera.failDequeueAfter) {
            errno = ENODEV;
            return -1;
        }
        const int result = FakeV4l2Device::Ioctl(request, arg);
        if (result == 0) ++m_dequeued;
        return result;
    }
    return FakeV4l2Device::Ioctl(request, arg);
}

void FakeDeviceFolder::Add(const std::string& nodeName, FakeCamera camera) {
    // The empty file makes the node visible to code that lists the folder; the map entry supplies
    // its answers. Adding the same name again replaces the camera.
    testsupport::WriteFileBytes(m_dir.file(nodeName), "");
    m_cameras[nodeName] = std::move(camera);
}

std::string FakeDeviceFolder::Path() const {
    std::string path = m_dir.path();
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

capture::V4l2DeviceFactory FakeDeviceFolder::Factory(int frameIntervalMs) {
    // The lambda keeps this, and its devices refer to m_cameras and log, so the folder must
    // outlive the factory and every device made by it. Nodes added later can still be opened.
    return [this, frameIntervalMs] { return std::make_unique<ScriptedV4l2Device>(m_cameras, log, frameIntervalMs); };
}

}  // namespace videotest
