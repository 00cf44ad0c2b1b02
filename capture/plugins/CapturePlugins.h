// Locating the plug-ins of the program home's "Plugin/" folder at start-up and releasing them at
// shut-down: the camera and pad bindings, and through hooks the controller module and the I/O
// plug-in of the connected services. The camera and pad libraries load on first use. One object
// per program; UI thread only.
#pragma once

#include "capture/plugins/CanonEosPluginIF.h"
#include "capture/plugins/CanonPrPluginIF.h"
#include "capture/plugins/PadPluginIF.h"
#include "capture/plugins/PluginServiceHooks.h"

namespace capture {

class CapturePlugins {
public:
    explicit CapturePlugins(std::vector<std::string> padRuntimeFiles = kPadRuntimeFiles);

    void SetServiceHooks(PluginServiceHooks hooks) { m_hooks = std::move(hooks); }

    /// Sets the four availability flags from the files of "Plugin/" (names compared ignoring
    /// case), lets each available binding decide its folder, then reads the controller module's
    /// settings and locates the I/O plug-in, whatever the flags. Once at start-up; silent.
    void LoadPlugins();
    /// Releases the available bindings, closes the controller connection when its settings were
    /// read, and releases the I/O plug-in when it was found. Once at shut-down.
    void FreePlugins();

    bool CanonCdAvailable() const { return m_canonCd; }
    bool CanonPrAvailable() const { return m_canonPr; }
    bool CanonEosAvailable() const { return m_canonEos; }
    bool PadAvailable() const { return m_pad; }

    CanonPrPluginIF& CanonPr() { return m_canonPrIF; }
    CanonEosPluginIF& CanonEos() { return m_canonEosIF; }
    PadPluginIF& Pad() { return m_padIF; }

private:
    PluginServiceHooks m_hooks;
    CanonPrPluginIF m_canonPrIF;
    CanonEosPluginIF m_canonEosIF;
    PadPluginIF m_padIF;
    bool m_canonCd = false;
    bool m_canonPr = false;
    bool m_canonEos = false;
    bool m_pad = false;
    bool m_ioPlugin = false;
};

}  // namespace capture
