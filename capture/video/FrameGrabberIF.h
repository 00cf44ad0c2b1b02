// The frame-grabbing component the video module drives: capture devices by name, their formats
// as format texts ("640*480  (YUY2)"), a format chosen by index, live frames as images and the
// device's settings dialog. Names and texts are Windows-1252. UI thread only: NewFrame is emitted
// from the event loop, never from inside a call.
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/video/VideoFrame.h"

class QWidget;

namespace capture {

class FrameGrabberIF : public QObject {
    Q_OBJECT
public:
    ~FrameGrabberIF() override = default;

    /// The capture devices' names in device order.
    virtual std::vector<std::string> DeviceNames() = 0;
    /// The card names of the first ten device nodes in order, up to the first missing node or
    /// one without a name.
    virtual std::vector<std::string> DriverNames() = 0;
    /// Stops any running device, then opens Name and starts it in its current format. False
    /// with LastError() set when it cannot be opened or started.
    virtual bool Start(const std::string& name) = 0;
    /// Stops and closes the device; nothing when none runs.
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
    /// The running device's formats as format texts, in the device's order.
    virtual std::vector<std::string> FormatTexts() = 0;
    /// Restarts the running device in the format at Index of FormatTexts(); false with
    /// LastError() set when there is no such format or the device refuses it.
    virtual bool SelectFormat(int index) = 0;
    /// The negotiated frame size; 0 x 0 while nothing runs.
    virtual QSize FrameSize() const = 0;
    /// The device's controls as a modal dialog over Parent.
    virtual void ShowSettings(QWidget* parent) = 0;
    /// The last frame as it came: its bytes where the live picture can be drawn from them,
    /// converted in full only when asked for as an image. Null before the first.
    virtual VideoFrame LiveFrame() const = 0;
    /// The last frame as an RGB32 image; null before the first.
    QImage CurrentFrame() const { return LiveFrame().Image(); }
    /// Whether frames are converted to images; unconverted frames are handed back to the device.
    virtual void SetConvertFrames(bool convert) = 0;
    /// The errno of the call that failed last; 0 when none.
    virtual int LastError() const = 0;

signals:
    /// A new frame is in LiveFrame().
    void NewFrame(int width, int height);
    /// The running device failed (it vanished, a dequeue failed); it has been stopped.
    void Failed();
};

using FrameGrabberFactory = std::function<std::unique_ptr<FrameGrabberIF>()>;

}  // namespace capture
