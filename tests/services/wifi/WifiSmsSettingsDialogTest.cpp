// "SMS-inställningar" offscreen: captions in the template boxes and names when stored, the OK
// checks in their order, a refused ";", the stored password and line breaks, and a grab of the
// dialog as a user fills it in.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/qt/QtText.h"
#include "services/wifi/WifiSmsSettingsDialog.h"
#include "tests/core/RecordingSink.h"

namespace {

using namespace core::literals;

const std::string kNumberFields = "Mobil=Mobilnummer\tTelefon=Telefon\tmobil=Mobil (igen)\tExtra\t";
const std::string kTokenMap = "FNamn=F\xF6rnamn\tWlanSSID=Wlan SSID\tWlanPassword=Wlan L\xF6senord\t";

void Type(QLineEdit* edit, const char* text) { edit->setText(QString::fromUtf8(text)); }

TEST(WifiSmsDialog, CaptionsShownNamesStored) {
    std::string settings =
        "SSID=Guests\tsms.smtp.server=smtp.x.test\tsms.smtp.provider=sms.test\t"
        "sms.smtp.sender=kiosk@x.test\tsms.numberfield=MOBIL\tsms.subject=Till {FNamn}\t"
        "sms.body=Kod {WlanPassword}\xFFN\xE4t {wlanssid}\t";
    settings = core::SetTabbedParam("sms.smtp.password", *core::EncryptSettingValue("Gammalt9"), settings);
    services::TdlgWifiSmsSettings dialog(settings, kNumberFields, kTokenMap);
    EXPECT_EQ(dialog.reSubject()->toPlainText(), core::CpToQString("Till {Förnamn}"_cp));
    EXPECT_EQ(dialog.reBody()->toPlainText(), core::CpToQString("Kod {Wlan Lösenord}\nNät {Wlan SSID}"_cp));
    EXPECT_EQ(dialog.edPort()->value(), 25);
    EXPECT_EQ(dialog.edPassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.edPassword()->text(), QStringLiteral("Gammalt9"));
    EXPECT_EQ(dialog.cbMethod()->count(), 1);
    EXPECT_EQ(dialog.cbNumberField()->currentText(), QStringLiteral("Mobil (igen)"));  // the last match
    EXPECT_EQ(dialog.cbNumberField()->itemText(3), QStringLiteral("Extra"));

    dialog.reBody()->setPlainText(core::CpToQString("Ditt lösenord: {Wlan Lösenord}\nVälkommen {förnamn}!"_cp));
    Type(dialog.edPassword(), "Nytt-pw5");
    dialog.edPort()->setValue(587);
    dialog.cbNumberField()->setCurrentIndex(1);
    testsupport::ScopedRecordingSink sink;
    dialog.btnOk()->click();
    EXPECT_TRUE(sink->boxes.empty());
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const std::string stored = dialog.Settings();
    EXPECT_EQ(core::GetTabbedParam("sms.body", stored), "Ditt l\xF6senord: {WlanPassword}\xFFV\xE4lkommen {FNamn}!");
    EXPECT_EQ(core::GetTabbedParam("sms.subject", stored), "Till {FNamn}");
    const std::string password = core::GetTabbedParam("sms.smtp.password", stored);
    EXPECT_TRUE(core::IsEncryptedSettingValue(password)) << password;
    EXPECT_EQ(core::DecryptSettingValue(password), "Nytt-pw5");
    EXPECT_EQ(core::GetTabbedParam("sms.smtp.port", stored), "587");
    EXPECT_EQ(core::GetTabbedParam("sms.numberfield", stored), "Telefon");
    EXPECT_EQ(core::GetTabbedParam("SSID", stored), "Guests");  // the other items stay
}

TEST(WifiSmsDialog, OkChecksInOrderAndRefusesASemicolon) {
    services::TdlgWifiSmsSettings dialog("", kNumberFields, kTokenMap);
    EXPECT_EQ(dialog.cbNumberField()->currentIndex(), -1);
    testsupport::ScopedRecordingSink sink;
    const std::function<void()> fills[] = {
        [&] { Type(dialog.edServer(), "smtp.x.test"); },
        [&] { Type(dialog.edProvider(), "sms.test"); },
        [&] { Type(dialog.edSender(), "kiosk@x.test"); },
        [&] { dialog.cbNumberField()->setCurrentIndex(0); },
        [&] { dialog.reSubject()->setPlainText(QStringLiteral("Wi-Fi; idag")); },
    };
    for (const auto& fill : fills) {
        dialog.btnOk()->click();
        fill();
    }
    dialog.btnOk()->click();  // the text is still missing
    dialog.reBody()->setPlainText(QStringLiteral("Kod {Wlan SSID}"));
    dialog.btnOk()->click();  // the ";" in the subject
    std::vector<std::string_view> texts;
    for (const auto& box : sink->boxes) texts.push_back(box.text);
    const std::vector<std::string_view> expected = {
        "Du har inte angivit Server för utgående e-post."_cp,
        "Du har inte angivit Leverantörens domännamn."_cp,
        "Du har inte angivit vilken e-postadress som meddelandet ska skickas med."_cp,
        "Du har inte angivit vilket fält som mobilnumret står i."_cp,
        "Du har inte skrivit någon meddelandetext."_cp,
        "Du har inte skrivit någon meddelandetext."_cp,
        "Tecknet ; kan inte sparas i Avsändare."_cp,
    };
    EXPECT_EQ(texts, expected);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Settings(), "");

    dialog.reSubject()->setPlainText(QStringLiteral("Wi-Fi idag"));
    dialog.btnOk()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(core::GetTabbedParam("sms.body", dialog.Settings()), "Kod {WlanSSID}");
    EXPECT_FALSE(core::HasTabbedParam("sms.smtp.password", dialog.Settings()));  // empty: no item
}

TEST(WifiSmsDialog, InsertFieldFollowsTheTemplateBoxes) {
    std::vector<std::string> edits;
    const services::FieldTokenEditing previous =
        services::SetFieldTokenEditing({{}, [&](const std::string& list, QTextEdit* box) {
                                            edits.push_back(list);
                                            box->textCursor().insertText(QStringLiteral("{Wlan SSID}"));
                                        }});
    services::TdlgWifiSmsSettings withHook("", kNumberFields, kTokenMap);
    services::SetFieldTokenEditing(previous);
    withHook.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&withHook));
    EXPECT_FALSE(withHook.btnInsertField()->isEnabled());
    withHook.reBody()->setFocus();
    QTRY_VERIFY(withHook.btnInsertField()->isEnabled());
    withHook.btnInsertField()->click();
    EXPECT_EQ(withHook.reBody()->toPlainText(), QStringLiteral("{Wlan SSID}"));
    EXPECT_EQ(edits, std::vector<std::string>{kTokenMap});
    withHook.edServer()->setFocus();
    QTRY_VERIFY(!withHook.btnInsertField()->isEnabled());

    // A grab as a user fills it in, for the eye.
    Type(withHook.edServer(), "smtp.example.se");
    Type(withHook.edUserId(), "kiosk");
    Type(withHook.edPassword(), "Hemligt1");
    Type(withHook.edProvider(), "sms.operator.se");
    Type(withHook.edSender(), "reception@example.se");
    withHook.cbNumberField()->setCurrentIndex(0);
    withHook.reSubject()->setPlainText(QStringLiteral("Wi-Fi"));
    withHook.reBody()->setPlainText(core::CpToQString("Nätverk: {Wlan SSID}\nLösenord: {Wlan Lösenord}"_cp));
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    EXPECT_TRUE(withHook.grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/wifi-sms-settings.png")));
}

}  // namespace
