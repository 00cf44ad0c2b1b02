// The binding of the camera maker's EOS plug-in "qxPlugin_CanonEOS.so", driven through the generic
// plug-in call (core/GenericDll.h): command 2 runs its settings window, command 9 comes before its
// release. Texts are Windows-1252. One object per program; UI thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/GenericDll.h"

namespace capture {

class CanonEosPluginIF {
public:
    CanonEosPluginIF() = default;
    ~CanonEosPluginIF();
    CanonEosPluginIF(const CanonEosPluginIF&) = delete;
    CanonEosPluginIF& operator=(const CanonEosPluginIF&) = delete;

    /// The library is Folder's file when it is there, else the program home's; true when found.
    bool InitCanonEosPlugin(std::string_view folder);
    /// Loads the library found by InitCanonEosPlugin; true when loaded, else LastError() says why.
    bool LoadCanonEosPluginDll();
    /// Loads when needed (false, silently, when that fails), then command 2. True when the plug-in
    /// answered 0; otherwise LastError() says why and, unless Quiet, is shown.
    bool ShowCanonEosSettings(bool quiet);
    /// Command 9, a wait of 300 ms with the events running, command 9 again and the release, with
    /// the lines "FreeCanonEosPluginDll 1" to "9" in "log.txt". True when nothing was loaded or the
    /// release succeeded.
    bool FreeCanonEosPluginDll();

    bool Loaded() const { return m_loaded; }
    const std::string& LastError() const { return m_lastError; }

private:
    std::string m_path;
    std::unique_ptr<core::TGenericDll> m_dll;
    bool m_loaded = false;
    std::string m_lastError;
};

}  // namespace capture
