// The alerts that a saved visit sends: the new-visit message to the visitor and the checked-in
// message to the host. The main window's AlertSender (registration/visit/AlertSender.h)
// implements it; the stand-in, which sends nothing, serves until one is installed. Records are tabbed parameter
// strings, Windows-1252. UI thread only.
#pragma once

#include <string>

namespace registration {

/// Alert events of a saved visit and of a card reading's check-in and check-out.
inline constexpr int kAlertCheckedIn = 1;
inline constexpr int kAlertCheckedOut = 4;
inline constexpr int kAlertNewVisit = 21;
inline constexpr int kAlertVisitorCheckedIn = 22;
inline constexpr int kAlertVisitorCheckedOut = 23;

class VisitAlerts {
public:
    virtual ~VisitAlerts() = default;
    /// Sends the alert of Event about Visit (the visit record) and Host (the host record). An
    /// alert never stops the registration: failures are the service's to log.
    virtual void SendMail(int event, const std::string& visit, const std::string& host) = 0;
};

/// No alert service installed: nothing is sent.
class VisitAlertsStandIn : public VisitAlerts {
public:
    void SendMail(int, const std::string&, const std::string&) override {}
};

}  // namespace registration
