// The I/O module binding on the test I/O plug-in: finding it, output events, input watches driven
// tick by tick, failures, the unit list file and the I/O log.
#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "core/DateTime.h"
#include "core/ParamStrings.h"
#include "core/ui/MessageBoxes.h"
#include "services/ProgramServices.h"
#include "tests/services/io/AdamTestSupport.h"

namespace {

using adamtest::AdamTest;
using adamtest::fs::exists;
using services::RunningDiTimers;

std::string Unit(const std::string& event, const std::string& ip, const std::string& port, const std::string& value,
                 bool active = true) {
    return "Event=" + event + "\tIP=" + ip + "\tI/O-Port=" + port + "\tValue=" + value +
           "\tActive=" + (active ? "1" : "0");
}

/// Every box answered with OK and its text kept.
class Boxes {
public:
    // The responder captures this, so the object must stay in place until the destructor puts the
    // previous responder back.
    Boxes() {
        m_previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            texts.push_back(box.text);
            return core::IDOK;
        });
    }
    ~Boxes() { core::SetMessageBoxResponder(m_previous); }
    std::vector<std::string> texts;

private:
    core::MessageBoxResponder m_previous;
};

using AdamBinding = AdamTest;

TEST_F(AdamBinding, FindsThePluginBesideItsRuntimeOnly) {
    struct Case {
        const char* name;
        std::string folder;
        bool withRuntime;
        bool found;
    };
    // The cases run in turn over the same folders, and found is the expected answer of all five
    // calls below, so a plug-in lacking its runtime must make each of them fail.
    for (const Case& c : {Case{"in Plugin/", Plugins(), true, true}, Case{"in the program home", Home(), true, true},
                          Case{"without its runtime", Plugins(), false, false}}) {
        SCOPED_TRACE(c.name);
        // Both places are cleared on each pass; otherwise the copy left in the program home by the
        // second case would be found in the third.
        adamtest::fs::remove_all(Plugins());
        adamtest::fs::remove(Home() + "qxADAM.so");
        adamtest::fs::remove_all(Home() + "adam_redist");
        CopyPlugin(c.folder, c.withRuntime);
        ASSERT_TRUE(testsupport::WriteFileBytes(c.folder + "qxAdamUnits.txt",
                                                Unit("CheckIn", "10.1.0.1", "DO-0", "1") + "\r\n"));
        Boxes boxes;
        EXPECT_EQ(services::InitAdamPlugin(""), c.found);
        EXPECT_EQ(services::AdamPluginFound(), c.found);
        EXPECT_EQ(services::AdamHasEvent("CheckIn", true), c.found);
        EXPECT_EQ(services::Dll_AdamSetDOEvent("CheckIn"), c.found);
        EXPECT_EQ(services::Dll_AdamGetDiEvent("CheckIn", nullptr), c.found);
        EXPECT_TRUE(boxes.texts.empty());
        // The input request above may have started a watch, so watches are dropped before the
        // library they read through is freed.
        services::DeleteRunningDiTimers("");
        services::FreeAdamPluginDll();
    }
    adamtest::fs::remove(Home() + "qxADAM.so");
    // The second case left its unit list here, and the clearing at the top of the loop does not
    // cover it.
    adamtest::fs::remove(Home() + "qxAdamUnits.txt");
    adamtest::fs::remove_all(Home() + "adam_redist");
}

TEST_F(AdamBinding, AGroupWritablePluginFolderIsNotLoadedAndTheErrorSaysWhy) {
    Units(Unit("CheckIn", "10.1.0.2", "DO-0", "1") + "\n");
    // The permission changes after the unit list is in place, and the refusal shows at the first
    // event call, which is where the load error is expected.
    adamtest::fs::permissions(Plugins(), adamtest::fs::perms::group_write, adamtest::fs::perm_options::add);
    EXPECT_FALSE(services::Dll_AdamSetDOEvent("CheckIn"));
    EXPECT_EQ(services::AdamLastError(),
              "Failed to load " + Plugins() + "qxADAM.so: folder " + Home() + "Plugin is writable by group or others");
    adamtest::fs::permissions(Plugins(), adamtest::fs::perms::group_write, adamtest::fs::perm_options::remove);
    // The result is left unchecked: what matters is that the load error is gone once the write bit
    // is cleared.
    services::Dll_AdamSetDOEvent("CheckIn");
    EXPECT_EQ(services::AdamLastError().find("Failed to load"), std::string::npos) << services::AdamLastError();
}

TEST_F(AdamBinding, OutputEventSetsActiveUnitsInListOrderWithTheLastResult) {
    // Four units cover the selection: a match in other letter case, an inactive match, another
    // event, and a second active match on the first unit's port whose value -1 toggles it.
    Units(Unit("checkin", "10.2.0.1", "DO-0", "1") + "\n" + Unit("CheckIn", "10.2.0.1", "DO-1", "1", false) + "\n" +
          Unit("CheckOut", "10.2.0.1", "DO-2", "1") + "\n" + Unit("CheckIn", "10.2.0.1", "DO-0", "-1") + "\n");
    Calls();  // a plug-in kept loaded by an earlier test in this process may hold older calls
    EXPECT_TRUE(services::Dll_AdamSetDOEvent("CheckIn"));
    // Set on, then toggled off: in list order; the inactive unit and the other event untouched.
    EXPECT_EQ(Calls(), "4|" + Unit("checkin", "10.2.0.1", "DO-0", "1") + "\n4|" +
                           Unit("CheckIn", "10.2.0.1", "DO-0", "-1") + "\n");
    // The port goes from 0 to 1 and back to 0, so its final value alone would look untouched; the
    // recorded calls above prove that both steps happened.
    EXPECT_EQ(Port("10.2.0.1", "DO-0"), "0");
    EXPECT_EQ(Port("10.2.0.1", "DO-1"), "0");

    // The second unit's module does not answer: the event fails although the first was set.
    Units(Unit("CheckIn", "10.2.0.2", "DO-0", "1") + "\n" + Unit("CheckIn", "192.0.2.1", "DO-0", "1") + "\n");
    EXPECT_FALSE(services::Dll_AdamSetDOEvent("CheckIn"));
    EXPECT_EQ(services::AdamLastError(), "Ingen kontakt med modulen");
    // Nothing is rolled back: units set before the failing one keep their new value.
    EXPECT_EQ(Port("10.2.0.2", "DO-0"), "1");
    EXPECT_FALSE(services::Dll_AdamSetDOEvent("Nothing"));
}

TEST_F(AdamBinding, InactiveUnitsCountOnlyWhenAskedFor) {
    // The first line carries no event and is kept apart as the header, so two lines give a unit
    // count of 1, and the header comes back without its line end.
    Units("Version=3\tSite=Hall\r\n" + Unit("Alarm", "10.3.0.1", "DI-0", "1", false) + "\r\n");
    EXPECT_FALSE(services::AdamHasEvent("Alarm", false));
    EXPECT_TRUE(services::AdamHasEvent("alarm", true));
    // Unlike AdamHasEvent, a watch request has no flag for inactive units: it fails and leaves no
    // timer behind.
    EXPECT_FALSE(services::Dll_AdamGetDiEvent("Alarm", nullptr));
    EXPECT_TRUE(RunningDiTimers().empty());
    EXPECT_EQ(services::AdamUnitCount(), 1);
    EXPECT_EQ(services::AdamUnitsHeader(), "Version=3\tSite=Hall");
}

TEST_F(AdamBinding, InputFiresOnceEachTimeItReachesItsValue) {
    Units(Unit("Alarm", "10.4.0.1", "DI-2", "1") + "\n");
    // The input is set before the watch starts, because the value read at the start decides
    // whether the watch is ready to fire.
    SetInputs("10.4.0.1", "DI-2=1");
    std::vector<std::string> fired;
    ASSERT_TRUE(services::Dll_AdamGetDiEvent("Alarm", [&](const std::string& status) { fired.push_back(status); }));
    ASSERT_EQ(RunningDiTimers().size(), 1u);
    // The reference can be used throughout because a watch that fires stays in the list and goes
    // on running.
    services::TEvTimer& watch = *RunningDiTimers().front();
    EXPECT_TRUE(watch.isActive());
    EXPECT_FALSE(watch.DiReady);  // already "1" when watched: waits for it to leave first

    // Calls the timer handler directly, so the steps do not depend on the timer's interval. From
    // the start the readings are 1, 1, 0, 1, 1, 0, 1, and the callback fires at the fourth and the
    // seventh, each time the input has left "1" and come back.
    auto tick = [&](const char* input) {
        SetInputs("10.4.0.1", std::string("DI-2=") + input);
        services::evDoTimer(watch);
    };
    tick("1");
    EXPECT_TRUE(fired.empty());
    tick("0");
    EXPECT_TRUE(fired.empty());
    tick("1");
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(core::GetTabbedParam("DI-2", fired[0]), "1");
    EXPECT_EQ(core::GetTabbedParam("Event", fired[0]), "Alarm");  // the request's items come back
    tick("1");
    EXPECT_EQ(fired.size(), 1u);
    tick("0");
    tick("1");
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(watch.isActive());
}

TEST_F(AdamBinding, RemovingTheWatchesOfOneEventLeavesTheOthers) {
    Units(Unit("Alarm", "10.5.0.1", "DI-0", "1") + "\n" + Unit("URL", "10.5.0.1", "DI-1", "1") + "\n" +
          Unit("Alarm", "10.5.0.2", "DI-0", "1") + "\n");
    for (int index = 0; index < 3; ++index) ASSERT_TRUE(services::Dll_AdamGetDI(services::GetAdamUnit(index), nullptr));
    ASSERT_EQ(RunningDiTimers().size(), 3u);
    // The name matches in any letter case and on every module: both "Alarm" watches go, taking the
    // count from 3 to 1.
    services::DeleteRunningDiTimers("ALARM");
    ASSERT_EQ(RunningDiTimers().size(), 1u);
    EXPECT_EQ(RunningDiTimers().front()->DiEventVal, "URL");
    // Watching an event again replaces its watches rather than adding to them.
    services::AdamInputEvents() += "\tURL";
    ASSERT_TRUE(services::Dll_AdamGetDiEvent("URL", nullptr));
    ASSERT_TRUE(services::Dll_AdamGetDiEvent("URL", nullptr));
    EXPECT_EQ(RunningDiTimers().size(), 1u);
    // An empty name removes every watch.
    services::DeleteRunningDiTimers("");
    EXPECT_TRUE(RunningDiTimers().empty());
}

TEST_F(AdamBinding, AFailingModuleEndsItsWatchWithError) {
    Units(Unit("Alarm", "10.6.0.1", "DI-0", "1") + "\n");
    std::vector<std::string> fired;
    ASSERT_TRUE(services::Dll_AdamGetDiEvent("Alarm", [&](const std::string& status) {
        fired.push_back(status);
        EXPECT_TRUE(RunningDiTimers().empty());  // gone before the callback runs
    }));
    services::TEvTimer& watch = *RunningDiTimers().front();
    watch.DiString = core::SetTabbedParam("IP", "192.0.2.1", watch.DiString);  // the module stops answering
    // The failure takes the watch off the list during this call, so the reference must not be used
    // afterwards.
    services::evDoTimer(watch);
    EXPECT_EQ(fired, std::vector<std::string>{"Error"});
    EXPECT_EQ(services::AdamLastError(), "Ingen kontakt med modulen");
    EXPECT_TRUE(RunningDiTimers().empty());

    // A module that cannot be read when the watch starts gives no watch at all.
    EXPECT_FALSE(services::Dll_AdamGetDI(Unit("Alarm", "192.0.2.1", "DI-0", "1"), nullptr));
    EXPECT_TRUE(RunningDiTimers().empty());
}

TEST_F(AdamBinding, APluginWithoutTheEntryGivesTheUnknownError) {
    // A folder of its own: a library once loaded stays in the process under its path.
    const std::string folder = Home() + "noentry/";
    CopyPlugin(folder);
    // CopyPlugin has put the runtime in the folder; only the library is swapped. The macro must
    // expand to a string literal ending in a slash, as it is joined to the file name at compile
    // time.
    adamtest::fs::copy_file(ORVANTA_TEST_PLUGIN_DIR "noentry.so", folder + "qxADAM.so",
                            adamtest::fs::copy_options::overwrite_existing);
    ASSERT_TRUE(testsupport::WriteFileBytes(folder + "qxAdamUnits.txt", Unit("CheckIn", "10.7.0.1", "DO-0", "1")));
    // Loading succeeds here, as the absent entry shows up only when an event needs it; the error
    // then ends with the unit line that was being set.
    ASSERT_TRUE(services::InitAdamPlugin(folder));
    EXPECT_FALSE(services::Dll_AdamSetDOEvent("CheckIn"));
    EXPECT_EQ(services::AdamLastError(), "Settings - Unknown Error: " + Unit("CheckIn", "10.7.0.1", "DO-0", "1"));
    // Freed before its folder is deleted.
    services::FreeAdamPluginDll();
    adamtest::fs::remove_all(folder);
}

TEST_F(AdamBinding, SavingTheUnitListRewritesTheFileHeaderFirst) {
    Units("Site=Hall\tVersion=7\n\n" + Unit("CheckIn", "10.8.0.1", "DO-0", "1") + "\nUnknown=kept\n");
    const std::string a = Unit("CheckOut", "10.8.0.2", "DO-1", "0");
    const std::string b = Unit("Alarm", "10.8.0.3", "DI-0", "1");
    // Index -1 appends, -99 saves without changing the list, an index with text replaces that
    // unit, and an index with empty text deletes it. The blank line is dropped and "Unknown=kept"
    // counts as unit 1, so the list goes from CheckIn, Unknown to CheckIn, Unknown, a, then
    // CheckIn, b, a, and finally b, a.
    EXPECT_TRUE(services::SaveAdamUnits(-1, a));
    EXPECT_TRUE(services::SaveAdamUnits(-99, b));
    EXPECT_TRUE(services::SaveAdamUnits(1, b));
    EXPECT_TRUE(services::SaveAdamUnits(0, ""));
    // Saving sets Version to 1 where it stands in the header, keeps the other header items, and
    // turns the line ends into CRLF.
    EXPECT_EQ(testsupport::ReadFileBytes(Plugins() + "qxAdamUnits.txt"),
              "Site=Hall\tVersion=1\r\n" + b + "\r\n" + a + "\r\n");
    ASSERT_EQ(services::AdamUnitCount(), 2);
    EXPECT_EQ(services::GetAdamUnit(0, "IP"), "10.8.0.3");
    // An index past the end gives an empty string.
    EXPECT_EQ(services::GetAdamUnit(5), "");

    // A file without a header gets one.
    Units(Unit("CheckIn", "10.8.0.4", "DO-0", "1") + "\n");
    EXPECT_TRUE(services::SaveAdamUnits(-99, ""));
    EXPECT_EQ(testsupport::ReadFileBytes(Plugins() + "qxAdamUnits.txt"),
              "Version=1\t\r\n" + Unit("CheckIn", "10.8.0.4", "DO-0", "1") + "\r\n");
}

TEST_F(AdamBinding, AUnitListThatCannotBeReplacedStaysAndIsReported) {
    // A folder that is not empty can be neither overwritten by a file nor removed as an empty one,
    // so the save is bound to fail.
    adamtest::fs::create_directories(Plugins() + "qxAdamUnits.txt/inside");  // a folder in the way
    ASSERT_TRUE(services::InitAdamPlugin(""));
    Boxes boxes;
    EXPECT_FALSE(services::SaveAdamUnits(-1, Unit("CheckIn", "10.9.0.1", "DO-0", "1")));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Misslyckades att spara Adam-enhetslista"});
    EXPECT_TRUE(exists(Plugins() + "qxAdamUnits.txt/inside"));
    EXPECT_EQ(services::AdamUnitCount(), 1);  // the list in memory stays as edited
}

TEST_F(AdamBinding, TheProgramServicesAnswerThroughTheBinding) {
    ASSERT_TRUE(
        testsupport::WriteFileBytes(Plugins() + "qxAdamUnits.txt", Unit("URL", "10.10.0.1", "DI-0", "1") + "\n"));
    services::ProgramServices program;
    // The calls go through the base class, so this checks that the interface reaches the same
    // state that the free functions report.
    services::ConnectedServices& io = program;
    EXPECT_TRUE(io.InitAdamPlugin(""));
    EXPECT_TRUE(io.IoPluginPresent());
    io.AddInputEvent("URL");
    // A name already present in other letter case is not added twice, so the list stays
    // "Alarm\tURL".
    io.AddInputEvent("url");
    EXPECT_EQ(services::AdamInputEvents(), "Alarm\tURL");
    io.SetLeftOutEvents("Button");
    EXPECT_EQ(services::AdamHiddenEvents(), "Button");
    io.SetAdamReaderNames("Door\tDesk");
    EXPECT_EQ(services::AdamReaderEvents(), "Door\tDesk");
    EXPECT_TRUE(io.AdamHasEvent("URL", false));
    EXPECT_TRUE(io.Dll_AdamGetDiEvent("URL", [](const std::string&) {}));
    EXPECT_EQ(RunningDiTimers().size(), 1u);
    io.DeleteRunningDiTimers("URL");
    EXPECT_TRUE(RunningDiTimers().empty());
    EXPECT_FALSE(io.Dll_AdamSetDOEvent("CheckIn"));
    // An event without any unit returns false but leaves no error text, unlike a module that fails
    // to answer.
    EXPECT_EQ(io.AdamLastError(), "");
    EXPECT_TRUE(io.FreeAdamPluginDll());
}

// --- the I/O log -------------------------------------------------------------------------------

core::TDateTime g_now = 0;
core::TDateTime TestNow() { return g_now; }

// Fixes the clock at noon so that whole log lines can be compared. Inside its tests the class name
// hides the function of the same name, which is why calls are written services::AdamLog.
class AdamLog : public AdamTest {
protected:
    void SetUp() override {
        AdamTest::SetUp();
        core::SetNowSource(&TestNow);
        g_now = core::EncodeDateTime(2026, 12, 17, 12, 0, 0);
    }
    void TearDown() override {
        // Without this, later tests would go on reading g_now as the current time.
        core::SetNowSource(nullptr);
        AdamTest::TearDown();
    }
    std::string Log() { return testsupport::ReadFileBytes(Home() + "logadam.txt"); }
};

TEST_F(AdamLog, RepeatsWithinTenMinutesAreWrittenOnceAndTheFileHoldsTheRun) {
    // The file has to exist for anything to be logged, and its old content must be gone after the
    // first line of this run.
    ASSERT_TRUE(testsupport::WriteFileBytes(Home() + "logadam.txt", "an older run\r\n"));
    for (int second = 0; second < 600; ++second) {
        // Steps from 12:00:00 to 12:09:59, since second 599 gives minute 9 and second 59. Of these
        // 600 equal messages only the first is written.
        g_now = core::EncodeDateTime(2026, 12, 17, 12, second / 60, second % 60);
        services::AdamLog("evDoTimer - params: x, res: 0");
    }
    EXPECT_EQ(Log(), "2026-12-17 12:00:00 evDoTimer - params: x, res: 0\r\n");
    // The clock still stands at 12:09:59, and a different text is written at once even though the
    // other message is being held back.
    services::AdamLogFmt("Dll_AdamSetDO: %d", {0});
    // Exactly 600 seconds after the written line the same text is accepted again, although the
    // last repeat held back came just one second earlier.
    g_now = core::EncodeDateTime(2026, 12, 17, 12, 10, 0);
    services::AdamLog("evDoTimer - params: x, res: 0");
    EXPECT_EQ(Log(),
              "2026-12-17 12:00:00 evDoTimer - params: x, res: 0\r\n"
              "2026-12-17 12:09:59 Dll_AdamSetDO: 0\r\n"
              "2026-12-17 12:10:00 evDoTimer - params: x, res: 0\r\n");
}

// The file's existence is the switch for logging: the call must not create it.
TEST_F(AdamLog, NothingIsWrittenWithoutTheFile) {
    services::AdamLog("InitAdamPlugin: 1");
    EXPECT_FALSE(exists(Home() + "logadam.txt"));
}

}  // namespace
