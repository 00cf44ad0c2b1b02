// The guest-access service's shared state and rules: the Wi-Fi settings string and the module
// state the main window reads and sets, the controller kind, the lifetime of an account and the
// last error text.
//
// The Wi-Fi settings string is a tabbed parameter string (names compare ignoring case); the main
// window loads it from [Settings] "WiFi" and the settings dialog replaces it. It belongs to the
// UI thread: a worker gets a copy and passes it on. The started and silent flags may be read from
// any thread; the last error is kept per thread. Texts are Windows-1252.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/DateTime.h"

namespace services {

/// Controller kinds, by their index.
inline constexpr int kWifiCisco = 0;
inline constexpr int kWifiNomadix = 1;
inline constexpr int kWifiAruba = 2;
inline constexpr int kWifiNexus = 3;

/// The Wi-Fi settings string of the running program. UI thread only.
std::string& WifiSettings();

/// Set once WifiStart has run (services/wifi/WifiDispatcher.h). Any thread.
bool WifiStarted();
/// The default of the Silent argument of an account creation ([Settings] "WiFi Silent"). Any
/// thread.
bool WifiSilentDefault();
void SetWifiSilentDefault(bool silent);

/// The text of the calling thread's last account-creation or SMS failure; "" after a success.
/// Each thread sees only its own.
std::string WifiLastError();
void SetWifiLastError(std::string text);

/// What the settings dialog offers for the SMS (set by the main window before it opens it): the
/// number fields (items of a visit field name, "=" and its display name), the token map (items of
/// a field name, "=" and the caption its token shows), and whether the dialog shows and stores
/// "Active". UI thread only.
struct WifiDialogLists {
    std::string numberFields;
    std::string tokenMap;
    bool showActive = false;
};
WifiDialogLists& WifiSmsDialogLists();

/// The controller kind of Settings' "System": "Cisco" 0, "Nomadix" 1, "Aruba" 2, "Nexus" 3,
/// compared ignoring case; anything else, or none, is Cisco.
int WifiSystemIndex(std::string_view settings);
/// How long an SSH controller's command may take: "SshTimeout" of the settings' "Params" (a
/// "|"-separated list) in seconds, 30 when missing or not above 0.
std::chrono::milliseconds WifiSshWaitLimit(const std::string& settings);
/// The kind of WifiSettings(). UI thread only.
int WifiSystemIndex();
/// The name of a kind ("Cisco" for an index outside 0 to 3).
std::string_view WifiSystemName(int index);

/// How long a new account lives: whole seconds from Now (fractions dropped), and its end.
struct WifiLifetime {
    std::int64_t seconds = 0;
    core::TDateTime end = 0;
};
/// The lifetime of an account whose request has GiltTom (an ISO date text or "") under the
/// settings' "Lifetime": until GiltTom when that lies ahead (a date without time meaning its
/// 23:59:59); else 86400 s for "24h" (any case), else until 23:59:59 today. An unreadable GiltTom,
/// one in the past and today's date without a time all fall back.
WifiLifetime WifiAccountLifetime(std::string_view giltTom, std::string_view lifetime, core::TDateTime now);

}  // namespace services
