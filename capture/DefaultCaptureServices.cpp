/*
 * Connects the capture dispatcher's routes to the scanner session, the video module and the pad
 * plug-in, and keeps the capture settings both as section texts and as decoded working values. The
 * constructor fills the routes; GetImageByMethod then leaves the choice among them to the
 * dispatcher. The settings dialog reaches the same routes through a small adapter around the
 * service, so its device lists and its saving work on the service's own state. Loading has to come
 * before saving: until then the caller's strings stay as they are and both methods read as none.
 */
#include "capture/DefaultCaptureServices.h"

#include "capture/dialogs/ImportImageDialog.h"
#include "capture/dialogs/ReaderSettingsDialog.h"
#include "capture/scanner/ScannerCapture.h"
#include "capture/settings/SizeSpecDialog.h"
#include "capture/video/CaptureWindow.h"
#include "capture/video/VideoSources.h"

namespace capture {

namespace {

/// The capture settings dialog's sources: the service's routes, plug-ins and sections.
class ServiceImportImageSources : public ImportImageSources {
public:
    // Holds a plain reference, so the service must outlive the adapter; ShowImportImageSettings
    // keeps it on the stack for the length of one dialog.
    explicit ServiceImportImageSources(DefaultCaptureServices& service) : m_service(service) {}

    void GetDirectShowSources(std::string& list) override { Call(Routes().getDirectShowSources, list); }
    void GetTwainSourceList(std::string& list) override { Call(Routes().getTwainSourceList, list); }
    void GetDirectShowFormats(const std::string& source, std::string& list) override {
        if (Routes().getDirectShowFormats) Routes().getDirectShowFormats(source, list);
    }
    bool ShowDirectShowSourceSettings(const std::string& source) override {
        // Calling an empty std::function throws, so a route that is not installed answers false
        // here, and the list routes leave the list as it came.
        return Routes().showDirectShowSourceSettings && Routes().showDirectShowSourceSettings(source);
    }
    bool PadAvailable() override { return m_service.Plugins().PadAvailable(); }
    void GetePadVersion(bool display, std::string& version) override {
        m_service.Plugins().Pad().GetePadVersion(display, version);
    }
    void ShowePadSettings() override { m_service.Plugins().Pad().ShowePadSettings(); }
    std::string EditPictureSizeSpec(const std::string& spec, SizeSpecKind kind) override {
        // The namespace is spelled out because the bare name would find this member function and
        // call it again without end.
        return capture::EditPictureSizeSpec(spec, kind);
    }
    void SaveImportImageSettings(std::string& common, std::string& photo, std::string& signature) override {
        m_service.SaveImportImageSettings(common, photo, signature);
    }

private:
    CaptureRoutes& Routes() { return m_service.Routes(); }
    static void Call(const std::function<void(std::string&)>& route, std::string& list) {
        if (route) route(list);
    }
    DefaultCaptureServices& m_service;
};

}  // namespace

// The lambdas keep this, so the object must stay at its address while a route can still be called.
DefaultCaptureServices::DefaultCaptureServices() : m_video(SystemGrabberFactory()) {
    Routes().captureFromSignaturePad = [this](QImage& bitmap) { return CaptureFromSignaturePad(bitmap); };
    Routes().captureFromTwain = [this](const std::string& source, bool showSourceDialog, QImage& bitmap) {
        return CaptureFromTwain(m_scanner, source, showSourceDialog, bitmap);
    };
    Routes().getTwainSourceList = [this](std::string& list) { GetTwainSourceList(m_scanner, list); };
    // Delay and tick are read when the route runs, so a SetCaptureDelay or SetCountdownTick made
    // after construction counts for the next picture.
    Routes().captureFromDirectShow = [this](const std::string& settings, QImage& bitmap) {
        return CaptureFromDirectShow(m_video, m_captureDelay, settings, bitmap, m_countdownTickMs);
    };
    Routes().captureFromVideo = [this](const std::string&, QImage& bitmap) {
        return CaptureFromVideo(m_video, m_captureDelay, bitmap, m_countdownTickMs);
    };
    Routes().getDirectShowSources = [this](std::string& list) { GetDirectShowSources(m_video, list); };
    Routes().getDirectShowFormats = [this](const std::string& source, std::string& list) {
        GetDirectShowFormats(m_video, source, list);
    };
    Routes().showDirectShowSourceSettings = [this](const std::string& source) {
        return ShowDirectShowSourceSettings(m_video, source);
    };
    // The factory is fetched at each call, so a replaced grabber factory is the one asked for
    // drivers.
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
    // The rebuilt texts replace the loaded ones first, so Sections() agrees with what the caller
    // receives.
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

bool DefaultCaptureServices::ShowImportImageSettings(bool offerDelay, bool showImageFolder, bool showSignature) {
    ServiceImportImageSources sources(*this);
    ImportImageOptions options;
    options.lightPanels = true;
    options.delayRow = offerDelay;
    options.imageFolderPage = showImageFolder;
    options.signaturePage = showSignature;
    options.splitAllowed = true;
    // m_settings goes in by reference and is edited in place on OK. m_loaded tells the dialog
    // whether the sections are to be rebuilt too; without loaded settings just the working values
    // change.
    return ShowImportImageDialog(sources, m_settings, m_loaded, options);
}

bool DefaultCaptureServices::ShowReaderSettings(const std::string& searchFields, std::string& readerList) {
    ReaderDialogSetup setup;
    setup.interfaceFolder = m_readers.ReaderInterfaceFolder;
    setup.offers = m_readerOffers;
    setup.offerAdam = m_readers.OfferAdamAction;
    if (!ShowReaderSettingsDialog(searchFields, readerList, setup)) return false;
    // Reached on OK only, so a cancelled dialog leaves the stored list alone.
    m_readers.ReaderList = readerList;
    return true;
}

bool DefaultCaptureServices::OpenReaders(const std::string& readerList, ReaderCallback callback) {
    // The list must be in place first, because the reader object is handed nothing but the
    // callback.
    m_readers.ReaderList = readerList;
    return m_readers.OpenReaders(std::move(callback));
}

}  // namespace capture
