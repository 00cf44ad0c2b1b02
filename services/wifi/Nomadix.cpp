/*
 * Adds one guest with a single HTTP post and takes the gateway's reply text as the verdict.
 * NomadixController::SetUser puts the settings into module state, where NomadixSetUser reads them;
 * it works out the lifetime, fills the template, posts it and keeps the reply, which also serves
 * as the failure text. What was sent and received goes into two diagnostic files, masked with the
 * secrets gathered at the start.
 */
#include "services/wifi/Nomadix.h"

#include <vector>

#include "core/Dates.h"
#include "core/Http.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/SafeFile.h"
#include "core/SettingCipher.h"
#include "core/TextUtils.h"
#include "core/ui/StatusWindow.h"
#include "core/ui/UiThread.h"
#include "services/wifi/WifiSettingsString.h"
#include "services/wifi/WifiTrace.h"
#include "services/wifi/XmlTemplates.h"

namespace services {

namespace {

// Ten lines joined by CR LF, none after the last; the declaration as the gateways know it.
constexpr std::string_view kUserAddTemplate =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
    "<USG COMMAND=\"USER_ADD\" MAC_ADDR=\"\">\r\n"
    " <USER_NAME>{username}</USER_NAME>\r\n"
    " <PASSWORD ENCRYPT=\"FALSE\">{password}</PASSWORD>\r\n"
    " <EXPIRY_TIME UNITS=\"SECONDS\">{valid sek}</EXPIRY_TIME>\r\n"
    " <COUNTDOWN>1</COUNTDOWN>\r\n"
    " <IP_TYPE>{IpType}</IP_TYPE>\r\n"
    " <BANDWIDTH_UP>{BandWidthUp}</BANDWIDTH_UP>\r\n"
    " <BANDWIDTH_DOWN>{BandWidthDown}</BANDWIDTH_DOWN>\r\n"
    "</USG>";

// Module state: touched only under the account lock.
std::string g_nomadixSettings;
std::string g_nomadixLastReply;

// A failed write ends as a line in the Wi-Fi log and is not reported to the caller, so it does not
// change the outcome for the account.
void WriteDiagnosticFile(const char* name, const std::string& bytes) {
    std::string error;
    if (!core::ReplaceFileBytes(core::ProgramFolder() + name, bytes, core::FileKind::Secret, &error))
        core::WriteLogLine(std::string("Nomadix - ") + name + ": " + error, false, "wifilog.txt");
}

}  // namespace

std::string NomadixSettings() { return g_nomadixSettings; }
std::string NomadixLastReply() { return g_nomadixLastReply; }

bool NomadixSetUser(std::string& request) {
    g_nomadixLastReply.clear();
    // The caption is set only on the UI thread; on another thread the step is skipped.
    if (core::IsUiThread()) core::SetStatusCaption("Nomadix");
    const std::string& settings = g_nomadixSettings;
    const std::string guestPassword = core::GetTabbedParam("password", request);
    std::vector<std::string> secrets = WifiExchangeSecrets(settings, request);
    // In XML a password such as a&b reads a&amp;b, which a search for the plain text would miss
    // when masking.
    secrets.push_back(XmlEscape(guestPassword));

    const WifiLifetime lifetime = WifiAccountLifetime(core::GetTabbedParam("GiltTom", request),
                                                      core::GetTabbedParam("Lifetime", settings), core::Now());
    // Set before the post, so the request carries the end time even when the gateway refuses the
    // account.
    request = core::SetTabbedParam("ValidTo", core::FormatIsoDateTime(lifetime.end), request);
    const std::string document = FillXmlTemplate(kUserAddTemplate,
                                                 {{"username", core::GetTabbedParam("username", request)},
                                                  {"password", guestPassword},
                                                  {"valid sek", std::to_string(lifetime.seconds)},
                                                  {"IpType", core::GetTabbedParam("IpType", settings)},
                                                  {"BandWidthUp", core::GetTabbedParam("BandWidthUp", settings)},
                                                  {"BandWidthDown", core::GetTabbedParam("BandWidthDown", settings)}},
                                                 XmlFill::FirstNoCase);

    const std::string host = core::GetTabbedParam("Host", settings);
    const std::string user = core::GetTabbedParam("UserID", settings);
    // Written before the post, so the command is on record even if the exchange fails. The
    // administrator's password appears as the fixed mask and is not even decrypted until after
    // this step.
    WriteDiagnosticFile("sent_to_nomadix.txt", "Host=" + host + "\r\nUserID=" + user +
                                                   "\r\nPassword=" + std::string(kMaskedSecret) + "\r\nXML\r\n" +
                                                   MaskSecrets(document, secrets) + "\r\n");
    WifiLogPlainHttp("Nomadix", host, secrets);
    const std::string password = core::DecryptSettingValue(core::GetTabbedParam("Password", settings));
    g_nomadixLastReply = XmlReplyText(core::HttpPost(host, user, password, document, "text/xml", "Utf8Encode=1\t"));
    WriteDiagnosticFile("recived_from_nomadix.txt", MaskSecrets(g_nomadixLastReply, secrets));
    // Looks for the quoted text without spaces around the equals sign; a reply that lacks it, such
    // as a transport error, gives false and stays available through NomadixLastReply.
    return core::ContainsText("RESULT=\"OK\"", g_nomadixLastReply);
}

bool NomadixController::SetUser(std::string& request, bool /*silent*/, const std::string& settings) {
    g_nomadixSettings = settings;
    return NomadixSetUser(request);
}

}  // namespace services
