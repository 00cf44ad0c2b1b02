/*
 * Turns a visit event into mails and text messages. SendAlert finds the event's message templates,
 * fills them from the visit's tabbed record, works out who receives them and starts one mail per
 * receiver; a text message is also a mail, sent to the number at the provider's domain.
 * AlertSender stands in front of it and drops alerts that follow too soon for the same group or
 * host, judged by the group, host and time it remembers between calls. AlertTemplateFields lists
 * the field names with their display names.
 */
#include "registration/visit/AlertSender.h"

#include <chrono>
#include <vector>

#include "core/FieldTemplates.h"
#include "core/ItemLists.h"
#include "core/LogFile.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"
#include "registration/RegistrationState.h"
#include "registration/visitors/Lookups.h"
#include "services/alerts/AlertEvents.h"
#include "services/mail/MailRules.h"

namespace registration {

namespace {

void LogBoth(const std::string& line) {
    core::LogMessage(line);
    core::WriteLogLine(line, false, "alertlog.txt");
}

// Strips spaces only, so callers remove TABs first. For two spaces, "a b" and one space, first is
// 2 and last is 4, giving 3 characters from position 2. Text of nothing but spaces gives "".
std::string TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

/// The items of a ";" list with TABs taken out and blanks trimmed; empty items left out.
std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> items;
    const std::string cleaned = core::ReplaceAll("\t", "", list);
    std::size_t start = 0;
    // "A; ;B" gives A, then a blank item that is dropped, then B; start ends at 6, past the size
    // of 5. A start equal to the size, as after a closing ";", yields one more empty item, also
    // dropped.
    while (start <= cleaned.size()) {
        std::size_t end = cleaned.find(';', start);
        if (end == std::string::npos) end = cleaned.size();
        std::string item = TrimBlanks(std::string_view(cleaned).substr(start, end - start));
        if (!item.empty()) items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

/// A mobile number with blanks and "-" removed; "" when the rest is not digits with an
/// optional leading "+".
std::string CleanNumber(std::string_view number) {
    std::string cleaned = TrimBlanks(core::ReplaceAll("-", "", core::ReplaceAll(" ", "", number)));
    const std::string_view digits =
        !cleaned.empty() && cleaned[0] == '+' ? std::string_view(cleaned).substr(1) : std::string_view(cleaned);
    // "070-12 34" comes out as "0701234" and "+46 70" as "+4670", while "070/12" and a lone "+"
    // give "". The plus is left out of the test but kept in the result.
    if (digits.empty() || !core::IsDigitsOnly(digits)) return {};
    return cleaned;
}

// One message of an alert filled from the alert record. A body whose template is HTML gets every
// field as HTML text; a plain one stays plain text whatever a field holds ("Html" of the block).
struct AlertText {
    std::string subject, body;
    bool html = false;
};

AlertText ExpandAlertText(const std::string& subject, const std::string& body, const std::string& record) {
    // The template is tested before it is filled, so markup inside a field value cannot change the
    // choice.
    const bool html = services::IsHtmlMailBody(body);
    return {core::ExpandFieldTemplate(subject, record),
            core::ExpandFieldTemplate(body, record, html ? core::FieldEscape::Html : core::FieldEscape::None), html};
}

std::string MailBlock(std::string_view from, std::string_view to, std::string_view settings, bool html) {
    std::string block;
    block = core::SetTabbedParam("From", from, block);
    block = core::SetTabbedParam("To", to, block);
    block = core::SetTabbedParam("Html", html ? "1" : "0", block);
    block = core::SetTabbedParam("Host", core::GetTabbedParam("SmtpServer", settings), block);
    block = core::SetTabbedParam("Port", core::GetTabbedParam("SmtpPort", settings), block);
    // The password is stored encrypted and decrypted only for this block, so the finished block
    // should be kept out of the logs.
    block = core::SetTabbedParam("UserID", core::GetTabbedParam("SmtpUserID", settings), block);
    block = core::SetTabbedParam("Password", core::DecryptSettingValue(core::GetTabbedParam("SmtpPassword", settings)),
                                 block);
    return block;
}

// The sender setting may hold one of these field names instead of an address; SendAlert then uses
// the host's "email".
bool IsHostAddressName(std::string_view sender) {
    for (const char* name : {"Mottagare Epost", "Mottagare E-post", "Mottagare Email", "Mottagare E-mail"})
        if (core::IsSameText(sender, name)) return true;
    return false;
}

// A steady clock does not jump when the system time is set, so the differences SendMail takes stay
// correct. The values mean nothing as a time of day.
std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The letters after the hex escapes matter: an escape takes in every hex digit that follows, and
// it ends here only because "r" is none. A new name with a to f after such a byte needs a split
// literal.
std::string AlertFieldSynonyms(std::string_view visit) {
    static const struct {
        const char* synonym;
        const char* source;
    } kSynonyms[] = {
        {"Efternamn", "Enamn"},
        {"F\xF6rnamn", "Fnamn"},
        {"PersonID", "personnr"},
        {"F\xF6retag", "foretag"},
        {"\xC4rende", "Arende"},
        {"Mottagare Efternamn", "Mottagare Enamn"},
        {"Mottagare F\xF6rnamn", "Mottagare Fnamn"},
        {"Mottagare F\xF6retag", "Mottagare ComDep"},
        {"Mottagare E-post", "Mottagare Email"},
        {"Mottagare Epost", "Mottagare Email"},
        {"Mottagare E-mail", "Mottagare Email"},
    };
    std::string record(visit);
    for (const auto& s : kSynonyms) {
        // A record with "Enamn=Berg" also gets "Efternamn=Berg", so templates may use either name.
        // An empty source adds nothing and leaves a synonym already in the record as it was.
        const std::string value = core::GetTabbedParam(s.source, record);
        if (!value.empty()) record = core::SetTabbedParam(s.synonym, value, record);
    }
    return record;
}

// Each item ends with a TAB, the last one too. The dated fields give three items each, such as
// "CheckIn", "CheckIn Datum" and "CheckIn Klockslag". A highest number of 3 gives Extra, Extra2
// and Extra3; 1 or less gives Extra alone.
std::string AlertTemplateFields(int maxExtraFieldNo) {
    std::string list;
    auto add = [&list](const std::string& item) { list += item + "\t"; };
    add("Enamn=Efternamn");
    add("Fnamn=F\xF6rnamn");
    add("personnr=PersonID");
    add("Foretag=F\xF6retag");
    add("Arende=\xC4rende");
    add("Mottagare=Mottagare");
    const struct {
        const char* name;
        const char* caption;
    } dated[] = {{"Giltfrom", "Bokad"}, {"CheckIn", "Incheckad"}, {"CheckUt", "UtCheckad"}, {"GiltTom", "Giltigt tom"}};
    for (const auto& d : dated) {
        const std::string name = d.name, caption = d.caption;
        add(name + "=" + caption);
        add(name + " Datum=" + caption + " Datum");
        add(name + " Klockslag=" + caption + " Klockslag");
    }
    for (const char* item : {"ID", "Nr", "RegNr", "Extra"}) add(item);
    for (int n = 2; n <= maxExtraFieldNo; ++n) add("Extra" + std::to_string(n));
    for (const char* item : {"Kontakt", "Mottagare Enamn=Mottagare Efternamn", "Mottagare Fnamn=Mottagare F\xF6rnamn",
                             "Mottagare Telefon", "Mottagare ComDep=Mottagare F\xF6retag", "Mottagare Extra",
                             "Mottagare Extra2", "Mottagare Email=Mottagare Epost", "Mottagare Bild", "Dagens datum",
                             "Dagens datum och tid", "Period From", "Period Tom"})
        add(item);
    return list;
}

std::string AlertTemplateFields() { return AlertTemplateFields(GetMaxExtraFieldNo()); }

std::string SendAlert(services::ConnectedServices& services, int event, const std::string& visit,
                      const std::string& host) {
    std::string result;
    LogBoth("SendAlert - dat: " + visit);
    const services::AlertEvent* found = services::FindAlertEvent(event);
    // An unknown event, or one with neither message, returns an empty result, which differs from
    // "0" for a message that exists but went to no one.
    if (!found) return result;
    const std::string name(found->name);
    LogBoth("SendAlert - id: " + name);

    const bool hasEmail = services.HasAlertMessage(name, "Email");
    const bool hasSms = services.HasAlertMessage(name, "SMS");
    core::LogMessageFmt("SendAlert - bEmail: %d, bSms: %d", {hasEmail ? 1 : 0, hasSms ? 1 : 0});
    if (!hasEmail && !hasSms) return result;

    const std::string record = AlertFieldSynonyms(visit);
    const std::string settings = services.GetAlertSettings();
    const bool visitorEvent = found->side == services::AlertSide::Visitor;
    // AreaRequest's addresses would come from a list of area entries that nothing supplies.
    const bool reachesNoOne = event == 2;

    bool emailSent = false;
    std::string subject, body;
    if (services.GetAlertMessage(name, "Email", &subject, &body)) {
        const AlertText text = ExpandAlertText(subject, body, record);
        std::vector<std::string> addresses;
        if (reachesNoOne) {
            // no address list
        } else if (visitorEvent) {
            // What a visitor typed reaches the mail server as one address or not at all.
            const std::string address = TrimBlanks(core::ReplaceAll(
                "\t", "", core::GetTabbedParam(core::GetTabbedParam("Visitor.EmailField", settings), record)));
            if (services::IsSingleMailAddress(address))
                addresses.push_back(address);
            else if (!address.empty())
                LogBoth("SendAlert - no mail to the visitor: not one valid e-mail address: " + address);
        } else {
            // Two lookups: the setting names the field, and that field of the host holds the
            // address list. Only the host side falls back to "email", and it may give several
            // addresses separated by ";".
            std::string list = core::GetTabbedParam(core::GetTabbedParam("Recipient.EmailField", settings), host);
            if (list.empty()) list = core::GetTabbedParam("email", host);
            addresses = SplitList(list);
        }
        if (!addresses.empty()) {
            std::string sender =
                core::GetTabbedParam(visitorEvent ? "Visitor.EmailFrom" : "Recipient.EmailFrom", settings);
            // A sender with "{" is a template and is filled from the visit first, so the check for
            // a field name sees the filled text.
            if (sender.find('{') != std::string::npos) sender = core::ExpandFieldTemplate(sender, record);
            if (IsHostAddressName(sender)) sender = core::GetTabbedParam("email", host);
            for (const std::string& address : addresses) {
                services.StartMailThread(text.subject, text.body, MailBlock(sender, address, settings, text.html));
                emailSent = true;
            }
        }
    }

    bool smsSent = false;
    if (services.GetAlertMessage(name, "SMS", &subject, &body)) {
        const AlertText text = ExpandAlertText(subject, body, record);
        std::vector<std::string> numbers;
        if (reachesNoOne) {
            // no number list
        } else if (visitorEvent) {
            const std::string number =
                core::GetTabbedParam(core::GetTabbedParam("Visitor.SMSNumberField", settings), record);
            // The number is kept as typed; CleanNumber in the loop below decides whether it can be
            // used. It is not split, so a field with two numbers and a ";" is skipped as a whole.
            if (!TrimBlanks(core::ReplaceAll("\t", "", number)).empty()) numbers.push_back(number);
        } else {
            numbers = SplitList(core::GetTabbedParam(core::GetTabbedParam("Recipient.SMSNumberField", settings), host));
        }
        if (!numbers.empty()) {
            const std::string sender = core::GetTabbedParam("SMSFrom", settings);
            std::string domain = core::GetTabbedParam("SMSProvider", settings);
            // The provider may be given with or without "@": "gw" becomes "@gw", while text that
            // already holds one is added to the number unchanged.
            if (domain.find('@') == std::string::npos) domain = "@" + domain;
            for (const std::string& number : numbers) {
                const std::string cleaned = CleanNumber(number);
                if (cleaned.empty()) continue;
                services.StartMailThread(text.subject, text.body,
                                         MailBlock(sender, cleaned + domain, settings, text.html));
                smsSent = true;
            }
        }
    }

    // "1" means that at least one mail was handed to the mail service, not that it arrived. A
    // message kind the event lacks gets no entry.
    if (hasEmail) result = core::SetTabbedParam("Email", emailSent ? "1" : "0", result);
    if (hasSms) result = core::SetTabbedParam("Sms", smsSent ? "1" : "0", result);
    core::LogMessageFmt("id: %s, res: %s", {name, result});
    return result;
}

// An empty clock is replaced by the steady one; a clock passed in must count in milliseconds.
AlertSender::AlertSender(services::ConnectedServices& services, Clock clock)
    : m_services(services), m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {}

void AlertSender::SendMail(int event, const std::string& visit, const std::string& host) {
    const std::int64_t now = m_clock();
    // With 60 seconds and the last alert at 100000, one at 159999 is inside and one at 160000 is
    // not. Before the first alert nothing is inside. The 64-bit factor keeps a large setting from
    // overflowing.
    const auto inside = [&](int seconds) { return m_anySent && now - m_lastTick < std::int64_t(seconds) * 1000; };
    const int groupTimeout = State().app.noticeTimeoutGroup;
    // A limit of 0 or less switches its test off. The two tests share one time but compare
    // separately, so a new group can still be held back by an unchanged host.
    if (groupTimeout > 0) {
        const int group = static_cast<int>(core::GetTabbedParamInt("id_group", visit, -1));
        if (group == m_lastGroup) {
            if (inside(groupTimeout)) return;
        } else {
            m_lastGroup = group;
        }
    }
    const int hostTimeout = State().app.noticeTimeoutRecipient;
    if (hostTimeout > 0) {
        const std::string hostId = core::GetTabbedParam("id_mottag", visit);
        if (hostId != m_lastHost)
            m_lastHost = hostId;
        else if (inside(hostTimeout))
            return;
    }
    // Reached only by alerts that pass, so a dropped one does not extend the wait. The time counts
    // even if SendAlert then finds no one to send to.
    m_lastTick = now;
    m_anySent = true;
    SendAlert(m_services, event, visit, host);
}

}  // namespace registration
