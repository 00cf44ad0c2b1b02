// The binding of the camera maker's PR plug-in "qxPlugin_CanonPR.so" (capture/canon_pr_abi.h):
// loaded on first use of its settings window, connected once, released at shut-down. Shows no
// messages. Texts are Windows-1252; folders end in "/". One object per program; UI thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "capture/canon_pr_abi.h"

namespace capture {

class CanonPrPluginIF {
public:
    CanonPrPluginIF() = default;
    ~CanonPrPluginIF();
    CanonPrPluginIF(const CanonPrPluginIF&) = delete;
    CanonPrPluginIF& operator=(const CanonPrPluginIF&) = delete;

    /// Remembers Folder as the plug-in folder; the settings file is the library's name with
    /// ".ini" in Folder when the library is there, else in the program home when it is there.
    void InitCanonPrPlugin(std::string_view folder);
    /// Loads every shared object of "CanonPrSDK_redist/" beside the plug-in first (on every call),
    /// then the library: 0 loaded, 2 already loaded, 3 an exception (nothing stays loaded), 4 the
    /// library did not load.
    int LoadCanonPrPluginDll();
    /// 0 connected; -1 the plug-in answered "error: ..." or could not be asked; else a loader code.
    int ConnectCanonPrCamera();
    /// Runs the plug-in's settings window; Reply is "" when no connection was made.
    void ShowCanonPrSettings(std::string& reply);
    /// The plug-in's answer (-1 when it lacks the entry); disconnected afterwards.
    int DisconnectCanonPrCamera();
    /// Releases the library (disconnecting first); false when none is loaded, else whether it was
    /// released.
    bool FreeCanonPrPluginDll();

    bool Loaded() const { return m_loaded; }
    bool Connected() const { return m_connected; }
    /// The settings file passed to the plug-in; "" while unset.
    const std::string& SettingsFile() const { return m_settingsFile; }

private:
    void PreloadRuntime();
    void ReleasePreloaded(std::vector<void*>& handles);

    std::string m_folder;
    std::string m_settingsFile;
    void* m_handle = nullptr;
    std::vector<void*> m_preloaded;
    Dll_DoCanonPrSDKConnectInit_Func m_connectInit = nullptr;
    Dll_DoCanonPrSDKGetImageExSettings_Func m_getImageExSettings = nullptr;
    Dll_DoCanonPrSDKDisConnect_Func m_disconnect = nullptr;
    bool m_loaded = false;
    bool m_connected = false;
};

}  // namespace capture
