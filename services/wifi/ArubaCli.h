// The Aruba module: guest accounts on an Aruba controller typed into its command line over SSH
// ("local-userdb add username"), logged in by password, in the privileged mode ("enable"). The
// connection stays open between accounts until the controller closes it.
//
// Runs under the account lock of services/wifi/WifiDispatcher.h, on whichever thread holds it. A
// wait for the controller lasts at most 30 s (Params item "SshTimeout", seconds) and processes no
// messages. Traces go to "wifilog.txt" with the passwords masked; failures show information
// boxes (none off the UI thread). Texts are Windows-1252.
#pragma once

#include <string>

#include "services/wifi/WifiDispatcher.h"

namespace services {

/// The controller module of kind Aruba for the dispatcher. Its failures leave no text for
/// WifiLastError (the boxes say what went wrong).
class ArubaController : public WifiController {
public:
    bool SetUser(std::string& request, bool silent, const std::string& settings) override;
    std::string LastError() const override { return {}; }
};

/// Closes the open connection, if any (for the program's end and for tests).
void CloseArubaConnection();

}  // namespace services
