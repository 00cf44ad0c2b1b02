// The main window's alerts against recording connected services and a hand-set clock: the notice
// time-outs, the addresses and numbers each message goes to, the mail block and the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "registration/RegistrationState.h"
#include "registration/visit/AlertSender.h"
#include "services/ConnectedServices.h"
#include "tests/support/TestSupport.h"

namespace {

// One mail as handed to the services. The params are a TAB-separated record with the addresses and
// server items; Item reads one of them by name.
struct Sent {
    std::string subject, body, params;
    std::string Item(const char* name) const { return core::GetTabbedParam(name, params); }
};

// Takes the place of the connected services: settings and templates come from its fields, and
// mails are noted instead of sent. No thread is started, so a test can look at the sent list as
// soon as the call returns.
class RecordingServices : public services::ConnectedServicesStandIn {
public:
    std::string settings;
    std::map<std::string, std::pair<std::string, std::string>> messages;  // "<Event>.<Channel>"
    std::vector<Sent> sent;

    std::string GetAlertSettings() override { return settings; }
    // Asks for the body alone: a template with a subject but an empty body counts as absent here.
    bool HasAlertMessage(const std::string& event, const std::string& channel) override {
        auto it = messages.find(event + "." + channel);
        return it != messages.end() && !it->second.second.empty();
    }
    // Clears both outputs when there is no such template, and succeeds if either part has text, as
    // with the SMS template that has an empty subject and the body "Hej".
    bool GetAlertMessage(const std::string& event, const std::string& channel, std::string* subject,
                         std::string* body) override {
        auto it = messages.find(event + "." + channel);
        *subject = it == messages.end() ? "" : it->second.first;
        *body = it == messages.end() ? "" : it->second.second;
        return !subject->empty() || !body->empty();
    }
    void StartMailThread(const std::string& subject, const std::string& body, const std::string& params) override {
        sent.push_back({subject, body, params});
    }
    std::vector<std::string> Recipients() const {
        std::vector<std::string> to;
        for (const Sent& s : sent) to.push_back(s.Item("To"));
        return to;
    }
};

// Builds a TAB-separated record through the program's own setter, so that the tests do not depend
// on how an item is written. Naming an item twice would set it twice, not add a second one.
std::string Record(std::initializer_list<std::pair<const char*, std::string>> items) {
    std::string record;
    for (const auto& [name, value] : items) record = core::SetTabbedParam(name, value, record);
    return record;
}

// Each case plays its steps through one sender, because whether an alert is dropped depends on the
// alerts before it.
TEST(AlertsFromMainWindow, NoticeTimeOutsDropRepeatedAlerts) {
    struct Step {
        std::int64_t atMs;
        const char* group;  // "" = no id_group
        const char* host;
        bool sent;
    };
    // In the first case group 7 is sent at 0 s and dropped at 5 s, inside its 30 s. Group 8 goes
    // out at 6 s and takes its place, so group 7 is sent again at 7 s: only the latest group is
    // remembered. In the case of the dropped alert, the step at 30000 ms is sent because the
    // window runs from 0, not from the drop at 20000, and its end no longer belongs to it.
    struct Case {
        const char* what;
        int groupSeconds, hostSeconds;
        std::vector<Step> steps;
    } cases[] = {
        {"same group inside the window; another group at once; the first group again",
         30,
         0,
         {{0, "7", "h1", true}, {5000, "7", "h2", false}, {6000, "8", "h1", true}, {7000, "7", "h1", true}}},
        {"no id_group counts as group -1", 30, 0, {{0, "", "a", true}, {1000, "", "b", false}, {31000, "", "c", true}}},
        {"a group that is not an integer is -1 too", 30, 0, {{0, "x", "a", true}, {1000, "", "b", false}}},
        {"same host at 10 s dropped, at 40 s sent",
         0,
         30,
         {{0, "1", "H", true}, {10000, "2", "H", false}, {40000, "3", "H", true}}},
        {"host ids compare with letter case", 0, 30, {{0, "1", "H", true}, {1000, "1", "h", true}}},
        {"a dropped alert does not move the window",
         0,
         30,
         {{0, "1", "H", true}, {20000, "1", "H", false}, {30000, "1", "H", true}}},
        {"time-outs off", 0, 0, {{0, "1", "H", true}, {1, "1", "H", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh state for each case, so that neither time-outs nor remembered alerts pass from one
        // case to the next.
        registration::ScopedRegistrationState state;
        registration::State().app.noticeTimeoutGroup = c.groupSeconds;
        registration::State().app.noticeTimeoutRecipient = c.hostSeconds;
        RecordingServices services;
        services.settings = "Recipient.EmailFrom=reception@x.test\t";
        services.messages["CheckedIn.Email"] = {"In", "Body"};
        services.messages["NewVisit.Email"] = {"New", "Body"};
        std::int64_t now = 0;
        // The clock reads the variable by reference; setting it before each step moves the
        // sender's time without waiting.
        registration::AlertSender sender(services, [&now] { return now; });
        for (const Step& step : c.steps) {
            now = step.atMs;
            const std::size_t before = services.sent.size();
            std::string visit = Record({{"id_mottag", step.host}});
            // An empty group leaves the item out altogether, which is not the same input as an
            // item with an empty value.
            if (*step.group) visit = core::SetTabbedParam("id_group", step.group, visit);
            sender.SendMail(registration::kAlertCheckedIn, visit, Record({{"email", "host@x.test"}}));
            // One template and one address make exactly one mail, so the growth of the list tells
            // whether the step was sent or dropped.
            EXPECT_EQ(services.sent.size() - before, step.sent ? 1u : 0u) << "at " << step.atMs;
        }
    }
    // A saved visit's NewVisit alert opens the window that drops the host's CheckedIn alert.
    registration::ScopedRegistrationState state;
    registration::State().app.noticeTimeoutRecipient = 30;
    RecordingServices services;
    services.settings = "Visitor.EmailField=epost\t";
    services.messages["CheckedIn.Email"] = {"In", "Body"};
    services.messages["NewVisit.Email"] = {"New", "Body"};
    // The clock stands still at 5 ms, so both alerts fall at the same moment, well inside the 30
    // s.
    registration::AlertSender sender(services, [] { return std::int64_t(5); });
    const std::string visit = Record({{"id_mottag", "9"}, {"epost", "guest@y.test"}});
    // This mail goes to the guest, not the host, yet it is enough to start the window of host 9.
    sender.SendMail(registration::kAlertNewVisit, visit, Record({{"email", "host@x.test"}}));
    sender.SendMail(registration::kAlertCheckedIn, visit, Record({{"email", "host@x.test"}}));
    EXPECT_EQ(services.Recipients(), std::vector<std::string>{"guest@y.test"});
}

TEST(AlertsFromMainWindow, EmailGoesToEveryHostAddressWithTheServerItems) {
    RecordingServices services;
    // The password holds "=" and ";", which also separate settings, and a non-ASCII letter. It has
    // to come out unchanged after encryption, the settings record and decryption.
    const std::string encrypted = core::EncryptSettingValue("hemligt p\xE5;=", "SmtpPassword").value();
    services.settings = Record({{"SmtpServer", "smtp.x.test:tls"},
                                {"SmtpPort", "587"},
                                {"SmtpUserID", "alerts"},
                                {"SmtpPassword", encrypted},
                                {"Recipient.EmailFrom", "Mottagare E-post"}});
    // The %s and %d must arrive as typed: a template that went through a printf-style call would
    // lose them or read arguments that are not there.
    services.messages["CheckedIn.Email"] = {"{F\xF6rnamn} {Efternamn} %s", "{Mottagare F\xF6retag}\r\n%d"};
    const std::string visit = Record({{"Fnamn", "\xC5sa"}, {"Enamn", "Ek"}, {"Mottagare ComDep", "Lager"}});
    // Four entries, of which one is empty and one is a blank; the two real addresses get a mail
    // each.
    const std::string host = Record({{"email", "a@x.test;;b@y.test; "}});
    const std::string result = registration::SendAlert(services, registration::kAlertCheckedIn, visit, host);
    // The 1 is a flag for the channel, not a count: two mails went out.
    EXPECT_EQ(result, "Email=1\t");
    ASSERT_EQ(services.Recipients(), (std::vector<std::string>{"a@x.test", "b@y.test"}));
    for (const Sent& s : services.sent) {
        EXPECT_EQ(s.subject, "\xC5sa Ek %s");
        EXPECT_EQ(s.body, "Lager\r\n%d");
        // "Mottagare E-post" as the sender is the host's own address list item.
        EXPECT_EQ(s.Item("From"), "a@x.test;;b@y.test; ");
        // The ":tls" stays on the server name handed to the mail thread, while the password is
        // already in plain text there.
        EXPECT_EQ(s.Item("Host") + "|" + s.Item("Port") + "|" + s.Item("UserID") + "|" + s.Item("Password"),
                  "smtp.x.test:tls|587|alerts|hemligt p\xE5;=");
    }
    // The field named by Recipient.EmailField comes before "email".
    services.sent.clear();
    services.settings = Record({{"Recipient.EmailField", "Epost2"}, {"Recipient.EmailFrom", "{Mottagare Epost}"}});
    registration::SendAlert(services, registration::kAlertCheckedIn, Record({{"Mottagare Email", "host@x.test"}}),
                            Record({{"email", "other@x.test"}, {"Epost2", "c@z.test"}}));
    // Fatal on purpose: the next line reads the first mail, which must exist.
    ASSERT_EQ(services.Recipients(), std::vector<std::string>{"c@z.test"});
    EXPECT_EQ(services.sent[0].Item("From"), "host@x.test");
}

TEST(AlertsFromMainWindow, SmsNumbersAreCleanedAndChecked) {
    RecordingServices services;
    services.settings =
        Record({{"Recipient.SMSNumberField", "mobil"}, {"SMSProvider", "sms.test"}, {"SMSFrom", "Orvanta"}});
    services.messages["CheckedOut.SMS"] = {"Ut", "{Efternamn} har g\xE5tt"};
    // "070-123 45 67" loses its dash and blanks and becomes 0701234567, and a leading "+" is kept.
    // "abc", the empty entry, a lone "+" and "12a" are dropped without stopping the numbers beside
    // them.
    const std::string host = Record({{"mobil", "070-123 45 67;+46701234567;abc;;+;12a"}});
    const std::string result = registration::SendAlert(services, 4, Record({{"Enamn", "Ek"}}), host);
    EXPECT_EQ(result, "Sms=1\t");
    // An SMS leaves as a mail to number@provider; the "@" is put in because the provider setting
    // has none.
    EXPECT_EQ(services.Recipients(), (std::vector<std::string>{"0701234567@sms.test", "+46701234567@sms.test"}));
    EXPECT_EQ(services.sent[0].Item("From"), "Orvanta");
    EXPECT_EQ(services.sent[0].body, "Ek har g\xE5tt");
    // Only bad numbers: nothing goes out, and the result says so.
    services.sent.clear();
    services.settings = core::SetTabbedParam("SMSProvider", "@sms.test", services.settings);
    // A template with no usable number gives "Sms=0"; with no template at all the result would be
    // empty.
    EXPECT_EQ(registration::SendAlert(services, 4, "", Record({{"mobil", "abc;+"}})), "Sms=0\t");
    EXPECT_TRUE(services.sent.empty());
    // A visitor's number, with a provider already holding "@".
    services.settings = Record({{"Visitor.SMSNumberField", "tel"}, {"SMSProvider", "@sms.test"}});
    services.messages["VisitorCheckedOut.SMS"] = {"", "Hej"};
    // The visitor's number is cleaned like the host's, "08 - 1234" to 081234, and the provider's
    // own "@" is not doubled.
    registration::SendAlert(services, 23, Record({{"tel", "08 - 1234"}}), "");
    EXPECT_EQ(services.Recipients(), std::vector<std::string>{"081234@sms.test"});
}

TEST(AlertsFromMainWindow, WhatSendsNothing) {
    const std::string home = testsupport::TestProgramHome();
    // Both logs start empty, so the comparison below sees the lines of this one call.
    ASSERT_TRUE(testsupport::WriteFileBytes(home + "log.txt", ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(home + "alertlog.txt", ""));
    RecordingServices services;
    services.settings = "Visitor.EmailField=epost\t";
    // No template for the event: three log lines, an empty result.
    EXPECT_EQ(registration::SendAlert(services, 1, "id=5\t", "email=h@x.test\t"), "");
    const std::string log = testsupport::ReadFileBytes(home + "log.txt");
    const std::string alertLog = testsupport::ReadFileBytes(home + "alertlog.txt");
    // Removed before the checks, as other tests use the same program home.
    std::filesystem::remove(home + "log.txt");
    std::filesystem::remove(home + "alertlog.txt");
    // Drops the 20-character time stamp of each line and joins the rest with "|". Every line must
    // be at least that long and end in CR LF: the next one starts two characters behind the line
    // end that was found, and the loop stops when fewer than 20 characters remain.
    auto withoutStamps = [](const std::string& text) {
        std::string lines;
        for (std::size_t at = 0; at + 20 <= text.size();) {
            const std::size_t end = text.find("\r\n", at);
            lines += text.substr(at + 20, end - at - 20) + "|";
            at = end + 2;
        }
        return lines;
    };
    // The template flags go only to log.txt; alertlog.txt gets the first two lines.
    EXPECT_EQ(withoutStamps(log), "SendAlert - dat: id=5\t|SendAlert - id: CheckedIn|SendAlert - bEmail: 0, bSms: 0|");
    EXPECT_EQ(withoutStamps(alertLog), "SendAlert - dat: id=5\t|SendAlert - id: CheckedIn|");

    // The expected results tell two outcomes apart: "Email=0" means that the event has a mail
    // template but nobody was reached, and an empty result means that no channel was tried.
    struct Case {
        const char* what;
        int event;
        const char* visit;
        const char* result;
    } cases[] = {
        {"a visitor whose e-mail field is empty", 21, "epost=\t", "Email=0\t"},
        {"a visitor record without the field", 21, "", "Email=0\t"},
        {"the area request reaches no one", 2, "epost=g@x.test\t", "Email=0\t"},
        {"a number that is no event", 6, "epost=g@x.test\t", ""},
        {"a negative number", -1, "epost=g@x.test\t", ""},
    };
    // Both events get a full template, so a 0 in the table can only come from the missing address.
    // The host record has a good address in every case and must not be used instead.
    services.messages["NewVisit.Email"] = {"S", "B"};
    services.messages["AreaRequest.Email"] = {"S", "B"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(registration::SendAlert(services, c.event, c.visit, "email=h@x.test\t"), c.result);
    }
    EXPECT_TRUE(services.sent.empty());
}

// The visitor types this field, so it is held to a single plain address. Anything that could name
// more recipients or add a mail header stops the whole mail; no part of the text is used.
TEST(AlertsFromMainWindow, AVisitorsEmailFieldIsOneAddressOrNoMail) {
    const std::string home = testsupport::TestProgramHome();
    struct Row {
        const char* what;
        std::string typed;
        std::string to;  // "" = no mail
    };
    // Blanks around an address are trimmed, but one inside it rejects the field. The quoted local
    // part is valid in mail syntax and is still refused, as the rule is stricter than the
    // standard.
    const Row rows[] = {
        {"one address", "guest@y.test", "guest@y.test"},
        {"blanks around it", "  guest@y.test ", "guest@y.test"},
        {"a comma list", "me@x.test, a@y.test, b@z.test", ""},
        {"a semicolon list", "me@x.test;a@y.test", ""},
        {"a display name with angle brackets", "Guest <guest@y.test>", ""},
        {"group syntax", "friends: a@y.test, b@z.test;", ""},
        {"a blank inside", "gu est@y.test", ""},
        {"a header behind CR LF", "guest@y.test\r\nBcc: e@z.test", ""},
        {"a control byte", "guest@y.test\x1B", ""},
        {"a quoted local part", "\"a,b\"@y.test", ""},
        {"two @", "a@b@y.test", ""},
        {"no host name", "guest@", ""},
        {"a doubled dot", "gu..est@y.test", ""},
    };
    RecordingServices services;
    services.settings = Record({{"Visitor.EmailField", "epost"}, {"Visitor.EmailFrom", "reception@x.test"}});
    services.messages["NewVisit.Email"] = {"V\xE4lkommen", "Hej"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Emptied for each row; otherwise the refusal logged for an earlier row would satisfy the
        // search in a later one.
        ASSERT_TRUE(testsupport::WriteFileBytes(home + "alertlog.txt", ""));
        services.sent.clear();
        const std::string result =
            registration::SendAlert(services, registration::kAlertNewVisit, Record({{"epost", row.typed}}), "");
        const std::string alertLog = testsupport::ReadFileBytes(home + "alertlog.txt");
        std::filesystem::remove(home + "alertlog.txt");
        if (row.to.empty()) {
            EXPECT_EQ(result, "Email=0\t");
            EXPECT_TRUE(services.sent.empty());
            // A refusal leaves its reason in the alert log, as the result alone looks the same as
            // for an empty field.
            EXPECT_NE(alertLog.find("SendAlert - no mail to the visitor: not one valid e-mail address: "),
                      std::string::npos)
                << alertLog;
        } else {
            EXPECT_EQ(result, "Email=1\t");
            // Compares with the trimmed address, so the row with blanks also checks that they do
            // not reach the mail.
            EXPECT_EQ(services.Recipients(), std::vector<std::string>{row.to});
        }
    }
    // A host's list keeps its rule: every entry gets its own mail.
    services.sent.clear();
    services.messages["CheckedIn.Email"] = {"In", "B"};
    // Shows that the strict rule belongs to the visitor's field only: the semicolon list that was
    // refused above is split here.
    registration::SendAlert(services, registration::kAlertCheckedIn, "", Record({{"email", "a@x.test;b@y.test"}}));
    EXPECT_EQ(services.Recipients(), (std::vector<std::string>{"a@x.test", "b@y.test"}));
}

TEST(AlertsFromMainWindow, FieldsInAnHtmlMessageAreTextAndPlainMessagesStayPlain) {
    const std::string link = "<a href=\"https://evil.example/login\">Godk\xE4nn bes\xF6ket</a>";
    // Between them the values hold the five characters that are escaped: less-than, greater-than,
    // ampersand, double quote and apostrophe. The company also contains an <html> tag for the
    // plain case.
    const std::string visit = Record(
        {{"Fnamn", link}, {"Enamn", "O'Hara & <b>Son</b>"}, {"foretag", "\"AB\" <html>"}, {"epost", "g@y.test"}});
    struct Row {
        const char* what;
        std::string subject, body;
        std::string sentSubject, sentBody, html;
    };
    // {F\xF6retag:3} takes the first three characters of the typed value, a quote and AB, and
    // escapes them afterwards to &quot;AB. Escaping first would cut the entity and leave "&qu".
    // The subject is not HTML and keeps the link as typed even with an HTML body.
    const Row rows[] = {
        {"an HTML template: every field escaped, its own markup kept", "{F\xF6rnamn}",
         "<HTML><body><p>{F\xF6rnamn}</p><i>{Efternamn}</i> {F\xF6retag:3}</body></HTML>", link,
         "<HTML><body><p>&lt;a href=&quot;https://evil.example/login&quot;&gt;Godk\xE4nn bes\xF6ket&lt;/a&gt;</p>"
         "<i>O&#39;Hara &amp; &lt;b&gt;Son&lt;/b&gt;</i> &quot;AB</body></HTML>",
         "1"},
        {"a plain template: fields as typed, and a field's <html> makes it no HTML mail", "{Efternamn}",
         "{F\xF6rnamn} / {F\xF6retag}", "O'Hara & <b>Son</b>", link + " / \"AB\" <html>", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingServices services;
        // The SMS field is named too, but there is no SMS template, so exactly one mail is
        // expected.
        services.settings = Record({{"Visitor.EmailField", "epost"}, {"Visitor.SMSNumberField", "tel"}});
        services.messages["NewVisit.Email"] = {row.subject, row.body};
        registration::SendAlert(services, registration::kAlertNewVisit, visit, "");
        ASSERT_EQ(services.sent.size(), 1u);
        EXPECT_EQ(services.sent[0].subject, row.sentSubject);
        EXPECT_EQ(services.sent[0].body, row.sentBody);
        // The Html item follows from the template before the fields are filled in; a visitor who
        // types <html> cannot change the kind of mail.
        EXPECT_EQ(services.sent[0].Item("Html"), row.html);
    }
}

// Pins both name tables as whole strings, so a changed order or a lost item fails as well as a
// changed name.
TEST(AlertsFromMainWindow, SynonymsAndTemplateFields) {
    // A synonym is set only from a source with a value; an item already there under its name stays.
    EXPECT_EQ(registration::AlertFieldSynonyms("Enamn=Ek\tFnamn=\tMottagare Epost=given\tMottagare Email=\t"),
              "Enamn=Ek\tFnamn=\tMottagare Epost=given\tMottagare Email=\tEfternamn=Ek\t");
    // One source can feed several names: "Mottagare Email" fills "Mottagare E-mail" as well as the
    // "Mottagare Epost" used in other templates.
    EXPECT_EQ(core::GetTabbedParam("Mottagare E-mail", registration::AlertFieldSynonyms("Mottagare Email=h@x.test\t")),
              "h@x.test");
    // Each item pairs a record's field name with the name written in templates, as in
    // Enamn=Efternamn; an item without "=" has the same name in both.
    EXPECT_EQ(registration::AlertTemplateFields(7),
              "Enamn=Efternamn\tFnamn=F\xF6rnamn\tpersonnr=PersonID\tForetag=F\xF6retag\tArende=\xC4rende\t"
              "Mottagare=Mottagare\tGiltfrom=Bokad\tGiltfrom Datum=Bokad Datum\tGiltfrom Klockslag=Bokad Klockslag\t"
              "CheckIn=Incheckad\tCheckIn Datum=Incheckad Datum\tCheckIn Klockslag=Incheckad Klockslag\t"
              "CheckUt=UtCheckad\tCheckUt Datum=UtCheckad Datum\tCheckUt Klockslag=UtCheckad Klockslag\t"
              "GiltTom=Giltigt tom\tGiltTom Datum=Giltigt tom Datum\tGiltTom Klockslag=Giltigt tom Klockslag\t"
              "ID\tNr\tRegNr\tExtra\tExtra2\tExtra3\tExtra4\tExtra5\tExtra6\tExtra7\tKontakt\t"
              "Mottagare Enamn=Mottagare Efternamn\tMottagare Fnamn=Mottagare F\xF6rnamn\tMottagare Telefon\t"
              "Mottagare ComDep=Mottagare F\xF6retag\tMottagare Extra\tMottagare Extra2\t"
              "Mottagare Email=Mottagare Epost\tMottagare Bild\tDagens datum\tDagens datum och tid\tPeriod From\t"
              "Period Tom\t");
}

}  // namespace
