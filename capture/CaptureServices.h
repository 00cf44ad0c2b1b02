// What the main window needs of the photo, signature and card-reader capture: the capture
// settings, taking a picture, the camera and pad plug-ins and the serial card readers.
//
// CaptureServices is the interface; CaptureServicesStandIn answers as a machine with no capture
// set up: both capture methods 4 (none), no picture, no plug-ins, no readers. Texts are
// Windows-1252; sections are tabbed parameter strings. UI thread only.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "capture/dialogs/ReaderSettingsRules.h"
#include "capture/plugins/PluginServiceHooks.h"

namespace capture {

/// The capture method code that takes no picture.
inline constexpr int kNoCaptureMethod = 4;

class CaptureServices {
public:
    /// Called with each reading of a card reader, on the UI thread.
    using ReaderCallback = std::function<void(const std::string& reading)>;

    virtual ~CaptureServices() = default;

    /// Takes the general, photo and signature capture settings sections into the service.
    virtual void LoadImportImageSettings(const std::string& common, const std::string& photo,
                                         const std::string& signature) = 0;
    /// The three sections rebuilt from the working values (tabbed, no final TAB); the arguments
    /// stay untouched while nothing is loaded.
    virtual void SaveImportImageSettings(std::string& common, std::string& photo, std::string& signature) = 0;
    /// The capture method codes kept by LoadImportImageSettings.
    virtual int PhotoMethod() const = 0;
    virtual int SignatureMethod() const = 0;
    /// The capture dialog's automatic-capture delay (0: the user takes the picture).
    virtual void SetCaptureDelay(int delay) = 0;
    /// One picture with Method and Settings; Kind 1 photo, 2 signature. False when cancelled
    /// or failed.
    virtual bool GetImageByMethod(int method, const std::string& settings, QImage* bitmap, int kind) = 0;
    /// True while GetImageByMethod runs (its routes let window messages run while they wait).
    virtual bool CaptureInProgress() const = 0;
    /// The capture settings dialog; true on OK.
    virtual bool ShowImportImageSettings(bool offerDelay, bool showImageFolder, bool showSignature) = 0;

    /// Locates the camera, pad and I/O plug-ins and reads their settings; once at start-up.
    virtual void LoadPlugins() = 0;
    /// Frees whatever LoadPlugins and later use loaded; first at shut-down.
    virtual void FreePlugins() = 0;
    /// The connected services' part in LoadPlugins and FreePlugins; set before LoadPlugins.
    virtual void SetPluginServiceHooks(PluginServiceHooks hooks) = 0;

    /// The folder of the reader interface files.
    virtual void SetReaderFolder(const std::string& folder) = 0;
    /// Closes open readers and opens those of ReaderList (TAB-separated items of name=settings).
    /// False when any failed; the reasons are in ReaderErrorText().
    virtual bool OpenReaders(const std::string& readerList, ReaderCallback callback) = 0;
    virtual void CloseReaders() = 0;
    /// TAB list of name=reason items from the last OpenReaders.
    virtual std::string ReaderErrorText() const = 0;
    /// Tells the reader service that I/O modules are there.
    virtual void SetIoPresent(bool present) = 0;
    /// The all-readers switch ([Special] "All Readers Are Adam").
    virtual void SetAllReadersAreAdam(bool all) = 0;
    /// The reader whose data arrived last (set before each reading is handed over); -1 before.
    virtual int CurrentReaderIndex() const = 0;
    virtual void SetCurrentReaderIndex(int index) = 0;
    /// The settings of the reader at Index as a tabbed parameter string; "" past the end.
    virtual std::string GetReaderSettings(int index) const = 0;
    /// The name of the reader at Index; "" past the end.
    virtual std::string GetReaderName(int index) const = 0;
    /// TAB-joined names of the readers that act as I/O inputs, no final TAB.
    virtual std::string GetAdamReaderNames() const = 0;
    /// The reader settings dialog on ReaderList with SearchFields (tabbed "<field>=<display
    /// name>" items) to search by; on OK ReaderList and the service's reader list become the
    /// edited list and the result is true. Opens and closes no reader.
    virtual bool ShowReaderSettings(const std::string& searchFields, std::string& readerList) = 0;
    /// Which results of a reading the reader settings dialog offers (the I/O action follows
    /// SetIoPresent).
    virtual void SetReaderActionOffers(ReaderActionOffers offers) = 0;
};

class CaptureServicesStandIn : public CaptureServices {
public:
    void LoadImportImageSettings(const std::string&, const std::string&, const std::string&) override {}
    void SaveImportImageSettings(std::string&, std::string&, std::string&) override {}
    int PhotoMethod() const override { return kNoCaptureMethod; }
    int SignatureMethod() const override { return kNoCaptureMethod; }
    void SetCaptureDelay(int) override {}
    bool GetImageByMethod(int, const std::string&, QImage*, int) override { return false; }
    bool CaptureInProgress() const override { return false; }
    bool ShowImportImageSettings(bool, bool, bool) override { return false; }
    void LoadPlugins() override {}
    void FreePlugins() override {}
    void SetPluginServiceHooks(PluginServiceHooks) override {}
    void SetReaderFolder(const std::string&) override {}
    bool OpenReaders(const std::string&, ReaderCallback) override { return true; }
    void CloseReaders() override {}
    std::string ReaderErrorText() const override { return {}; }
    void SetIoPresent(bool) override {}
    void SetAllReadersAreAdam(bool) override {}
    int CurrentReaderIndex() const override { return -1; }
    void SetCurrentReaderIndex(int) override {}
    std::string GetReaderSettings(int) const override { return {}; }
    std::string GetReaderName(int) const override { return {}; }
    std::string GetAdamReaderNames() const override { return {}; }
    bool ShowReaderSettings(const std::string&, std::string&) override { return false; }
    void SetReaderActionOffers(ReaderActionOffers) override {}
};

}  // namespace capture
