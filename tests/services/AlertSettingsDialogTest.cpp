// The dialog "Avisering" on the settings table of a SQLite visitor database, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "core/Cp1252.h"
#include "core/DateTime.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "services/alerts/AlertMessageEditor.h"
#include "services/alerts/AlertSettingsDialog.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/services/AlertDbTest.h"

namespace {

using namespace core::literals;
using uitest::Child;

// Checks the alert settings dialog against what is really stored: which rows it lists, what it
// shows of stored texts, and what Save or Cancel leaves in the table. Tests first Put settings and
// messages, then build the dialog, which reads them, and finally compare through Get or the alert
// store. Writes() is noted after the Puts, so any later difference comes from the dialog. The
// lists pair field names with captions, since texts are stored with names but shown with captions.
const std::string kTemplateFields(std::string_view("Enamn=Efternamn\tfnamn=Förnamn\t"_cp));
const std::string kHostFields(std::string_view("email=E-post\tmobil=Mobilnummer\tnamn\t"_cp));
const std::string kVisitorFields(std::string_view("epost=E-post besökare\tmobil=Mobil\t"_cp));

// Makes the time stamp predictable: Save writes it as "LastChange=2026-03-07 09:05".
core::TDateTime FixedNow() { return core::EncodeDateTime(2026, 3, 7, 9, 5, 0); }

class AlertSettingsDialog : public alerttest::AlertDbTest {
protected:
    void SetUp() override {
        AlertDbTest::SetUp();
        core::SetNowSource(&FixedNow);
    }
    // The clock source is shared beyond this fixture, so it is cleared here to keep the fixed time
    // out of later tests.
    void TearDown() override {
        core::SetNowSource(nullptr);
        AlertDbTest::TearDown();
    }
    // Joins the first three columns of each top-level row with "|" as cp1252 text, for example
    // "Larm|Mottagare|SMS". Columns 3 and 4, the subject and body previews, are left out.
    static std::vector<std::string> RowTexts(const QTreeWidget* list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            rows.push_back(core::QStringToCp(row->text(0) + u'|' + row->text(1) + u'|' + row->text(2)));
        }
        return rows;
    }
};

TEST_F(AlertSettingsDialog, RowsInTheirOrderWithAndWithoutAreaEvents) {
    // Order matters here, as whole vectors are compared: four events for the recipient, then four
    // for the visitor, each with e-mail before SMS, 16 rows in all.
    const std::vector<std::string> expected{"Incheckning|Mottagare|E-post",
                                            "Incheckning|Mottagare|SMS",
                                            "Utcheckning|Mottagare|E-post",
                                            "Utcheckning|Mottagare|SMS",
                                            std::string("Nytt besök bokat|Mottagare|E-post"_cp),
                                            std::string("Nytt besök bokat|Mottagare|SMS"_cp),
                                            "Larm|Mottagare|E-post",
                                            "Larm|Mottagare|SMS",
                                            std::string("Nytt besök bokat|Besökare|E-post"_cp),
                                            std::string("Nytt besök bokat|Besökare|SMS"_cp),
                                            std::string("Incheckning|Besökare|E-post"_cp),
                                            std::string("Incheckning|Besökare|SMS"_cp),
                                            std::string("Utcheckning|Besökare|E-post"_cp),
                                            std::string("Utcheckning|Besökare|SMS"_cp),
                                            std::string("Larm|Besökare|E-post"_cp),
                                            std::string("Larm|Besökare|SMS"_cp)};
    services::AlertSettingsDialog plain(kTemplateFields, kHostFields, kVisitorFields, false);
    EXPECT_EQ(RowTexts(plain.Messages()), expected);
    // None written yet: none is ticked.
    for (int i = 0; i < plain.Messages()->topLevelItemCount(); ++i)
        EXPECT_EQ(plain.Messages()->topLevelItem(i)->checkState(0), Qt::Unchecked) << i;

    std::vector<std::string> withArea = expected;
    // Index 8 is the border between the eight recipient rows and the eight visitor rows, so the
    // area rows close the recipient group and the list grows to 20.
    withArea.insert(
        withArea.begin() + 8,
        {std::string("Områdesbesök begäran|Mottagare|E-post"_cp), std::string("Områdesbesök begäran|Mottagare|SMS"_cp),
         std::string("Områdesbesök svar|Mottagare|E-post"_cp), std::string("Områdesbesök svar|Mottagare|SMS"_cp)});
    Put("Alert.Email.CheckedIn.Subject", "{fnamn} {enamn} har kommit");
    Put("Alert.Email.CheckedIn.Body", "Hej!\r\nV\xE4lkommen {fnamn}.\r\n");
    Put("Alert.SMS.Alarm.Body", "Larm i huset");
    Put("Alert.Settings", "Email.CheckedOut.Disabled=1");
    // Put changes the table but not the settings text held in memory, which the first dialog may
    // already have loaded. Without this call the second dialog could miss the new
    // "Email.CheckedOut.Disabled=1".
    services::ForgetAlertSettings();
    services::AlertSettingsDialog area(kTemplateFields, kHostFields, kVisitorFields, true);
    EXPECT_EQ(RowTexts(area.Messages()), withArea);
    // The row is found although the key is in lower case. The row itself keeps the spelling
    // "CheckedIn.Email" in its user data.
    EXPECT_EQ(area.FindRow("checkedout.email")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(area.FindRow("CheckedIn.Email")->checkState(0), Qt::Checked);
    EXPECT_EQ(area.FindRow("CheckedIn.Email")->data(0, Qt::UserRole).toString(), QStringLiteral("CheckedIn.Email"));
    // Nothing is stored by opening.
    EXPECT_EQ(Writes(), 4);
    area.show();
    EXPECT_EQ(area.size(), QSize(1024, 546));
    uitest::SaveGrab(&area, "AlertSettingsDialog");
}

TEST_F(AlertSettingsDialog, SaveWritesSettingsAndMessagesWithFieldNames) {
    const std::string password = core::EncryptSettingValue("pw").value();
    // Each item probes one case of Save: a password that will be cleared, a recipient field
    // missing from the list, a valid visitor field, an unknown item, and a switch for an area
    // message this dialog does not show.
    Put("Alert.Settings", "SmtpServer=mail.x.test;SmtpPort=587;SmtpPassword=" + password +
                              ";Recipient.EmailField=gone;Visitor.EmailField=epost;Unknown=kept;"
                              "SMS.AreaRequest.Disabled=1");
    // Covers three token forms. The plain name and the one with "[DB]" are found regardless of
    // case and shown with the caption "Efternamn"; "{Enamn:x}" is not recognised and stays as it
    // is.
    Put("Alert.Email.CheckedIn.Subject", "{enamn} {Enamn[DB]} {Enamn:x}");
    Put("Alert.Email.AreaResponse.Subject", "mail s");
    Put("Alert.SMS.AreaResponse.Subject", "sms s");
    const int before = Writes();

    services::AlertSettingsDialog dialog(kTemplateFields, kHostFields, kVisitorFields, false);
    QTreeWidgetItem* checkedIn = dialog.FindRow("CheckedIn.Email");
    ASSERT_NE(checkedIn, nullptr);
    EXPECT_EQ(checkedIn->text(3), QStringLiteral("{Efternamn} {Efternamn[DB]} {Enamn:x}"));
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbEmailFld")->currentIndex(), -1);  // "gone" is in no list
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbVisitorEmailFld")->currentText(), QStringLiteral("E-post besökare"));
    auto* passwordEdit = Child<QLineEdit>(&dialog, "edSmtpPassword");
    EXPECT_EQ(passwordEdit->text(), QStringLiteral("pw"));
    EXPECT_EQ(passwordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Child<QSpinBox>(&dialog, "edSmtpPort")->value(), 587);
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbVisitorEmailFrom")->itemText(0), QStringLiteral("{Mottagare Epost}"));
    // An emptied password makes Save drop the SmtpPassword item altogether instead of storing an
    // empty one.
    passwordEdit->clear();

    // "Ändra" only with a selected row; the editor gets the row's caption, channel and texts.
    auto* edit = Child<QToolButton>(&dialog, "btEditMessage");
    EXPECT_FALSE(edit->isEnabled());
    dialog.Messages()->setCurrentItem(checkedIn);
    EXPECT_TRUE(edit->isEnabled());
    // Has to be registered before the click on "Ändra", which opens the editor modally and returns
    // only once it is closed.
    uitest::WhenModal([](QWidget* editor) {
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("Ändra meddelande - Incheckning"));
        auto* message = static_cast<services::AlertMessageEditor*>(editor);
        EXPECT_EQ(message->SubjectBox()->toPlainText(), QStringLiteral("{Efternamn} {Efternamn[DB]} {Enamn:x}"));
        message->SubjectBox()->setPlainText(QStringLiteral("{efternamn} kom"));
        message->BodyBox()->setPlainText(QStringLiteral("Rad 1\nRad 2"));
        QTest::mouseClick(Child<QPushButton>(editor, "btOK"), Qt::LeftButton);
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(checkedIn->text(3), QStringLiteral("{efternamn} kom"));
    // Each line break of the body becomes one blank in the preview. The blank at the end comes
    // from the break the editor puts after the last line.
    EXPECT_EQ(checkedIn->text(4), QStringLiteral("Rad 1 Rad 2 "));
    dialog.FindRow("Alarm.SMS")->setCheckState(0, Qt::Unchecked);
    // The edited message and the switch live only in the dialog until Save; the table has not been
    // touched.
    EXPECT_EQ(Writes(), before);

    // Save keeps the surviving items in their old order and appends new ones.
    // "Recipient.EmailField=gone" disappears because its combo box has no selection, while the
    // unknown item and the area switch stay. Of the 16 rows only CheckedIn.Email has a text, so
    // the other 15 get "Disabled=1", the e-mail ones before the SMS ones, and LastChange comes
    // last.
    ASSERT_TRUE(dialog.Save());
    // The messages never written stay off (they show unticked).
    EXPECT_EQ(Get("Alert.Settings"),
              "SmtpServer=mail.x.test;SmtpPort=587;Visitor.EmailField=epost;Unknown=kept;"
              "SMS.AreaRequest.Disabled=1;Email.CheckedOut.Disabled=1;Email.RecipientNewVisit.Disabled=1;"
              "Email.Alarm.Disabled=1;Email.NewVisit.Disabled=1;Email.VisitorCheckedIn.Disabled=1;"
              "Email.VisitorCheckedOut.Disabled=1;Email.VisitorAlarm.Disabled=1;SMS.CheckedIn.Disabled=1;"
              "SMS.CheckedOut.Disabled=1;SMS.RecipientNewVisit.Disabled=1;SMS.Alarm.Disabled=1;SMS.NewVisit.Disabled=1;"
              "SMS.VisitorCheckedIn.Disabled=1;SMS.VisitorCheckedOut.Disabled=1;SMS.VisitorAlarm.Disabled=1;"
              "LastChange=2026-03-07 09:05;");
    // The caption is matched regardless of case, and the name is written as the field list spells
    // it: "{efternamn}" becomes "{Enamn}", not the "{enamn}" stored before.
    EXPECT_EQ(Get("Alert.Email.CheckedIn.Subject"), "{Enamn} kom");
    EXPECT_EQ(Get("Alert.Email.CheckedIn.Body"), "Rad 1\r\nRad 2\r\n");
    // Without area alerts the area messages stay as they were.
    EXPECT_EQ(Get("Alert.Email.AreaResponse.Subject"), "mail s");
    EXPECT_EQ(Get("Alert.SMS.AreaResponse.Subject"), "sms s");
    EXPECT_EQ(services::GetVisitorEmailField(), "epost");
}

TEST_F(AlertSettingsDialog, AreaMessagesKeptApartAndPasswordEncrypted) {
    // The two channels get different subjects so that a Save mixing up e-mail and SMS would show.
    // Here the area rows are part of the dialog, unlike in the previous test.
    Put("Alert.Email.AreaResponse.Subject", "mail s");
    Put("Alert.SMS.AreaResponse.Subject", "sms s");
    services::AlertSettingsDialog dialog(kTemplateFields, kHostFields, kVisitorFields, true);
    Child<QLineEdit>(&dialog, "edSmtpPassword")->setText(QStringLiteral("hemligt"));
    // The index follows the order of kHostFields: email is 0, mobil 1 and namn 2. With no caption,
    // the name itself is both shown and stored.
    Child<QComboBox>(&dialog, "cbEmailFld")->setCurrentIndex(2);  // "namn", an item without caption
    ASSERT_TRUE(dialog.Save());
    EXPECT_EQ(Get("Alert.Email.AreaResponse.Subject"), "mail s");
    EXPECT_EQ(Get("Alert.SMS.AreaResponse.Subject"), "sms s");
    // The store hands out its items separated by tabs, the form GetTabbedParam reads, although the
    // table holds them with ";" between.
    const std::string settings = services::GetAlertSettings();
    const std::string stored = core::GetTabbedParam("SmtpPassword", settings);
    EXPECT_EQ(stored.rfind("Encrypted.Hex:", 0), 0u);
    // The password is compared after decryption, so the test does not depend on the exact cipher
    // text.
    EXPECT_EQ(core::DecryptSettingValue(stored), "hemligt");
    EXPECT_EQ(core::GetTabbedParam("Recipient.EmailField", settings), "namn");
    // No port was stored or entered, so this is the value the dialog falls back to.
    EXPECT_EQ(core::GetTabbedParam("SmtpPort", settings), "25");
}

TEST_F(AlertSettingsDialog, APasswordThatCannotBeEncryptedIsNeverStored) {
    const std::string password = core::EncryptSettingValue("pw").value();
    Put("Alert.Settings", "SmtpPassword=" + password);
    // Taken after the Put, so the count must stay exactly here if the refused Save stores nothing
    // at all, not even the other settings.
    const int before = Writes();
    services::AlertSettingsDialog dialog(kTemplateFields, kHostFields, kVisitorFields, false);
    // A control character does not survive the cipher; storing it would lose the password.
    Child<QLineEdit>(&dialog, "edSmtpPassword")->setText(QStringLiteral("a\u0001b"));
    // Must be in place before Save, which raises one message box when it refuses the password.
    uitest::Responder boxes(1);
    EXPECT_FALSE(dialog.Save());
    EXPECT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(Writes(), before);
    // The old encrypted password is still the one in the settings; a failed Save neither clears
    // nor replaces it.
    EXPECT_EQ(core::GetTabbedParam("SmtpPassword", services::GetAlertSettings()), password);
}

TEST_F(AlertSettingsDialog, CancelAfterAnEditWritesNothing) {
    // A subject alone is enough for the row to start ticked, so unticking it below is a real
    // change that Cancel has to discard.
    Put("Alert.Email.CheckedIn.Subject", "s");
    const int before = Writes();
    uitest::WhenModal([](QWidget* dialog) {
        auto* settings = static_cast<services::AlertSettingsDialog*>(dialog);
        settings->FindRow("CheckedIn.Email")->setCheckState(0, Qt::Unchecked);
        Child<QLineEdit>(dialog, "edSmtpServer")->setText(QStringLiteral("other"));
        QTest::mouseClick(Child<QPushButton>(dialog, "btCancel"), Qt::LeftButton);
    });
    // False tells the caller that nothing was saved. The handler above changes a switch and a text
    // field first, so Cancel has something to throw away.
    EXPECT_FALSE(services::ShowAlertSettings(kTemplateFields, kHostFields, kVisitorFields, false));
    EXPECT_EQ(Writes(), before);
    // The write count cannot show a change made in memory only, so the switch is also read back
    // through the store: had the unticked row reached it, this would be true.
    EXPECT_FALSE(services::GetAlertMessageDisabled("CheckedIn", "Email"));
}

}  // namespace
