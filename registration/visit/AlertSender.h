// The alerts of the main window: which visit events tell the host and the visitor, to which
// addresses and numbers, and the repeated alerts dropped inside the notice time-outs. Each
// message goes out on a mail worker of its own; nothing here waits for one. Records are tabbed
// parameter strings in Windows-1252. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "registration/visit/VisitAlerts.h"
#include "services/ConnectedServices.h"

namespace registration {

/// Sends the alert of Event about Visit now, to the host (Host, the host record) or the visitor:
/// one mail worker per address and channel. The result has "Email" and "Sms" = "1" (a worker was
/// started) or "0", each present only when the channel has a message for the event.
std::string SendAlert(services::ConnectedServices& services, int event, const std::string& visit,
                      const std::string& host);

/// Visit with the alert templates' names of its items added ("Efternamn" from "Enamn", ...);
/// a name is set only when its source item has a value.
std::string AlertFieldSynonyms(std::string_view visit);

/// The fields alert templates may use, as name "=" caption items (an item without "=" shows its
/// own name), with "Extra2" up to "Extra" + MaxExtraFieldNo.
std::string AlertTemplateFields(int maxExtraFieldNo);
/// The same for the visit table of the open visitor database.
std::string AlertTemplateFields();

/// The main window's alerts: SendMail applies the notice time-outs of the program settings
/// ([Special] "Notice Timeout Group" and "Notice Timeout Recipient", whole seconds, 0 = off),
/// then sends with SendAlert. The suppression state lives as long as the object.
class AlertSender : public VisitAlerts {
public:
    /// Milliseconds of a steady clock.
    using Clock = std::function<std::int64_t()>;
    explicit AlertSender(services::ConnectedServices& services, Clock clock = {});
    void SendMail(int event, const std::string& visit, const std::string& host) override;

private:
    services::ConnectedServices& m_services;
    Clock m_clock;
    int m_lastGroup = 0;
    std::string m_lastHost;
    bool m_anySent = false;  // a first alert never falls inside a window
    std::int64_t m_lastTick = 0;
};

}  // namespace registration
