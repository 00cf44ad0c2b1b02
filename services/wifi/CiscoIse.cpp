/*
 * Creates or updates a guest user through ISE's REST interface and reads the stored record back.
 * CiscoSetUserISE works out the validity, writes it into the request, fills the XML template from
 * the request's items and sends it; if the name is taken, the same body goes to that user's own
 * address. CiscoGetUserISE then fetches the record, from which the password and dates return to
 * the caller's request. Address, credentials and options come from CiscoSettings(), which must be
 * set beforehand. The core::Http result functions describe the latest request, so their values
 * have to be copied before another one is made.
 */
#include "services/wifi/CiscoIse.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Cp1252.h"
#include "core/Dates.h"
#include "core/Http.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ui/StatusWindow.h"
#include "core/ui/UiThread.h"
#include "services/wifi/CiscoCli.h"
#include "services/wifi/CiscoSettingsFile.h"
#include "services/wifi/WifiTrace.h"
#include "services/wifi/XmlTemplates.h"

namespace services {

using namespace core::literals;

namespace {

// The guest user as ERS takes it; every line is followed by CR LF. The body carries no password:
// ISE makes or keeps it, and the read-back gives it.
constexpr std::string_view kGuestUserTemplate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<ns3:guestuser xmlns:ns3=\"{IseNamespace}\">\r\n"
    "<customFields/>\r\n"
    "<guestAccessInfo>\r\n"
    "<fromDate>{fromdate}</fromDate>\r\n"
    "<location>{location}</location>\r\n"
    "<toDate>{todate}</toDate>\r\n"
    "<validDays>{days}</validDays>\r\n"
    "</guestAccessInfo>\r\n"
    "<guestInfo>\r\n"
    "<firstName>{FirstName}</firstName>\r\n"
    "<lastName>{LastName}</lastName>\r\n"
    "<userName>{UserName}</userName>\r\n"
    "</guestInfo>\r\n"
    "<guestType>{guestType}</guestType>\r\n"
    "<portalId>{PortalID}</portalId>\r\n"
    "</ns3:guestuser>\r\n";

constexpr std::string_view kDefaultNamespace = "identity.ers.ise.cisco.com";
// Used for both Accept and ContentType unless Params has items of those names.
constexpr std::string_view kGuestUserType = "application/vnd.com.cisco.ise.identity.guestuser.2.0+xml";

// Params is a list inside one item of a tabbed list, so its own items are separated by pipes;
// turned into tabs, they can be read with the same functions as the outer ones.
std::string Params() { return core::PipesToTabs(core::GetTabbedParam("Params", CiscoSettings())); }

std::string IseAddress() {
    const std::string settings = CiscoSettings();
    std::string host = core::GetTabbedParam("Host", settings);
    if (core::ContainsText("://", host)) host = core::TextAfter("://", host);
    return "https://" + host + ":" + core::GetTabbedParamDef("Port", settings, "9060") + "/ers/config/guestuser";
}

// A path segment: everything but the unreserved characters percent-encoded (as UTF-8), so a user
// name cannot reach another path or a query.
std::string PathSegment(std::string_view text) {
    // A character outside ASCII becomes several escapes, one for each UTF-8 byte: "å b" gives
    // "%C3%A5%20b".
    std::string out;
    for (const char c : core::CpToUtf8(text)) {
        // std::isalnum is undefined for negative values, which a plain char can have for UTF-8
        // bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // Room for the percent sign, two hex digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        }
    }
    return out;
}

// HttpErrorMessage, or the text of its "<title>" when it has one.
std::string ErrorText() {
    // Reads the state of the latest request, so it has to be called before the next one is sent.
    const std::string message = XmlReplyText(core::HttpErrorMessage());
    if (!core::ContainsText("<title>", message)) return message;
    return std::string(core::TrimControls(core::TextBetween("<title>", "</title>", message)));
}

std::string Credentials(std::string* password) {
    *password = core::DecryptSettingValue(core::GetTabbedParam("Password", CiscoSettings()));
    // The user name is the return value and the decrypted password goes out through the pointer,
    // which must not be null.
    return core::GetTabbedParam("UserID", CiscoSettings());
}

// The items of a tabbed parameter string as name-value pairs.
std::vector<XmlValue> TabbedItems(std::string_view text) {
    std::vector<XmlValue> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\t', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view item = text.substr(start, end - start);
        const std::size_t eq = item.find('=');
        // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c"; an item
        // without "=" is left out.
        if (eq != std::string_view::npos) items.emplace_back(item.substr(0, eq), item.substr(eq + 1));
        start = end + 1;
    }
    return items;
}

// Text with " " and Time appended, read as a local date and time when Text is a date alone in
// the table's short date format; else 0.
core::TDateTime LocalDateAt(std::string_view text, std::string_view time) {
    // The test for a date alone comes first, so a text that already has a time is not given a
    // second one. The 0 returned otherwise is what callers test for with "<= 0".
    core::TDateTime value = 0;
    if (!core::IsLocalDateText(text) || !core::TryStrToDateTime(std::string(text) + " " + std::string(time), &value))
        return 0;
    return value;
}

}  // namespace

// Replaces whatever options held. An item of the same name in Params overrides each default, while
// KeepDLL follows keepPlugin alone.
void CiscoRestOptions(std::string& options, bool keepPlugin) {
    const std::string params = Params();
    options.clear();
    const std::pair<std::string_view, std::string_view> kOptions[] = {{"Accept", kGuestUserType},
                                                                      {"ContentType", kGuestUserType},
                                                                      {"sslv", "23"},
                                                                      {"CharSet", "utf-8"},
                                                                      {"Utf8Encode", "1"},
                                                                      {"UseDLL", "1"}};
    for (const auto& [name, fallback] : kOptions)
        options += std::string(name) + "=" + core::GetTabbedParamDef(name, params, fallback) + "\t";
    options += std::string("KeepDLL=") + (keepPlugin ? "1" : "0") + "\t";
}

// Month first and without seconds: 31 December at 23:59:40 gives "12/31", the year and "23:59".
std::string IseDateText(core::TDateTime value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    core::DecodeDate(value, &year, &month, &day);
    core::DecodeTime(value, &hour, &minute, &second, &msec);
    char text[24];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", month, day, year, hour, minute);
    return text;
}

// Reads the digits at the fixed places of "MM/DD/YYYY HH:MM": month at 0, day at 3, year at 6,
// hour at 11, minute at 14. The separators are not compared and text after the minute is ignored.
// A missing or non-numeric part becomes -1, so a date without a time gives "".
std::string IseDisplayDate(std::string_view text) {
    auto number = [&](std::size_t from, std::size_t count) {
        if (text.size() < from + count) return -1;
        const std::string_view digits = text.substr(from, count);
        return core::IsDigitsOnly(digits) ? std::stoi(std::string(digits)) : -1;
    };
    const int month = number(0, 2), day = number(3, 2), year = number(6, 4);
    const int hour = number(11, 2), minute = number(14, 2);
    core::TDateTime value = 0;
    // Month, day and year must be above 0, but hour and minute may be 0, as at midnight.
    // TryEncodeDateTime then turns down impossible dates such as 31 April.
    if (month <= 0 || day <= 0 || year <= 0 || hour < 0 || minute < 0 ||
        !core::TryEncodeDateTime(year, month, day, hour, minute, 0, 0, &value))
        return "";
    return core::FormatIsoDateShortTime(value);
}

bool CiscoGetUserISE(std::string_view userName, std::string_view id, std::string& record) {
    SetCiscoLastError("");
    CiscoLog("CiscoGetUserISE - username: " + std::string(userName) + ", id: " + std::string(id));
    std::string options;
    CiscoRestOptions(options, false);
    std::string password;
    const std::string user = Credentials(&password);
    // The id takes precedence when there is one; otherwise the user is looked up by name.
    const std::string url = IseAddress() + (id.empty() ? "/name/" + PathSegment(userName) : "/" + PathSegment(id));
    const std::string reply = XmlReplyText(core::HttpRequest(0, 0, user, password, url, "", options));
    if (core::HttpResponseCode() != 200) {
        // On failure record is left as it was, and the reason is in CiscoLastError.
        SetCiscoLastError(ErrorText() + " (" + std::to_string(core::HttpErrorCode()) + ")");
        return false;
    }
    static constexpr std::string_view kItems[] = {"userName",
                                                  "password",
                                                  "firstName",
                                                  "lastName",
                                                  "fromDate",
                                                  "toDate",
                                                  "validDays",
                                                  "guestType",
                                                  "sponsorUserName",
                                                  "location",
                                                  "notificationLanguage",
                                                  "status",
                                                  "enabled",
                                                  "creationTime"};
    std::string items;
    for (const std::string_view name : kItems)
        items = core::SetTabbedParam(name, XmlUnescape(core::GetTagContent(name, reply)), items);
    // The id is an attribute of the reply, not an element of its own. The blank in front keeps a
    // longer attribute name that merely ends in "id" from matching.
    items = core::SetTabbedParam("id", XmlUnescape(core::TextBetween(" id=\"", "\"", reply)), items);
    record = items.empty() ? reply : items;
    return true;
}

bool CiscoSetUserISE(std::string& request, bool silent) {
    SetCiscoLastError("");
    const std::string settings = CiscoSettings();
    const std::string params = Params();
    // The log masks literal text, and a password containing a character such as "&" looks
    // different once escaped for XML, so that form is registered as well.
    AddCiscoSecret(XmlEscape(core::GetTabbedParam("password", request)));
    CiscoLog("CiscoSetUserISE - Params: " + request);
    const bool status = !silent && core::IsUiThread();
    const std::string caption = core::StatusCaption;
    if (status) core::SetStatusCaption("Cisco");

    const core::TDateTime now = core::Now();
    core::TDateTime start = LocalDateAt(core::GetTabbedParam("GiltFrom", request), "00:00");
    // A start date of today means 00:00, which has already passed, so it becomes the present
    // moment; a later date starts at its own 00:00.
    if (start <= 0 || start < now) start = now;
    core::TDateTime end = LocalDateAt(core::GetTabbedParam("GiltTom", request), "23:59");
    if (end <= 0 || end <= start) {
        // Without a usable end date, "24h" gives exactly one day from the start, as a TDateTime
        // counts in days. Otherwise the end is 23:59 today, built as text in the short date format
        // ("ddddd") and parsed back.
        if (core::IsSameText(core::GetTabbedParam("Lifetime", settings), "24h")) {
            end = start + 1;
        } else if (!core::TryStrToDateTime(core::FormatDateTime("ddddd", now) + " 23:59", &end)) {
            end = 0;
        }
    }
    // Whole days between the two, as Delphi's DaysBetween counts them (to the millisecond).
    const auto days = static_cast<std::int64_t>(std::trunc(std::fabs(end - start) + 0.5 / 86400000.0)) + 1;
    // The template is filled from the request's items, so these have to be in place before the
    // body is built; they also go back to the caller.
    request = core::SetTabbedParam("fromdate", IseDateText(start), request);
    request = core::SetTabbedParam("todate", IseDateText(end), request);
    // Both the first and the last day count: from 10:00 to 23:59 the same day is 0.58 days, cut to
    // 0, plus 1 is 1; with an end three days later, 3.58 gives 4.
    request = core::SetTabbedParamInt("days", days, request);
    request = core::SetTabbedParam("location", core::GetTabbedParam("Location", params), request);
    request = core::SetTabbedParam("portalId", core::GetTabbedParam("PortalID", params), request);
    request =
        core::SetTabbedParam("guestType", core::GetTabbedParamDef("guestType", params, "Daily (default)"), request);

    // The namespace goes only into the template's values, so the request the caller gets back does
    // not carry it.
    std::vector<XmlValue> values{{"IseNamespace", core::GetTabbedParamDef("IseNamespace", params, kDefaultNamespace)}};
    for (XmlValue& item : TabbedItems(request)) values.push_back(std::move(item));
    const std::string body = FillXmlTemplate(kGuestUserTemplate, values, XmlFill::FieldTemplate);

    const std::string host = core::GetTabbedParam("Host", settings);
    if (status) core::ShowStatus("Ansluter till " + host + std::string(", vänta..."_cp));
    std::string options;
    // The plug-in is kept because more requests follow, the update or the read-back;
    // HttpDllRelease below lets it go.
    CiscoRestOptions(options, true);
    std::string password;
    const std::string user = Credentials(&password);
    const std::string url = IseAddress();
    // The format's slip ("&s") is kept: the body follows "params: ".
    CiscoLog("CiscoSetUserISE - url: " + url + ", userid " + user + ", password: " + std::string(kMaskedSecret) +
             ", data: &s, params: " + body);
    std::string reply = core::HttpRequest(1, 0, user, password, url, body, options);
    // A taken name is not a failure: the same body is sent to the existing user's address, and the
    // outcome below is then that of this second request.
    if (core::HttpErrorCode() == 400 && core::ContainsText("username already exists", core::HttpErrorMessage())) {
        CiscoRestOptions(options, false);
        reply =
            core::HttpRequest(2, 0, user, password,
                              url + "/name/" + PathSegment(core::GetTabbedParam("UserName", request)), body, options);
    }
    reply = XmlReplyText(reply);
    // The error text and both codes are copied here because the read-back below makes a request of
    // its own and would replace them.
    const std::string errorText = ErrorText();
    const int errorCode = core::HttpErrorCode();
    const int responseCode = core::HttpResponseCode();
    const bool created = responseCode == 200 || responseCode == 201;
    if (created) {
        std::string record;
        // The result is already decided at this point; if the read-back fails, the account still
        // counts as created and the request keeps its own password.
        if (CiscoGetUserISE(core::GetTabbedParam("UserName", request), "", record)) {
            const std::string kept = core::GetTabbedParam("password", record);
            // Registered in plain and escaped form before the trace at the end.
            AddCiscoSecret(kept);
            AddCiscoSecret(XmlEscape(kept));
            // The body sent no password, so the one in the record is the one that works for the
            // guest. An empty one leaves the request's value alone.
            if (!kept.empty() && kept != core::GetTabbedParam("password", request))
                request = core::SetTabbedParam("password", kept, request);
            for (const auto& [item, from] : {std::pair{"ValidFrom", "fromDate"}, std::pair{"ValidTo", "toDate"}}) {
                // Values the request already has are kept. A date that IseDisplayDate cannot read
                // is passed on as it came rather than lost.
                if (!core::GetTabbedParam(item, request).empty()) continue;
                const std::string raw = core::GetTabbedParam(from, record);
                const std::string shown = IseDisplayDate(raw);
                request = core::SetTabbedParam(item, shown.empty() ? raw : shown, request);
            }
        }
    }
    core::HttpDllRelease();
    // An error code of 0 means that the request itself reported no error but the status was
    // neither 200 nor 201; the reply and that status then form the message.
    if (!created)
        SetCiscoLastError(errorCode != 0 ? errorText + " (" + std::to_string(errorCode) + ")"
                                         : reply + " (" + std::to_string(responseCode) + ")");
    CiscoLog("CiscoSetUserISE - Result: " + reply + ", LastError: " + core::HttpLastError());
    if (status) {
        core::CloseStatus();
        core::SetStatusCaption(caption);
    }
    return created;
}

}  // namespace services
