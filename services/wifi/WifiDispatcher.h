// The front door of the guest-access service: starting it, and creating one guest account on the
// controller of the configured kind through that kind's controller module.
//
// One account at a time: a process-wide lock is held for the whole of an account creation, and
// the controller modules touch their own state (settings copies, connections) only under it. The
// UI thread never waits for it: while another account is being created it fails at once. A worker
// waits up to 120 s. Texts are Windows-1252; a request is a guest account request (a tabbed
// parameter string) and Settings a copy of the Wi-Fi settings string.
#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace services {

/// One controller module: creates a guest account on its kind of controller.
class WifiController {
public:
    virtual ~WifiController() = default;
    /// Creates the account of Request with the controller settings of Settings and writes
    /// "ValidTo" (and what else the kind gives back) into Request. Silent: show no status window.
    /// Runs on the creating thread under the account lock.
    virtual bool SetUser(std::string& request, bool silent, const std::string& settings) = 0;
    /// The text of the last failure; "" when the module gives none. Read under the account lock.
    virtual std::string LastError() const = 0;
};

/// Registers Controller for kind Index (services/wifi/WifiSettingsString.h); nullptr removes it.
/// Returns the one registered before. Any thread.
std::shared_ptr<WifiController> SetWifiController(int index, std::shared_ptr<WifiController> controller);

/// The account lock: held for the whole of one account creation. The controller modules' own
/// routines outside an account (closing a kept connection) take it only when it is free.
std::timed_mutex& WifiAccountLock();

/// Marks the service started and keeps [Settings] "WiFi Delete User Version2" for the Cisco
/// module. Nothing else: every account reads its kind and copies its settings itself.
void WifiStart(bool deleteUserVersion2);
/// The switch WifiStart kept. Any thread.
bool WifiDeleteUserVersion2();

/// Creates the guest account of Request on the controller kind of Settings. Silent false means
/// WifiSilentDefault() decides; only the Cisco module gets Silent. False on any failure, with
/// the Cisco or Nomadix module's failure text in WifiLastError() (the other kinds leave it
/// empty), "Ett annat gästkonto skapas just nu." when the lock could not be had, or "Gästkonton
/// för <System> finns inte ännu." when no module serves the kind. Any thread.
bool WifiCreateAccount(std::string& request, bool silent, const std::string& settings);

}  // namespace services
