/*
 * Locates a plug-in library, loads it when its settings are first asked for, and sends it commands
 * through one generic call. The path found at start-up stays in m_path, and an empty path makes a
 * later load fail without an error text. m_dll holds the library, while m_loaded decides whether
 * commands are sent to it.
 */
#include "capture/plugins/CanonEosPluginIF.h"

#include <QEventLoop>
#include <QTimer>

#include "capture/plugins/PluginFiles.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ProgramHome.h"

namespace capture {

namespace {

constexpr std::string_view kCanonEosLibrary = "qxPlugin_CanonEOS.so";

void LogStep(int step) { core::LogMessage("FreeCanonEosPluginDll " + std::to_string(step)); }

}  // namespace

CanonEosPluginIF::~CanonEosPluginIF() {
    if (m_dll) core::GenericDllFree(m_dll);
}

bool CanonEosPluginIF::InitCanonEosPlugin(std::string_view folder) {
    auto library = FindPluginFile(folder, kCanonEosLibrary);
    if (!library) library = FindPluginFile(core::ProgramFolder(), kCanonEosLibrary);
    m_path = library.value_or(std::string());
    return library.has_value();
}

bool CanonEosPluginIF::LoadCanonEosPluginDll() {
    m_loaded = false;
    m_lastError.clear();
    std::string why;
    m_loaded = !m_path.empty() && core::GenericDllLoad(m_path, m_dll, &why);
    // With an empty path GenericDllLoad is not called and m_lastError stays empty, which tells a
    // library that was not found apart from one that failed to load.
    if (!m_loaded && !m_path.empty()) m_lastError = "Failed to load " + m_path + ": " + why;
    return m_loaded;
}

bool CanonEosPluginIF::ShowCanonEosSettings(bool quiet) {
    m_lastError.clear();
    if (!m_loaded && !LoadCanonEosPluginDll()) return false;
    std::string params;
    const std::int32_t result = core::GenericDllCall(DLL_CMD_SETTINGS, params, m_dll.get());
    if (result == DLL_PARAMS_OK) return true;
    // params goes in empty and comes back holding the plug-in's text. A failure answered with an
    // empty text leaves m_lastError empty, so no box appears even when quiet is false.
    m_lastError = result == DLL_PARAMS_FAILED ? params : "Settings - Unknown Error: " + params;
    if (!quiet && !m_lastError.empty()) core::ShowInfoBox(m_lastError);
    return false;
}

bool CanonEosPluginIF::FreeCanonEosPluginDll() {
    LogStep(1);
    std::string params;
    if (m_loaded) core::GenericDllCall(DLL_CMD_CAMERA_RELEASE, params, m_dll.get());
    {
        // The plug-in finishes its work on the events of the next 300 ms.
        QEventLoop wait;
        QTimer::singleShot(300, &wait, &QEventLoop::quit);
        // Other slots of the program can run in this loop, so callers must expect events to be
        // handled before the method returns.
        wait.exec();
    }
    LogStep(2);
    if (!m_dll) return true;
    LogStep(3);
    if (m_loaded) {
        LogStep(4);
        try {
            params.clear();
            core::GenericDllCall(DLL_CMD_CAMERA_RELEASE, params, m_dll.get());
            LogStep(5);
        } catch (...) {
            LogStep(6);
        }
    }
    LogStep(7);
    const bool released = core::GenericDllFree(m_dll);
    LogStep(8);
    if (released) m_loaded = false;
    LogStep(9);
    return released;
}

}  // namespace capture
