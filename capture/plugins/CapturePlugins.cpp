/*
 * Looks for the plug-in files once, remembers which exist, and lets the later release touch just
 * those. The flags set by LoadPlugins steer FreePlugins, so the loading call has to come first. A
 * flag tells that a file is there, not that its library loads.
 */
#include "capture/plugins/CapturePlugins.h"

#include "capture/plugins/PluginFiles.h"

namespace capture {

CapturePlugins::CapturePlugins(std::vector<std::string> padRuntimeFiles) : m_padIF(std::move(padRuntimeFiles)) {}

void CapturePlugins::LoadPlugins() {
    const std::string folder = PluginFolder();
    m_canonCd = FindPluginFile(folder, "qxPlugin_Canon.so").has_value();
    // The lookup ignores name case, so this also finds "qxPlugin_CanonPR.so", the spelling the
    // binding uses.
    m_canonPr = FindPluginFile(folder, "qxPlugin_CanonPr.so").has_value();
    if (m_canonPr) m_canonPrIF.InitCanonPrPlugin(folder);
    m_canonEos = FindPluginFile(folder, "qxPlugin_CanonEOS.so").has_value();
    if (m_canonEos) m_canonEosIF.InitCanonEosPlugin(folder);
    m_pad = FindPluginFile(folder, "qxPlugin_ePad.so").has_value();
    if (m_pad) m_padIF.InitePadPlugin(folder);
    if (m_hooks.loadCiscoSettings) m_hooks.loadCiscoSettings();
    // An unset hook gives false, and FreePlugins then skips the release hook.
    m_ioPlugin = m_hooks.initAdamPlugin && m_hooks.initAdamPlugin(std::string());
}

void CapturePlugins::FreePlugins() {
    if (m_canonPr) m_canonPrIF.FreeCanonPrPluginDll();
    if (m_canonEos) m_canonEosIF.FreeCanonEosPluginDll();
    if (m_pad) m_padIF.FreeePadPluginDll();
    if (m_hooks.ciscoSettingsLoaded && m_hooks.ciscoSettingsLoaded() && m_hooks.closeCiscoConnection)
        m_hooks.closeCiscoConnection();
    if (m_ioPlugin && m_hooks.freeAdamPluginDll) m_hooks.freeAdamPluginDll();
}

}  // namespace capture
