// The Nexus module: a guest account on a Nexus authentication server over its SOAP 1.1 web
// services. It logs in as the administrator ("authenticate"), looks the guest's user name up
// ("getAccount"), removes an account of that name ("remove") and adds the guest ("add"); every
// message is one POST of an envelope, and replies are read by text search.
//
// The namespace URIs of the vendor's services are the Params items "NexusAuthNamespace" and
// "NexusUserNamespace"; nothing is sent without them. Runs under the account lock of
// services/wifi/WifiDispatcher.h on the creating thread. Texts are Windows-1252; the envelopes
// go as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "services/wifi/WifiDispatcher.h"

namespace services {

/// The module's copy of the Wi-Fi settings string, set before each account.
std::string NexusSettings();
/// The last envelope sent and the last reply (for diagnosis).
std::string NexusLastRequest();
std::string NexusLastReply();

/// Creates the guest account of Request (a guest account request) on the server of
/// NexusSettings(). True when the reply to "add" carries a non-empty smsnotify value. Missing
/// settings: an information box naming them, nothing sent, false. Request is not changed.
bool NexusSetUser(const std::string& request);
/// Appends Line to the Wi-Fi log with the current account's secrets masked.
void NexusLog(const std::string& line);

/// Base64 (RFC 4648, standard alphabet, padded) of Bytes.
std::string Base64Encode(std::string_view bytes);
/// The validity value of a date-time: its date at 00:00 counted as UTC, in milliseconds since
/// 1970-01-01, in decimal.
std::string NexusDateValue(double dateTime);

/// The controller module of kind Nexus for the dispatcher; it gives no failure text.
class NexusController : public WifiController {
public:
    bool SetUser(std::string& request, bool silent, const std::string& settings) override;
    std::string LastError() const override { return {}; }
};

}  // namespace services
