/*
 * Mails the alarm list's PDF to the chosen recipients, one mail each, and supplies the host
 * entries from which recipients can be picked. A recipient is looked up as a host id first; if no
 * record comes back, the text itself is taken as the address. The host's record, extended with
 * "Mottagare" names and if needed the current visitors, fills the subject and body templates. The
 * mail settings and the attachment then go into a parameter block for the mail starter.
 */
#include "services/alerts/evacuation/AlarmMail.h"

#include <unordered_map>
#include <vector>

#include "core/FieldTemplates.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/db/OpenQuery.h"
#include "core/db/Records.h"
#include "services/alerts/AlertStore.h"
#include "services/alerts/evacuation/AlarmList.h"
#include "services/alerts/evacuation/AlarmModule.h"
#include "services/mail/MailRules.h"
#include "services/mail/MailWorker.h"

namespace services {

namespace {

// Searched for with its braces in the unexpanded body; the record holds the value under the same
// name without braces.
constexpr std::string_view kCurrentVisitorsToken = "{Recipient.CurrentVisitors}";

// An empty std::function throws when called, so it is tested first and the mail worker is used in
// its place.
void StartAlarmMail(const std::string& subject, const std::string& body, const std::string& params) {
    if (AlarmMailStarter)
        AlarmMailStarter(subject, body, params);
    else
        StartMailThread(subject, body, params);
}

}  // namespace

// Writes "id TAB first name last name department" entries with CRLF between them and none at the
// end. When the query fails it returns false and leaves the caller's text as it was; with no hosts
// it returns true and empties it.
bool AlarmRecipientEntries(std::string* entries) {
    const QSqlDatabase db = alarmlist::Connection();
    core::Query query;
    if (!core::OpenQuery(core::SqlText("select id_Mottag, enamn, fnamn, comdep, email from mottag where email <> '' "
                                       "order by fnamn, enamn, comdep, id_Mottag"),
                         query, db, true))
        return false;
    std::vector<std::string> ids;
    std::vector<std::string> texts;
    std::unordered_map<std::string, std::size_t> index;
    for (; !query.Eof(); query.Next()) {
        const std::string id = query.Text(0);
        const std::string text = query.Text(2) + " " + query.Text(1) + " " + query.Text(3);
        // The index is the place the id would get if new. A repeated id keeps its first place but
        // takes the later text: rows 7, 9, 7 give two entries, 7 before 9, with 7 showing the
        // third row's text.
        const auto [at, added] = index.emplace(id, ids.size());
        if (added) {
            ids.push_back(id);
            texts.push_back(text);
        } else {
            texts[at->second] = text;
        }
    }
    entries->clear();
    for (std::size_t i = 0; i < ids.size(); ++i) *entries += (i ? "\r\n" : "") + ids[i] + "\t" + texts[i];
    return true;
}
// Empty both when the query fails and when no host has the id. MailAlarmList relies on that to
// tell an address from an id, so a failed lookup is also treated as an address.
std::string GetAlarmHostRecord(std::string_view hostId) {
    const QSqlDatabase db = alarmlist::Connection();
    core::Query query;
    core::SqlText sql("select * from Mottag where id_mottag = ?");
    sql.Bind(hostId);
    if (!core::OpenQuery(sql, query, db, true) || query.Eof()) return {};
    return core::RecordToNameValues(query, false);
}
// Gives a heading and one line per visitor, or empty text without the heading when nobody is
// checked in or the query fails.
std::string GetRecipientCurrentVisitors(std::string_view hostId) {
    const QSqlDatabase db = alarmlist::Connection();
    // The two columns come from the alert settings: only real columns of Besokare are selected.
    const auto accepted = [&db](const std::string& field) {
        // Column names cannot be bound as values, so a name from the settings enters the statement
        // only after the table is found to have it, and then quoted. A refused name becomes empty
        // and its column is dropped.
        return !field.empty() && core::TableHasField(field, "Besokare", db) ? field : std::string();
    };
    const std::string smsField = accepted(GetVisitorSmsNumberField());
    const std::string emailField = accepted(GetVisitorEmailField());
    std::string columns = "fnamn, enamn, foretag";
    if (!smsField.empty()) columns += ", " + core::QuoteFieldName(smsField);
    if (!emailField.empty()) columns += ", " + core::QuoteFieldName(emailField);
    core::SqlText where = alarmlist::VisitConditions("Status", "checkin", "");
    // The six characters cut off are the length of " where", so that the conditions can follow
    // "and". Their text must start with exactly that, and what remains must begin with its own
    // space.
    core::SqlText sql("select " + columns + " from besokare where id_mottag = ? and" + where.text.substr(6));
    // Values are bound in the order of the question marks: the host id stands first in the
    // statement, then come those of the conditions.
    sql.Bind(hostId);
    for (const QVariant& value : where.values) sql.Bind(value);
    core::Query query;
    if (!core::OpenQuery(sql, query, db, true) || query.Eof()) return {};
    std::string text = "Dina bes\xF6kare som \xE4r incheckade just nu:";
    for (; !query.Eof(); query.Next()) {
        text += "\r\n" + query.Text(0) + " " + query.Text(1);
        // Columns 0 to 2 are fixed, so the optional ones start at 3. With both, the SMS number is
        // 3 and the e-mail 4; with the e-mail alone, that is 3.
        int next = 3;
        if (!smsField.empty()) text += " " + query.Text(next++);
        if (!emailField.empty()) text += " " + query.Text(next);
    }
    return text;
}

void MailAlarmList(const std::string& attachment) {
    const std::string settings = GetAlertSettings();
    // The visitor query runs per host, so it is skipped unless the body asks for it. The subject
    // is not searched, and the token there does not cause the query.
    const bool withVisitors = AlarmMailBody.find(kCurrentVisitorsToken) != std::string::npos;
    const std::string recipients = core::SemicolonsToTabs(AlarmMailRecipients);
    const int count = core::CountTabbedItems(recipients);
    for (int i = 0; i < count; ++i) {
        const std::string recipient = alarmlist::TrimBlanks(core::GetTabbedItem(i, recipients));
        if (recipient.empty()) continue;
        std::string record = GetAlarmHostRecord(recipient);
        // For a host the address comes from the record alone. If it is blank, the recipient is
        // skipped rather than mailed at the id.
        const std::string address =
            alarmlist::TrimBlanks(record.empty() ? recipient : core::GetTabbedParam("Email", record));
        if (address.empty()) continue;
        // A recipient given as an address has no record, so the templates are expanded with no
        // host fields for it.
        if (!record.empty()) {
            // Replaces the record with a copy that has the name set, so values added earlier are
            // there for the template expansion below.
            const auto add = [&record](std::string_view name, std::string_view value) {
                record = core::SetTabbedParam(name, value, record);
            };
            const std::string lastName = core::GetTabbedParam("enamn", record);
            const std::string firstName = core::GetTabbedParam("Fnamn", record);
            const std::string department = core::GetTabbedParam("ComDep", record);
            const std::string email = core::GetTabbedParam("Email", record);
            add("Mottagare Efternamn", lastName);
            add("Mottagare Enamn", lastName);
            add("Mottagare F\xF6rnamn", firstName);
            add("Mottagare Fnamn", firstName);
            add("Mottagare F\xF6retag", department);
            add("Mottagare ComDep", department);
            add("Mottagare Telefon", core::GetTabbedParam("Telefon", record));
            add("Mottagare Extra", core::GetTabbedParam("Extra", record));
            add("Mottagare Extra2", core::GetTabbedParam("Extra2", record));
            add("Mottagare E-post", email);
            add("Mottagare Epost", email);
            add("Mottagare Email", email);
            if (withVisitors) {
                const std::string visitors = GetRecipientCurrentVisitors(recipient);
                // Fetched once and stored under two names, so a template can use either.
                add("Recipient.CurrentVisitors", visitors);
                add("Mottagarens nuvarande bes\xF6kare", visitors);
            }
        }
        // The host's current visitors are what visitors typed: text, never markup, in an HTML mail.
        const bool html = IsHtmlMailBody(AlarmMailBody);
        const std::string subject = core::ExpandFieldTemplate(AlarmMailSubject, record);
        const std::string body =
            core::ExpandFieldTemplate(AlarmMailBody, record, html ? core::FieldEscape::Html : core::FieldEscape::None);
        // Started afresh for each recipient, so nothing from the previous mail's block carries
        // over.
        std::string block;
        block = core::SetTabbedParam("To", address, block);
        block = core::SetTabbedParam("Html", html ? "1" : "0", block);
        block = core::SetTabbedParam("From", core::GetTabbedParam("Recipient.EmailFrom", settings), block);
        block = core::SetTabbedParam("Host", core::GetTabbedParam("SmtpServer", settings), block);
        block = core::SetTabbedParam("Port", core::GetTabbedParam("SmtpPort", settings), block);
        block = core::SetTabbedParam("UserID", core::GetTabbedParam("SmtpUserID", settings), block);
        // The password is kept enciphered in the settings and deciphered while the block is built,
        // so the block holds it in plain text.
        block = core::SetTabbedParam("Password",
                                     core::DecryptSettingValue(core::GetTabbedParam("SmtpPassword", settings)), block);
        block = core::SetTabbedParam("Attachments", attachment, block);
        StartAlarmMail(subject, body, block);
    }
}

}  // namespace services
