// The program's narrow interface to live video: lists the capture devices, opens one, lists and
// filters its formats, draws its frames into a paint box with the crop frame and a count-down
// number over them, keeps the last frame and shows the device's settings. One device at a time;
// every step writes a line to the program log. Texts are Windows-1252. UI thread only: no call
// lets window messages run, so nothing can free the module under running code.
#pragma once

#include <QImage>
#include <QPointer>
#include <memory>
#include <string>

#include "capture/video/FrameGrabberIF.h"
#include "capture/video/VideoFrame.h"
#include "capture/video/VideoPaintBox.h"

namespace capture {

class DsExModule {
public:
    /// Grabbers come from Factory, one per DsExInit.
    explicit DsExModule(FrameGrabberFactory factory);
    ~DsExModule();
    DsExModule(const DsExModule&) = delete;
    DsExModule& operator=(const DsExModule&) = delete;

    void SetGrabberFactory(FrameGrabberFactory factory) { m_factory = std::move(factory); }
    const FrameGrabberFactory& GrabberFactory() const { return m_factory; }

    /// Makes the grabber and lists the devices; true when ready (also when already initialised).
    bool DsExInit();
    /// Stops the device and frees the grabber; the lists and DsExCurrentSource keep their texts.
    void DsExFree();
    /// The device names, each followed by a TAB (also in DsExSourceList); initialises on demand.
    void DsExGetSources(std::string& list);
    /// Opens and starts Source and collects its formats; false when it cannot be started.
    bool DsExSetSource(const std::string& source);
    /// The formats of DsExFormatList whose code is an item of Types (semicolons; empty: any),
    /// TAB-separated; without All an entry equal to the one before it is left out.
    void DsExGetFormats(const std::string& types, bool all, std::string& list);
    /// The open device's settings dialog; always true.
    bool DsExShowProperties();
    /// Opens Source when given, applies Format (empty: the device's own) and draws its frames
    /// into Target (may be null). Params goes only to the log.
    bool DsExStart(const std::string& format, VideoPaintBox* target, const std::string& source,
                   const std::string& params);
    /// Stops the device; always false.
    bool DsExStop();

    /// The last frame drawn, at the device's size (RGB32): converted in full only here, when a
    /// picture is taken from it.
    QImage DsExLastFrame() const { return m_lastFrame.Image(); }

    std::string DsExSourceList;
    std::string DsExFormatList;
    std::string DsExCompressionList;
    std::string DsExCurrentSource;
    std::string DsExCurrentFormat;
    int DsExVideoWidth = 0;
    int DsExVideoHeight = 0;
    int DsExFrameWidth = 0;
    int DsExFrameHeight = 0;
    int DsExCountdown = -1;

    bool Initialised() const { return m_initialised; }
    bool Running() const { return m_running; }
    bool StoppedOnError() const { return m_stoppedOnError; }
    FrameGrabberIF* Grabber() { return m_grabber.get(); }

private:
    void OnFrame(int width, int height);
    void OnFailed();
    void TakeFrameSize();

    FrameGrabberFactory m_factory;
    std::unique_ptr<FrameGrabberIF> m_grabber;
    QPointer<VideoPaintBox> m_target;
    VideoFrame m_lastFrame;
    VideoFrameRenderer m_renderer;
    bool m_initialised = false;
    bool m_running = false;
    bool m_stoppedOnError = false;
    bool m_busy = false;
};

}  // namespace capture
