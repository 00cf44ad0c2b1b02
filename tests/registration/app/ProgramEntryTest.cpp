// What the program entry connects to the main window: a visit saved through the window's page
// host reaches the alert and guest Wi-Fi services the entry installs.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/db/SqlText.h"
#include "core/ui/StatusWindow.h"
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

TEST_P(ProgramEntry, ReadingsThroughTheWindowCheckVisitorsOut) {
    if (!ready) return;
    ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramIniFileName(), ""));
    AddVisit("ID=000001\tid_person=000001\tFnamn=Eva\tEnamn=Ek\tCheckIn=2030-05-15 09:00\t");
    auto readers = std::make_unique<savetest::Readers>();
    readers->settings = {"", "SearchField=ID\tSearchFound=CheckOut\t"};
    registration::TForm1::Services services = registration::TForm1::DefaultServices();
    services.capture = std::move(readers);
    registration::TForm1 window(QStringList{}, std::move(services));
    registration::ConnectMainWindow(window, {});

    // The page command's reader index picks the second reader.
    window.Host().ReaderEvent("000001", 1);
    EXPECT_EQ(Value(core::SqlText("select [CheckUt] from [Besokare]")), "2030-05-15 10:30");
    EXPECT_EQ(registration::State().run.readerResult.eventKey, "CheckoutOK");
    core::CloseStatus();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ProgramEntry, ::testing::Values(Backend::Sqlite), regtest::BackendName);

}  // namespace
