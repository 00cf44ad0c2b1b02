// The program's capture service: the capture settings with their working values, the capture
// delay, taking a picture through the capture dispatcher (scanners on SANE among its routes), the
// camera and pad plug-ins, the serial card readers (closed when the service goes), and the capture
// and reader settings dialogs. One object per program; UI thread only.
#pragma once

#include "capture/CaptureServices.h"
#include "capture/dispatch/CaptureDispatcher.h"
#include "capture/plugins/CapturePlugins.h"
#include "capture/readers/VisitorReader.h"
#include "capture/scanner/SaneSession.h"
#include "capture/settings/CaptureSettings.h"
#include "capture/video/DsEx.h"

namespace capture {

class DefaultCaptureServices : public CaptureServicesStandIn {
public:
    /// Installs the signature pad's route, the scanner route (method 2) and the scanner list, the
    /// capture window's routes (method 61, and method 1 on the first video device) and the video
    /// device lists.
    DefaultCaptureServices();

    /// Keeps the three sections and decodes them into the working values.
    void LoadImportImageSettings(const std::string& common, const std::string& photo,
                                 const std::string& signature) override;
    /// Rebuilds the sections from the working values and hands them out; nothing while no
    /// settings are loaded.
    void SaveImportImageSettings(std::string& common, std::string& photo, std::string& signature) override;
    /// The loaded methods; 4 (none) while nothing is loaded.
    int PhotoMethod() const override;
    int SignatureMethod() const override;
    void SetCaptureDelay(int delay) override { m_captureDelay = delay; }
    bool GetImageByMethod(int method, const std::string& settings, QImage* bitmap, int kind) override;
    bool CaptureInProgress() const override { return m_dispatcher.InProgress(); }
    /// "Importera bild" on the working values, with the split page allowed and light panels; on
    /// OK the working values and, when loaded, the sections are the edited ones.
    bool ShowImportImageSettings(bool offerDelay, bool showImageFolder, bool showSignature) override;
    void LoadPlugins() override { m_plugins.LoadPlugins(); }
    void FreePlugins() override { m_plugins.FreePlugins(); }
    void SetPluginServiceHooks(PluginServiceHooks hooks) override { m_plugins.SetServiceHooks(std::move(hooks)); }

    /// Route 51: a signature on the pad into Bitmap.
    bool CaptureFromSignaturePad(QImage& bitmap);

    void SetReaderFolder(const std::string& folder) override { m_readers.ReaderInterfaceFolder = folder; }
    bool OpenReaders(const std::string& readerList, ReaderCallback callback) override;
    void CloseReaders() override { m_readers.CloseReaders(); }
    std::string ReaderErrorText() const override { return m_readers.ReaderOpenErrors; }
    void SetIoPresent(bool present) override { m_readers.OfferAdamAction = present; }
    void SetAllReadersAreAdam(bool all) override { m_readers.AllReadersAreAdam = all; }
    int CurrentReaderIndex() const override { return m_readers.CurrentReaderIndex; }
    void SetCurrentReaderIndex(int index) override { m_readers.CurrentReaderIndex = index; }
    std::string GetReaderSettings(int index) const override { return m_readers.GetReaderSettings(index); }
    std::string GetReaderName(int index) const override { return m_readers.GetReaderName(index); }
    std::string GetAdamReaderNames() const override { return m_readers.GetAdamReaderNames(); }
    bool ShowReaderSettings(const std::string& searchFields, std::string& readerList) override;
    void SetReaderActionOffers(ReaderActionOffers offers) override { m_readerOffers = offers; }
    VisitorReader& Readers() { return m_readers; }

    /// Seconds of count-down a capture window runs before it takes by itself; 0 at first.
    int CaptureDelay() const { return m_captureDelay; }
    bool SettingsLoaded() const { return m_loaded; }
    /// The working values, which the settings dialog edits.
    CaptureSettings& WorkingSettings() { return m_settings; }
    /// The three section texts as last loaded or saved.
    const CaptureSectionTexts& Sections() const { return m_sections; }
    CaptureRoutes& Routes() { return m_dispatcher.Routes(); }
    /// The camera and pad bindings with their availability flags.
    CapturePlugins& Plugins() { return m_plugins; }
    /// The scanner session behind method 2.
    SaneSession& Scanner() { return m_scanner; }
    /// The video module behind methods 1 and 61 and the video lists; its grabber factory gives grabbers
    /// on /dev until replaced.
    DsExModule& Video() { return m_video; }
    /// The capture window's count-down step, 1000 ms at first.
    void SetCountdownTick(int ms) { m_countdownTickMs = ms; }

private:
    CaptureSectionTexts m_sections;
    CaptureSettings m_settings;
    bool m_loaded = false;
    int m_captureDelay = 0;
    CapturePlugins m_plugins;
    SaneSession m_scanner{LibSane()};
    CaptureDispatcher m_dispatcher;
    DsExModule m_video;
    int m_countdownTickMs = 1000;
    VisitorReader m_readers;
    ReaderActionOffers m_readerOffers;
};

}  // namespace capture
