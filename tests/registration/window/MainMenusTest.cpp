// Covers registration/window/MainMenus.cpp: the main window's menus, in order, and what each item
// opens, over recording services and dialogs.
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/TextUtils.h"
#include "core/ui/GenEditString.h"
#include "registration/settings/MainSettings.h"
#include "tests/registration/window/MenuTestSupport.h"

using namespace core::literals;
using menutest::Log;
using registration::State;

namespace {

// Adds nothing to the shared fixture but the suite's name.
class MainMenus : public menutest::MenuTest {};

// "Menu: item | item | Sub ▸ (item | item)" for the whole bar, shown items only.
std::string MenuText(QMenu* menu) {
    // Calls itself for submenus. The bar goes in front of an item and only when there is text
    // already, so skipped items leave no stray bars. A hidden item is skipped before its submenu
    // is looked at, so that is left out too.
    std::string text;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        if (!text.empty()) text += " | ";
        text += action->text().toStdString();
        if (action->menu()) text += " (" + MenuText(action->menu()) + ")";
    }
    return text;
}

}  // namespace

// Starts the window three times: with everything shown, with the alert setting left out and a
// manual on disk, and with a password that nobody has given.
TEST_F(MainMenus, CaptionsInOrderAndKioskHidesThem) {
    Start("[Special]\r\nAlert=0\r\n");
    // No password in the settings means admin mode, which is what shows the menus.
    ASSERT_TRUE(window->AdminMode());
    std::vector<std::string> bar;
    for (QAction* top : window->menuBar()->actions())
        if (top->isVisible()) bar.push_back(top->text().toStdString() + ": " + MenuText(top->menu()));
    // The last menu's own caption is taken from the bar because it tells the window's current size
    // and so has no fixed text to compare with.
    EXPECT_EQ(bar, (std::vector<std::string>{
                       "&Arkiv: Logga ut | &Avsluta",
                       "Alternati&v: Inställningar... | &Tema... | Utskriftsinställningar... | Bildimport... | "
                       "E-post... | Extra utskrift... | Tillval (WiFi...) | Larmlista-inställningar... | Larmlista | "
                       "Läsare... | Zoom... | &Språk... | Lösenord vid nedstängning...",
                       "&Data: Databas...",
                       "&Hjälp: Uppdatera online... | &Om...",
                       window->menuBar()->actions().back()->text().toStdString() + ": 1920 x 1080 | 1366 x 768 | "
                                                                                   "1280 x 800 | 1024 x 768 | "
                                                                                   "800 x 600 | 640 x 480",
                   }));
    // "Avisering..." in place of "E-post..." by [Special] "Alert"; the manual beside the program.
    window.reset();
    // The manual bears the program's base name and is in place before the window starts.
    ASSERT_TRUE(testsupport::WriteFileBytes(core::ProgramFolder() + core::ProgramBaseName() + ".pdf", "%PDF"));
    Start("");
    // Both items are in the menu and one of them is hidden, so each test looks at visibility and
    // not at presence.
    EXPECT_TRUE(Item(QString::fromUtf8("Avisering..."))->isVisible());
    EXPECT_FALSE(Item(QString::fromUtf8("E-post..."))->isVisible());
    Click("Manual(pdf)");
    EXPECT_EQ(log, Log{"openDocument " + core::ProgramFolder() + core::ProgramBaseName() + ".pdf"});

    window.reset();
    // The settings hold a password and the start passes none, so the window comes up as a kiosk.
    // Tests that need the menus despite a password pass it as an argument.
    Start("[Settings]\r\nPassword=Hemligt\r\n");
    ASSERT_FALSE(window->AdminMode());
    EXPECT_FALSE(window->menuBar()->isVisible());
    // The top entries are hidden one by one as well as the bar, and so are items inside them, such
    // as the zoom item below.
    for (QAction* top : window->menuBar()->actions()) EXPECT_FALSE(top->isVisible()) << top->text().toStdString();
    EXPECT_FALSE(Item(QStringLiteral("Zoom..."))->isVisible());
}

// Every dialog here answers with a cancel or a no, so a click may log its call but must leave
// settings and window as they were.
TEST_F(MainMenus, EachItemCallsItsEntry) {
    struct Case {
        const char* item;
        Log calls;
    };
    const Case cases[] = {
        {"Inställningar...", {"settings"}},
        {"&Tema...", {"ShowThemeEditor"}},
        {"Utskriftsinställningar...", {"printSettings -1"}},
        {"Bildimport...", {"ShowImportImageSettings 111"}},
        {"E-post...", {"mailSettings 1 0"}},
        {"Extra utskrift...", {"optionalPrintSettings"}},
        {"WiFi...", {"WifiSettingsDialog"}},
        {"Larmlista", {"InitAlarm RegConnection", "PrepareAlarmRun [] /layouter/", "PrintAlarmList"}},
        {"Zoom...", {"zoom"}},
        {"&Språk...", {"ShowLanguageEditor Svenska"}},
        {"Lösenord vid nedstängning...", {std::string("editNewPassword ") + std::string("Lösenord vid stängning"_cp)}},
        {"Databas...", {"selectDatabase"}},
        {"Uppdatera online...", {"RunOnlineUpdate"}},
        {"&Om...", {"about 7.30"}},
    };
    // An alarm printer with its layout: the list is set up ("Larmlista" has nothing to say).
    Start(std::string(
        "[Special]\r\nAlert=0\r\n[Settings]\r\nPrinter=-1\r\nAlarm Printers=Printer=-1;FixedLayout=Lista\r\n"
        "[Sökväg]\r\nLayout=/layouter/\r\n"_cp));
    UseDatabase();
    // The language editor's expected call carries this name.
    State().language.currentLanguage = "Svenska";
    // Makes the text entry answer as cancelled. The image import, which says OK unless told
    // otherwise, is set to cancel on the next line.
    typed = std::string(core::kGenEditCancelled);
    capture->importAnswer = false;
    for (const Case& c : cases) {
        log.clear();
        Click(c.item);
        EXPECT_EQ(log, c.calls) << c.item;
        EXPECT_EQ(boxes, std::vector<std::string>{}) << c.item;
        // Emptied after the check, so that a box from one item does not fail the items after it as
        // well.
        boxes.clear();
    }
    // Nothing was answered with OK: nothing changed.
    EXPECT_EQ(State().app.printer, "-1");
    // The online update is among the clicked items. Since it was not accepted, the window must
    // still be open.
    EXPECT_TRUE(window->isVisible());
}

// A fraction in the settings file is honoured at the start, with a decimal comma: "2,5" gives 2500
// ms. OK in the settings rounds it to whole seconds, here up to "3" and 3000 ms, and the timer
// follows at once.
TEST_F(MainMenus, SettingsOkMendsTheResultTimeAndShowsTheStartPage) {
    Start("[Settings]\r\nResult time=2,5\r\n");
    EXPECT_EQ(window->timResult()->interval(), 2500);
    dialogAnswer = true;
    // Replaces the recorded dialog with one that looks at the window while it is open, the one
    // moment when the flag can be seen set.
    window->Dialogs().settings = [this](const registration::SettingsDialogInputs&, QWidget*) {
        EXPECT_TRUE(window->SettingsDialogOpen());
        return true;
    };
    Click("Inställningar...");
    // The flag must fall again once the dialog has returned.
    EXPECT_FALSE(window->SettingsDialogOpen());
    EXPECT_EQ(State().app.resultTime, "3");
    EXPECT_EQ(window->timResult()->interval(), 3000);
    // No theme folder: the start page is the debug box.
    EXPECT_EQ(boxes, std::vector<std::string>{"felx"});
}

// The capture services say OK by default and hand back settings for the three sections. The file
// is read right after the click, with the window still open.
TEST_F(MainMenus, CaptureSettingsOkWritesTheThreeSectionsAtOnce) {
    Start("");
    Click("Bildimport...");
    const std::string ini = testsupport::ReadFileBytes(core::ProgramIniFileName());
    EXPECT_NE(
        ini.find("[Import image]\r\nCommon=Delay=2;ImageDir=/bilder/\r\nPhoto=Method=1\r\nSignature=Method=3\r\n"),
        std::string::npos)
        << ini;
    EXPECT_EQ(State().app.capturePhoto, "Method=1");
    capture->importAnswer = false;
    // A value the dialog would not produce. If a cancel still took over its answer, this would
    // turn into "Method=1".
    State().app.capturePhoto = "Method=4";
    Click("Bildimport...");
    EXPECT_EQ(State().app.capturePhoto, "Method=4");
}

// The same menu item does two things: with Shift it asks for a text and passes it on as a reading,
// without Shift it opens the reader settings.
TEST_F(MainMenus, ReaderSettingsAndASimulatedReading) {
    Start("[FieldNames]\r\n");
    std::vector<std::string> readings;
    // A reading without a reader number belongs to the reader that read last, which the text below
    // spells as "the last".
    window->onReaderEvent = [&](const std::string& reading, std::optional<int> reader) {
        readings.push_back(reading + " by " + (reader ? std::to_string(*reader) : std::string("the last")));
    };
    // With Shift: the typed value is a reading. Before any reader has read, it is the first
    // configured reader's; with none configured the user is told so and asked nothing.
    shift = true;
    typed = "12345";
    // An entry with nothing after the equals sign is a reader that is not configured, so this list
    // counts as having none.
    State().app.readerList = "Läsare 1="_cp;
    Click("Läsare...");
    EXPECT_TRUE(readings.empty());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(boxes, std::vector<std::string>{std::string(
                         "Det finns ingen läsare inställd. Ställ in en läsare under \"Läsare...\" först."_cp)});
    // Reader 1 is empty and reader 2 is configured. Readers are numbered from 0 in the code, so
    // the first configured one is reported as 1.
    State().app.readerList = "Läsare 1=\tLäsare 2=SearchField=ID;Comport=2"_cp;
    capture->readerSettings = {"", "SearchField=ID\tComport=2\t"};
    Click("Läsare...");
    EXPECT_EQ(readings, std::vector<std::string>{"12345 by 1"});
    EXPECT_EQ(log, Log{std::string("editString ") + std::string("Simulera läsning"_cp)});
    // Once a reader has read, the reading is that reader's.
    capture->currentReader = 0;
    Click("Läsare...");
    EXPECT_EQ(readings, (std::vector<std::string>{"12345 by 1", "12345 by the last"}));
    log.clear();

    // Cancelled: the readers stay closed. OK with a list opens it; OK with none closes them.
    shift = false;
    for (const char* edited : {"", "Läsare 1=Port=/dev/ttyS0"}) {
        // The cancel runs first with the same edited list, which shows that the list is ignored
        // unless the answer is OK.
        for (bool ok : {false, true}) {
            log.clear();
            capture->readerAnswer = ok;
            // The literal is UTF-8 in the source while reader lists are kept in the program's code
            // page, hence the conversion here and in the checks below.
            capture->editedReaders = core::Utf8ToCp(edited);
            Click("Läsare...");
            // The next checks read the first three entries by index, so a shorter log has to end
            // the test here.
            ASSERT_GE(log.size(), 3u);
            // The readers are closed before the dialog opens, whatever its answer will be.
            EXPECT_EQ(log[0], "CloseReaders");
            EXPECT_EQ(log[1], "SetReaderActionOffers 01101");
            // The fields a reader may search by, as name=caption pairs separated by tabs. The
            // captions are the Swedish defaults.
            EXPECT_EQ(log[2], "ShowReaderSettings ID=ID\tid_visit=id_visit\tenamn=Efternamn\tfnamn=" +
                                  std::string("Förnamn"_cp) + "\tForetag=" + std::string("Företag"_cp) +
                                  "\tPersonnr=Personnr\tNr=Nr\tRegnr=Regnr\tExtra=Extra\tExtra2=Extra2");
            // What remains is the effect of the answer alone, since the three calls before it are
            // the same in all four rounds.
            Log rest(log.begin() + 3, log.end());
            if (!ok)
                EXPECT_TRUE(rest.empty());
            else if (*edited)
                EXPECT_EQ(rest, Log{"OpenReaders " + core::Utf8ToCp(edited)});
            else
                EXPECT_EQ(rest, Log{"CloseReaders"});
        }
    }
    // The last round said OK with a list, and that list is what the settings keep.
    EXPECT_EQ(State().app.readerList, core::Utf8ToCp("Läsare 1=Port=/dev/ttyS0"));
}

// A "Size" item sizes the whole window, its frame included, and keeps it on its screen.
TEST_F(MainMenus, SizeItemSizesTheWholeWindowOnItsScreen) {
    Start("");
    // A maximized window cannot simply be resized, so this also proves that the item restores it
    // first.
    window->showMaximized();
    // Lets the window system's changes arrive before the next step reads or changes the geometry.
    QApplication::processEvents();
    Click("1280 x 800");
    QApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    // The frame's geometry is compared, not the inner one, which would be smaller by the borders
    // and the title bar.
    EXPECT_EQ(window->frameGeometry().size(), QSize(1280, 800));
    EXPECT_EQ(window->menuBar()->actions().back()->text(), QStringLiteral("1280 x 800"));

    // Moved towards the screen's far corner, the window comes back as far as its size needs.
    const QRect screen = window->screen()->availableGeometry();
    // Leaves just a corner of the window on the screen. On a screen 1920 wide starting at 0,
    // right() is 1919 and the window lands at x 1869, while a width of 640 needs x 1280 or less.
    window->move(screen.right() - 50, screen.bottom() - 50);
    QApplication::processEvents();
    Click("640 x 480");
    QApplication::processEvents();
    EXPECT_EQ(window->frameGeometry().size(), QSize(640, 480));
    // On a smaller screen the window cannot fit whatever its position, so the check is left out
    // there.
    if (screen.width() >= 640 && screen.height() >= 480)
        EXPECT_TRUE(screen.contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y();
}

TEST_F(MainMenus, ClosePasswordEmptyKeepsItRemovingIsChosenAndBothAreKeptAtOnce) {
    using Choice = core::NewPasswordAnswer::Choice;
    // The password is given as an argument too, which opens admin mode and with it the menu item.
    Start("[Settings]\r\nPassword=Hemligt\r\n", {QStringLiteral("Hemligt")});
    ASSERT_TRUE(window->AdminMode());
    // Read after the start, so that anything the start itself writes is part of the comparison.
    const std::string file = testsupport::ReadFileBytes(core::ProgramIniFileName());
    // Leaving the field empty counts as keeping the password, not as removing it. Like a cancel,
    // it must not touch a single byte of the file.
    for (const Choice nothing : {Choice::Cancelled, Choice::Kept}) {
        log.clear();
        passwordAnswer = {nothing, ""};
        Click("Lösenord vid nedstängning...");
        // "(set)" tells that the dialog was informed of an existing password. Without one the same
        // call is logged without it.
        EXPECT_EQ(log, Log{std::string("editNewPassword Lösenord vid stängning (set)"_cp)});
        EXPECT_EQ(State().app.password, "Hemligt");
        EXPECT_EQ(testsupport::ReadFileBytes(core::ProgramIniFileName()), file);
    }
    passwordAnswer = {Choice::Changed, "Nytt"};
    Click("Lösenord vid nedstängning...");
    EXPECT_EQ(State().app.password, "Nytt");
    // The settings in memory hold the plain password, the file its encrypted form. Comparing the
    // two relies on the encryption giving the same text for the same value.
    EXPECT_NE(
        testsupport::ReadFileBytes(core::ProgramIniFileName()).find("Password=" + *core::EncryptSettingValue("Nytt")),
        std::string::npos);
    passwordAnswer = {Choice::Removed, ""};
    Click("Lösenord vid nedstängning...");
    EXPECT_EQ(State().app.password, "");
    // The search is for the bare key name, so an entry left behind with an empty value would fail
    // as well.
    EXPECT_EQ(testsupport::ReadFileBytes(core::ProgramIniFileName()).find("Password"), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

namespace {

// The lines of a settings file as "[Section] key=value", each once.
std::set<std::string> SettingLines(const std::string& text) {
    std::set<std::string> lines;
    std::string section;
    for (const std::string& line : core::SplitLines(text)) {
        // Empty lines must be skipped before front() is called, which is undefined on an empty
        // string.
        if (line.empty()) continue;
        if (line.front() == '[')
            section = line;
        else
            lines.insert(section + " " + line);
    }
    return lines;
}

// What changed between two versions of a settings file: "+" for a line added, "-" for one gone.
std::set<std::string> SettingsDiff(const std::string& before, const std::string& after) {
    // A changed value shows up twice, once with each sign: RegCheckin going from 1 to 0 gives
    // "-[Settings] RegCheckin=1" and "+[Settings] RegCheckin=0".
    const std::set<std::string> a = SettingLines(before), b = SettingLines(after);
    std::set<std::string> diff;
    for (const std::string& line : b)
        if (!a.count(line)) diff.insert("+" + line);
    for (const std::string& line : a)
        if (!b.count(line)) diff.insert("-" + line);
    return diff;
}

}  // namespace

// Each settings dialog's OK writes its own keys into the file at once, and only those that
// changed; a cancel or an OK without a change leaves the file as it was.
TEST_F(MainMenus, EachDialogsOkWritesItsChangedKeysAndOnlyThose) {
    using Choice = core::NewPasswordAnswer::Choice;
    // Refers to the live settings, so what a dialog below writes through it is what the program
    // then saves.
    registration::MainSettings& s = State().app;
    const std::string layouts = home.path() + "layouter/";
    ASSERT_TRUE(testsupport::WriteFileBytes(layouts + "Lista.qxl", "x"));
    // Printer and RegCheckin are in the file from the start, so changing them also has to remove a
    // line. The other keys are new and show an added line alone.
    Start(std::string("[Settings]\r\nPrinter=Gammal\r\nRegCheckin=1\r\n[Sökväg]\r\nLayout="_cp) + layouts + "\r\n");
    // The reader list's key is asked for from the program, as its name is not a fixed text here.
    const std::string readerKey = "[Utseende] " + registration::ReaderListKey();
    struct Row {
        const char* item;
        std::function<void()> answer;  // makes the dialog change what it changes and say OK
        std::set<std::string> diff;
    };
    // The rows share one window and one file and build on each other. Each difference is taken
    // against the file as the row before left it, so the order of the rows matters.
    const Row rows[] = {
        {"Inställningar...",
         [&] {
             window->Dialogs().settings = [&](const registration::SettingsDialogInputs&, QWidget*) {
                 s.resultTime = "7";
                 // Lives in another part of the state than the other settings, yet the same OK
                 // must save it.
                 State().reg.regCheckin = false;
                 return true;
             };
         },
         {"+[Settings] Result time=7", "-[Settings] RegCheckin=1", "+[Settings] RegCheckin=0"}},
        {"&Tema...",
         [&] {
             themes->themeEditor = [&] {
                 // Lists are separated by tabs in memory and by semicolons in the file, so "A\tB"
                 // is expected as "A;B".
                 s.wizardList = "A\tB";
                 return true;
             };
         },
         {"+[Appearence] Wizard list=A;B"}},
        {"Utskriftsinställningar...",
         [&] {
             window->Dialogs().printSettings = [](printing::BadgePrintSettings& p) {
                 p.printer = "Kortskrivare";
                 // Numbers are written with a decimal comma: 2.5 becomes "2,5". The members left
                 // alone here must not bring any lines of their own.
                 p.left = 2.5;
                 return true;
             };
         },
         {"-[Settings] Printer=Gammal", "+[Settings] Printer=Kortskrivare",
          std::string("+[Settings] Vänsterkant=2,5"_cp)}},
        {"Utskriftsinställningar...",  // OK without a change
         [&] { window->Dialogs().printSettings = [](printing::BadgePrintSettings&) { return true; }; },
         {}},
        {"Extra utskrift...",
         [&] {
             window->Dialogs().optionalPrintSettings = [](std::string& record) {
                 record = "Printer=Etikett\tFixedLayout=Extra";
                 return true;
             };
         },
         {"+[Settings] Optional printer=Printer=Etikett;FixedLayout=Extra"}},
        {"Bildimport...",
         [&] { capture->importAnswer = true; },
         {"+[Import image] Common=Delay=2;ImageDir=/bilder/", "+[Import image] Photo=Method=1",
          "+[Import image] Signature=Method=3"}},
        {"Läsare...",
         [&] {
             capture->readerAnswer = true;
             capture->editedReaders = "L\xE4sare 1=Comport=2";
         },
         {"+" + readerKey + "=L\xE4sare 1=Comport=2"}},
        {"Lösenord vid nedstängning...",
         [&] {
             // No password was in the settings before, so a line is added and none goes away.
             passwordAnswer = {Choice::Changed, "Hemligt"};
         },
         {"+[Settings] Password=" + *core::EncryptSettingValue("Hemligt")}},
        {"&Språk...",
         [&] {
             themes->languageEditor = [&] {
                 s.languageOrder = "English\tSvenska";
                 return true;
             };
         },
         {"+[Settings] Language Order=English;Svenska"}},
        {"WiFi...",
         [&] { connected->wifiAnswer = "System=Cisco\tActive=0"; },
         {"+[Settings] WiFi=System=Cisco;Active=0"}},
        {"Larmlista-inställningar...",
         [&] {
             connected->alarmSettingsAnswer = true;
             connected->afterAlarmSettings.printers = "Printer=-1;FixedLayout=Lista";
         },
         {"+[Settings] Alarm Printers=Printer=-1;FixedLayout=Lista"}},
        {"Databas...",
         [&] {
             // Fills in the login alone, and so the other connection values must not be written.
             window->Dialogs().selectDatabase = [](std::string*, std::string* login, std::string*) {
                 *login = "kiosk";
                 return true;
             };
         },
         {"+[Databas] Login=kiosk"}},
    };
    // The image import says OK by default, which would make its first click write something.
    capture->importAnswer = false;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        // Cancelled first: nothing is written.
        const std::string first = testsupport::ReadFileBytes(core::ProgramIniFileName());
        // A dialog set by an earlier row is still in place here. For the second print settings row
        // it sets the same printer and margin again, which is no change and so writes nothing.
        Click(row.item);
        // Ends the test on a difference, since later rows would be compared with a file that is
        // already wrong.
        ASSERT_EQ(testsupport::ReadFileBytes(core::ProgramIniFileName()), first);
        row.answer();
        Click(row.item);
        EXPECT_EQ(SettingsDiff(first, testsupport::ReadFileBytes(core::ProgramIniFileName())), row.diff);
    }
}

TEST_F(MainMenus, ASettingsFileThatCannotBeWrittenIsTold) {
    Start("");
    // A folder in the file's place makes writing fail even for a user whom file permissions would
    // not stop. The file has to go first, or the folder could not be created under its name.
    std::filesystem::remove(core::DiskPath(core::ProgramIniFileName()));
    std::filesystem::create_directory(core::DiskPath(core::ProgramIniFileName()));
    window->Dialogs().printSettings = [](printing::BadgePrintSettings& p) {
        p.printer = "Kortskrivare";
        return true;
    };
    Click("Utskriftsinställningar...");
    // The choice stays in force in memory although it could not be saved.
    EXPECT_EQ(State().app.printer, "Kortskrivare");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(
        boxes.front(),
        std::string("Inställningarna kunde inte sparas i inställningsfilen. De sparas igen när programmet stängs."_cp));
}

// The fixture's database is left out here. The item then opens no dialog, which the empty log
// shows, and ends with a box.
TEST_F(MainMenus, AlertSettingsWithoutADatabaseTells) {
    Start("");
    Click("Avisering...");
    EXPECT_TRUE(log.empty());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "You have to connect to a database before setting up Alert.");
}

// Closing normally involves the password, but an accepted update must be able to close the program
// without it. The first click has the update declined and proves that the window then stays open.
TEST_F(MainMenus, OnlineUpdateClosesWithoutThePassword) {
    Start("[Settings]\r\nPassword=Hemligt\r\n", {QStringLiteral("Hemligt")});
    Click("Uppdatera online...");
    EXPECT_TRUE(window->isVisible());
    connected->updateAnswer = true;
    Click("Uppdatera online...");
    EXPECT_FALSE(window->isVisible());
    // Tells an intended end of the program apart from a window that was merely hidden.
    EXPECT_TRUE(window->ProgramAskedToClose());
}

// The child of the next test: starts the window on the program home of its argument, says OK in
// three settings dialogs, tells "written" and waits to be killed.
int menutest::RunSettingsWriter(int argc, char** argv) {
    using Choice = core::NewPasswordAnswer::Choice;
    // Needs the program's own name, the switch and the home folder, in that order.
    if (argc < 3) return 2;
    registration::ScopedRegistrationState state;
    core::SetProgramFolder(argv[2]);
    // Answers message boxes itself, since nobody is there to close one and the child would hang.
    core::SetMessageBoxResponder([](const core::MessageBoxRequest&) { return core::IDOK; });
    registration::SetConnectionLostRunner([](const std::function<bool()>&) { return false; });
    // The recording services write into this log, so it is declared before them and the window and
    // outlives both.
    Log log;
    registration::TForm1::Services services;
    services.capture = std::make_unique<Capture>(log);
    services.connected = std::make_unique<Connected>(log);
    services.themes = std::make_unique<Themes>(log);
    registration::TForm1 window({}, std::move(services));
    registration::MenuDialogs& d = window.Dialogs();
    // The dialogs are replaced before the window is created and shown, so no real one can open in
    // the child.
    d.settings = [](const registration::SettingsDialogInputs&, QWidget*) {
        State().app.resultTime = "7";
        return true;
    };
    d.printSettings = [](printing::BadgePrintSettings& p) {
        p.printer = "Kortskrivare";
        return true;
    };
    d.editNewPassword = [](std::string_view, std::string_view, const core::NewPasswordOptions&) {
        return core::NewPasswordAnswer{Choice::Changed, "Hemligt"};
    };
    window.FormCreate();
    window.ShowInMode();
    // An item that is not found is skipped without a word. The parent notices it later by the
    // missing line in the settings file.
    for (const char* caption : {"Inställningar...", "Utskriftsinställningar...", "Lösenord vid nedstängning..."})
        if (QAction* item = FindMenuItem(window, QString::fromUtf8(caption))) item->trigger();
    std::printf("written\n");
    // Output to a pipe is held back in a buffer, so without the flush the parent would wait in
    // vain for the word.
    std::fflush(stdout);
    // Ends the child by itself after 60 seconds in case the parent is gone before it can kill it.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(60000);
    while (deadline.isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return 0;
}

// Proves that OK itself writes to disk. A normal end could save the settings while closing and
// hide that they had not been written before.
TEST(MainMenusKilled, WhatADialogsOkKeptSurvivesAKilledProgram) {
    testsupport::TempDir home;
    ASSERT_TRUE(testsupport::WriteFileBytes(home.path() + core::ProgramBaseName() + ".ini", ""));
    QProcess child;
    // Starts this same test program again, with the switch that turns it into the settings writer.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--settings-writer"), QString::fromStdString(home.path())});
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start();
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    // Stops on the word, on a child that has ended, or after 90 seconds. The output may come in
    // pieces, so it is collected and searched as a whole.
    while (!out.contains("written") && waited.elapsed() < 90000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(500);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("written")) << child.readAllStandardError().toStdString();
    child.kill();  // SIGKILL: no close, no flush of anything
    ASSERT_TRUE(child.waitForFinished(10000));
    // Confirms that the child was killed while running. Had it ended by itself, the file could
    // have been written on the way out.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    const std::string ini = testsupport::ReadFileBytes(home.path() + core::ProgramBaseName() + ".ini");
    // One line from each of the three dialogs, with the password in its encrypted form.
    for (const std::string& line : {std::string("Result time=7"), std::string("Printer=Kortskrivare"),
                                    "Password=" + *core::EncryptSettingValue("Hemligt")})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
}
