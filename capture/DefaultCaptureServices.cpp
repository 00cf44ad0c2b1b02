#include "capture/DefaultCaptureServices.h"

#include "capture/scanner/ScannerCapture.h"
#include "capture/video/CaptureWindow.h"
#include "capture/video/VideoSources.h"

namespace capture {

DefaultCaptureServices::DefaultCaptureServices() : m_video(SystemGrabberFactory()) {
    Routes().captureFromSignaturePad = [this](QImage& bitmap) { return CaptureFromSignaturePad(bitmap); };
    Routes().captureFromTwain = [this](const std::string& source, bool showSourceDialog, QImage& bitmap) {
        return CaptureFromTwain(m_scanner, source, showSourceDialog, bitmap);
    };
    Routes().getTwainSourceList = [this](std::string& list) { GetTwainSourceList(m_scanner, list); };
    Routes().captureFromDirectShow = [this](const std::string& settings, QImage& bitmap) {
        return CaptureFromDirectShow(m_video, m_captureDelay, settings, bitmap, m_countdownTickMs);
    };
    Routes().getDirectShowSources = [this](std::string& list) { GetDirectShowSources(m_video, list); };
    Routes().getDirectShowFormats = [this](const std::string& source, std::string& list) {
        GetDirectShowFormats(m_video, source, list);
    };
    Routes().showDirectShowSourceSettings = [this](const std::string& source) {
        return ShowDirectShowSourceSettings(m_video, source);
    };
    Routes().getVideoDrivers = [this](std::string& list) { GetVideoDrivers(m_video.GrabberFactory(), list); };
}

bool DefaultCaptureServices::CaptureFromSignaturePad(QImage& bitmap) {
    return m_plugins.Pad().GetePadSignatureBitmap(bitmap);
}

void DefaultCaptureServices::LoadImportImageSettings(const std::string& common, const std::string& photo,
                                                     const std::string& signature) {
    m_sections = {common, photo, signature};
    m_settings = LoadCaptureSettings(m_sections);
    m_loaded = true;
}

void DefaultCaptureServices::SaveImportImageSettings(std::string& common, std::string& photo, std::string& signature) {
    if (!m_loaded) return;
    m_sections = SaveCaptureSettings(m_settings);
    common = m_sections.common;
    photo = m_sections.photo;
    signature = m_sections.signature;
}

int DefaultCaptureServices::PhotoMethod() const { return m_loaded ? m_settings.photo.method : kNoCaptureMethod; }

int DefaultCaptureServices::SignatureMethod() const {
    return m_loaded ? m_settings.signature.method : kNoCaptureMethod;
}

bool DefaultCaptureServices::GetImageByMethod(int method, const std::string& settings, QImage* bitmap, int kind) {
    return m_dispatcher.GetImageByMethod(method, settings, bitmap, kind);
}

bool DefaultCaptureServices::OpenReaders(const std::string& readerList, ReaderCallback callback) {
    m_readers.ReaderList = readerList;
    return m_readers.OpenReaders(std::move(callback));
}

}  // namespace capture
