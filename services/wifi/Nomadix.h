// The Nomadix module: a guest subscriber added on a Nomadix gateway with one XML "USER_ADD"
// command posted to the gateway's URL (Host), the gateway's reply taken as it comes. Each request
// and reply is also written to "sent_to_nomadix.txt" and "recived_from_nomadix.txt" in the
// program home for diagnosis (mode 0600, passwords masked).
//
// Runs under the account lock of services/wifi/WifiDispatcher.h on the creating thread. Texts are
// Windows-1252; the document goes as UTF-8.
#pragma once

#include <string>

#include "services/wifi/WifiDispatcher.h"

namespace services {

/// The module's copy of the Wi-Fi settings string, set before each account.
std::string NomadixSettings();
/// The reply to the last request, or the transport's error text.
std::string NomadixLastReply();

/// Sends the USER_ADD of Request (a guest account request) to the gateway of NomadixSettings()
/// and writes ValidTo ("yyyy-mm-dd hh:nn:ss") into Request first. True when the reply holds
/// RESULT="OK" (case ignored).
bool NomadixSetUser(std::string& request);

/// The controller module of kind Nomadix for the dispatcher; its failure text is the last reply.
class NomadixController : public WifiController {
public:
    bool SetUser(std::string& request, bool silent, const std::string& settings) override;
    std::string LastError() const override { return NomadixLastReply(); }
};

}  // namespace services
