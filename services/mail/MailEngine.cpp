/*
 * Sends one message synchronously: the server and port come from the settings string, the message
 * is built before any connection is tried, and the SMTP exchange then runs to its end. A tabbed
 * block describing the message is put together first, because each return path, success included,
 * writes one mail log line from it. Failures also raise an information box.
 */
#include "services/mail/MailEngine.h"

#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TlsSettings.h"
#include "services/mail/MailLog.h"
#include "services/mail/MailMessage.h"
#include "services/mail/MailRoute.h"
#include "services/mail/MailSettings.h"
#include "services/mail/SmtpIF.h"

namespace services {

bool SendMailMessage(const std::string& smtp, const std::string& from, const std::string& to, const std::string& cc,
                     const std::string& bcc, const std::string& subject, const std::string& body, int /*mode*/,
                     bool html) {
    const std::shared_ptr<const MailSettings> settings = CurrentMailSettings();
    const std::shared_ptr<const core::TlsSettings> tls = core::CurrentTlsSettings();
    const SmtpTarget target = EngineSmtpTarget(core::GetTabbedParam("Host", smtp), core::GetTabbedParam("Port", smtp));
    const std::string sendFailed = "Misslyckades att skicka meddelande via " + target.server + "\r\n";

    // The keys match the ones MailLogBody reads back. Host is the resolved server, and the user id
    // and password stay out of the block.
    std::string block;
    block = core::SetTabbedParam("From", from, block);
    block = core::SetTabbedParam("To", to, block);
    block = core::SetTabbedParam("CC", cc, block);
    block = core::SetTabbedParam("BCC", bcc, block);
    block = core::SetTabbedParam("Subject", subject, block);
    block = core::SetTabbedParam("Host", target.server, block);

    SmtpRequest request;
    std::string error;
    if (!BuildSmtpMessage(MailParts{from, to, cc, bcc, subject, body, {}, html}, &request, nullptr, &error)) {
        core::ShowInfoBox(sendFailed + error);
        WriteMailLog(sendFailed + error, block);
        return false;
    }
    request.server = target.server;
    request.port = target.port;
    request.userId = core::GetTabbedParam("UserID", smtp);
    request.password = core::DecryptSettingValue(core::GetTabbedParam("Password", smtp));
    // With a user id and allowPlainLogin off, TLS is required even where the target does not ask
    // for it; without a user id the target alone decides.
    request.requireTls = target.tls || (!request.userId.empty() && !settings->allowPlainLogin);

    // The progress callback updates these two locals by reference. Starting at -1 lets a first
    // count of 0 be logged: counts 0, 0, 512 give two lines, for 0 and 512.
    bool workBegun = false;
    std::int64_t lastCount = -1;
    request.status = [](const std::string& text) { core::LogMessage("status - " + text); };
    request.progress = [&](std::int64_t sent, std::int64_t total) {
        if (!workBegun) {
            workBegun = true;
            core::LogMessage("work begin - mode: 1, max: " + std::to_string(total));
        }
        if (sent != lastCount) {
            lastCount = sent;
            core::LogMessage("work - mode: 1, count: " + std::to_string(sent));
        }
    };

    const SmtpResult result = SmtpIF().Send(request, *tls);
    // Needs a progress call first, so the end line never appears without its begin line.
    if (workBegun) core::LogMessage("work end - mode: 1");
    if (result.connected) core::LogMessage("disconnected");
    if (result.ok) {
        WriteMailLog("", block);
        return true;
    }
    // Only the box tells a failed connection apart; the log line below is worded the same for both
    // cases.
    if (result.connectFailed) {
        core::ShowInfoBox("Misslyckades att ansluta till " + target.server + "\r\n" + result.error);
    } else {
        core::ShowInfoBox(sendFailed + result.error);
    }
    WriteMailLog(sendFailed + result.error, block);
    return false;
}

}  // namespace services
