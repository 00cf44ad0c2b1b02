// "Gästaccessinställningar" offscreen: the default hosts and panels per kind, the port rule of
// "Protokoll", the ISE parameters, the ticket record through the printer-button editor (a stand-in
// and once the real one), the OK checks and refusals, "Aktiv", Cancel, and the written settings
// string compared whole. Grabs of the dialog per kind go to the test artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/SettingCipher.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "printing/dialogs/EditPrinterButton.h"
#include "printing/dialogs/PrinterButton.h"
#include "services/wifi/WifiSettingsDialog.h"
#include "services/wifi/WifiSettingsString.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace core::literals;

// Drives the Wi-Fi settings dialog through its own widgets and then checks the settings string it
// leaves behind. The fixture saves the program-wide settings, lists, editors and message box
// responder before a test and restores them afterwards, so tests can overwrite them freely. Open
// stores a settings string and builds the dialog on it; a test edits fields, clicks OK and reads
// the outcome with Item. A click that opens a modal dialog does not return until that dialog
// closes, so WhenShown must be called before the click. Message boxes never wait for a user: the
// responder answers them and collects their texts in boxes.
constexpr const char* kNomadixHost = "http://0.0.0.0:1111/usg/command.xml";

// Reads the program-wide string at the moment of the call, not the dialog's fields, so an edit
// becomes visible here only after OK has stored it.
std::string Item(const char* name) { return core::GetTabbedParam(name, services::WifiSettings()); }

// Runs Answer on the modal dialog called Name as soon as it shows.
void WhenShown(const QString& name, std::function<void(QDialog&)> answer) {
    // On the heap because WhenShown returns long before the dialog appears. The timer keeps firing
    // inside the modal dialog's own event loop, which is what lets the answer run while the
    // opening click is still blocked.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, answer = std::move(answer)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal dialog yet, or one with another name, just means waiting for the next tick.
        if (!dialog || dialog->objectName() != name) return;
        // Stopped before the answer runs, since an answer that spins the event loop would
        // otherwise be called again for the same dialog. Deletion is deferred because this lambda
        // runs from the timer's own signal and owns the answer.
        timer->stop();
        timer->deleteLater();
        answer(*dialog);
    });
    timer->start();
}

void SaveGrab(QWidget& widget, const char* file) {
    // Saving does not create missing directories, so the path is made first; mkpath also succeeds
    // when it already exists.
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/") + QString::fromLatin1(file)));
}

// Fixture that isolates the program-wide Wi-Fi state. The setters for the responder and the
// editors return what was installed before, and that return value is what TearDown puts back.
class WifiSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings = services::WifiSettings();
        m_lists = services::WifiSmsDialogLists();
        // Answering IDOK at once keeps a refused OK from blocking the test. The texts are kept in
        // the order shown, so a test can check both the wording and the number of boxes.
        m_responder = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return core::IDOK;
        });
        m_editors = services::SetWifiDialogEditors({});
    }
    void TearDown() override {
        services::SetWifiDialogEditors(m_editors);
        core::SetMessageBoxResponder(m_responder);
        services::WifiSmsDialogLists() = m_lists;
        services::WifiSettings() = m_settings;
    }

    // Opens the dialog on Settings (a semicolon string, as stored).
    std::unique_ptr<services::TdlgWifi> Open(const std::string& settings, const std::string& layoutDir = "") {
        // The settings must be in place before the constructor runs, because the dialog fills its
        // fields from them.
        services::WifiSettings() = settings;
        return std::make_unique<services::TdlgWifi>(layoutDir);
    }

    // Open does not empty this list, so a test that loops over several dialogs and compares the
    // whole list has to clear it itself.
    std::vector<std::string> boxes;

private:
    // State found before the test. The settings and lists are copies, since the accessors give
    // access to the live objects that the test changes.
    std::string m_settings;
    services::WifiDialogLists m_lists;
    core::MessageBoxResponder m_responder;
    services::WifiDialogEditors m_editors;
};

TEST_F(WifiSettingsDialog, DefaultHostsAndPanelsFollowTheKind) {
    auto dialog = Open("Layout=Biljett");
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Nexus is not among the three, as it is offered only when the stored settings already name
    // it.
    ASSERT_EQ(dialog->cbSystem()->count(), 3);
    // The box shows what is stored (nothing); the kind's proposal is only its hint.
    EXPECT_EQ(dialog->edHost()->text(), QString());
    EXPECT_EQ(dialog->edHost()->placeholderText(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(dialog->edButtonText()->text(), QStringLiteral("WiFi"));
    EXPECT_EQ(dialog->edHost()->width(), 137);
    EXPECT_EQ(dialog->gbAccount()->title(), QString::fromUtf8("Kontoinställningar"));
    // Taken once the window is exposed, as the reference for the smaller Aruba layout and for the
    // return to Cisco.
    const int ciscoHeight = dialog->height();

    dialog->cbSystem()->setCurrentIndex(services::kWifiNomadix);
    EXPECT_EQ(dialog->edHost()->text(), QString());
    EXPECT_EQ(dialog->edHost()->placeholderText(), QString::fromLatin1(kNomadixHost));
    // isHidden does not depend on the dialog being on screen, so the tests that never show it can
    // ask the same question; isVisible would be false for every widget there.
    EXPECT_TRUE(dialog->edPort()->isHidden());
    EXPECT_TRUE(dialog->cbProtocol()->isHidden());
    EXPECT_FALSE(dialog->gbAccount()->isHidden());
    EXPECT_TRUE(dialog->edWlan()->isHidden());
    // The host field widens from 137 to 269 when port and protocol are hidden.
    EXPECT_EQ(dialog->edHost()->width(), 269);

    dialog->cbSystem()->setCurrentIndex(services::kWifiAruba);
    // Hiding widgets only posts a layout request. Without this call the height read below could
    // still be the old one.
    QApplication::processEvents();
    EXPECT_EQ(dialog->edHost()->text(), QString());
    EXPECT_EQ(dialog->edHost()->placeholderText(), QString());
    // An upper bound and not an exact value: at least the account group's height must go, and more
    // may go with it.
    EXPECT_TRUE(dialog->gbAccount()->isHidden());
    // The hidden panels take their height with them, and nothing else changes size.
    EXPECT_LE(dialog->height(), ciscoHeight - dialog->gbAccount()->sizeHint().height());

    dialog->cbSystem()->setCurrentIndex(services::kWifiCisco);
    EXPECT_EQ(dialog->edHost()->placeholderText(), QStringLiteral("0.0.0.0"));
    QApplication::processEvents();
    // Back on Cisco the height has to match exactly, so hiding and showing panels leaves no
    // lasting change in size.
    EXPECT_EQ(dialog->height(), ciscoHeight);

    // A typed host survives every switch.
    dialog->edHost()->setText(QStringLiteral("wlc.example.se"));
    for (int kind : {services::kWifiNomadix, services::kWifiAruba, services::kWifiCisco}) {
        dialog->cbSystem()->setCurrentIndex(kind);
        EXPECT_EQ(dialog->edHost()->text(), QStringLiteral("wlc.example.se"));
    }
}

TEST_F(WifiSettingsDialog, AnHttpAddressOfNomadixOrNexusSaysThePasswordGoesInClear) {
    struct Row {
        const char* what;
        std::string settings;
        // Whether the warning line is expected on screen for these settings.
        bool shown;
    };
    const Row rows[] = {
        {"Nomadix over http", "System=Nomadix;Host=http://10.0.0.5:1111/usg/command.xml", true},
        {"Nomadix with no address: only the proposal's hint", "System=Nomadix", false},
        {"Nomadix over https", "System=Nomadix;Host=https://gw.example.se/usg/command.xml", false},
        {"Nexus over http, any letter case", "System=Nexus;Host=HTTP://nexus.example.se", true},
        {"Nexus over https", "System=Nexus;Host=https://nexus.example.se", false},
        {"Cisco: no http at all", "System=Cisco;Host=http://0.0.0.0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto dialog = Open(row.settings);
        // isVisible is true only when the parents are shown as well, so the dialog has to be on
        // screen before the label is asked.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_EQ(dialog->laPlainHttp()->isVisible(), row.shown);
        // Checked in the rows without a warning too: the text is constant and only its visibility
        // changes.
        EXPECT_EQ(dialog->laPlainHttp()->text(), QString::fromUtf8("Med http:// skickas lösenordet okrypterat."));
    }
    // It follows what is typed.
    auto dialog = Open("System=Nomadix;Host=https://gw.example.se");
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_FALSE(dialog->laPlainHttp()->isVisible());
    // setText emits its change signal before it returns, so the label can be checked at once
    // without processing events.
    dialog->edHost()->setText(QStringLiteral("http://gw.example.se"));
    EXPECT_TRUE(dialog->laPlainHttp()->isVisible());
}

// The port is replaced only when it is empty or holds the other protocol's default: 22 becomes
// 9060 for HTTPS and 9060 becomes 22 for the command line. Anything else, such as 2222 or even
// abc, counts as the user's own value and stays.
TEST_F(WifiSettingsDialog, ProtocolChangeSetsThePort) {
    struct Row {
        const char* name;
        // Positions in the protocol box: 0 is the command line, 1 is HTTPS.
        int from, to;
        const char* port;
        const char* expected;
    };
    const Row rows[] = {
        {"ISE from 22", 0, 1, "22", "9060"},      {"ISE from empty", 0, 1, "", "9060"},
        {"ISE keeps 2222", 0, 1, "2222", "2222"}, {"CLI from 9060", 1, 0, "9060", "22"},
        {"CLI from empty", 1, 0, "", "22"},       {"CLI keeps 2222", 1, 0, "2222", "2222"},
        {"ISE keeps abc", 0, 1, "abc", "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto dialog = Open(std::string("Protocol=") + (row.from == 1 ? "HTTPS" : "") + ";Port=" + row.port);
        EXPECT_EQ(dialog->cbProtocol()->currentIndex(), row.from);
        // Opening alone must not fill in a port; an empty one stays empty until the protocol is
        // changed.
        EXPECT_EQ(dialog->edPort()->text(), QString::fromLatin1(row.port));
        dialog->cbProtocol()->setCurrentIndex(row.to);
        EXPECT_EQ(dialog->edPort()->text(), QString::fromLatin1(row.expected));
    }
}

// Fields that the chosen kind hides keep their stored items. The test changes Lifetime and Wlan
// after they are hidden, and 24h and 7 must still be there after OK, so a later switch back to
// Cisco loses nothing.
TEST_F(WifiSettingsDialog, ArubaLeavesTheCiscoItemsAsStored) {
    const std::string stored =
        "System=Cisco;Host=wlc.test;Port=2222;Protocol=https;Lifetime=24h;Wlan=7;Params=a=1|;Layout=Biljett;";
    auto dialog = Open(stored);
    dialog->cbSystem()->setCurrentIndex(services::kWifiAruba);
    dialog->cbLifetime()->setCurrentIndex(0);  // hidden now: not stored
    dialog->edWlan()->setValue(3);
    dialog->btnOk()->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Item("System"), "Aruba");
    EXPECT_EQ(Item("Host"), "wlc.test");
    // Only the first entry spells out std::pair; the list takes its element type from it and the
    // other braces convert to that.
    for (const auto& [name, value] :
         {std::pair{"Port", "2222"}, {"Protocol", "https"}, {"Lifetime", "24h"}, {"Wlan", "7"}, {"Params", "a=1|"}})
        EXPECT_EQ(Item(name), value) << name;
}

// With HTTPS chosen and no stored parameters, the parameter dialog is offered with two names
// already filled in, followed by a blank row for a new one.
TEST_F(WifiSettingsDialog, IseParametersStartWithPortalIdAndLocation) {
    auto dialog = Open("Protocol=https;Port=9060;Layout=Biljett");
    std::vector<std::pair<QString, QString>> rows;
    WhenShown(QStringLiteral("dlgSetParams"), [&](QDialog& params) {
        auto* grid = params.findChild<QTableWidget*>();
        // A cell that was never given an item returns null, which is read as empty text.
        for (int row = 0; row < grid->rowCount(); ++row)
            rows.emplace_back(grid->item(row, 0) ? grid->item(row, 0)->text() : QString(),
                              grid->item(row, 1) ? grid->item(row, 1)->text() : QString());
        SaveGrab(params, "wifi-params.png");
        params.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    // Returns only after the parameter dialog has closed, so rows is filled by the time it is
    // compared.
    dialog->btnParams()->click();
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("PortalID"), QString()}, {QStringLiteral("Location"), QString()}, {QString(), QString()}};
    EXPECT_EQ(rows, expected);
    dialog->btnOk()->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // A row with a name but no value is stored as "PortalID=|"; the blank last row leaves nothing
    // behind.
    EXPECT_EQ(Item("Params"), "PortalID=|Location=|");

    // With the command line chosen an empty list stays empty.
    dialog = Open("Layout=Biljett");
    WhenShown(QStringLiteral("dlgSetParams"), [&](QDialog& params) {
        // The single row is the blank one for new input.
        EXPECT_EQ(params.findChild<QTableWidget*>()->rowCount(), 1);
        params.reject();
    });
    dialog->btnParams()->click();
}

TEST_F(WifiSettingsDialog, TicketRecordGoesThroughThePrinterButtonEditor) {
    std::string handedOver, layoutDir, caption;
    bool previewOffered = false;
    services::SetWifiDialogEditors(
        {[&](std::string& button, std::string_view dir, std::string_view title, std::string_view options) {
             handedOver = button;
             layoutDir = dir;
             caption = title;
             // Read during the call, because the flag is true only while the editor is open and
             // must be false again afterwards.
             previewOffered = printing::EditorOffersPreview;
             EXPECT_EQ(options, "");
             printing::PrinterButtonValues values = printing::ReadPrinterButton(button);
             values.offsetTop = "5";
             values.printer = "Biljettskrivare";
             button = printing::BuildPrinterButton(values);  // with "Status=0"
             return true;
         },
         {}});
    // The settings and the printer button use different names for the same items: Layout, Top and
    // Left go out as FixedLayout, OffsetTop and OffsetLeft, and come back under the short names.
    auto dialog = Open("Printer=-1;Layout=Biljett;Top=2;Left=3;Orientation=2;", "/layouts");
    dialog->btnAlertSettings()->click();
    EXPECT_EQ(handedOver, "Printer=-1\tFixedLayout=Biljett\tOffsetTop=2\tOffsetLeft=3\tOrientation=2\t");
    EXPECT_EQ(layoutDir, "/layouts");
    EXPECT_EQ(caption, "WiFi");
    EXPECT_TRUE(previewOffered);
    EXPECT_FALSE(printing::EditorOffersPreview);
    dialog->btnOk()->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Item("Top"), "5");
    EXPECT_EQ(Item("Left"), "3");
    EXPECT_EQ(Item("Printer"), "Biljettskrivare");
    EXPECT_EQ(Item("Layout"), "Biljett");
    // The button record carries Status and FixedLayout, which are not Wi-Fi items and would pile
    // up in the settings if the record were copied over whole.
    EXPECT_FALSE(core::HasTabbedParam("Status", services::WifiSettings()));
    EXPECT_FALSE(core::HasTabbedParam("FixedLayout", services::WifiSettings()));

    // A cancelled editor changes nothing and clears the flag as well.
    services::SetWifiDialogEditors({[](std::string& button, auto, auto, auto) {
                                        button = "FixedLayout=Annan\t";
                                        return false;
                                    },
                                    {}});
    dialog = Open(services::WifiSettings());
    dialog->btnAlertSettings()->click();
    EXPECT_FALSE(printing::EditorOffersPreview);
    dialog->btnOk()->click();
    EXPECT_EQ(Item("Layout"), "Biljett");
}

// The first OK finds no layout, reports it and opens the editor instead of closing. What is picked
// there lands in the dialog, and a second OK stores it.
TEST_F(WifiSettingsDialog, OkWithoutLayoutOpensTheRealPrinterEditor) {
    testsupport::TempDir layouts;
    // The editor lists the layouts of this directory, so without the file findText would not find
    // "Biljett".
    ASSERT_TRUE(testsupport::WriteFileBytes(layouts.file("Biljett.qxb"), "[Layout]\n"));
    auto dialog = Open("System=Cisco;Host=wlc.test", layouts.path());
    bool offered = false;
    // Set up before OK is clicked, because the editor opens from inside that click.
    WhenShown(QStringLiteral("dlgEditPrinterButton"), [&](QDialog& editor) {
        offered = printing::EditorOffersPreview;
        auto* layout = editor.findChild<QComboBox*>(QStringLiteral("cbLayout"));
        layout->setCurrentIndex(layout->findText(QStringLiteral("Biljett")));
        editor.findChild<QLineEdit*>(QStringLiteral("edTop"))->setText(QStringLiteral("5"));
        editor.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    dialog->btnOk()->click();
    EXPECT_EQ(boxes, std::vector<std::string>{std::string("Du har inte angivit någon layout för utskrift."_cp)});
    EXPECT_TRUE(offered);
    EXPECT_FALSE(printing::EditorOffersPreview);
    EXPECT_NE(dialog->result(), QDialog::Accepted);  // still open
    // The editor's choice is held by the dialog and does not reach the settings until an OK
    // succeeds.
    EXPECT_EQ(Item("Layout"), "");

    dialog->btnOk()->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Item("Layout"), "Biljett");
    EXPECT_EQ(Item("Top"), "5");
    // Left was never typed; the editor supplies 0 for it.
    EXPECT_EQ(Item("Left"), "0");
    EXPECT_EQ(Item("Printer"), "");  // the screen preview
    EXPECT_FALSE(core::HasTabbedParam("Status", services::WifiSettings()));
}

// The settings name no layout, yet the only complaint is about SMS: with that alert method chosen
// a missing layout does not stop OK.
TEST_F(WifiSettingsDialog, OkWithSmsAndNoServerOpensTheSmsDialog) {
    services::WifiSmsDialogLists() = {"Mobil=Mobilnummer\t", "WlanSSID=Wlan SSID\t", false};
    std::vector<std::string> calls;
    services::SetWifiDialogEditors({{}, [&](std::string& sms, const std::string& numbers, const std::string& tokens) {
                                        calls.push_back(sms + "|" + numbers + "|" + tokens);
                                        sms = core::SetTabbedParam("sms.smtp.server", "smtp.test", sms);
                                        sms = core::SetTabbedParam("sms.smtp.sender", "kiosk@x.test", sms);
                                        return true;
                                    }});
    auto dialog = Open("AlertMethod=sms;sms.smtp.provider=sms.test;sms.body=Hej;SSID=Guests");
    // "sms" is recognised in small letters, while OK writes it back as "SMS".
    EXPECT_EQ(dialog->cbAlertMethod()->currentIndex(), 1);
    dialog->btnOk()->click();
    EXPECT_EQ(boxes, std::vector<std::string>{
                         std::string("Det saknas uppgifter som behövs för att skicka avisering via SMS."_cp)});
    ASSERT_EQ(calls.size(), 1u);
    // Only the items starting with "sms." are handed over, tab-separated; SSID and AlertMethod
    // stay with the dialog. The two lists arrive exactly as set above.
    EXPECT_EQ(calls[0], "sms.smtp.provider=sms.test\tsms.body=Hej\t|Mobil=Mobilnummer\t|WlanSSID=Wlan SSID\t");
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    dialog->btnOk()->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Still one call: with the server and sender present, the second OK does not open the SMS
    // dialog again.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(Item("sms.smtp.server"), "smtp.test");
    EXPECT_EQ(Item("sms.body"), "Hej");
    EXPECT_EQ(Item("AlertMethod"), "SMS");
}

// The kind is matched without regard to letter case. A stored Nexus adds a fourth entry to the
// box, and a name that is not known, or none, is shown as Cisco.
TEST_F(WifiSettingsDialog, SystemEntriesKeepNexusAndTurnTheUnknownIntoCisco) {
    struct Row {
        const char* system;
        int entries;
        const char* shown;
    };
    const Row rows[] = {
        {"Nexus", 4, "Nexus"}, {"nexus", 4, "Nexus"}, {"aruba", 3, "Aruba"}, {"Sony", 3, "Cisco"}, {"", 3, "Cisco"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.system);
        // The items after Host have no bearing on the kind and must come through OK untouched.
        // Layout is there because OK would otherwise stop to ask for one.
        auto dialog = Open(std::string("System=") + row.system +
                           ";Host=https://nx.test/api;AuthorizeMethod=2;LogoutTime=5;IpType=x;Layout=B");
        EXPECT_EQ(dialog->cbSystem()->count(), row.entries);
        EXPECT_EQ(dialog->cbSystem()->currentText(), QString::fromLatin1(row.shown));
        dialog->btnOk()->click();
        ASSERT_EQ(dialog->result(), QDialog::Accepted);
        // The shown spelling is what gets stored, so "nexus" becomes "Nexus" and "Sony" becomes
        // "Cisco".
        EXPECT_EQ(Item("System"), row.shown);
        EXPECT_EQ(Item("Host"), "https://nx.test/api");
        EXPECT_EQ(Item("AuthorizeMethod"), "2");
        EXPECT_EQ(Item("LogoutTime"), "5");
        EXPECT_EQ(Item("IpType"), "x");
    }
    auto nexus = Open("System=Nexus");
    EXPECT_EQ(nexus->edHost()->text(), QString());
    EXPECT_TRUE(nexus->edPort()->isHidden());
    EXPECT_TRUE(nexus->cbProtocol()->isHidden());
    EXPECT_TRUE(nexus->gbAccount()->isHidden());
    EXPECT_FALSE(nexus->edPassword()->isHidden());
}

// In each row one edit introduces a character that cannot be stored. OK must give exactly one
// message, stay open and leave the settings byte for byte as they were.
TEST_F(WifiSettingsDialog, RefusesWhatCannotBeStoredAndStaysOpen) {
    struct Row {
        const char* name;
        std::function<void(services::TdlgWifi&)> edit;
        std::string message;
    };
    const Row rows[] = {
        {"; in the network key", [](auto& d) { d.edSsidPassword()->setText(QStringLiteral("abc;def")); },
         std::string("Tecknet ; kan inte sparas i Säkerhetsnyckel."_cp)},
        {"; in the host", [](auto& d) { d.edHost()->setText(QStringLiteral("a;b")); },
         "Tecknet ; kan inte sparas i Host."},
        {"; in a parameter",
         [](auto& d) {
             // Set up inside the edit, since the click further down opens the parameter dialog and
             // blocks until this answer has closed it.
             WhenShown(QStringLiteral("dlgSetParams"), [](QDialog& params) {
                 // Cell (0, 1) exists because the stored list holds a=1; its value 1 is replaced
                 // by text with a semicolon.
                 params.findChild<QTableWidget*>()->item(0, 1)->setText(QStringLiteral("x;y"));
                 params.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
             });
             d.btnParams()->click();
         },
         "Tecknet ; kan inte sparas i Parametrar."},
        {"byte 3 in the password", [](auto& d) { d.edPassword()->setText(QStringLiteral("ab\x03")); },
         std::string("Lösenordet innehåller tecken som inte kan sparas."_cp)},
    };
    // Written with tabs because opening the dialog turns a semicolon string into a tabbed one, and
    // the comparison with the untouched string would then fail.
    const std::string stored =
        "SSIDPassword=old\tHost=wlc.test\tParams=a=1|\tPassword=" + *core::EncryptSettingValue("Gammalt9") +
        "\tLayout=Biljett\t";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture's list runs on across rows, and each row expects just its own message.
        boxes.clear();
        auto dialog = Open(stored);
        row.edit(*dialog);
        dialog->btnOk()->click();
        EXPECT_EQ(boxes, std::vector<std::string>{row.message});
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(services::WifiSettings(), stored);
    }
}

// While the switch is off the box is hidden and the stored Active item is kept as it is. With the
// switch on, the box decides and writes 1 or 0.
TEST_F(WifiSettingsDialog, ActiveOnlyWithTheSwitch) {
    auto hidden = Open("Active=1;Layout=B");
    EXPECT_TRUE(hidden->cbActive()->isHidden());
    hidden->btnOk()->click();
    EXPECT_EQ(Item("Active"), "1");

    services::WifiSmsDialogLists().showActive = true;
    for (const auto& [stored, tick, written] : {std::tuple{"Active=1;Layout=B", false, "0"}, {"Layout=B", true, "1"}}) {
        auto dialog = Open(stored);
        EXPECT_FALSE(dialog->cbActive()->isHidden());
        // Each row starts from the opposite of the state it sets, so setChecked is a real change
        // in both.
        EXPECT_EQ(dialog->cbActive()->isChecked(), !tick);
        dialog->cbActive()->setChecked(tick);
        dialog->btnOk()->click();
        EXPECT_EQ(Item("Active"), written);
    }
}

// With "Aktiv" ticked, a line names what the chosen controller still needs to create accounts;
// it follows the fields as they are typed, and OK still closes the dialog.
TEST_F(WifiSettingsDialog, AktivTellsWhatTheControllerStillNeeds) {
    services::WifiSmsDialogLists().showActive = true;
    const struct Row {
        const char* name;
        const char* stored;
        // Names of the missing fields joined by commas; empty means that the line has to be
        // hidden.
        std::string missing;
    } rows[] = {
        {"Cisco with nothing", "System=Cisco;Layout=B;Active=1", std::string("Host, Användare, Lösenord"_cp)},
        {"Cisco's proposed host is none", "System=Cisco;Host=0.0.0.0;UserID=a;Password=p;Layout=B;Active=1", "Host"},
        {"Cisco ISE without its portal", "System=Cisco;Protocol=https;Host=h;UserID=a;Password=p;Layout=B;Active=1",
         "Parametrar: PortalID"},
        {"Nomadix needs its address only", "System=Nomadix;UserID=a;Layout=B;Active=1", "Host"},
        {"Aruba with all it needs", "System=Aruba;Host=h;UserID=a;Password=p;Layout=B;Active=1", ""},
        {"not active", "System=Aruba;Layout=B", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto dialog = Open(row.stored);
        EXPECT_EQ(dialog->laMissing()->isHidden(), row.missing.empty());
        if (!row.missing.empty())
            EXPECT_EQ(core::QStringToCp(dialog->laMissing()->text()),
                      std::string("Saknas för att skapa gästkonton på "_cp) +
                          core::GetTabbedParam("System", services::WifiSettings()) + ": " + row.missing + ".");
    }
    // The password is missing from the start, but nothing is said until the box is ticked.
    auto dialog = Open("System=Cisco;Host=h;UserID=a;Layout=B");
    EXPECT_TRUE(dialog->laMissing()->isHidden());
    dialog->cbActive()->setChecked(true);
    EXPECT_FALSE(dialog->laMissing()->isHidden());
    // Gives the bare list in Windows-1252, without the sentence that the label puts around it.
    EXPECT_EQ(dialog->MissingControllerSettings(), "Lösenord"_cp);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    SaveGrab(*dialog, "wifi-settings-missing.png");
    dialog->cbSystem()->setCurrentIndex(1);  // Nomadix logs in without an account of its own
    EXPECT_TRUE(dialog->laMissing()->isHidden());
    dialog->cbSystem()->setCurrentIndex(0);
    dialog->edPassword()->setText(QStringLiteral("p"));
    EXPECT_TRUE(dialog->laMissing()->isHidden());
    dialog->edHost()->clear();
    EXPECT_EQ(dialog->MissingControllerSettings(), "Host");
    // The missing host is only pointed out: OK closes without a message box and Active is stored
    // as 1.
    dialog->btnOk()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Item("Active"), "1");
}

// Cancel discards the edited host. Opening still leaves its mark on the stored string: LayoutDir
// is gone and the semicolons have become tabs.
TEST_F(WifiSettingsDialog, CancelKeepsEverythingButLayoutDir) {
    services::WifiSettings() = "System=Aruba;LayoutDir=/x;Host=h;SSID=Gäster;Params=a=1|b=2"_cp;
    WhenShown(QStringLiteral("dlgWifi"), [](QDialog& dialog) {
        // WifiSettingsDialog creates the dialog itself, so the test can reach it only through
        // WhenShown. The cast relies on the name dlgWifi belonging to a TdlgWifi.
        static_cast<services::TdlgWifi&>(dialog).edHost()->setText(QStringLiteral("changed"));
        dialog.findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
    });
    // The namespace is needed: inside this test the bare name means the fixture class.
    EXPECT_FALSE(services::WifiSettingsDialog("/layouts"));
    EXPECT_EQ(services::WifiSettings(), "System=Aruba\tHost=h\tSSID=Gäster\tParams=a=1|b=2"_cp);
}

TEST_F(WifiSettingsDialog, WritesTheWholeSettingsString) {
    services::WifiSmsDialogLists().showActive = true;
    const std::string stored =
        "System=Cisco;ButtonText=G\xE4st;Host=0.0.0.0;Port=22;UserID=admin;Password=Gammalt9;Lifetime=24h;"
        "Wlan=1500;SSID=G\xE4ster;SSIDPassword=nyckel;Params=PortalID=7|Location=Hall|;"
        "Printer=-1;Layout=Biljett;Top=1;Left=2;Orientation=0;LayoutDir=/gammal;LogoutTime=5;"
        "sms.smtp.server=smtp.test;sms.body=Hej\xFFV\xE4lkommen;Active=0;AuthorizeMethod=3";
    auto dialog = Open(stored, "/layouts");
    // The stored 1500 is above the field's maximum and is cut to 999, which is also what OK
    // writes.
    EXPECT_EQ(dialog->edWlan()->value(), 999);
    EXPECT_EQ(dialog->cbLifetime()->currentIndex(), 1);
    EXPECT_EQ(dialog->edPassword()->text(), QStringLiteral("Gammalt9"));
    EXPECT_EQ(dialog->edPassword()->echoMode(), QLineEdit::Password);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // Only a click with Shift toggles between hidden and readable text; the plain click in between
    // must leave it readable.
    QTest::mouseClick(dialog->edPassword(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(dialog->edPassword()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(dialog->edPassword(), Qt::LeftButton);
    EXPECT_EQ(dialog->edPassword()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(dialog->edPassword(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(dialog->edPassword()->echoMode(), QLineEdit::Password);

    // Moves the port from 22 to 9060, because 22 is the command line's default.
    dialog->cbProtocol()->setCurrentIndex(1);
    dialog->edUser()->setText(QStringLiteral("ers"));
    dialog->cbActive()->setChecked(true);
    dialog->btnOk()->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Encrypting the same text again has to give the same result, or this comparison could not
    // hold.
    EXPECT_EQ(
        services::WifiSettings(),
        "System=Cisco\tButtonText=G\xE4st\tPort=9060\tUserID=ers\tPassword=" + *core::EncryptSettingValue("Gammalt9") +
            "\tLifetime=24h\tWlan=999\tSSID=G\xE4ster\tSSIDPassword=nyckel\tParams=PortalID=7|Location=Hall|\t"
            "Printer=-1\tLayout=Biljett\tTop=1\tLeft=2\tOrientation=0\tLogoutTime=5\t"
            "sms.smtp.server=smtp.test\tsms.body=Hej\xFFV\xE4lkommen\tActive=1\tAuthorizeMethod=3\tProtocol=https\t");
}

// Unusable stored values must not lock the user out: a port or WLAN that is no number, broken
// parameter pairs, an undecodable password and a layout that does not exist are all accepted by OK
// without a message.
TEST_F(WifiSettingsDialog, BadStoredValuesOpenAndSave) {
    const std::string rows[] = {
        "Port=abc;Wlan=x;Params=a=1|b;Layout=B",
        "Params=|=x|c=;Layout=B;Password=Encrypted.Hex:ZZ",
        "System=Nomadix;Layout=Gone",
    };
    for (const std::string& stored : rows) {
        SCOPED_TRACE(stored);
        auto dialog = Open(stored);
        dialog->btnOk()->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(boxes.empty());
    }
    // The unreadable stored password is kept, not replaced by nothing.
    services::WifiSettings() = "Password=Encrypted.Hex:ZZ\tLayout=B\t";
    auto dialog = Open(services::WifiSettings());
    // The field is empty because the stored text could not be decrypted, so at OK an empty field
    // left alone must not be taken for a wish to clear the password.
    EXPECT_EQ(dialog->edPassword()->text(), QString());
    dialog->btnOk()->click();
    EXPECT_EQ(Item("Password"), "Encrypted.Hex:ZZ");
}

// Makes one picture per kind for people to look at. No picture is compared; the test fails only
// when a window is not exposed or a file cannot be written.
TEST_F(WifiSettingsDialog, GrabsPerKind) {
    services::WifiSmsDialogLists().showActive = true;
    const std::pair<const char*, const char*> kinds[] = {
        {"System=Cisco;Protocol=https;Host=ise.example.se;Port=9060;UserID=sponsor;Password=x;SSID=G\xE4ster;"
         "SSIDPassword=V\xE4lkommen2024;Active=1",
         "wifi-settings-cisco-ise.png"},
        {"System=Nomadix;UserID=admin;SSID=Guests;AlertMethod=SMS", "wifi-settings-nomadix.png"},
        {"System=Aruba;Host=10.1.1.2;UserID=admin;Password=x;SSID=Guests", "wifi-settings-aruba.png"},
        {"System=Nexus;Host=https://nexus.example.se/api;UserID=admin;SSID=Guests", "wifi-settings-nexus.png"},
    };
    for (const auto& [stored, file] : kinds) {
        auto dialog = Open(stored);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        SaveGrab(*dialog, file);
    }
}

}  // namespace
