/*
 * Builds an e-mail to the guest's number at the provider's domain from a visit record and the SMS
 * settings, then sends it through the mail engine or, for the server "demo", shows or logs it. The
 * passwords to mask are collected first, because each trace line passes through that list. The
 * number is checked before the message is built, so a bad one ends the call early. The outcome is
 * returned and also left in the calling thread's last error text.
 */
#include "services/wifi/WifiSms.h"

#include "core/FieldTemplates.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "core/ui/UiThread.h"
#include "services/mail/MailEngine.h"
#include "services/mail/MailRules.h"
#include "services/wifi/WifiSettingsString.h"
#include "services/wifi/WifiTrace.h"

namespace services {

namespace {

// Digits with an optional leading sign; a lone sign is no number.
bool IsNumber(const std::string& number) {
    return core::IsInteger(number) && !(number.size() == 1 && (number[0] == '+' || number[0] == '-'));
}

}  // namespace

bool WifiSendSMS(const std::string& data, const std::string& settings) {
    const auto setting = [&settings](const char* name) { return core::GetTabbedParam(name, settings); };
    // Must stand before the first trace. The two passwords from the record are added because the
    // expanded body, traced below, can contain them.
    std::vector<std::string> secrets = WifiExchangeSecrets(settings, "");
    secrets.push_back(core::GetTabbedParam("WlanPassword", data));
    secrets.push_back(core::GetTabbedParam("WlanSSIDPassword", data));
    const auto trace = [&secrets](const std::string& line) { core::LogMessage(MaskSecrets(line, secrets)); };

    trace("WifiSendSMS - 1");
    // Cleared up front, so that after a success no earlier failure on this thread remains.
    SetWifiLastError({});
    // Two lookups: sms.numberfield gives the name of an item, and that item is read from the
    // record. "070-123 45 67" becomes "0701234567".
    const std::string number =
        core::ReplaceAll(" ", "", core::ReplaceAll("-", "", core::GetTabbedParam(setting("sms.numberfield"), data)));
    if (!IsNumber(number)) {
        SetWifiLastError("Number not numeric.");
        return false;
    }

    std::string smtp;
    smtp = core::SetTabbedParam("Host", setting("sms.smtp.server"), smtp);
    smtp = core::SetTabbedParam("Port", setting("sms.smtp.port"), smtp);
    smtp = core::SetTabbedParam("UserID", setting("sms.smtp.userid"), smtp);
    // Passed on in its stored form; nothing is decrypted here.
    smtp = core::SetTabbedParam("Password", setting("sms.smtp.password"), smtp);

    const std::string from = setting("sms.smtp.sender");
    const std::string provider = setting("sms.smtp.provider");
    // The "@" is added when the provider has none, so one stored with it does not get a second.
    const std::string to = number + (provider.find('@') == std::string::npos ? "@" : "") + provider;
    const std::string subject = core::ExpandFieldTemplate(setting("sms.subject"), data);
    // The template alone makes the text HTML; a visitor's field is then inserted as text.
    const std::string bodyTemplate = core::ReplaceAll("\xFF", "\r\n", setting("sms.body"));
    const bool html = IsHtmlMailBody(bodyTemplate);
    const std::string body =
        core::ExpandFieldTemplate(bodyTemplate, data, html ? core::FieldEscape::Html : core::FieldEscape::None);
    trace("WifiSendSMS - 2 from: " + from + ", to: " + to + ", sub: " + subject + ", bod: " + body);

    // Stays true on the demo path, which therefore counts as sent.
    bool sent = true;
    if (core::IsSameText(setting("sms.smtp.server"), "demo")) {
        const std::string lines[] = {"From: " + from, "To: " + to, "Subject: " + subject, "Body: " + body};
        if (core::IsUiThread()) {
            core::ShowInfoBox(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3]);
        } else {
            // No window off the UI thread: the message goes to the log, its passwords masked.
            for (const std::string& line : lines) trace(line);
        }
    } else {
        trace("WifiSendSMS - 3 set: " + smtp);
        // The html flag is the one that chose the escaping of the body, so the two agree.
        sent = SendMailMessage(smtp, from, to, "", "", subject, body, 0, html);
        if (!sent) SetWifiLastError("Misslyckades att skicka epost till \"" + to + "\".");
    }
    trace("WifiSendSMS - 4 res: " + WifiLastError());
    return sent;
}

}  // namespace services
