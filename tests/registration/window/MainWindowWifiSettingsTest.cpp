// The main window's "WiFi..." handler on a temporary program home with the program's own connected
// services: OK stores [Settings] "WiFi" at once in its semicolon form with the password encrypted
// and without LayoutDir; Cancel leaves the settings file as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/ui/MessageBoxes.h"
#include "registration/RegistrationState.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/MainWindow.h"
#include "services/wifi/WifiSettingsDialog.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

class WifiSettingsHandler : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedHome = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
        m_previousResponder = core::SetMessageBoxResponder([](const core::MessageBoxRequest&) { return core::IDOK; });
        // The field lists come from the visitor database.
        bool skip = false;
        std::string message;
        ASSERT_TRUE(regtest::PrepareDatabase(regtest::Backend::Sqlite, m_home.path(), "", &message, &skip)) << message;
        ASSERT_TRUE(
            WriteFileBytes(core::ProgramIniFileName(),
                           "[Databas]\r\nNamn=" + m_home.file("visitors.sqlite") +
                               "\r\n[Settings]\r\nWiFi=System=Cisco;Host=wlc.test;UserID=admin;Password=Hemligt1;"
                               "Layout=Biljett;LayoutDir=/gammal;SSID=G\xE4ster\r\n"));
        m_window = std::make_unique<registration::TForm1>(QStringList{});
        m_window->FormCreate();
    }
    void TearDown() override {
        m_window.reset();
        registration::CloseRegConnection();
        core::SetMessageBoxResponder(m_previousResponder);
        core::SetProgramFolder(m_savedHome);
    }

    // Runs the handler with the dialog answered by the button called Button ("btOK", "btCancel").
    void EditAndAnswer(const char* button) {
        bool answered = false;
        QTimer poll;  // the dialog opens after the field lists are loaded
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<services::TdlgWifi*>(QApplication::activeModalWidget());
            if (!dialog) return;
            poll.stop();
            EXPECT_FALSE(dialog->cbActive()->isHidden());  // the menu's dialog shows "Aktiv"
            dialog->cbActive()->setChecked(true);
            dialog->edSsidPassword()->setText(QStringLiteral("nyckel"));
            dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            answered = true;
        });
        poll.start();
        m_window->EditWifiSettings();
        EXPECT_TRUE(answered);
    }

    testsupport::TempDir m_home;
    std::string m_savedHome;
    core::MessageBoxResponder m_previousResponder;
    std::unique_ptr<registration::TForm1> m_window;
};

TEST_F(WifiSettingsHandler, OkStoresTheSemicolonStringAtOnce) {
    EditAndAnswer("btOK");
    const std::string file = ReadFileBytes(core::ProgramIniFileName());
    // Items keep their places; the new ones follow.
    const std::string expected =
        "\r\nWiFi=System=Cisco;Host=wlc.test;UserID=admin;Password=" + *core::EncryptSettingValue("Hemligt1") +
        ";Layout=Biljett;SSID=G\xE4ster;ButtonText=WiFi;Wlan=0;SSIDPassword=nyckel;Active=1;\r\n";
    EXPECT_NE(file.find(expected), std::string::npos) << file;
    EXPECT_EQ(file.find("LayoutDir"), std::string::npos);
    EXPECT_EQ(file.find("Hemligt1"), std::string::npos);
    EXPECT_TRUE(m_window->ConnectedService().WifiModuleStarted());
}

TEST_F(WifiSettingsHandler, CancelLeavesTheFileAsItWas) {
    const std::string before = ReadFileBytes(core::ProgramIniFileName());
    EditAndAnswer("btCancel");
    EXPECT_EQ(ReadFileBytes(core::ProgramIniFileName()), before);
}

}  // namespace
