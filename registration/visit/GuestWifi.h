// The guest Wi-Fi step of a saved visit: which visits get guest Wi-Fi, the guest account request
// built from the visit, whether the account is made on the UI thread or on a worker, and how the
// credentials reach the visitor (by SMS, or on a ticket printed from a card layout).
//
// The Wi-Fi service is reached only through services::ConnectedServices; the switches come from
// State().app ("WiFi Auto", "WiFi Always Alert", "WiFi do not create account", "WiFi Use Thread").
// Records are tabbed parameter strings, Windows-1252. UI thread, apart from the worker's body.
#pragma once

#include <string>

#include "registration/visit/GuestWifiHandOff.h"

namespace services {
class ConnectedServices;
}

namespace registration {

/// The guest account request of Visit, items in this order: username ("guest" + "id"), password,
/// GiltTom, Description ("fnamn enamn - foretag"), GiltFrom, Name, Fnamn, FirstName, Enamn,
/// LastName, Company, Recipient; empty values left out.
std::string GuestAccountRequest(const std::string& visit, const std::string& password);

/// Record with the five credential fields set: WlanUser, WlanPassword and WlanValid from Request
/// ("username", "password", "ValidTo"), WlanSSID and WlanSSIDPassword from Settings.
std::string WithWifiCredentials(const std::string& record, const std::string& request, const std::string& settings);

/// Settings for one SMS: sms.body replaced by LanguageBody (the language's "WiFiSMSBody") with
/// every "<br>", in any letter case, made byte 255, when LanguageBody is not empty.
std::string WifiSmsSettings(const std::string& settings, const std::string& languageBody);

/// The worker's body, with its own copies: the request ("" when no account is to be made), the
/// visit record and the Wi-Fi settings (their sms.body already chosen). Every failure goes to
/// "log.txt"; nothing is shown.
void InternetAccessThreadProc(services::ConnectedServices& connected, std::string request, std::string visit,
                              const std::string& settings);

/// The program's guest Wi-Fi step over Connected (which must outlive its workers' calls).
class ProgramGuestWifi : public GuestWifiHandOff {
public:
    explicit ProgramGuestWifi(services::ConnectedServices& connected) : m_connected(connected) {}

    /// False when it stopped with a message (the account, the ticket layout or the printer
    /// failed on the UI thread); true otherwise, also when guest Wi-Fi does not apply.
    bool HandOffGuestWifi(const std::string& visit, bool accessAsked) override;
    /// Starts the Wi-Fi worker with copies of Request, Visit and the current Wi-Fi settings.
    void StartInternetAccessThread(const std::string& request, const std::string& visit);

private:
    services::ConnectedServices& m_connected;
};

}  // namespace registration
