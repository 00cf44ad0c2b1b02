// Badge printing: the printer choice, the layout choice with its defaults and messages, the
// extra print, the classic kiosk form's badge and register action, and the badge of a visit
// record; on an SQLite visitor database (errand layouts, hosts) with a recording print engine.
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "registration/RegistrationState.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visit/BadgePrint.h"
#include "registration/visit/BadgePrintKiosk.h"
#include "registration/visit/SavePost.h"
#include "registration/visit/VisitPrintFields.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/registration/visit/SavePostFakes.h"

using regtest::Backend;

namespace {

// A Windows-1252 text from UTF-8 source text.
using regtest::Cp;

// The fixture pairs an SQLite visitor database with a recording print engine, so a test can follow
// one badge request from the settings through the errand look-up to the recorded engine call. The
// tests work on shared program state, in registration::State().app and the kiosk form callback,
// and set the printer, layout folder or form before each call. Recorded calls read
// Print:target:file:orientation:top:left:zoom, with target 1 for printer "-1" and target 2 for a
// named printer.
class BadgePrint : public regtest::VisitorDbTest {
protected:
    // The base set-up must run first, since it decides whether the database is ready. Without a
    // ready database the rest is skipped. print.base is the prefix left out of recorded paths, so
    // a layout in the home folder is recorded as "L.qxb" and the expected texts need no temporary
    // path.
    void SetUp() override {
        VisitorDbTest::SetUp();
        if (!ready) return;
        print.base = home.path();
        registration::State().app.printer = "-1";
    }
    // The kiosk form is a program-wide callback, so it is emptied here. Otherwise a lambda set by
    // one test would still answer in the next.
    void TearDown() override {
        registration::ClassicKioskForm() = {};
        VisitorDbTest::TearDown();
    }
    // Gives an errand its own layout. The texts are bound as parameters, so names such as "Möte"
    // go in without quoting. The layout file is not created here: a test decides separately
    // whether it exists.
    void Errand(const std::string& errand, const std::string& layout) {
        Exec(core::SqlText("insert into [Arende] ([Arende], [Layout]) values (?, ?)").Bind(errand).Bind(layout));
    }

    pagetest::PageHome home;
    savetest::RecordingPrint print;
    // Collects the texts of message boxes. They add up during a test, so the table tests clear
    // them before each case.
    regtest::Boxes boxes;
};

// Covers how a printer name becomes a target and when the engine is asked to select. "testcard"
// matches the current "TestCard" despite the letter case, so it prints without a Select call.
// "testa4" differs from the current printer, so it is selected first and the current name becomes
// "TestA4".
TEST_P(BadgePrint, PrinterChoice) {
    using registration::PrintOutcome;
    // One row: the printer asked for, the engine's answer to the print, and then the outcome, the
    // calls and the current printer afterwards. For "Nowhere" the selection fails, so no print
    // call follows and "TestCard" stays current.
    struct Case {
        const char* printer;
        bool engineAnswer;
        PrintOutcome result;
        const char* calls;
        const char* current;
    } cases[] = {
        {"-1", true, PrintOutcome::Printed, "Print:1:L.qxb:2:1.5:-2:100", "TestCard"},
        {"testcard", true, PrintOutcome::Printed, "Print:2:L.qxb:2:1.5:-2:100", "TestCard"},
        {"testa4", true, PrintOutcome::Printed, "Select:testa4, Print:2:L.qxb:2:1.5:-2:100", "TestA4"},
        {"Nowhere", true, PrintOutcome::NoPrinter, "Select:Nowhere", "TestCard"},
        {"testcard", false, PrintOutcome::PrintFailed, "Print:2:L.qxb:2:1.5:-2:100", "TestCard"},
        {"-1", false, PrintOutcome::PrintFailed, "Print:1:L.qxb:2:1.5:-2:100", "TestCard"},
    };
    for (const Case& c : cases) {
        print.calls.clear();
        // A case that selects a printer changes this, so it is set back for each row. Without
        // that, the row after "testa4" would start from "TestA4" and expect the wrong current
        // printer.
        print.currentPrinter = "TestCard";
        print.printAnswer = c.engineAnswer;
        // The last three arguments are orientation, top offset and left offset, given different
        // values so that a swap would show in the recorded "2:1.5:-2".
        EXPECT_EQ(registration::PrintOnPrinter(print, c.printer, home.path() + "L.qxb", 2, 1.5, -2), c.result)
            << c.printer;
        EXPECT_EQ(print.Calls(), c.calls) << c.printer;
        EXPECT_EQ(print.currentPrinter, c.current) << c.printer;
    }
}

TEST_P(BadgePrint, VisitBadgeLayoutChoice) {
    Errand(Cp("Möte"), "Mote.qxb");
    // No case creates this file, so "Leverans" stands for an errand whose named layout is missing.
    Errand("Leverans", "Saknas.qxb");
    // When prints is false, printed holds the message instead of a file name. The message names
    // the errand's layout if there was one, and otherwise says that no layout is given.
    struct Case {
        const char* what;
        std::vector<std::string> files;  // in the layout folder
        std::string errand;
        bool prints;
        std::string printed;  // the layout printed, or the message shown
    } cases[] = {
        {"errand layout", {"Mote.qxb", "Standard.qxb"}, Cp("Möte"), true, "Mote.qxb"},
        {"errand layout in other letter case", {"MOTE.QXB"}, Cp("Möte"), true, "MOTE.QXB"},
        {"errand layout missing", {"Standard.qxb", Cp("Besökare.qxb")}, "Leverans", true, "Standard.qxb"},
        {"visitor layout", {Cp("Besökare.qxb")}, "", true, Cp("Besökare.qxb")},
        {"standard in other letter case", {"standard.QXB"}, "", true, "standard.QXB"},
        {"none, errand layout named", {}, "Leverans", false, "Kan inte hitta layouten <folder>Saknas.qxb."},
        {"none at all", {}, "", false, "Det finns ingen layout angiven."},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so that a layout written for one row cannot satisfy the
        // search of the next.
        testsupport::TempDir folder;
        // The names in the table are Windows-1252, while the file helper takes UTF-8 paths, hence
        // the conversion. The content "x" is enough because the recording engine does not draw the
        // layout.
        for (const std::string& file : c.files) testsupport::WriteFileBytes(folder.path() + core::CpToUtf8(file), "x");
        registration::State().app.layoutFolder = folder.path();
        print.base = folder.path();
        print.calls.clear();
        boxes.texts.clear();
        const bool printed = registration::PrintVisitBadge(print, c.errand);
        // The temporary path is known only at run time, so the table writes <folder> and the real
        // path is put in here.
        const std::string expected = core::ReplaceAll("<folder>", folder.path(), c.printed);
        if (c.prints) {
            EXPECT_TRUE(printed) << c.what;
            // The recorded name has the letter case of the file on disk: the errand names
            // "Mote.qxb", but with "MOTE.QXB" in the folder that spelling is what reaches the
            // engine.
            EXPECT_EQ(print.Calls(), "Print:1:" + expected + ":0:0:0:100") << c.what;
            EXPECT_TRUE(boxes.texts.empty()) << c.what;
        } else {
            EXPECT_FALSE(printed) << c.what;
            EXPECT_EQ(print.Calls(), "") << c.what;
            EXPECT_EQ(boxes.texts, std::vector<std::string>{expected}) << c.what;
        }
    }
}

// Runs the visit badge twice into one log, first without and then with a printer. The expected
// lines therefore hold both runs in sequence, the first one being just its start and end lines.
TEST_P(BadgePrint, VisitBadgeSettingsAndLog) {
    home.Write("log.txt", "");
    home.Write("Standard.qxb");
    // No badge printer: nothing but the log lines.
    registration::State().app.printer = "  ";
    // A printer setting of only spaces counts as no printer. The step still answers true, because
    // there was nothing to print and so nothing failed.
    EXPECT_TRUE(registration::PrintVisitBadge(print, ""));
    EXPECT_EQ(print.Calls(), "");
    // An empty layout folder means the program folder; orientation and offsets go to the print.
    registration::State().app.printer = "TestCard";
    registration::State().app.orientation = 2;
    registration::State().app.topOffset = 1.25;
    registration::State().app.leftOffset = -3;
    EXPECT_TRUE(registration::PrintVisitBadge(print, ""));
    EXPECT_EQ(print.Calls(), "Print:2:Standard.qxb:2:1.25:-3:100");
    const std::string home_ = home.path();
    // The first two lines belong to the run without a printer. The others follow the search for
    // the second badge: no errand gives an empty "Layout1", and Standard.qxb is then found in the
    // program folder.
    const std::vector<std::string> expected{
        "Print post",
        "Print done: ",
        "Print post",
        "Printer: TestCard",
        "Layout1: ",
        "Layout1 + dir: " + home_,
        "Layout1 + dir exists: " + home_ + "Standard.qxb (1)",
        "Layout1 + dir exists33: " + home_ + "Standard.qxb (1)",
        "Layout2: Standard.qxb",
        "Layout3: " + home_ + "Standard.qxb",
        "Print done: ",
    };
    std::vector<std::string> log = home.LogLines("log.txt");
    // The errand look-up logs nothing of its own here; keep the badge's lines.
    std::erase_if(log,
                  [](const std::string& line) { return line.rfind("Print", 0) != 0 && line.rfind("Layout", 0) != 0; });
    EXPECT_EQ(log, expected);
}

// Covers the extra print, whose whole set-up is one tab-separated setting. The answer is false
// only when a requested print cannot be made. A missing button, a button without a printer or a
// visitor who did not ask gives true with no engine call.
TEST_P(BadgePrint, ExtraPrint) {
    home.Write("Extra.qxb");
    const std::string layout = home.path() + "Extra.qxb";
    // In the "screen" row OffsetLeft "1,5" is read with a decimal comma and recorded as 1.5. The
    // record puts top before left, so the setting's left 1,5 and top 2 come out as "2:1.5". Items
    // left out of the setting become 0, as in the "other printer" row.
    struct Case {
        const char* what;
        bool asked;
        std::string button;
        bool result;
        std::string calls;
        std::string box;
    } cases[] = {
        {"screen", true, "Printer=-1\tFixedLayout=" + layout + "\tOffsetLeft=1,5\tOffsetTop=2\tOrientation=1\t", true,
         "Print:1:Extra.qxb:1:2:1.5:100", ""},
        {"other printer", true, "Printer=TestA4\tFixedLayout=" + layout + "\t", true,
         "Select:TestA4, Print:2:Extra.qxb:0:0:0:100", ""},
        {"layout missing", true, "Printer=-1\tFixedLayout=" + home.path() + "Nej.qxb\t", false, "",
         "Extra utskrift - Kan inte hitta layouten " + home.path() + "Nej.qxb."},
        {"printer missing", true, "Printer=Nowhere\tFixedLayout=" + layout + "\t", false, "Select:Nowhere",
         Cp("Extra utskrift - Det gick inte att välja skrivaren Nowhere.")},
        {"no button", true, "", true, "", ""},
        {"button without printer", true, "FixedLayout=" + layout + "\t", true, "", ""},
        {"not asked", false, "Printer=-1\tFixedLayout=" + layout + "\t", true, "", ""},
    };
    for (const Case& c : cases) {
        registration::State().app.optionalPrinter = c.button;
        print.calls.clear();
        print.currentPrinter = "TestCard";
        boxes.texts.clear();
        EXPECT_EQ(registration::PrintExtraBadge(print, c.asked), c.result) << c.what;
        EXPECT_EQ(print.Calls(), c.calls) << c.what;
        // An empty box text means that no message may appear at all, not that an empty message is
        // expected.
        EXPECT_EQ(boxes.texts, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.what;
    }
}

// The classic badge prints without pictures. Photo and signature are set beforehand, yet both are
// empty at the print, which gives "|". A visit record's badge keeps the photo.
TEST_P(BadgePrint, ClassicBadge) {
    testsupport::TempDir folder;
    testsupport::WriteFileBytes(folder.path() + "Standard.qxb", "x");
    print.photo = "p.jpg";
    print.signature = "s.jpg";
    registration::State().app.layoutFolder = folder.path();
    print.base = folder.path();
    registration::PrintBadge(print);
    EXPECT_EQ(print.Calls(), "Print:1:Standard.qxb:0:0:0:100");
    EXPECT_EQ(print.picturesAtPrint.back(), "|");
    // [Settings] "Layout" names the layout; an empty layout folder leaves the bare name.
    registration::State().app.layoutFolder = "";
    // Neither this layout nor a folder for it exists, so the message shows just the file name as
    // it was set.
    registration::State().app.layout = "Kiosk.qxb";
    print.calls.clear();
    registration::PrintBadge(print);
    EXPECT_EQ(print.Calls(), "");
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Kan inte hitta layouten Kiosk.qxb."});
    // No badge printer: nothing at all.
    registration::State().app.printer = "";
    boxes.texts.clear();
    registration::PrintBadge(print);
    EXPECT_TRUE(boxes.texts.empty());
}

// Covers the path from a visit record to its print: the errand picks the layout, ID_Mottag=1 picks
// the host "Berg", and the print fields are built from both before the engine is called.
TEST_P(BadgePrint, BadgeOfAVisitRecord) {
    home.Write("Mote.qxb");
    Errand(Cp("Möte"), "Mote.qxb");
    AddHost("1", "Berg", "Per", "Ekonomi");
    print.photo = "p.jpg";
    const std::string visit =
        Cp("ID=000007\tEnamn=Ek\tFnamn=Bo\tarende=Möte\tID_Mottag=1\tGiltFrom=2030-05-15 09:00\t");
    registration::DoPrintDat(print, visit);
    // The expected lines come from the same builders in the order head, host, tail. The order
    // matters because the lines are also checked by position.
    std::vector<std::string> expected;
    registration::AppendVisitHeadLines(expected, visit, Cp("Möte"));
    registration::AppendHostLines(expected, registration::LoadVisitHost(visit));
    registration::AppendVisitTailLines(expected, visit);
    EXPECT_EQ(print.fields, expected);
    // Checked as a literal because the comparison above would also hold if the host look-up found
    // nobody on both sides.
    EXPECT_EQ(print.fields[8], "Mottagare Efternamn\tBerg");
    EXPECT_EQ(print.Calls(), "Print:1:Mote.qxb:0:0:0:100");
    EXPECT_EQ(print.picturesAtPrint.back(), "p.jpg|");
    // Without errand the first errand of "RegArende" prints, and is the errand line.
    registration::State().reg.regArende = Cp("Möte\t");
    print.calls.clear();
    registration::DoPrintDat(print, "ID=000008\tEnamn=Ek\t");
    EXPECT_EQ(print.fields[4], Cp("Ärende\tMöte"));
    EXPECT_EQ(print.Calls(), "Print:1:Mote.qxb:0:0:0:100");
}

// Covers the classic kiosk registration in its branches: no form, a cancelled form, a welcome
// dialog, a result page, and a page that the host refuses.
TEST_P(BadgePrint, RegisterClassic) {
    home.Write("Standard.qxb");
    registration::State().app.layoutFolder = home.path();
    pagetest::RecordingHost host;
    int afterRegister = 0;
    // Clears both recorders before each registration, so that every check sees the calls of one
    // run. The counter is left alone and adds up over the whole test.
    auto run = [&] {
        host.calls.clear();
        print.calls.clear();
        registration::RegisterClassic(print, host, home.path() + "System/", [&] { ++afterRegister; });
    };
    // No form, or the form cancelled: nothing happens.
    registration::ClassicKioskForm() = {};
    run();
    // Joining the two call texts checks in one step that neither the host nor the print engine was
    // used.
    EXPECT_EQ(host.Calls() + print.Calls(), "");
    registration::ClassicKioskForm() = [](std::vector<std::string>&) { return false; };
    run();
    EXPECT_EQ(host.Calls() + print.Calls(), "");

    // A saved visit without a result page: the welcome dialog from the print fields, then the badge.
    registration::ClassicKioskForm() = [](std::vector<std::string>& fields) {
        fields = {"Namn\tBo Ek", "Mottagare\tPer Berg"};
        return true;
    };
    run();
    EXPECT_EQ(host.Calls(), Cp("ResultDialog:Välkommen Bo Ek|till Per Berg"));
    EXPECT_EQ(print.Calls(), "Print:1:Standard.qxb:0:0:0:100");

    // With the language's result page: the page and the result timer.
    home.Write("System/svenska_RESULT.htm");
    run();
    EXPECT_EQ(host.Calls(), "Navigate:" + home.path() + "System/svenska_RESULT.htm, StartResultTimer");
    EXPECT_EQ(print.Calls(), "Print:1:Standard.qxb:0:0:0:100");
    // The after-register callback stays unused in the runs above, including the one whose result
    // page was shown.
    EXPECT_EQ(afterRegister, 0);

    // A result page that cannot be shown: the result and the after-register timers.
    struct RefusingHost : pagetest::RecordingHost {
        bool Navigate(const std::string& path) override {
            calls.push_back("Refused:" + path);
            return false;
        }
    } refusing;
    registration::RegisterClassic(print, refusing, home.path() + "System/", [&] { ++afterRegister; });
    EXPECT_EQ(refusing.Calls(), "Refused:" + home.path() + "System/svenska_RESULT.htm, StartResultTimer");
    EXPECT_EQ(afterRegister, 1);
    EXPECT_TRUE(boxes.texts.empty());
}

// The value-parameterised tests run only through this line. The list holds SQLite alone, and
// BackendName supplies the readable suffix of each test name.
INSTANTIATE_TEST_SUITE_P(Sqlite, BadgePrint, ::testing::Values(Backend::Sqlite), regtest::BackendName);

}  // namespace
