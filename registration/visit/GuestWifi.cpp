/*
 * Decides whether a saved visit gets guest Wi-Fi, has the account made, and passes the credentials
 * on by SMS or on a printed ticket. HandOffGuestWifi is the entry: it builds the request and then
 * either does the rest at once, with failures shown in boxes, or hands copies to a worker that
 * runs InternetAccessThreadProc and only logs. Both ways make the account before anything is sent
 * or printed, and both merge the request and the Wi-Fi settings through WithWifiCredentials.
 */
#include "registration/visit/GuestWifi.h"

#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "registration/RegistrationState.h"
#include "registration/visit/WifiTicket.h"
#include "services/ConnectedServices.h"

namespace registration {

namespace {

constexpr const char* kAccountFailed = "Internetaccess - Misslyckades att skapa konto.";

// Any other AlertMethod, or none, means a printed ticket.
bool BySms(const std::string& settings) {
    return core::IsSameText(core::GetTabbedParam("AlertMethod", settings), "SMS");
}

// Reads State(), so it is called on the UI thread and its text is put into the settings before a
// worker starts.
std::string LanguageSmsBody() { return core::GetTabbedParam("WiFiSMSBody", State().language.messageTexts); }

}  // namespace

// For id 42, Anna Berg of Bygg, the user name is "guest42" and the description "Anna Berg - Bygg".
std::string GuestAccountRequest(const std::string& visit, const std::string& password) {
    const auto item = [&visit](const char* name) { return core::GetTabbedParam(name, visit); };
    const std::string first = item("FNamn");
    const std::string last = item("ENamn");
    std::string request;
    const auto set = [&request](const char* name, const std::string& value) {
        // Each call builds on the string so far, so the order of the calls below is the order of
        // the items.
        request = core::SetTabbedParam(name, value, request);
    };
    set("username", "guest" + item("id"));
    set("password", password);
    set("GiltTom", item("GiltTom"));
    set("Description", first + " " + last + " - " + item("foretag"));
    set("GiltFrom", item("GiltFrom"));
    set("Name", first + " " + last);
    set("Fnamn", first);
    set("FirstName", first);
    set("Enamn", last);
    set("LastName", last);
    set("Company", item("Foretag"));
    set("Recipient", item("Mottagare"));
    return request;
}

std::string WithWifiCredentials(const std::string& record, const std::string& request, const std::string& settings) {
    // All five fields are written each time: with an empty request, a user name or password
    // already in Record is not kept.
    std::string result = record;
    result = core::SetTabbedParam("WlanUser", core::GetTabbedParam("username", request), result);
    result = core::SetTabbedParam("WlanPassword", core::GetTabbedParam("password", request), result);
    result = core::SetTabbedParam("WlanValid", core::GetTabbedParam("ValidTo", request), result);
    result = core::SetTabbedParam("WlanSSID", core::GetTabbedParam("SSID", settings), result);
    result = core::SetTabbedParam("WlanSSIDPassword", core::GetTabbedParam("SSIDPassword", settings), result);
    return result;
}

std::string WifiSmsSettings(const std::string& settings, const std::string& languageBody) {
    // Without a text in the current language, the sms.body of the Wi-Fi settings stays in use.
    if (languageBody.empty()) return settings;
    return core::SetTabbedParam("sms.body", core::ReplaceAllNoCase("<br>", "\xFF", languageBody), settings);
}

void InternetAccessThreadProc(services::ConnectedServices& connected, std::string request, std::string visit,
                              const std::string& settings) {
    core::LogMessage("Internetaccess - 1");
    // An empty request skips the account but not the message: the network name and its password
    // still go out.
    if (!request.empty() && !connected.WifiCreateAccount(request, false, settings)) {
        core::LogMessage(kAccountFailed);
        return;
    }
    core::LogMessage("Internetaccess - 2");
    if (!BySms(settings)) {
        // The ticket gets the credential fields alone, while the SMS below gets the whole visit
        // record with them added.
        PrintWifiTicketFromWorker(settings, WithWifiCredentials({}, request, settings));
        return;
    }
    core::LogMessage("Internetaccess - 3");
    visit = WithWifiCredentials(visit, request, settings);
    // Both passwords are blanked in a copy made for the log; visit itself keeps them for the SMS.
    core::LogMessage("Internetaccess - 4 dat: " +
                     core::SetTabbedParam("WlanSSIDPassword", "", core::SetTabbedParam("WlanPassword", "", visit)));
    if (!connected.WifiSendSMS(visit, settings))
        core::LogMessage("Internetaccess - Misslyckades att skicka sms. " + connected.WifiLastError());
}

bool ProgramGuestWifi::HandOffGuestWifi(const std::string& visit, bool accessAsked) {
    const MainSettings& app = State().app;
    const std::string settings = m_connected.WifiSettings();
    // Two ways in: the started module with "WiFi Auto", or an active service when access was asked
    // for or is always alerted. With only "WiFi Auto" on and the module not started, nothing
    // happens.
    const bool applies = (m_connected.WifiModuleStarted() && app.wifiAuto) ||
                         ((accessAsked || app.wifiAlwaysAlert) && core::GetTabbedParam("Active", settings) == "1");
    if (!applies) return true;

    std::string request;
    // Left empty when only "WiFi Always Alert" brought the visit here: the visitor then gets the
    // network's name and password but no account.
    if ((app.wifiAuto || accessAsked) && !app.wifiDoNotCreateAccount)
        request = GuestAccountRequest(visit, m_connected.WifiMakePassword());
    if (app.wifiUseThread) {
        // Returns before the worker's result is known, so a failure there never stops the
        // registration.
        StartInternetAccessThread(request, visit);
        return true;
    }
    if (!request.empty() && !m_connected.WifiCreateAccount(request, false, settings)) {
        core::ShowDebugBox(kAccountFailed);
        return false;
    }
    if (BySms(settings)) {
        // The visit record holds the names as FNamn and ENamn; the SMS data also gets them as
        // FirstName and LastName, taken from the request.
        std::string data = core::SetTabbedParam("FirstName", core::GetTabbedParam("FirstName", request), visit);
        data = core::SetTabbedParam("LastName", core::GetTabbedParam("LastName", request), data);
        data = WithWifiCredentials(data, request, settings);
        // A failed SMS is shown but does not stop the registration, unlike a failed account or
        // ticket.
        if (!m_connected.WifiSendSMS(data, WifiSmsSettings(settings, LanguageSmsBody())))
            core::ShowInfoBox(m_connected.WifiLastError());
        return true;
    }
    const WifiTicketResult ticket =
        PrintWifiTicket(State().BadgePrint(), settings, WithWifiCredentials({}, request, settings), false);
    if (ticket.outcome == WifiTicketResult::Failed) {
        core::ShowDebugBox(ticket.message);
        return false;
    }
    return true;
}

void ProgramGuestWifi::StartInternetAccessThread(const std::string& request, const std::string& visit) {
    // The worker captures this reference and not the object itself, so only the service has to
    // outlive it.
    services::ConnectedServices& connected = m_connected;
    // The settings are worked out while the lambda is made, on the calling thread, so the worker
    // gets a finished copy with the language's text in it.
    connected.DoWithThread(
        [&connected, request, visit, settings = WifiSmsSettings(connected.WifiSettings(), LanguageSmsBody())] {
            InternetAccessThreadProc(connected, request, visit, settings);
        },
        false, 0);
}

}  // namespace registration
