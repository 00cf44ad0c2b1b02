#include "services/wifi/WifiSettingsString.h"

#include <array>
#include <atomic>
#include <cmath>

#include "core/Dates.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"

namespace services {

namespace {

std::atomic<bool> g_silentDefault{false};
thread_local std::string t_lastError;

constexpr std::array<std::string_view, 4> kSystemNames = {"Cisco", "Nomadix", "Aruba", "Nexus"};

// Whole seconds from From to To, fractions dropped; counted in milliseconds first, so that a
// difference of whole seconds does not lose one to rounding of the day fractions.
std::int64_t SecondsBetween(core::TDateTime from, core::TDateTime to) {
    return std::llround((to - from) * 86400000.0) / 1000;
}

}  // namespace

std::string& WifiSettings() {
    static std::string settings;
    return settings;
}

bool WifiSilentDefault() { return g_silentDefault.load(); }

void SetWifiSilentDefault(bool silent) { g_silentDefault.store(silent); }

std::string WifiLastError() { return t_lastError; }

void SetWifiLastError(std::string text) { t_lastError = std::move(text); }

WifiDialogLists& WifiSmsDialogLists() {
    static WifiDialogLists lists;
    return lists;
}

int WifiSystemIndex(std::string_view settings) {
    const std::string system = core::GetTabbedParam("System", settings);
    for (std::size_t i = 0; i < kSystemNames.size(); ++i)
        if (core::IsSameText(system, kSystemNames[i])) return static_cast<int>(i);
    return kWifiCisco;
}

int WifiSystemIndex() { return WifiSystemIndex(WifiSettings()); }

std::string_view WifiSystemName(int index) {
    return index >= 0 && index < static_cast<int>(kSystemNames.size()) ? kSystemNames[index] : kSystemNames[0];
}

WifiLifetime WifiAccountLifetime(std::string_view giltTom, std::string_view lifetime, core::TDateTime now) {
    WifiLifetime result;
    core::TDateTime until = giltTom.empty() ? 0 : core::ParseIsoDateTime(giltTom);
    if (until < now) until = 0;
    if (until != 0) {
        std::string text(giltTom);
        if (text.find(' ') == std::string::npos) text += " 23:59:59";
        result.end = core::ParseIsoDateTime(text);
    } else if (core::IsSameText(lifetime, "24h")) {
        result.end = now + 1;
    } else {
        result.end = core::ParseIsoDateTime(core::FormatIsoDate(now) + " 23:59:59");
    }
    // The end is the moment itself: now plus the whole seconds would fall short of it by the
    // fraction of a second that now is past a whole second.
    result.seconds = SecondsBetween(now, result.end);
    return result;
}

std::chrono::milliseconds WifiSshWaitLimit(const std::string& settings) {
    const std::string params = core::PipesToTabs(core::GetTabbedParam("Params", settings));
    const std::int64_t seconds = core::GetTabbedParamInt("SshTimeout", params, 30);
    return std::chrono::seconds(seconds > 0 ? seconds : 30);
}

}  // namespace services
