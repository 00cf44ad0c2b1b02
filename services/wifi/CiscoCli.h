// The Cisco module: guest accounts on a Cisco wireless LAN controller typed into its command line
// over SSH ("config netuser add"), its settings file, and the connection it may keep open
// between accounts. Protocol "https" hands the account to the ISE route (services/wifi/CiscoIse.h).
//
// Everything but LoadCiscoSettings, CiscoSettingsLoaded and the idle close runs under the account
// lock of services/wifi/WifiDispatcher.h, on whichever thread holds it. A wait for the controller
// lasts at most 30 s (Params item "SshTimeout", seconds) and processes no messages. Every trace
// goes to "wifilog.txt" with the administrator's and the guest's passwords masked. Texts are
// Windows-1252.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "services/wifi/WifiDispatcher.h"

namespace services {

/// The text of the last failure of the ISE route; the command line leaves it empty.
std::string CiscoLastError();
/// Sets the text CiscoLastError gives (the ISE route).
void SetCiscoLastError(std::string text);
/// Appends Line to the Wi-Fi log with the secrets of the current account masked.
void CiscoLog(const std::string& line);
/// One more secret to mask in the current account's trace lines (a password the controller gave
/// back, a secret's escaped form); "" is ignored.
void AddCiscoSecret(std::string secret);
/// "WiFi Delete User Version2" as WifiStart kept it.
bool CiscoDeleteVersion2();

/// The controller module of kind Cisco for the dispatcher.
class CiscoController : public WifiController {
public:
    bool SetUser(std::string& request, bool silent, const std::string& settings) override;
    std::string LastError() const override { return CiscoLastError(); }
};

/// Closes a connection kept open and forgets it; nothing when there is none. Takes the account
/// lock only when it is free (else it leaves the connection to its user).
void CloseCiscoConnection();
/// What the idle-logout timer runs: closes a kept connection whose LogoutTime has run out since
/// its last account. False when the account lock was held (try again later).
bool CloseIdleCiscoConnection();
/// Whether a kept connection is open now.
bool CiscoConnectionOpen();

/// The clock of the idle time; an empty function restores the steady clock. For tests.
void SetCiscoClock(std::function<std::chrono::steady_clock::time_point()> clock);

}  // namespace services
