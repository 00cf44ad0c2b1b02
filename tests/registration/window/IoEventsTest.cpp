// Covers registration/window/IoEvents.cpp: the watched I/O inputs "Alarm" and "URL", the
// evacuation list's preparation and row alerts, and the menu items of the I/O units and the
// list's settings; the last case drives the test I/O plug-in end to end.
#include <QTimer>
#include <filesystem>

#include "capture/DefaultCaptureServices.h"
#include "core/Cp1252.h"
#include "core/db/DbIni.h"
#include "core/db/OpenQuery.h"
#include "core/db/SqlText.h"
#include "core/qt/QtText.h"
#include "registration/pages/PageCommands.h"
#include "registration/visitors/RegConnection.h"
#include "services/ProgramServices.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/registration/window/MenuTestSupport.h"
#include "tests/services/io/AdamTestSupport.h"

using namespace core::literals;
using menutest::Log;
using registration::State;

namespace {

// The box text the program shows when the alarm list lacks a printer and a layout. The _cp suffix
// turns the source text into the program's own code page, so it compares byte for byte with what
// the boxes record.
const std::string kNotSetUp =
    std::string("Funktionen \"Larmlista\" kan inte köras utan att skrivare och layout har ställts in."_cp);

// Adds a layout folder inside the test's own home to the menu fixture, so that a list layout can
// be found on disk and not just named in the settings.
class IoEvents : public menutest::MenuTest {
protected:
    // Ends in a slash because callers append a file name directly.
    std::string Layouts() const { return home.path() + "Layout/"; }
    // A layout folder with one list layout, and a visitor database on SQLite.
    void StartWithDatabase(const std::string& ini) {
        ASSERT_TRUE(testsupport::WriteFileBytes(Layouts() + "Lista.qxl", ""));
        // The caller's settings follow the Layout line, so they must open a section of their own
        // or they would land in this one. The section name is spelled in code page bytes, as the
        // settings file holds it.
        Start("[S\xF6kv\xE4g]\r\nLayout=" + Layouts() + "\r\n" + ini);
        UseDatabase();
    }
};

}  // namespace

// The status is compared without regard to case: "error" and "ERROR" both lead to the module's own
// error text and not to the input's usual action.
TEST_F(IoEvents, AnErrorStatusShowsTheModulesTextWhateverItsCase) {
    Start("");
    window->AdamAlarmInput("error");
    window->AdamUrlInput("ERROR");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error: modulen svarar inte", "Error: modulen svarar inte"}));
    // Both inputs log the status once before acting on it and once after, also when it is an
    // error.
    EXPECT_EQ(log, (Log{"AdamLog AdamAlarm before: error", "AdamLog AdamAlarm after: error",
                        "AdamLog AdamURL before: ERROR", "AdamLog AdamURL after: ERROR"}));
    // Any other status prints the list, prepared first; so do the page command and the menu item.
    for (auto run : {+[](registration::TForm1& w) { w.AdamAlarmInput("DI-0=1"); },
                     +[](registration::TForm1& w) {
                         // The page command reaches the list without any input status, so it
                         // leaves no AdamLog lines of its own to compare.
                         std::string result;
                         registration::DoGetAny(w.Host(), "Alarm", result);
                     }}) {
        log.clear();
        run(*window);
        Log printed(log.begin(), log.end());
        // The input's log lines are dropped so that both ways in are held to the same three calls.
        // The text after the empty brackets is the layout folder, blank here because the settings
        // name none.
        std::erase_if(printed, [](const std::string& line) { return line.rfind("AdamLog", 0) == 0; });
        EXPECT_EQ(printed, (Log{"InitAlarm RegConnection", "PrepareAlarmRun [] ", "PrintAlarmList"}));
    }
}

// A page name is tried in the chosen theme's folder, in the themes folder above it, and as a
// language page in System, where "lang" becomes "Svenska_lang.htm".
TEST_F(IoEvents, UrlPagesAreBarePageNamesLookedForInThreePlaces) {
    const std::string themes = home.path() + "System/Themes/";
    // both.htm exists in the theme and above it, so the case for it proves that the theme's own
    // page wins.
    for (const char* file : {"Standard/index.htm", "Standard/page.htm", "Standard/both.htm", "both.htm", "root.htm"})
        ASSERT_TRUE(testsupport::WriteFileBytes(themes + file, "<html></html>"));
    ASSERT_TRUE(testsupport::WriteFileBytes(home.path() + "System/Svenska_lang.htm", "<html></html>"));
    Start("[Appearence]\r\nWizard=Standard\r\n");
    State().language.currentLanguage = "Svenska";
    struct Case {
        const char* data;
        std::string shown;  // "" = nothing shown
    };
    // "Both.htm" shows that a given extension is not added twice and that capitals still find the
    // lower-case file. "none" is an acceptable name without a file, while the last name points at
    // a file that exists and is still refused for its slash.
    const Case cases[] = {
        {"page", themes + "Standard/page.htm"},
        {"Both.htm", themes + "Standard/both.htm"},
        {"root", themes + "root.htm"},
        {"lang", home.path() + "System/Svenska_lang.htm"},
        {"none", ""},
        {"../x", ""},
        {"/tmp/x.htm", ""},
        {"Standard/page.htm", ""},
    };
    for (const Case& c : cases) {
        // Puts a known address in place first, so that "nothing shown" reads as an unchanged
        // "/start" and not as the page left by the case before.
        window->NavigateToFile("/start");
        log.clear();
        const std::string status = std::string("DI-1=1\tData=") + c.data;
        window->AdamUrlInput(status);
        EXPECT_EQ(window->CurrentUrl(), c.shown.empty() ? "/start" : c.shown) << c.data;
        // A slash anywhere refuses the name. The refusal is logged between the before and after
        // lines, which makes three lines in place of two and puts it at index 1.
        const bool refused = std::string(c.data).find('/') != std::string::npos;
        EXPECT_EQ(log.size(), refused ? 3u : 2u) << c.data;
        if (refused) EXPECT_EQ(log[1], std::string("AdamLog AdamURL refused page: ") + c.data);
    }
    EXPECT_TRUE(boxes.empty());
}

// After the unit dialog the item compares the active units' inputs with what is set up. With
// "Alarm" active but no list set up it goes on to the list settings in the same click, and a
// cancel there ends in the box about what is missing.
TEST_F(IoEvents, IoUnitsItemWatchesTheInputsItCan) {
    struct Case {
        const char* name;
        std::string ini;
        std::set<std::string> events;
        bool settingsOk;
        Log calls;  // after the unit dialog
        std::vector<std::string> boxes;
    };
    const Log settings = {"InitAlarm RegConnection", "PrepareAlarmRun [] LAYOUTS", "ShowAlarmSettings"};
    // Takes the first log by value, so the shared settings steps stay as they are for the other
    // cases.
    auto with = [](Log first, const Log& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    const Case cases[] = {
        // The list settings watch the input on OK, and so does the unit item after them.
        {"nothing set up, list settings OK with a mail layout",
         "",
         {"Alarm"},
         true,
         with(settings, {"watch Alarm", "watch Alarm"}),
         {}},
        {"nothing set up, list settings cancelled", "", {"Alarm"}, false, settings, {kNotSetUp}},
        {"the old list layout", "[Alarm list]\r\nLayout=Lista\r\n", {"Alarm"}, false, {"watch Alarm"}, {}},
        {"only a card printer",
         "[Settings]\r\nAlarm Printers=Printer=Kort;FixedLayout=Kort\r\n",
         {"Alarm"},
         false,
         {"watch Alarm"},
         {}},
        {"no unit with the input", "", {"URL"}, false, {"unwatch Alarm", "watch URL"}, {}},
    };
    for (const Case& c : cases) {
        // The window goes before the connection it works on is closed, and the next case then
        // starts from its own settings file.
        window.reset();
        registration::CloseRegConnection();
        ioPresent = true;
        activeEvents = {};
        StartWithDatabase(c.ini);
        connected->activeEvents = c.events;
        connected->alarmSettingsAnswer = c.settingsOk;
        // What the list settings leave behind on OK. In the first case this mail layout alone
        // makes the list count as set up, with no printer named. After a cancel it has no effect.
        connected->afterAlarmSettings.layout = "Lista";
        Click("I/O-enheter...");
        Log expected = {"SetAdamReaderNames Door", "Dll_AdamManager"};
        for (std::string line : c.calls) {
            // Puts the test's real layout folder into the expected call. Lines without the word
            // pass unchanged.
            if (const auto at = line.find("LAYOUTS"); at != std::string::npos) line.replace(at, 7, Layouts());
            expected.push_back(line);
        }
        EXPECT_EQ(log, expected) << c.name;
        EXPECT_EQ(boxes, c.boxes) << c.name;
    }
    // The unit dialog cancelled: nothing more.
    log.clear();
    // Runs on the last case's window, where "URL" is active, so a watch or unwatch call would show
    // up if the cancel were ignored.
    connected->managerAnswer = false;
    Click("I/O-enheter...");
    EXPECT_EQ(log, (Log{"SetAdamReaderNames Door", "Dll_AdamManager"}));
}

// The menu item tells what is missing but does not stop there, unlike the settings path, where the
// input is not watched until the list is set up.
TEST_F(IoEvents, TheMenusListSaysWhatIsMissingAndStillRuns) {
    struct Case {
        const char* name;
        bool shippedList;  // "Lista aktuella.qxl" in the layout folder
        std::string ini;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"nothing set up", false, "", {kNotSetUp}},
        {"the shipped list in the layout folder", true, "", {}},
        {"an alarm printer with its layout",
         false,
         "[Settings]\r\nAlarm Printers=Printer=-1;FixedLayout=Lista\r\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        registration::CloseRegConnection();
        // The home is shared by the cases, so a file from an earlier round has to go. Removing a
        // file that is not there is no error, which covers the first round.
        std::filesystem::remove(Layouts() + "Lista aktuella.qxl");
        if (c.shippedList) ASSERT_TRUE(testsupport::WriteFileBytes(Layouts() + "Lista aktuella.qxl", ""));
        StartWithDatabase(c.ini);
        // Cleared after the start, so that just the click's own boxes and calls are compared.
        boxes.clear();
        log.clear();
        Click("Larmlista");
        EXPECT_EQ(boxes, c.boxes);
        // The alerts and the mail still go: the list runs in every case.
        EXPECT_EQ(log.back(), "PrintAlarmList");
    }
}

TEST_F(IoEvents, ListSettingsAskForTheFolderFirstAndStoreOnOk) {
    StartWithDatabase("[Alarm list]\r\nPrinter=Gammal\r\nLayout=Lista\r\n");
    // Emptied after the start because the helper's settings file names a folder. The first click
    // then gets no folder from its question and ends before the list settings open.
    State().app.layoutFolder.clear();
    Click("Larmlista-inställningar...");
    EXPECT_EQ(log, Log{"selectLayoutDir Mask=*.qxl;*.qxb"});

    log.clear();
    connected->activeEvents = {"Alarm"};
    layoutDirAnswer = Layouts();
    connected->alarmSettingsAnswer = true;
    services::ConnectedServices::AlarmMailSettings& mail = connected->afterAlarmSettings;
    // Filled in member order: layout, subject, body, recipients, the mail's disabled flag, then
    // the printer list.
    mail = {"Lista", "Larm", std::string("Gå ut!"_cp), "7;a@x.test", true, "Printer=-1;FixedLayout=Lista", true};
    Click("Larmlista-inställningar...");
    EXPECT_EQ(log, (Log{"selectLayoutDir Mask=*.qxl;*.qxb", "InitAlarm RegConnection",
                        "PrepareAlarmRun [] " + Layouts(), "ShowAlarmSettings", "watch Alarm"}));
    EXPECT_EQ(State().app.layoutFolder, Layouts());
    // The printer list goes to the settings file, while the mail's values below go to the
    // database.
    EXPECT_NE(
        testsupport::ReadFileBytes(core::ProgramIniFileName()).find("Alarm Printers=Printer=-1;FixedLayout=Lista\r\n"),
        std::string::npos);
    for (const auto& [name, value] : {std::pair{"AlarmMail.Layout", std::string("Lista")},
                                      {"AlarmMail.Subject", std::string("Larm")},
                                      {"AlarmMail.Body", std::string("Gå ut!"_cp)},
                                      {"AlarmMail.Recipients", std::string("7;a@x.test")}})
        EXPECT_EQ(core::QStringToCp(core::DbIniReadSystemStr(name).toString()), value) << name;
    // The default passed is false, so true can come only from a stored value.
    EXPECT_TRUE(core::DbIniReadSystem("AlarmMail.Disabled", false).toBool());
    EXPECT_TRUE(boxes.empty());
    // The old single printer has served: an emptied printer list will not take it up again.
    EXPECT_EQ(testsupport::ReadFileBytes(core::ProgramIniFileName()).find("Gammal"), std::string::npos);
    EXPECT_EQ(State().app.alarmPrinter, "");
}

// The host is looked up by id_mottag: the row's 7 leads to Bo Berg's address, although the row
// itself carries the name Ek.
TEST_F(IoEvents, RowAlertsGoToTheRowsHost) {
    StartWithDatabase("");
    ASSERT_TRUE(core::ExecStatement(
        core::SqlText("insert into Mottag (id_mottag, ENAMN, FNAMN, Email) values ('7', 'Berg', 'Bo', 'bo@x.test')"),
        registration::RegConnection(), true));
    connected->messages["Alarm.Email"] = {"Larm", "Alla ut"};
    // Running the list is what hands over the row callback, so the click must come before the
    // callback is used.
    Click("Larmlista");
    ASSERT_TRUE(connected->rowCallback);
    log.clear();
    // Starts with text in it to prove that the callback replaces the result and does not append to
    // it.
    std::string result = "old";
    connected->rowCallback(9, "id_visit=3\tid_mottag=7\tEnamn=Ek", result);
    EXPECT_EQ(log, Log{"mail Larm to bo@x.test"});
    EXPECT_EQ(result, "Email=1\t");
}

// Builds the window with the real services in place of the recording ones, so plug-in, settings
// and log file must be in place before it is created.
TEST_F(IoEvents, TheTestPluginsAlarmInputPrintsTheListOnce) {
    // The test I/O plug-in and its runtime in the home's "Plugin/", one active "Alarm" unit on DI-0.
    const std::string plugins = home.path() + "Plugin/";
    adamtest::InstallAlarmUnit(plugins);
    ASSERT_TRUE(testsupport::WriteFileBytes(home.path() + "logadam.txt", ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(Layouts() + "Lista.qxl", ""));
    ASSERT_TRUE(testsupport::WriteFileBytes(
        core::ProgramIniFileName(), "[S\xF6kv\xE4g]\r\nLayout=" + Layouts() + "\r\n[Alarm list]\r\nLayout=Lista\r\n"));
    registration::TForm1::Services services;
    services.capture = std::make_unique<capture::DefaultCaptureServices>();
    services.connected = std::make_unique<services::ProgramServices>();
    window = std::make_unique<registration::TForm1>(QStringList{}, std::move(services));
    window->FormCreate();
    window->ShowInMode();
    // Without the plug-in the waits below would prove nothing, so the test stops here.
    ASSERT_TRUE(window->ConnectedService().IoPluginPresent());

    // Counts the "before" lines alone, since one input also writes an "after" line and would
    // otherwise count twice.
    auto alarms = [this] {
        const std::string log = testsupport::ReadFileBytes(home.path() + "logadam.txt");
        int count = 0;
        for (std::size_t at = log.find("AdamAlarm before: "); at != std::string::npos;
             at = log.find("AdamAlarm before: ", at + 1))
            ++count;
        return count;
    };
    // Waits while handling events. A plain sleep would hold up the timers the watching depends on.
    auto runFor = [](int ms) {
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(ms);
        while (guard.isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };
    // A stretch with the input not yet set, so that the later count of 1 is due to the input and
    // not to the start.
    runFor(1300);
    EXPECT_EQ(alarms(), 0);
    adamtest::FireAlarmInput(plugins);
    // Waits in steps of 100 ms, about 4 seconds at most, and goes on as soon as the first alarm is
    // logged.
    for (int i = 0; i < 40 && alarms() == 0; ++i) runFor(100);
    runFor(1300);  // a second tick with the input still set fires nothing more
    EXPECT_EQ(alarms(), 1);
    window->close();
}
