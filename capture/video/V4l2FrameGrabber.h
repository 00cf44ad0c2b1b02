// FrameGrabberIF on V4L2: the capture nodes video0-video63 of a device folder, streamed through
// four mapped buffers; frames are dequeued on the UI thread when the device's descriptor becomes
// readable and converted to RGB32 images by libv4lconvert. A YUYV frame that libv4lconvert would
// only convert is kept in its buffer instead (the live picture is drawn from its bytes) and
// converted only when asked for as an image; the buffer goes back to the device when the next
// frame has arrived. Frames are outside input: a buffer that claims more bytes than it maps, or
// an uncompressed frame shorter than the negotiated size, is dropped and handed back (logged once
// per run).
#pragma once

#include <linux/videodev2.h>

#include <QSocketNotifier>
#include <memory>
#include <string>
#include <vector>

#include "capture/video/FrameGrabberIF.h"
#include "capture/video/V4l2DeviceIF.h"

struct v4lconvert_data;

namespace capture {

/// The format text of a fourcc and size: width, "*", height, two blanks, "(", code, ")"; the
/// code is "YUY2" for YUYV, "I420" for YU12, "RGB" for RGB3 and BGR3, else the fourcc's
/// characters without trailing blanks.
std::string V4l2FormatText(std::uint32_t fourcc, std::uint32_t width, std::uint32_t height);

/// Converts frames of one device to RGB32 images with libv4lconvert (which also decodes MJPEG).
class V4l2FrameConverter {
public:
    /// Over Device, whose descriptor libv4lconvert is given.
    explicit V4l2FrameConverter(V4l2DeviceIF& device);
    ~V4l2FrameConverter();
    V4l2FrameConverter(const V4l2FrameConverter&) = delete;
    V4l2FrameConverter& operator=(const V4l2FrameConverter&) = delete;

    /// The frame Data (Size bytes) in Format as an RGB32 image; null when it does not convert.
    QImage Convert(const v4l2_format& format, const unsigned char* data, std::size_t size);
    /// True when Format's frames are YUYV that libv4lconvert converts and does nothing else to, so
    /// that they can be read straight from their bytes. For some cameras (by its device list or
    /// its software controls) it also flips, rotates or corrects the colours; it then lists only
    /// its own output formats, not the device's.
    bool PlainYuyv(const v4l2_format& format);
    /// libv4lconvert's text for the last failure.
    std::string ErrorText() const;

private:
    v4lconvert_data* m_data = nullptr;
    std::vector<unsigned char> m_rgb;
    /// Images handed out by Convert: the grabber and the window keep the latest frame while the
    /// next is converted.
    ReusedImages m_images;
};

class V4l2FrameGrabber : public FrameGrabberIF {
    Q_OBJECT
public:
    /// Devices come from Factory, their nodes from DeviceFolder.
    explicit V4l2FrameGrabber(V4l2DeviceFactory factory, std::string deviceFolder = "/dev");
    ~V4l2FrameGrabber() override;

    std::vector<std::string> DeviceNames() override;
    std::vector<std::string> DriverNames() override;
    bool Start(const std::string& name) override;
    void Stop() override;
    bool Running() const override { return m_streaming; }
    std::vector<std::string> FormatTexts() override;
    bool SelectFormat(int index) override;
    QSize FrameSize() const override;
    void ShowSettings(QWidget* parent) override;
    VideoFrame LiveFrame() const override { return m_live; }
    void SetConvertFrames(bool convert) override { m_convert = convert; }
    int LastError() const override { return m_lastError; }

    /// The name the device of Start was found by; "" while none is open.
    const std::string& OpenName() const { return m_openName; }

private:
    struct Node {
        std::string path;
        std::string card;  // Windows-1252
        std::string busInfo;
    };
    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
    };
    struct FormatEntry {
        std::uint32_t fourcc = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    /// The node at Path with its card; false when it does not open or answer.
    bool QueryNode(const std::string& path, Node& node, std::uint32_t& caps);
    std::vector<Node> ListNodes();
    std::vector<FormatEntry> ListFormats();
    bool Fail();
    bool StartStreaming();
    void StopStreaming();
    void OnReadable();
    void Requeue(v4l2_buffer& buffer);
    void Requeue(std::uint32_t index);

    V4l2DeviceFactory m_factory;
    std::string m_folder;
    std::unique_ptr<V4l2DeviceIF> m_device;
    std::unique_ptr<V4l2FrameConverter> m_converter;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Buffer> m_buffers;
    v4l2_format m_format{};
    std::string m_openName;
    /// The latest frame, and the one before it while the latest is handed out; each with the
    /// buffer its bytes are in (-1: none, the frame is an image of its own).
    VideoFrame m_live, m_previous;
    int m_liveBuffer = -1, m_previousBuffer = -1;
    bool m_plainYuyv = false;
    bool m_streaming = false;
    bool m_convert = true;
    bool m_droppedLogged = false;
    int m_lastError = 0;
};

}  // namespace capture
