/*
 * Delivers one message on its own thread and records the outcome in the mail log. StartMailThread
 * copies the texts into a detached thread, where RunMailWorker takes a settings snapshot, picks
 * the route by Host and calls RelayRoute or SendBySmtp. Both routes read their items from the
 * parameter block and log with a copy of it that has the Subject added, since the subject travels
 * apart from the block. No caller gets a result, so each return from a route comes after a mail
 * log line.
 */
#include "services/mail/MailWorker.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "core/Http.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/TlsSettings.h"
#include "services/WorkerThreads.h"
#include "services/mail/MailLog.h"
#include "services/mail/MailMessage.h"
#include "services/mail/MailRoute.h"
#include "services/mail/MailSettings.h"
#include "services/mail/SmtpIF.h"

namespace services {

namespace {

std::string Param(const char* name, const std::string& params) { return core::GetTabbedParam(name, params); }

// A value of the relay's form data: percent-encoded, with "&" and "=" encoded too so that no
// value can end or start an item.
std::string FormValue(std::string_view value) {
    // The percent-encoding runs first; run last, it would encode the "%" of "%26" again. "a&b=c"
    // ends as "a%26b%3Dc".
    return core::ReplaceAll("=", "%3D", core::ReplaceAll("&", "%26", core::EncodeUrlParams(value)));
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += separator;
        out += item;
    }
    return out;
}

// The names of the existing, non-empty attachments, each encoded, joined with "&". False with
// *error when a file exists but cannot be read.
bool RelayAttachmentNames(const std::string& item, std::string* names, std::string* error) {
    std::vector<std::string> encoded;
    for (const std::string& path : SplitAttachmentList(item)) {
        const std::string diskPath = core::DiskPath(path);
        std::error_code failure;
        if (!std::filesystem::exists(diskPath, failure)) continue;
        std::string content;
        bool readable = false;
        try {
            std::ifstream in(diskPath, std::ios::binary);
            // A directory exists but is no regular file, so readable stays false and the whole
            // message is refused with an error.
            if (in && std::filesystem::is_regular_file(diskPath, failure)) {
                // The content is read only to learn that the file is readable and not empty; just
                // its name goes to the relay.
                content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                readable = !in.bad();
            }
        } catch (...) {
            // a read error of the stream
        }
        if (!readable) {
            *error = "Error: Cannot read attachment " + path;
            return false;
        }
        if (!content.empty()) encoded.push_back(FormValue(core::GetFileNamePart(path, true)));
    }
    *names = Join(encoded, "&");
    return true;
}

void SendBySmtp(const std::string& subject, const std::string& body, const std::string& params,
                const std::string& logBlock, const MailSettings& settings) {
    // The shared pointer keeps this snapshot alive through Send, even if other settings become
    // current meanwhile.
    const std::shared_ptr<const core::TlsSettings> tls = core::CurrentTlsSettings();
    const std::string host = Param("Host", params);
    MailParts parts{Param("From", params),
                    Param("To", params),
                    Param("CC", params),
                    Param("BCC", params),
                    subject,
                    body,
                    SplitAttachmentList(Param("Attachments", params)),
                    {}};
    // Without an Html item parts.html keeps no value and the body decides; "1" asks for HTML, and
    // any other text asks for plain text.
    if (const std::string html = Param("Html", params); !html.empty()) parts.html = html == "1";
    SmtpRequest request;
    std::vector<std::string> missing;
    // No error text is asked for: the log line names the whole To list, whichever address was bad.
    if (!BuildSmtpMessage(parts, &request, &missing, nullptr)) {
        WriteMailLog("Error: Failed to send to " + parts.to, logBlock);
        return;
    }
    // host keeps the text as written, with a ":tls" still in it, for the log line below; the
    // connection uses target.server.
    const SmtpTarget target = WorkerSmtpTarget(host, Param("Port", params));
    request.server = target.server;
    request.port = target.port;
    request.userId = Param("UserID", params);
    request.password = core::DecryptSettingValue(Param("Password", params));
    // A login never goes in clear unless the site allows it for a server without TLS.
    request.requireTls = target.tls || (!request.userId.empty() && !settings.allowPlainLogin);

    // The temporary SmtpIF gives each message a curl handle of its own, released when the
    // statement ends.
    const SmtpResult result = SmtpIF().Send(request, *tls);
    // Missing attachments are looked at only after a successful Send: the message has gone out by
    // then, but its line still reads as a failure.
    if (!result.ok)
        WriteMailLog(result.connectFailed ? "Error: Failed to send via " + host : "Error: " + result.error, logBlock);
    else if (!missing.empty())
        WriteMailLog("Error: Attachment missing: " + Join(missing, ", "), logBlock);
    else
        WriteMailLog("", logBlock);
}

// Each check that fails logs its reason and returns before any data goes out, so the POST needs an
// https address and readable attachments.
void RelayRoute(const std::string& subject, const std::string& body, const std::string& params,
                const MailSettings& settings) {
    const std::string logBlock = core::SetTabbedParam("Subject", subject, params);
    core::LogMessage("SendCloudMessage");
    const std::string address = RelayAddress(Param("Host", params), settings);
    if (address.empty()) {
        WriteMailLog("No relay host set ([Mail] RelayHost1)", logBlock);
        return;
    }
    // RelayAddress passes on any Host that begins with "http", so a plain "http:" address gets as
    // far as this and is refused before the login is put into the form.
    if (address.size() < 5 || !core::SameTextAscii(address.substr(0, 5), "https")) {
        WriteMailLog("Relay address must use https", logBlock);
        return;
    }
    std::string attachments, error;
    if (!RelayAttachmentNames(Param("Attachments", params), &attachments, &error)) {
        WriteMailLog(error, logBlock);
        return;
    }
    // Works on the raw body, before FormValue, so "R&D" becomes "RoxcxhD". The subject is not
    // changed this way.
    const std::string message = core::ReplaceAll("|", "bxaxr", core::ReplaceAll("&", "oxcxh", body));
    // attachments is not passed through FormValue here: its names are encoded already, and the "&"
    // between them must stay.
    const std::pair<const char*, std::string> items[] = {
        {"UserID", FormValue(Param("UserID", params))},
        {"Password", FormValue(Param("Password", params))},
        {"From", FormValue(Param("From", params))},
        {"To", FormValue(Param("To", params))},
        {"Subject", FormValue(subject)},
        {"Message", FormValue(message)},
        {"Attachments", attachments},
    };
    std::string data, shown;
    for (const auto& [name, value] : items) {
        // An empty item is left out entirely; the others all end in "&", the last one included.
        if (value.empty()) continue;
        const std::string item = std::string(name) + "=" + value + "&";
        data += item;
        // shown is the copy for the program log and must stay without the password.
        if (std::string_view(name) != "Password") shown += item;
    }
    core::LogMessage("data: " + shown);
    core::LogMessage("aUrl: " + address);
    core::LogMessage("GetHttp: " + address);
    core::HttpResult result;
    // The time-outs of the SMTP route, so a relay that stops answering cannot hold the worker.
    core::HttpRequest(1, 1, "", "", address, data,
                      "ContentType=application/x-www-form-urlencoded\tUseDLL=1\tConnectTimeout=30000\t"
                      "ReadTimeout=60000\t",
                      {}, &result);
    core::LogMessage("GetHttp done: " + std::to_string(result.status));
    core::LogMessage("res: " + result.body);
    // Status 0 counts as success too, as long as result.ok is set.
    const bool success = result.ok && (result.status == 0 || (result.status >= 200 && result.status <= 299));
    // WriteMailLog takes an empty text as success, so an empty answer logs "OK", while an answer
    // with text is logged as a failure with that text. A failed request without an error text logs
    // its status, such as "HTTP status 500".
    if (!success)
        WriteMailLog(result.error.empty() ? "HTTP status " + std::to_string(result.status) : result.error, logBlock);
    else
        WriteMailLog(result.body, logBlock);
}

}  // namespace

// Goes to the relay without testing Host and, unlike RunMailWorker, lets exceptions through to the
// caller.
void SendCloudMessage(const std::string& subject, const std::string& body, const std::string& params) {
    RelayRoute(subject, body, params, *CurrentMailSettings());
}

void RunMailWorker(const std::string& subject, const std::string& body, const std::string& params) {
    // An exception that left the thread's function would end the whole program.
    try {
        // One snapshot serves both the route choice and the relay address, so a reload in between
        // cannot make them disagree.
        const std::shared_ptr<const MailSettings> settings = CurrentMailSettings();
        if (IsRelayHost(Param("Host", params), *settings)) {
            RelayRoute(subject, body, params, *settings);
            return;
        }
        SendBySmtp(subject, body, params, core::SetTabbedParam("Subject", subject, params), *settings);
    } catch (...) {
        // Nothing leaves the worker.
    }
}

void StartMailThread(const std::string& subject, const std::string& body, const std::string& params) {
    // Made on the caller's thread before the worker exists and then moved into the closure, so it
    // lasts until the worker is done.
    WorkerTicket ticket;
    // The texts are captured by copy, since the detached thread can outlive the caller's strings.
    std::thread([subject, body, params, ticket = std::move(ticket)]() {
        RunMailWorker(subject, body, params);
    }).detach();
}

}  // namespace services
