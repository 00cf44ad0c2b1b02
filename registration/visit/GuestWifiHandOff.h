// The guest Wi-Fi step of a saved visit: the guest account and its credentials by SMS or on a
// ticket. The Wi-Fi hand-off implements it; until it is there the stand-in does nothing and lets
// the registration go on. Records are tabbed parameter strings, Windows-1252. UI thread only.
#pragma once

#include <string>

namespace registration {

class GuestWifiHandOff {
public:
    virtual ~GuestWifiHandOff() = default;
    /// Runs the guest Wi-Fi step for Visit (the visit record); AccessAsked when the visitor asked
    /// for internet access. False when the step stopped with its own message.
    virtual bool HandOffGuestWifi(const std::string& visit, bool accessAsked) = 0;
};

/// No guest Wi-Fi yet: nothing happens and the registration goes on.
class GuestWifiHandOffStandIn : public GuestWifiHandOff {
public:
    bool HandOffGuestWifi(const std::string&, bool) override { return true; }
};

}  // namespace registration
