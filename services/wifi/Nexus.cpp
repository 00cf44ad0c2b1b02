/*
 * Creates a guest account over SOAP by filling text templates and searching the replies for single
 * values. NexusController::SetUser stores the settings in module state; NexusSetUser reads them
 * there, logs in, and carries the session value of that reply into the getAccount, remove and add
 * envelopes. Each envelope goes through SendHttp, which keeps the latest request and reply and
 * traces the reply with the current secrets masked. The secrets list therefore has to be rebuilt
 * for the account before its request is logged.
 */
#include "services/wifi/Nexus.h"

#include <openssl/evp.h>

#include <cmath>
#include <vector>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/Dates.h"
#include "core/Http.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "services/wifi/WifiTrace.h"
#include "services/wifi/XmlTemplates.h"

namespace services {

using namespace core::literals;

namespace {

// The envelope around an operation; lines joined by CR LF, none after the last.
constexpr std::string_view kEnvelopeHead =
    "<?xml version='1.0' encoding='UTF-8'?>\r\n"
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
    "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\r\n";
constexpr std::string_view kEnvelopeTail =
    "\r\n</s:Body>\r\n"
    "</s:Envelope>";

// The outer element's default namespace would also cover its children; the empty xmlns on subject
// and method takes them out of it again. NexusSetUser fills in both credentials as Base64.
constexpr std::string_view kAuthenticate =
    "<authenticate xmlns=\"{namespace}\">\r\n"
    "<subject xmlns=\"\">\r\n"
    "<credentials>\r\n"
    "<key>username</key>\r\n"
    "<value>{username}</value>\r\n"
    "</credentials>\r\n"
    "<credentials>\r\n"
    "<key>password</key>\r\n"
    "<value>{password}</value>\r\n"
    "</credentials>\r\n"
    "</subject>\r\n"
    "<method xmlns=\"\">{method}</method>\r\n"
    "</authenticate>";

constexpr std::string_view kSessionSubject =
    "<subject xmlns=\"\">\r\n"
    "<principals>\r\n"
    "<key>username</key>\r\n"
    "<value>{username}</value>\r\n"
    "</principals>\r\n"
    "<principals>\r\n"
    "<key>session</key>\r\n"
    "<value>{session}</value>\r\n"
    "</principals>\r\n"
    "</subject>\r\n";

// {newusername} stands here twice, as display name and as login name, so the filling has to reach
// both. Password generation is off because the request supplies the password; the validity fields
// take the milliseconds of NexusDateValue.
constexpr std::string_view kAccount =
    "<account xmlns=\"\">\r\n"
    "<displayName>{newusername}</displayName>\r\n"
    "<enabled>true</enabled>\r\n"
    "<globalAccess>\r\n"
    "<locked>false</locked>\r\n"
    "<maxRetries>10</maxRetries>\r\n"
    "<numRetries>0</numRetries>\r\n"
    "</globalAccess>\r\n"
    "<methodAccess>\r\n"
    "<locked>false</locked>\r\n"
    "<maxRetries>10</maxRetries>\r\n"
    "<numRetries>0</numRetries>\r\n"
    "<passwordProps>\r\n"
    "<enabled>true</enabled>\r\n"
    "<generatePwd>false</generatePwd>\r\n"
    "<password>{newuserpassword}</password>\r\n"
    "<pwdNeverExpires>false</pwdNeverExpires>\r\n"
    "<useDirectoryPwd>false</useDirectoryPwd>\r\n"
    "<userCannotChangePwd>true</userCannotChangePwd>\r\n"
    "<userMustChangePwd>false</userMustChangePwd>\r\n"
    "</passwordProps>\r\n"
    "<timeLockActivated>false</timeLockActivated>\r\n"
    "<timeLockedTo>0</timeLockedTo>\r\n"
    "</methodAccess>\r\n"
    "<lastLogon>0</lastLogon>\r\n"
    "<userName>{newusername}</userName>\r\n"
    "<validFrom>{validfrom}</validFrom>\r\n"
    "<validTo>{validto}</validTo>\r\n"
    "</account>\r\n"
    "<linkToDirectory xmlns=\"\">false</linkToDirectory>\r\n";

constexpr std::string_view kAuthenticationPath = "/ws/services/v1/Authentication";
constexpr std::string_view kUserAccountPath = "/ws/services/v1/UserAccount";
constexpr std::string_view kOptions = "CheckIsReadableNoRaise=1\tUtf8Encode=1\t";

// Module state: touched only under the account lock.
std::string g_nexusSettings;
std::string g_lastRequest;
std::string g_nexusLastReply;
std::vector<std::string> g_nexusSecrets;

// The envelope of one user-account operation (getAccount, remove, add) around Inner.
std::string UserOperation(std::string_view operation, std::string_view inner) {
    // The placeholders stay in the result: the caller fills the namespace, session and inner
    // values in one pass over the whole envelope.
    return std::string(kEnvelopeHead) + "<" + std::string(operation) + " xmlns=\"{namespace}\">\r\n" +
           std::string(kSessionSubject) + std::string(inner) + "</" + std::string(operation) + ">" +
           std::string(kEnvelopeTail);
}

// Posts Envelope to the service at Path and gives the reply.
std::string SendHttp(std::string_view path, const std::string& envelope) {
    const std::string url = core::GetTabbedParam("Host", g_nexusSettings) + std::string(path);
    // Kept before the post, so NexusLastRequest shows the envelope even when the server gives no
    // usable answer.
    g_lastRequest = envelope;
    // The format's slip ("&s") is kept: the envelope, with the administrator's password, is not
    // traced.
    NexusLog("NexusSetUser - SendHttp - Url: " + url + ", Data: &s");
    WifiLogPlainHttp("Nexus", url, g_nexusSecrets);
    g_nexusLastReply = XmlReplyText(core::HttpPost(url, "", "", envelope, "text/xml; charset=utf-8", kOptions));
    NexusLog("NexusSetUser - SendHttp - Result: " + g_nexusLastReply);
    return g_nexusLastReply;
}

// The unescaped value that follows "<key>Key</key>" in Reply.
std::string KeyValue(std::string_view key, const std::string& reply) {
    // The search starts behind the key element, so an earlier key's value is not picked up.
    // Unescaping comes last, once the surrounding markup has been cut away.
    return XmlUnescape(
        core::TextBetween("<value>", "</value>", core::TextAfter("<key>" + std::string(key) + "</key>", reply)));
}

// The date of an ISO date text, today's when it is empty or does not read.
core::TDateTime DateOf(std::string_view text, core::TDateTime today) {
    const core::TDateTime value = core::ParseIsoDateTime(text);
    // Zero or less counts as unreadable. The fraction is dropped, so a text for 2024-05-10 14:30
    // gives 2024-05-10 00:00.
    return value > 0 ? std::trunc(value) : today;
}

}  // namespace

std::string NexusSettings() { return g_nexusSettings; }
std::string NexusLastRequest() { return g_lastRequest; }
std::string NexusLastReply() { return g_nexusLastReply; }

void NexusLog(const std::string& line) { WifiLog(line, g_nexusSecrets); }

std::string Base64Encode(std::string_view bytes) {
    // EVP_EncodeBlock writes 4 characters per started group of 3 bytes plus a closing NUL, which
    // the extra byte holds. 5 bytes give 4 * 2 + 1 = 9, of which the returned 8 are kept; empty
    // input returns 0 and yields an empty text.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

std::string NexusDateValue(double dateTime) {
    constexpr double kUnixEpoch = 25569;  // 1970-01-01 as a date-time
    // The time of day is cut off before the scaling. 2024-01-01 is date number 45292: 45292 -
    // 25569 = 19723 days, times 86400000 is 1704067200000, which needs the 64-bit type.
    const auto days = static_cast<std::int64_t>(std::trunc(dateTime)) - static_cast<std::int64_t>(kUnixEpoch);
    return std::to_string(days * 86400000LL);
}

bool NexusSetUser(const std::string& request) {
    g_lastRequest.clear();
    g_nexusLastReply.clear();
    const std::string& settings = g_nexusSettings;
    // Params nests a second parameter list inside one setting, with pipes as separators; the
    // conversion to tabs lets GetTabbedParam read it.
    const std::string params = core::PipesToTabs(core::GetTabbedParam("Params", settings));
    const std::string authNamespace = core::GetTabbedParam("NexusAuthNamespace", params);
    const std::string userNamespace = core::GetTabbedParam("NexusUserNamespace", params);

    std::string missing;
    const std::pair<std::string_view, std::string_view> kRequired[] = {{"Host", "Host"},
                                                                       {"AuthorizeMethod", "Authentiseringsmetod"},
                                                                       {"UserID", "Användare"_cp},
                                                                       {"Password", "Lösenord"_cp}};
    for (const auto& [name, label] : kRequired)
        if (core::GetTabbedParam(name, settings).empty()) missing += (missing.empty() ? "" : ", ") + std::string(label);
    // One missing namespace or both add the same single label, so the user sees it once.
    if (authNamespace.empty() || userNamespace.empty())
        missing += (missing.empty() ? "" : ", ") + std::string("Namnrymd"_cp);
    if (!missing.empty()) {
        core::ShowInfoBox(missing + std::string(" saknas, det går inte att skapa nytt användarkonto."_cp));
        return false;
    }

    const std::string admin = Base64Encode(core::GetTabbedParam("UserID", settings));
    // The setting is stored encrypted, so it is decrypted before encoding. The Base64 form is what
    // the login envelope carries.
    const std::string adminPassword =
        Base64Encode(core::DecryptSettingValue(core::GetTabbedParam("Password", settings)));
    const std::string guest = core::GetTabbedParam("username", request);
    const std::string guestPassword = core::GetTabbedParam("password", request);
    // Must come before the first NexusLog of this account, because that line holds the whole
    // request with the guest's password. The encoded and escaped forms are added since they can
    // differ from the plain texts.
    g_nexusSecrets = WifiExchangeSecrets(settings, request);
    g_nexusSecrets.push_back(adminPassword);
    g_nexusSecrets.push_back(XmlEscape(guestPassword));
    NexusLog("NexusSetUser - Params: " + request);

    const std::string authentication =
        std::string(kEnvelopeHead) + std::string(kAuthenticate) + std::string(kEnvelopeTail);
    const std::string session = KeyValue(
        "session",
        SendHttp(kAuthenticationPath, FillXmlTemplate(authentication,
                                                      {{"namespace", authNamespace},
                                                       {"username", admin},
                                                       {"password", adminPassword},
                                                       {"method", core::GetTabbedParam("AuthorizeMethod", settings)}},
                                                      XmlFill::EveryWithCase)));
    // The later operations identify the administrator by this session, so without one nothing more
    // is sent.
    if (session.empty()) return false;

    const core::TDateTime today = std::trunc(core::Now());
    const core::TDateTime validFrom = DateOf(core::GetTabbedParam("GiltFrom", request), today);
    // Never before validFrom: GiltFrom 2024-05-10 with GiltTom 2024-05-08 gives 2024-05-10 for
    // both. An empty GiltTom becomes today first and is then raised in the same way.
    const core::TDateTime validTo = std::max(DateOf(core::GetTabbedParam("GiltTom", request), today), validFrom);
    // Here username is the administrator and newusername the guest. The three operations share
    // this list, although getAccount and remove have no placeholders for the password and the
    // dates.
    const std::vector<XmlValue> values{{"namespace", userNamespace},
                                       {"username", admin},
                                       {"session", session},
                                       {"newusername", guest},
                                       {"newuserpassword", guestPassword},
                                       {"validfrom", NexusDateValue(validFrom)},
                                       {"validto", NexusDateValue(validTo)}};
    const std::string byName = "<username xmlns=\"\">{newusername}</username>\r\n";
    const std::string found = SendHttp(
        kUserAccountPath, FillXmlTemplate(UserOperation("getAccount", byName), values, XmlFill::EveryWithCase));
    // The account is removed only when the name in the reply matches the guest's, unescaped first
    // since the reply is XML. The reply to remove decides nothing: add is sent either way, and its
    // answer settles the result.
    if (core::IsSameText(XmlUnescape(core::TextBetween("<userName>", "</userName>", found)), guest))
        SendHttp(kUserAccountPath, FillXmlTemplate(UserOperation("remove", byName), values, XmlFill::EveryWithCase));
    const std::string added =
        SendHttp(kUserAccountPath, FillXmlTemplate(UserOperation("add", kAccount), values, XmlFill::EveryWithCase));
    const bool created = !KeyValue("smsnotify", added).empty();
    NexusLog(std::string("NexusSetUser - Result: ") + (created ? "1" : "0"));
    return created;
}

// Stores the settings before the call, because NexusSetUser and SendHttp read them from module
// state, not from an argument.
bool NexusController::SetUser(std::string& request, bool /*silent*/, const std::string& settings) {
    g_nexusSettings = settings;
    return NexusSetUser(request);
}

}  // namespace services
