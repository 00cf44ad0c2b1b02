// The connected services' part in loading and freeing the plug-ins: the Wi-Fi controller module's
// settings and connection, and the I/O module plug-in. The main window binds these to its
// connected service; an empty hook does nothing and answers false.
#pragma once

#include <functional>
#include <string>

namespace capture {

struct PluginServiceHooks {
    /// Reads the controller module's settings file; the answer is not used.
    std::function<bool()> loadCiscoSettings;
    /// Whether the controller module has read its settings.
    std::function<bool()> ciscoSettingsLoaded;
    /// Closes the controller connection.
    std::function<void()> closeCiscoConnection;
    /// Locates the I/O plug-in in Folder (Windows-1252; empty: the default plug-in folder); true
    /// when it was found.
    std::function<bool(const std::string& folder)> initAdamPlugin;
    /// Releases the I/O plug-in.
    std::function<bool()> freeAdamPluginDll;
};

}  // namespace capture
