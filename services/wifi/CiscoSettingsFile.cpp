/*
 * Turns the Cisco module's ini file into one tabbed parameter string shared between threads.
 * Loading builds the text in a local and stores it through the setter, so a reader gets either the
 * former text or the complete new one. The loaded flag is a separate atomic, which the setter
 * leaves alone.
 */
#include "services/wifi/CiscoSettingsFile.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "services/alerts/LegacyMailFile.h"

namespace services {

namespace {

std::mutex g_mutex;
std::string g_ciscoFileSettings;
std::atomic<bool> g_loaded{false};

// The error_code overload keeps a missing or unreachable path from throwing; it simply counts as
// no file.
bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(core::DiskPath(path), error);
}

}  // namespace

bool LoadCiscoSettings() {
    g_loaded.store(false);
    std::string path = core::ResolveNoCase(core::ProgramFolder(), "Plugin/qxCisco.ini");
    if (!IsFile(path)) path = core::ResolveNoCase(core::ProgramFolder(), "qxCisco.ini");
    const std::optional<std::vector<std::string>> lines = IsFile(path) ? ReadNameValueFile(path) : std::nullopt;
    if (!lines) {
        SetCiscoSettings({});
        return false;
    }
    std::string settings;
    for (const char* key : {"Active", "Host", "Port", "UserID", "Password", "LogoutTime", "Lifetime", "Wlan", "Printer",
                            "Layout", "Top", "Left", "Orientation"}) {
        std::string value = NameValue(*lines, key);
        if (std::string_view(key) == "Password") value = core::DecryptSettingValue(value);
        settings = core::SetTabbedParam(key, value, settings);
    }
    SetCiscoSettings(std::move(settings));
    // Set last, so a thread that sees true reads settings stored by this load or later.
    g_loaded.store(true);
    return true;
}

bool CiscoSettingsLoaded() { return g_loaded.load(); }

std::string CiscoSettings() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_ciscoFileSettings;
}

void SetCiscoSettings(std::string settings) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_ciscoFileSettings = std::move(settings);
}

}  // namespace services
