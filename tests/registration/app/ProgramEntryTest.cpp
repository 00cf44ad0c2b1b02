// What the program entry connects to the main window: a visit saved through the window's page
// host reaches the alert and guest Wi-Fi services the entry installs.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/db/SqlText.h"
#include "registration/RegistrationState.h"
#include "registration/app/ProgramEntry.h"
#include "registration/pages/PageHost.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/registration/visit/SavePostFakes.h"
#include "tests/support/TestSupport.h"

using regtest::Backend;

namespace {

class ProgramEntry : public regtest::VisitorDbTest {
protected:
    pagetest::PageHome home;
    regtest::Boxes boxes;
};

TEST_P(ProgramEntry, InstalledVisitServicesGetTheSavedVisit) {
    if (!ready) return;
    ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), ""));
    AddHost("1", "Berg", "Per", "Ekonomi");
    registration::State().app.useAlertVisitor = true;

    registration::TForm1 window(QStringList{});
    auto alerts = std::make_unique<savetest::RecordingAlerts>();
    auto wifi = std::make_unique<savetest::RecordingWifi>();
    const savetest::RecordingAlerts& sent = *alerts;
    const savetest::RecordingWifi& handedOff = *wifi;
    registration::ConnectMainWindow(window, {std::move(alerts), std::move(wifi)});

    const std::string fields = core::Utf8ToCp("Namn=Anna Svensson\tForetag=Acme\tMottagare=Per Berg\tMotID=1\t");
    ASSERT_EQ(window.Host().SavePost(fields), registration::SaveOutcome::Done);
    EXPECT_EQ(sent.Events(), "21,1");
    EXPECT_EQ(handedOff.calls, std::vector<std::string>{"000001:0"});
    EXPECT_TRUE(window.onRegisterClassic != nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ProgramEntry, ::testing::Values(Backend::Sqlite), regtest::BackendName);

}  // namespace
