// Fixtures of the video tests: a program folder with "log.txt", a device folder of fake cameras
// and a grabber factory over it, and waiting for frames.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <sstream>

#include "capture/video/V4l2FrameGrabber.h"
#include "core/ProgramHome.h"
#include "tests/capture/fakes/FakeV4l2Device.h"

namespace videotest {

/// The program folder pointed at a temporary one with "log.txt" for the life of the object.
class LoggingHome {
public:
    LoggingHome() : m_previous(core::ProgramFolder()) {
        core::SetProgramFolder(m_dir.path());
        testsupport::WriteFileBytes(m_dir.file("log.txt"), "");
    }
    ~LoggingHome() { core::SetProgramFolder(m_previous); }
    LoggingHome(const LoggingHome&) = delete;
    LoggingHome& operator=(const LoggingHome&) = delete;

    /// The log's messages without their time stamps; the log is emptied.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> messages;
        std::istringstream in(testsupport::ReadFileBytes(m_dir.file("log.txt")));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            messages.push_back(line.size() > 20 ? line.substr(20) : line);
        }
        testsupport::WriteFileBytes(m_dir.file("log.txt"), "");
        return messages;
    }

private:
    testsupport::TempDir m_dir;
    std::string m_previous;
};

/// A device folder holding one "Testbild" at video0 unless told otherwise.
struct Cameras {
    explicit Cameras(bool one = true) {
        if (one) folder.Add("video0");
    }
    capture::FrameGrabberFactory GrabberFactory() {
        return [this] { return std::make_unique<capture::V4l2FrameGrabber>(folder.Factory(), folder.Path()); };
    }
    FakeDeviceFolder folder;
};

/// Lets events run until Done() or Ms milliseconds have passed; Done()'s last answer.
template <typename F>
bool RunUntil(F done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

/// True when Colour is near Expected in every channel.
inline bool Near(QRgb colour, QColor expected, int tolerance = 40) {
    return std::abs(qRed(colour) - expected.red()) <= tolerance &&
           std::abs(qGreen(colour) - expected.green()) <= tolerance &&
           std::abs(qBlue(colour) - expected.blue()) <= tolerance;
}

}  // namespace videotest
