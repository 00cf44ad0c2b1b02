/*
 * Streams frames from V4L2 capture devices through memory-mapped buffers and hands them on as
 * VideoFrames. Start finds the node by its listed name and opens it; StartStreaming maps and
 * queues the buffers and sets up a socket notifier, which calls OnReadable when a frame waits.
 * Plain YUYV frames stay in their buffer and are converted on demand, other frames are converted
 * at once. m_live and m_previous can therefore point into mapped memory, and StopStreaming must
 * detach them before it unmaps. SelectFormat restarts the stream on the open device, while Stop
 * also closes it.
 */
#include "capture/video/V4l2FrameGrabber.h"

#include <libv4lconvert.h>

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "capture/video/CameraControlsDialog.h"
#include "core/Cp1252.h"
#include "core/LogFile.h"

namespace capture {

namespace {

constexpr int kMaxNodes = 64;
constexpr int kDriverNodes = 10;
// This is a request; the driver may grant another number, which StartStreaming then goes by. Up to
// two buffers can be held back by m_live and m_previous, and the device needs others to fill
// meanwhile.
constexpr unsigned kBufferCount = 4;

// The driver's text fields have a fixed size, and strnlen keeps the read inside the field even
// when no zero ends it.
std::string CText(const unsigned char* text, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), size));
}

bool IsCompressed(std::uint32_t fourcc) { return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG; }

/// True when Size's step grid of a stepwise range reaches Value.
bool InRange(std::uint32_t value, std::uint32_t min, std::uint32_t max, std::uint32_t step) {
    // Step 0 accepts any value within the limits. With min 160 and step 16, 640 fits because 480 %
    // 16 is 0, while 650 leaves 10 and does not.
    return value >= min && value <= max && (step == 0 || (value - min) % step == 0);
}

}  // namespace

std::string V4l2FormatText(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height) {
    std::string code;
    switch (fourcc) {
        case V4L2_PIX_FMT_YUYV:
            code = "YUY2";
            break;
        case V4L2_PIX_FMT_YUV420:
            code = "I420";
            break;
        // Both byte orders share one text, so a device that offers both can list equal entries.
        case V4L2_PIX_FMT_RGB24:
        case V4L2_PIX_FMT_BGR24:
            code = "RGB";
            break;
        default:
            // A FourCC holds its first character in the lowest byte: 0x3231564E gives 4E, 56, 31,
            // 32, which is NV12. Codes padded with a blank, such as "Y16 ", lose it below.
            for (int i = 0; i < 4; ++i) code += static_cast<char>((fourcc >> (8 * i)) & 0xff);
            while (!code.empty() && code.back() == ' ') code.pop_back();
    }
    return std::to_string(width) + "*" + std::to_string(height) + "  (" + code + ")";
}

// --- V4l2FrameConverter ---

V4l2FrameConverter::V4l2FrameConverter(V4l2DeviceIF& device)
    : m_data(v4lconvert_create_with_dev_ops(device.Descriptor(), &device, V4l2DeviceOps())) {}

V4l2FrameConverter::~V4l2FrameConverter() {
    if (m_data) v4lconvert_destroy(m_data);
}

QImage V4l2FrameConverter::Convert(const v4l2_format& format, const unsigned char* data, std::size_t size) {
    if (!m_data) return {};
    v4l2_format src = format;
    v4l2_format dst = format;
    const std::uint32_t w = format.fmt.pix.width, h = format.fmt.pix.height;
    dst.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    // Rows are packed without padding, and the copy loop below counts on that: 640 x 480 gives
    // 1920 bytes a row and 921600 in all.
    dst.fmt.pix.bytesperline = w * 3;
    dst.fmt.pix.sizeimage = w * h * 3;
    m_rgb.resize(dst.fmt.pix.sizeimage);
    const int got = v4lconvert_convert(m_data, &src, &dst, const_cast<unsigned char*>(data), static_cast<int>(size),
                                       m_rgb.data(), static_cast<int>(m_rgb.size()));
    // The result is the number of bytes written, negative on an error. A short picture is refused
    // because m_rgb is reused and its rest could still show an earlier frame.
    if (got < static_cast<int>(m_rgb.size())) return {};
    // The returned QImage shares its pixels with the one in m_images. Should another holder still
    // share them, scanLine copies them first, so that holder's picture does not change.
    QImage& image = m_images.Free(QSize(static_cast<int>(w), static_cast<int>(h)));
    for (std::uint32_t y = 0; y < h; ++y) {
        const unsigned char* s = m_rgb.data() + static_cast<std::size_t>(y) * w * 3;
        QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < w; ++x, s += 3) d[x] = qRgb(s[0], s[1], s[2]);
    }
    return image;
}

// Decides whether frames can be drawn straight from the device's bytes. The width must be even
// because two YUYV pixels share four bytes, and a row must hold at least two bytes per pixel, so
// 640 pixels need 1280.
bool V4l2FrameConverter::PlainYuyv(const v4l2_format& format) {
    const auto& pix = format.fmt.pix;
    if (!m_data || pix.pixelformat != V4L2_PIX_FMT_YUYV || pix.width == 0 || pix.width % 2 != 0 || pix.height == 0 ||
        pix.bytesperline < pix.width * 2)
        return false;
    for (std::uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The enumeration fails after the last format, which ends the loop. YUYV counts when
        // libv4lconvert lists it as not emulated; otherwise the frames go through Convert.
        if (v4lconvert_enum_fmt(m_data, &desc) != 0) return false;
        if (desc.pixelformat == V4L2_PIX_FMT_YUYV) return !(desc.flags & V4L2_FMT_FLAG_EMULATED);
    }
}

std::string V4l2FrameConverter::ErrorText() const {
    return m_data ? v4lconvert_get_error_message(m_data) : "libv4lconvert did not start";
}

// --- V4l2FrameGrabber ---

V4l2FrameGrabber::V4l2FrameGrabber(V4l2DeviceFactory factory, std::string deviceFolder)
    : m_factory(std::move(factory)), m_folder(std::move(deviceFolder)) {}

V4l2FrameGrabber::~V4l2FrameGrabber() { Stop(); }

bool V4l2FrameGrabber::Fail() {
    // An errno of 0 becomes EIO, so that LastError() tells of a failure even when no system call
    // set a reason. Must run before any clean-up that could change errno.
    m_lastError = errno ? errno : EIO;
    return false;
}

bool V4l2FrameGrabber::QueryNode(const std::string& path, Node& node, std::uint32_t& caps) {
    // The query uses a device object of its own and closes it again, so m_device is left alone.
    // Numbers without a node are passed over before a device is made.
    if (!QFileInfo::exists(QString::fromStdString(path))) return false;
    auto device = m_factory();
    if (!device || !device->Open(path)) return false;
    v4l2_capability cap{};
    const bool ok = device->Ioctl(VIDIOC_QUERYCAP, &cap) == 0;
    device->Close();
    if (!ok) return false;
    // With V4L2_CAP_DEVICE_CAPS set, capabilities describes the whole physical device and
    // device_caps this node alone. Going by the former would also list a camera's metadata node as
    // a capture device.
    caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    node = {path, core::Utf8ToCp(CText(cap.card, sizeof cap.card)),
            core::Utf8ToCp(CText(cap.bus_info, sizeof cap.bus_info))};
    return true;
}

std::vector<V4l2FrameGrabber::Node> V4l2FrameGrabber::ListNodes() {
    std::vector<Node> nodes;
    for (int i = 0; i < kMaxNodes; ++i) {
        Node node;
        std::uint32_t caps = 0;
        // A number that cannot be queried is skipped and does not end the scan, as node numbers
        // can have gaps.
        if (!QueryNode(m_folder + "/video" + std::to_string(i), node, caps)) continue;
        if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING)) nodes.push_back(std::move(node));
    }
    return nodes;
}

std::vector<std::string> V4l2FrameGrabber::DriverNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kDriverNodes; ++i) {
        Node node;
        std::uint32_t caps = 0;
        if (!QueryNode(m_folder + "/video" + std::to_string(i), node, caps) || node.card.empty()) break;
        names.push_back(node.card);
    }
    return names;
}

std::vector<std::string> V4l2FrameGrabber::DeviceNames() {
    const auto nodes = ListNodes();
    std::map<std::string, int> cardCount;
    // Counted in full first, because the first of two equal cards must already get its bus info:
    // two "Cam" become "Cam [usb-1]" and "Cam [usb-2]", a single one stays "Cam".
    for (const auto& n : nodes) ++cardCount[n.card];
    std::vector<std::string> names;
    for (const auto& n : nodes) names.push_back(cardCount[n.card] > 1 ? n.card + " [" + n.busInfo + "]" : n.card);
    return names;
}

bool V4l2FrameGrabber::Start(const std::string& name) {
    Stop();
    m_lastError = 0;
    const auto nodes = ListNodes();
    const auto names = DeviceNames();
    std::string path;
    // DeviceNames follows the order of ListNodes, which lets the index lead from a name to its
    // path. Among equal names the last one wins.
    for (std::size_t i = 0; i < names.size() && i < nodes.size(); ++i)
        if (names[i] == name) path = nodes[i].path;
    if (path.empty()) {
        m_lastError = ENODEV;
        return false;
    }
    m_device = m_factory();
    // Cleared so that a factory that gives no device is reported as EIO and not with an errno left
    // over from the scan.
    errno = 0;
    if (!m_device || !m_device->Open(path)) {
        Fail();
        m_device.reset();
        return false;
    }
    m_format = {};
    m_format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_device->Ioctl(VIDIOC_G_FMT, &m_format) != 0 || !StartStreaming()) {
        // The error is noted before Stop, whose own calls can overwrite errno.
        Fail();
        Stop();
        return false;
    }
    m_openName = name;
    return true;
}

// Requests, maps and queues the buffers, then starts the stream. On failure it leaves what it has
// set up so far, and the caller must clear it away with StopStreaming or Stop.
bool V4l2FrameGrabber::StartStreaming() {
    v4l2_requestbuffers req{};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (m_device->Ioctl(VIDIOC_REQBUFS, &req) != 0 || req.count == 0) return Fail();
    for (unsigned i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (m_device->Ioctl(VIDIOC_QUERYBUF, &buf) != 0) return Fail();
        void* start = m_device->Map(buf.length, buf.m.offset);
        if (!start) return Fail();
        // Recorded before the buffer is queued, so that StopStreaming unmaps it even when queueing
        // fails.
        m_buffers.push_back({start, buf.length});
        if (m_device->Ioctl(VIDIOC_QBUF, &buf) != 0) return Fail();
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_device->Ioctl(VIDIOC_STREAMON, &type) != 0) return Fail();
    m_converter = std::make_unique<V4l2FrameConverter>(*m_device);
    // Asked once per stream, as the answer depends on m_format, which stays the same while
    // streaming.
    m_plainYuyv = m_converter->PlainYuyv(m_format);
    m_notifier = std::make_unique<QSocketNotifier>(m_device->Descriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    m_streaming = true;
    m_droppedLogged = false;
    return true;
}

// Also clears up after a StartStreaming that failed half-way, which is why the running stream and
// the mapped buffers are tested separately.
void V4l2FrameGrabber::StopStreaming() {
    m_notifier.reset();
    // Frames still in the buffers become images of their own before the buffers go: the latest
    // always (it stays the current frame), the one before only when someone still holds it.
    m_live.Detach();
    m_previous.Release();
    m_previous = {};
    // Tells an OnReadable that is still emitting NewFrame that it has no buffer left to requeue.
    m_liveBuffer = m_previousBuffer = -1;
    // Goes after the frames, because a YUYV frame converts itself through a plain pointer to this
    // converter.
    m_converter.reset();
    if (!m_device) return;
    if (m_streaming) {
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        m_device->Ioctl(VIDIOC_STREAMOFF, &type);
    }
    for (const auto& b : m_buffers) m_device->Unmap(b.start, b.length);
    if (!m_buffers.empty()) {
        // The count stays 0, which makes the driver free its buffers. With buffers still
        // allocated, the VIDIOC_S_FMT in SelectFormat would be refused as busy.
        v4l2_requestbuffers req{};
        req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        req.memory = V4L2_MEMORY_MMAP;
        m_device->Ioctl(VIDIOC_REQBUFS, &req);
    }
    m_buffers.clear();
    m_streaming = false;
}

void V4l2FrameGrabber::Stop() {
    // Comes first because it needs the open device for its ioctls. The latest frame outlives this
    // as an image in m_live.
    StopStreaming();
    if (m_device) m_device->Close();
    m_device.reset();
    m_openName.clear();
    m_format = {};
}

// The position in this list is the index SelectFormat takes, and FormatTexts keeps the same order.
std::vector<V4l2FrameGrabber::FormatEntry> V4l2FrameGrabber::ListFormats() {
    std::vector<FormatEntry> formats;
    if (!m_device) return formats;
    for (std::uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (m_device->Ioctl(VIDIOC_ENUM_FMT, &desc) != 0) break;
        if (desc.flags & V4L2_FMT_FLAG_EMULATED) continue;
        for (std::uint32_t j = 0;; ++j) {
            v4l2_frmsizeenum size{};
            size.index = j;
            size.pixel_format = desc.pixelformat;
            if (m_device->Ioctl(VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                formats.push_back({desc.pixelformat, size.discrete.width, size.discrete.height});
                continue;
            }
            // A range is described by a single entry, hence the break below. It yields its largest
            // size and also 640 x 480 when that lies on the step grid: 160 x 120 to 1280 x 720 in
            // steps of 16 x 8 gives 1280 x 720 and 640 x 480.
            const auto& s = size.stepwise;
            formats.push_back({desc.pixelformat, s.max_width, s.max_height});
            if ((s.max_width != 640 || s.max_height != 480) && InRange(640, s.min_width, s.max_width, s.step_width) &&
                InRange(480, s.min_height, s.max_height, s.step_height))
                formats.push_back({desc.pixelformat, 640, 480});
            break;
        }
    }
    return formats;
}

std::vector<std::string> V4l2FrameGrabber::FormatTexts() {
    std::vector<std::string> texts;
    for (const auto& f : ListFormats()) texts.push_back(V4l2FormatText(f.fourcc, f.width, f.height));
    return texts;
}

bool V4l2FrameGrabber::SelectFormat(int index) {
    m_lastError = 0;
    const auto formats = ListFormats();
    // Checked before the stream is stopped, so a wrong index leaves the live picture running.
    if (!m_device || index < 0 || index >= static_cast<int>(formats.size())) {
        m_lastError = EINVAL;
        return false;
    }
    StopStreaming();
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = formats[index].fourcc;
    format.fmt.pix.width = formats[index].width;
    format.fmt.pix.height = formats[index].height;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    errno = 0;
    if (m_device->Ioctl(VIDIOC_S_FMT, &format) != 0) {
        Fail();
        return false;
    }
    // The driver may change the requested values and writes back what it settled on, so the frame
    // size and the checks in OnReadable go by this and not by the list entry.
    m_format = format;
    if (!StartStreaming()) {
        const int err = m_lastError;
        StopStreaming();
        m_lastError = err;
        return false;
    }
    return true;
}

QSize V4l2FrameGrabber::FrameSize() const {
    if (!m_device) return {0, 0};
    return {static_cast<int>(m_format.fmt.pix.width), static_cast<int>(m_format.fmt.pix.height)};
}

void V4l2FrameGrabber::ShowSettings(QWidget* parent) {
    if (!m_device) return;
    CameraControlsDialog dialog(*m_device, m_openName, parent);
    dialog.exec();
}

void V4l2FrameGrabber::Requeue(v4l2_buffer& buffer) { m_device->Ioctl(VIDIOC_QBUF, &buffer); }

// For a frame kept past its dequeue, whose v4l2_buffer is gone: type, memory and index are enough
// to queue a mapped capture buffer.
void V4l2FrameGrabber::Requeue(std::uint32_t index) {
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    buf.index = index;
    Requeue(buf);
}

void V4l2FrameGrabber::OnReadable() {
    if (!m_streaming) return;
    v4l2_buffer buf{};
    buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buf.memory = V4L2_MEMORY_MMAP;
    errno = 0;
    if (m_device->Ioctl(VIDIOC_DQBUF, &buf) != 0) {
        // The node is open non-blocking, so EAGAIN means that no frame is ready yet and the
        // notifier will call again.
        if (errno == EAGAIN) return;
        Fail();
        core::LogMessage("V4l2FrameGrabber: dequeue failed, errno " + std::to_string(m_lastError));
        // The stream is down before Failed goes out, so a receiver may call Stop or Start at once.
        // Nothing may be touched after the signal.
        StopStreaming();
        emit Failed();
        return;
    }
    if (buf.index >= m_buffers.size()) return;
    // The buffer goes straight back, which keeps the device streaming although no NewFrame is
    // emitted.
    if (!m_convert) {
        Requeue(buf);
        return;
    }
    const Buffer& mapped = m_buffers[buf.index];
    const auto& pix = m_format.fmt.pix;
    const bool oversized = buf.bytesused > mapped.length;
    // Compressed frames vary in length and are exempt. For plain YUYV the last row needs no
    // padding: 640 x 480 with 1344 bytes a row takes 1344 * 479 + 1280 = 645056 bytes.
    const bool shortFrame =
        !IsCompressed(pix.pixelformat) &&
        (buf.bytesused < pix.sizeimage ||
         (m_plainYuyv && buf.bytesused < std::size_t(pix.bytesperline) * (pix.height - 1) + pix.width * 2));
    const auto* bytes = static_cast<const unsigned char*>(mapped.start);
    VideoFrame frame;
    if (m_plainYuyv && !oversized && !shortFrame) {
        const int w = static_cast<int>(pix.width), h = static_cast<int>(pix.height);
        // Nothing is copied here: the bytes and the converter pointer hold until the buffer is
        // requeued or the stream stops, and before either the frame is released or detached.
        frame = VideoFrame(YuyvBytes{bytes, w, h, static_cast<int>(pix.bytesperline)},
                           [converter = m_converter.get(), format = m_format, bytes, size = buf.bytesused] {
                               return converter->Convert(format, bytes, size);
                           });
    } else {
        QImage image;
        if (!oversized && !shortFrame) image = m_converter->Convert(m_format, bytes, buf.bytesused);
        // The image has its own pixels by now, so the buffer can go back before the frame is
        // handed out.
        Requeue(buf);
        if (image.isNull()) {
            // Logged once per stream, as a camera that sends bad frames would otherwise fill the
            // log.
            if (!m_droppedLogged)
                core::LogMessage("V4l2FrameGrabber: frame dropped (" + std::to_string(buf.bytesused) + " bytes" +
                                 (oversized || shortFrame ? ")" : ", " + m_converter->ErrorText() + ")"));
            m_droppedLogged = true;
            return;
        }
        frame = VideoFrame(std::move(image));
    }
    // The frame before stays in its buffer while the new one is handed out: whoever reads the new
    // one lets go of the old one meanwhile, which then goes back to the device unconverted.
    m_previous = std::exchange(m_live, std::move(frame));
    // Just a YUYV frame still occupies its buffer; an image has given it back and counts as -1. If
    // buffer 2 was live and 3 arrives, 2 becomes the previous one and is requeued after NewFrame.
    m_previousBuffer = std::exchange(m_liveBuffer, m_live.Yuyv() ? static_cast<int>(buf.index) : -1);
    const QSize size = m_live.Size();
    emit NewFrame(size.width(), size.height());
    // A reader may have stopped the device meanwhile; that has dealt with both frames.
    m_previous.Release();
    m_previous = {};
    // Comes after Release, since the device may overwrite the bytes from here on.
    if (m_previousBuffer >= 0) Requeue(static_cast<std::uint32_t>(std::exchange(m_previousBuffer, -1)));
}

}  // namespace capture
