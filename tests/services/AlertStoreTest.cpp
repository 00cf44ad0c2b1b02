// The alert settings and messages on the shipped settings schema, with a trigger that counts
// every insert and update of [Settings], and the legacy mail file in the program home.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/db/DbIni.h"
#include "core/db/OpenQuery.h"
#include "core/qt/QtText.h"
#include "services/alerts/AlertStore.h"
#include "tests/services/AlertDbTest.h"
#include "tests/support/TestSupport.h"

namespace {

using AlertStore = alerttest::AlertDbTest;

TEST_F(AlertStore, NothingStoredReadsEmptyAndWritesNothing) {
    EXPECT_EQ(services::GetAlertSettings(), "");
    EXPECT_EQ(services::GetVisitorEmailField(), "");
    EXPECT_EQ(services::GetVisitorSmsNumberField(), "");
    EXPECT_FALSE(services::GetAlertMessageDisabled("CheckedIn", "Email"));
    EXPECT_FALSE(services::HasAlertMessage("CheckedIn", "Email"));
    std::string subject = "x", body = "y";
    EXPECT_FALSE(services::GetAlertMessage("CheckedIn", "SMS", &subject, &body));
    EXPECT_EQ(subject + body, "");
    EXPECT_EQ(Writes(), 0);
}

TEST_F(AlertStore, SemicolonItemsReadAsItemsAndAreWrittenBack) {
    Put("Alert.Settings",
        "Visitor.EmailField=epost;Visitor.SMSNumberField=mobil;Email.CheckedIn.Disabled=0;"
        "SMS.CheckedIn.Disabled=yes;Email.NewVisit.Disabled=1;garbage;;Unknown=kept");
    EXPECT_EQ(services::GetVisitorEmailField(), "epost");
    EXPECT_EQ(services::GetVisitorSmsNumberField(), "mobil");
    // Only exactly "1" switches a message off.
    EXPECT_FALSE(services::GetAlertMessageDisabled("CheckedIn", "Email"));
    EXPECT_FALSE(services::GetAlertMessageDisabled("CheckedIn", "SMS"));
    EXPECT_TRUE(services::GetAlertMessageDisabled("NewVisit", "Email"));
    // Switching changes the text in memory only; storing writes ";" between the items again.
    services::SetAlertMessageDisabled("NewVisit", "Email", false);
    services::SetAlertMessageDisabled("Alarm", "SMS", true);
    EXPECT_FALSE(services::GetAlertMessageDisabled("NewVisit", "Email"));
    EXPECT_TRUE(services::GetAlertMessageDisabled("Alarm", "SMS"));
    EXPECT_EQ(Get("Alert.Settings").find("SMS.Alarm"), std::string::npos);
    services::StoreAlertSettings(services::GetAlertSettings());
    EXPECT_EQ(Get("Alert.Settings"),
              "Visitor.EmailField=epost;Visitor.SMSNumberField=mobil;Email.CheckedIn.Disabled=0;"
              "SMS.CheckedIn.Disabled=yes;garbage;;Unknown=kept;SMS.Alarm.Disabled=1;");
}

TEST_F(AlertStore, MessagesBuiltInTextsAndWhatCountsAsAMessage) {
    std::string subject, body;
    // AreaRequest with nothing stored: the built-in texts, but no stored message.
    EXPECT_TRUE(services::GetAlertMessage("arearequest", "Email", &subject, &body));
    EXPECT_EQ(subject, "Du har bes\xF6k som beh\xF6ver godk\xE4nnas.");
    EXPECT_EQ(body, "Bes\xF6kare fr\xE5n {Foretag[DB]} beh\xF6ver godk\xE4nnas.");
    EXPECT_FALSE(services::HasAlertMessage("AreaRequest", "Email"));
    // AreaResponse keeps a stored subject and fills only the empty body.
    Put("Alert.SMS.AreaResponse.Subject", "Svar %s %d");
    EXPECT_TRUE(services::GetAlertMessage("AreaResponse", "SMS", &subject, &body));
    EXPECT_EQ(subject, "Svar %s %d");
    EXPECT_EQ(body,
              "Bes\xF6k av {fnamn} {enamn} fr\xE5n {Foretag} {giltfrom} i omr\xE5"
              "de {areaname} {arearesponse}"
              "\r\n{arearesponsemessage}");
    // A subject alone is a message to fetch, not one to send.
    Put("Alert.Email.CheckedIn.Subject", "Bes\xF6k");
    EXPECT_TRUE(services::GetAlertMessage("CheckedIn", "Email", &subject, &body));
    EXPECT_EQ(body, "");
    EXPECT_FALSE(services::HasAlertMessage("CheckedIn", "Email"));
    // A body under a channel that is neither Email nor SMS never counts; "sms" does.
    EXPECT_TRUE(services::SetAlertMessage("CheckedIn", "Fax", "", "Text"));
    EXPECT_FALSE(services::HasAlertMessage("CheckedIn", "Fax"));
    EXPECT_TRUE(services::SetAlertMessage("CheckedIn", "SMS", "", "Text"));
    EXPECT_TRUE(services::HasAlertMessage("CheckedIn", "sms"));
    // Switched off, it is no message; the Ex forms carry the switch.
    services::SetAlertMessageEx("CheckedIn", "SMS", "S", "Line 1\r\nLine 2\r\n", true);
    EXPECT_FALSE(services::HasAlertMessage("CheckedIn", "SMS"));
    bool disabled = false;
    EXPECT_TRUE(services::GetAlertMessageEx("CheckedIn", "SMS", &subject, &body, &disabled));
    EXPECT_EQ(subject + "|" + body, "S|Line 1\r\nLine 2\r\n");
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(services::SetAlertMessage("Alarm", "Email", "", ""));
}

TEST_F(AlertStore, LegacyFileBecomesTheSettingsAndEmailMessages) {
    ASSERT_TRUE(testsupport::WriteFileBytes(Home() + "MailSettings.cfg",
                                            "SMTPSERVER=mail.test\nSmtpPort=2525\r\nno equals sign\r\n"
                                            "SmtpServer=second.test\r\nSmtpFromEmail=a=b@x.test\r\n"
                                            "AreaSubject=Omr\xE5"
                                            "de\r\nAreaBody=Rad 1\xFFRad 2\r\n"));
    EXPECT_EQ(services::GetAlertSettings(), "SmtpServer=mail.test\tSmtpPort=2525\tRecipient.EmailFrom=a=b@x.test\t");
    EXPECT_EQ(Get("Alert.Email.AreaRequest.Subject"),
              "Omr\xE5"
              "de");
    EXPECT_EQ(Get("Alert.Email.AreaRequest.Body"), "Rad 1\r\nRad 2");
    EXPECT_EQ(Get("Alert.Email.AreaResponse.Subject") + Get("Alert.Email.AreaResponse.Body"), "");
    EXPECT_TRUE(services::HasAlertMessage("AreaRequest", "Email"));
    EXPECT_FALSE(services::HasAlertMessage("AreaResponse", "Email"));
    // Nothing of the settings was stored; the conversion runs only while nothing is loaded.
    EXPECT_EQ(Get("Alert.Settings"), "");
}

TEST_F(AlertStore, LogLinesAsWritten) {
    ASSERT_TRUE(testsupport::WriteFileBytes(Home() + "log.txt", ""));
    Put("Alert.Settings", "Email.Alarm.Disabled=1");
    Put("Alert.Email.Alarm.Subject", "Larm %s");
    services::HasAlertMessage("Alarm", "Email");
    std::string subject, body;
    services::GetAlertMessage("Alarm", "Email", &subject, &body);
    const std::string log = testsupport::ReadFileBytes(Home() + "log.txt");
    ASSERT_GT(log.size(), 20u);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find("\r\n", at);
        lines.push_back(log.substr(at + 20, end - at - 20));
        at = end + 2;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"GetAlertMessageDisabled - id: Alarm, typ: Email, res: 1 ",
                                               "GetAlertMessage - id: Alarm, typ: Email, subject: Larm %s, body: , "
                                               "res: 1 "}));
}

}  // namespace
