/*
 * Drives a frame grabber for the program and turns its devices and format texts into TAB-separated
 * lists and its frames into pictures in a paint box. DsExInit makes the grabber and connects its
 * signals; DsExSetSource opens a device and fills the format list, in which DsExStart then looks
 * up the format, so a source must be set before or passed along. While the device runs, NewFrame
 * leads to OnFrame, which keeps the frame, has it rendered and hands the picture to the target. A
 * frame that cannot be rendered or a failed device blocks this path until the next DsExStart.
 */
#include "capture/video/DsEx.h"

#include <QApplication>
#include <QGuiApplication>
#include <stdexcept>

#include "capture/video/VideoFrame.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/ScopedFlag.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace capture {

namespace {

/// Each item followed by a TAB.
std::string TabTerminated(const std::vector<std::string>& items) {
    std::string list;
    for (const auto& item : items) list += item + "\t";
    return list;
}

/// The TAB-separated items of List; a final TAB gives no empty last item.
std::vector<std::string> TabItems(const std::string& list) {
    std::vector<std::string> items;
    std::size_t from = 0;
    while (from < list.size()) {
        const auto tab = list.find('\t', from);
        const auto end = tab == std::string::npos ? list.size() : tab;
        items.push_back(list.substr(from, end - from));
        // Stepping past the TAB ends the loop after a closing one: A, TAB, B, TAB has size 4 and
        // gives A and B with from at 4. An empty item between two TABs is kept.
        from = end + 1;
    }
    return items;
}

/// Sets the hourglass cursor for the life of the object.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would restore twice for one set and take off
    // a cursor that belongs to someone else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

DsExModule::DsExModule(FrameGrabberFactory factory) : m_factory(std::move(factory)) {}

DsExModule::~DsExModule() {
    // The lambdas connected in DsExInit hold this and have no context object, so they are cut
    // before the members they use go.
    if (m_grabber) m_grabber->disconnect();
}

bool DsExModule::DsExInit() {
    core::LogMessage("DsExInit");
    if (m_initialised) return true;
    bool result = false;
    try {
        m_lastFrame = {};
        m_grabber = m_factory ? m_factory() : nullptr;
        if (!m_grabber) throw std::runtime_error("no frame grabber");
        QObject::connect(m_grabber.get(), &FrameGrabberIF::NewFrame, [this](int w, int h) { OnFrame(w, h); });
        QObject::connect(m_grabber.get(), &FrameGrabberIF::Failed, [this] { OnFailed(); });
        // Must be set before the listing below, because DsExGetSources calls DsExInit again while
        // it is false.
        m_initialised = true;
        // With no current format, the first DsExStart that names one goes through SelectFormat
        // instead of taking it as already applied.
        DsExCurrentFormat.clear();
        result = true;
        std::string list;
        DsExGetSources(list);
    } catch (const std::exception&) {
        core::LogMessage("DsExInit Error");
    }
    core::LogMessage("DsExInit Done");
    return result;
}

void DsExModule::DsExFree() {
    core::LogMessage("DsExFree");
    // The last frame goes first, so that stopping the device need not convert it.
    m_lastFrame = {};
    if (m_grabber) {
        DsExStop();
        m_grabber->disconnect();
        m_grabber.reset();
    }
    // The next DsExStart has to hand in a paint box again if frames are to be drawn.
    m_target = nullptr;
    DsExCurrentFormat.clear();
    m_initialised = false;
    core::LogMessage("DsExFree Done");
}

void DsExModule::DsExGetSources(std::string& list) {
    core::LogMessage("DsExGetSources");
    list.clear();
    if (!m_initialised && !DsExInit()) return;
    list = TabTerminated(m_grabber->DeviceNames());
    DsExSourceList = list;
    core::LogMessageFmt("DsExGetSources - Res: %s", {list});
}

bool DsExModule::DsExSetSource(const std::string& source) {
    core::LogMessageFmt("DsExSetSource - source: %s", {source});
    // Emptied before anything can fail: as long as DsExCurrentSource is empty, DsExStart without a
    // source answers false.
    DsExFormatList.clear();
    DsExCompressionList.clear();
    DsExCurrentSource.clear();
    if (!m_initialised && !DsExInit()) return false;
    {
        WaitCursor wait;
        if (m_running) m_grabber->Stop();
        m_running = false;
        if (!m_grabber->Start(source)) {
            core::ShowDebugBoxFmt("ex: %d", {m_grabber->LastError()});
            return false;
        }
        m_running = true;
        for (const auto& format : m_grabber->FormatTexts()) {
            DsExFormatList += format + "\t";
            // "640*480  (YUY2)" gives the code YUY2. A second size with the same code adds
            // nothing, so the codes stand once each, in the order of their first format.
            const std::string code = core::TextBetween("(", ")", format);
            if (!code.empty() && !core::HasListItem(code, DsExCompressionList, "\t"))
                DsExCompressionList = core::AppendListItem(code, DsExCompressionList, "\t");
        }
        DsExCurrentSource = source;
        TakeFrameSize();
    }
    core::LogMessageFmt("DsExSetSource - source: %s, w: %d, h :%d, Running: %d, Formats: %s, Compressions: %s",
                        {source, DsExVideoWidth, DsExVideoHeight, m_running ? 1 : 0,
                         core::TabsToSemicolons(DsExFormatList), core::TabsToSemicolons(DsExCompressionList)});
    return true;
}

void DsExModule::DsExGetFormats(const std::string& types, bool all, std::string& list) {
    core::LogMessageFmt("DsExGetFormats - types: %s", {types});
    list.clear();
    const std::string wanted = core::SemicolonsToTabs(types);
    const auto items = TabItems(DsExFormatList);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comparison is with the neighbour in the full list, so A, A, B, A gives A, B, A. As
        // entries drop out, a position in the result is no index for SelectFormat; DsExStart finds
        // the index by the text in DsExFormatList.
        if (!all && i > 0 && items[i] == items[i - 1]) continue;
        if (!wanted.empty() && !core::HasListItem(core::TextBetween("(", ")", items[i]), wanted, "\t")) continue;
        list = core::AppendListItem(items[i], list, "\t");
    }
    core::LogMessageFmt("DsExGetFormats - types: %s, Result: %s", {types, list});
}

bool DsExModule::DsExShowProperties() {
    try {
        if (m_grabber) m_grabber->ShowSettings(QApplication::activeWindow());
    } catch (const std::exception&) {
    }
    return true;
}

bool DsExModule::DsExStart(const std::string& format, VideoPaintBox* target, const std::string& source,
                           const std::string& params) {
    core::LogMessageFmt("DsExStart - Format: %s, Source: %s, Params: %s", {format, source, params});
    // Lifts the block that OnFrame or OnFailed set, without which no frame would be drawn again.
    m_stoppedOnError = false;
    if (!source.empty() && !DsExSetSource(source)) return false;
    if (DsExCurrentSource.empty() || !m_grabber) return false;
    // A null target keeps the paint box of an earlier start. Without any, the grabber is told to
    // hand its frames back unconverted.
    if (target) m_target = target;
    m_grabber->SetConvertFrames(m_target != nullptr);
    // Nothing to select here: the device is started again by name, in whatever format it has at
    // that moment.
    if (format.empty() || core::IsSameText(format, DsExCurrentFormat)) {
        core::LogMessage("DsExStart, VideoStart2");
        if (m_grabber->Start(DsExCurrentSource)) {
            TakeFrameSize();
            m_running = true;
            core::LogMessage("DsExStart, VideoStart2 OK");
        } else {
            m_running = false;
            core::LogMessage("DsExStart, VideoStart2 Error");
        }
    } else {
        // DsExFormatList holds the device's formats in its own order, so the position found is the
        // index SelectFormat expects. An unknown format leaves the device as it is.
        const int index = core::IndexOfTabbedItem(format, DsExFormatList);
        if (index < 0) return false;
        core::LogMessage("DsExStart, VideoStart1");
        // SelectFormat works on a running device, so one that is stopped is started first.
        const bool started = m_running || m_grabber->Start(DsExCurrentSource);
        if (started && m_grabber->SelectFormat(index)) {
            TakeFrameSize();
            DsExCurrentFormat = format;
            m_running = true;
            core::LogMessage("DsExStart, VideoStart1 OK");
        } else {
            // A refused format may or may not leave the device running, so the grabber is asked.
            m_running = m_grabber->Running();
            core::LogMessage("DsExStart, VideoStart1 Error");
        }
    }
    core::LogMessageFmt("DsExStart - Format: %s, w: %d, h: %d, Result: %d",
                        {DsExCurrentFormat, DsExVideoWidth, DsExVideoHeight, m_running ? 1 : 0});
    return m_running;
}

bool DsExModule::DsExStop() {
    core::LogMessage("DsExStop");
    if (m_grabber) m_grabber->Stop();
    m_running = false;
    core::LogMessage("DsExStop Done");
    return false;
}

void DsExModule::TakeFrameSize() {
    // Read again after a successful start or change of format, since either can change the size.
    const QSize size = m_grabber->FrameSize();
    DsExVideoWidth = size.width();
    DsExVideoHeight = size.height();
}

void DsExModule::OnFrame(int, int) {
    // The target is a QPointer and turns null when the paint box is destroyed; frames are then
    // ignored. m_busy keeps a frame that comes in during the drawing of another from entering
    // here.
    if (!m_target || !m_grabber || !m_running || m_stoppedOnError || m_busy) return;
    core::ScopedFlag busy(m_busy);
    // Taking the new frame lets go of the one before, which allows the grabber to requeue that
    // buffer without converting it.
    m_lastFrame = m_grabber->LiveFrame();
    int top = 0;
    QImage display =
        m_renderer.Render(m_lastFrame, m_target->size(), DsExFrameWidth, DsExFrameHeight, DsExCountdown, &top);
    // A null picture ends the live view: the device is stopped once instead of failing anew with
    // the next frame.
    if (display.isNull()) {
        m_stoppedOnError = true;
        DsExStop();
        return;
    }
    m_target->SetPicture(std::move(display), top);
}

// The grabber has ended the stream by itself; DsExStop closes the device and brings m_running in
// line.
void DsExModule::OnFailed() {
    m_stoppedOnError = true;
    DsExStop();
}

}  // namespace capture
