/*
 * Binds a plug-in library by its exported functions and keeps one camera connection on top of it.
 * Asking for the settings window connects if needed, and connecting loads the library if needed,
 * so callers may start at the window. Loading brings in the runtime libraries first, and release
 * runs the other way: disconnect, close the plug-in, then close its runtime. A null function
 * pointer means that the library lacks the entry or is not loaded, and it is tested before use.
 */
#include "capture/plugins/CanonPrPluginIF.h"

#include <dlfcn.h>

#include "capture/plugins/PluginFiles.h"
#include "core/FileHelpers.h"
#include "core/LogFile.h"
#include "core/PluginTrust.h"
#include "core/ProgramHome.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace capture {

namespace {

constexpr std::string_view kCanonPrLibrary = "qxPlugin_CanonPR.so";

void* OpenLibrary(const std::string& path, int mode, std::string* error = nullptr) {
    return core::OpenPluginLibrary(path, mode, error);
}

}  // namespace

// The runtime libraries go after the plug-in that may use them. They can be present without it,
// because a failed load leaves them in m_preloaded and FreeCanonPrPluginDll returns early when
// there is no handle.
CanonPrPluginIF::~CanonPrPluginIF() {
    if (m_handle) core::ClosePluginLibrary(m_handle);
    ReleasePreloaded(m_preloaded);
}

void CanonPrPluginIF::InitCanonPrPlugin(std::string_view folder) {
    m_folder = WithFinalSlash(folder);
    auto library = FindPluginFile(m_folder, kCanonPrLibrary);
    if (!library) library = FindPluginFile(core::ProgramFolder(), kCanonPrLibrary);
    m_settingsFile.clear();
    // Cutting by length works whatever the case of the ending: "qxPlugin_CanonPR.so" loses three
    // characters and becomes "qxPlugin_CanonPR.ini".
    if (library) m_settingsFile = library->substr(0, library->size() - std::string_view(".so").size()) + ".ini";
}

void CanonPrPluginIF::PreloadRuntime() {
    // The maker's library may have no RUNPATH: its runtime libraries are loaded by full path
    // first, in passes, so that one needing another loads once that one is in.
    const std::string folder = m_folder.empty() ? core::ProgramFolder() : m_folder;
    const std::string redist = core::ResolveNoCase(folder, "CanonPrSDK_redist");
    std::vector<void*> loaded;
    if (PrependToSearchPath(redist)) {
        core::ListFilePaths(redist, "*.so;*.so.*");
        std::vector<std::string> pending = core::FoundFiles();
        // If A needs B and is listed first, pass one fails on A and loads B, and pass two loads A.
        // A pass that loads nothing ends the loop, so files that cannot load do not keep it
        // running.
        for (bool progress = true; progress && !pending.empty();) {
            progress = false;
            for (auto it = pending.begin(); it != pending.end();) {
                if (void* handle = OpenLibrary(*it, RTLD_NOW | RTLD_GLOBAL)) {
                    loaded.push_back(handle);
                    it = pending.erase(it);
                    progress = true;
                } else {
                    ++it;
                }
            }
        }
        for (const std::string& file : pending) core::LogMessage("CanonPR: cannot load " + file);
    }
    ReleasePreloaded(m_preloaded);  // what this pass loaded holds them now
    m_preloaded = std::move(loaded);
}

void CanonPrPluginIF::ReleasePreloaded(std::vector<void*>& handles) {
    // The last one opened is closed first, so a library goes before the ones it may have needed
    // when it loaded.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) core::ClosePluginLibrary(*it);
    handles.clear();
}

int CanonPrPluginIF::LoadCanonPrPluginDll() {
    PreloadRuntime();
    if (m_handle) return kPluginInstanceExists;
    m_loaded = false;
    try {
        const auto library = FindPluginFile(m_folder.empty() ? core::ProgramFolder() : m_folder, kCanonPrLibrary);
        std::string why;
        // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL
        // keeps the plug-in's symbols out of the lookups of other libraries.
        void* handle = library ? OpenLibrary(*library, RTLD_NOW | RTLD_LOCAL, &why) : nullptr;
        if (!handle) {
            core::LogMessage("CanonPR: cannot load " + library.value_or(std::string(kCanonPrLibrary)) +
                             (why.empty() ? std::string() : ": " + why));
            return kPluginNotLoaded;
        }
        // Stored before the lookups so that the catch block can close it.
        m_handle = handle;
        // Looked up in the maker's order; the program calls three of them.
        ::dlsym(handle, "Dll_DoCanonPrSDKSetConnected");
        m_connectInit =
            reinterpret_cast<Dll_DoCanonPrSDKConnectInit_Func>(::dlsym(handle, "Dll_DoCanonPrSDKConnectInit"));
        m_disconnect = reinterpret_cast<Dll_DoCanonPrSDKDisConnect_Func>(::dlsym(handle, "Dll_DoCanonPrSDKDisConnect"));
        m_getImageExSettings = reinterpret_cast<Dll_DoCanonPrSDKGetImageExSettings_Func>(
            ::dlsym(handle, "Dll_DoCanonPrSDKGetImageExSettings"));
        for (const char* name :
             {"Dll_DoCanonPrSDKGetImageEx", "Dll_DoCanonPrSDKGetImageExAuto", "Dll_DoCanonPrSDKGetImageExAsStream",
              "Dll_DoCanonPrSDKGetImageData", "Dll_DoCanonPrSDKLanguage"})
            ::dlsym(handle, name);
        m_loaded = true;
        return kPluginLoaded;
    } catch (...) {
        // Nothing stays behind, so the next use tries again.
        if (m_handle) core::ClosePluginLibrary(m_handle);
        m_handle = nullptr;
        m_connectInit = nullptr;
        m_disconnect = nullptr;
        m_getImageExSettings = nullptr;
        return kPluginLoadException;
    }
}

int CanonPrPluginIF::ConnectCanonPrCamera() {
    if (!m_loaded) {
        const int code = LoadCanonPrPluginDll();
        if (code != kPluginLoaded) return code;
    }
    if (!m_connectInit) {
        core::LogMessage("CanonPR: the plug-in has no Dll_DoCanonPrSDKConnectInit");
        return -1;
    }
    orv_short_text settings;
    if (!ToShortText(m_settingsFile, settings)) {
        core::LogMessage("CanonPR: settings path longer than 255 bytes: " + m_settingsFile);
        return -1;
    }
    // Zeroed, so a plug-in that writes nothing gives an empty text. An answer such as "error:
    // busy" is cut to "error" and refused; other answers count as connected.
    orv_short_text reply{};
    m_connectInit(&settings, &reply);
    if (core::IsSameText(core::TextBefore(":", FromShortText(reply)), "error")) return -1;
    m_connected = true;
    return 0;
}

void CanonPrPluginIF::ShowCanonPrSettings(std::string& reply) {
    reply.clear();
    if (!m_connected && ConnectCanonPrCamera() != 0) return;
    if (!m_getImageExSettings) return;
    orv_short_text answer{};
    m_getImageExSettings(&answer);
    reply = FromShortText(answer);
}

int CanonPrPluginIF::DisconnectCanonPrCamera() {
    const int result = m_disconnect ? m_disconnect() : -1;
    // Cleared whatever the plug-in answered, so the next settings call connects again.
    m_connected = false;
    return result;
}

bool CanonPrPluginIF::FreeCanonPrPluginDll() {
    if (!m_handle) return false;
    // m_disconnect points into the library, so it is called before the close. The pointers are
    // nulled afterwards because the code behind them may be gone.
    if (m_connected) DisconnectCanonPrCamera();
    const bool released = core::ClosePluginLibrary(m_handle);
    m_handle = nullptr;
    m_connectInit = nullptr;
    m_disconnect = nullptr;
    m_getImageExSettings = nullptr;
    m_loaded = false;
    ReleasePreloaded(m_preloaded);
    return released;
}

}  // namespace capture
