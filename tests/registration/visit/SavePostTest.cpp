// The visit flow from a completed registration to the stored visit, on an SQLite visitor
// database with recording stand-ins for the print engine, the alerts, guest Wi-Fi and the I/O
// modules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "registration/RegistrationState.h"
#include "registration/bridge/BrowserEvents.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/visit/SavePost.h"
#include "registration/visit/VisitPrintFields.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "tests/core/TestPeers.h"
#include "tests/core/db/DbTestSupport.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/registration/visit/SavePostFakes.h"

using registration::SaveOutcome;
using regtest::Backend;

namespace {

// A Windows-1252 text from UTF-8 source text.
using regtest::Cp;

// Enough of a registration for a visit with a host.
const std::string kFields =
    Cp("Namn=Anna Maria Svensson\tForetag=Acme\tPersonnr=19800101\tarende=Möte\tMottagare=Per Berg\tMotID=1\t"
       "Nr=7\tRegnr=ABC123\tExtra=x1\tExtra2=x2\t");

// Each test gets a fresh home folder, recording services and visitor database. A save runs against
// these and the test then reads the recorders and the stored rows, so no real printer, mail or I/O
// module is touched.
class SavePost : public regtest::VisitorDbTest {
protected:
    void SetUp() override {
        VisitorDbTest::SetUp();
        // A return inside the base SetUp only leaves that function, so readiness has to be checked
        // again here before the database is used.
        if (!ready) return;
        home.Write("log.txt", "");
        // The old value must be read before TMPDIR is overwritten, because TearDown puts it back
        // for the tests that follow in the same process.
        if (const char* old = std::getenv("TMPDIR")) oldTemp = old;
        temp = home.path() + "tmp/";
        home.Write("tmp/.keep");
        ::chmod(temp.c_str(), 0700);  // private to the account, so the user's temporary folder
        setenv("TMPDIR", temp.c_str(), 1);
        // With the base set, the recorded layout and picture paths are relative to the home, so
        // expected texts such as "Print:1:Extra.qxb:0:0:0:100" hold wherever the home lies.
        flow.print.base = home.path();
        AddHost("1", "Berg", "Per", "Ekonomi");
        // Fills the columns that AddHost is not given here, so each of the six host lines has a
        // value of its own and a mixed-up column would show.
        Exec(core::SqlText("update [Mottag] set [Telefon] = '123', [EXTRA] = 'e1', [EXTRA2] = 'e2'"));
    }
    void TearDown() override {
        if (oldTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTemp.c_str(), 1);
        // An empty function takes away the rename that a picture test may have put in. It is kept
        // outside the fixture and would otherwise reach later tests.
        registration::SetPictureRenameForTest({});
        VisitorDbTest::TearDown();
    }
    // The message is not cleared here, so a test that saves twice and checks the text must empty
    // it in between.
    SaveOutcome Save(const std::string& fields) { return registration::SavePost(flow.services, fields, &message); }
    // The print field line of Name ("<missing>" when there is none).
    std::string Line(const std::string& name) const {
        // The name is compared up to the tab and the first match wins: "Nr\t7" answers "7" for Nr.
        // A field printed with an empty value answers "", which differs from "<missing>".
        for (const std::string& line : flow.print.fields)
            if (line.substr(0, line.find('\t')) == name) return line.substr(line.find('\t') + 1);
        return "<missing>";
    }
    // Gives the row with the highest ID, which after several saves is the newest visit, with the
    // columns joined by "|". An empty table gives "".
    std::string Row(const std::string& columns) {
        const auto rows = Rows(core::SqlText("select " + columns + " from [Besokare] order by [ID]"));
        return rows.empty() ? "" : rows.back();
    }

    pagetest::PageHome home;
    // Keeps recording over all saves of one test, so tests that save in a loop clear the recorders
    // they compare.
    savetest::Flow flow;
    regtest::Boxes boxes;
    std::string message;
    std::string temp;
    std::string oldTemp;
};

TEST_P(SavePost, PrintFieldListOfAVisitWithAHost) {
    // Switches on the alert with event 21; without it only the host's event 1 would be expected
    // below.
    registration::State().app.useAlertVisitor = true;
    ASSERT_EQ(Save(kFields), SaveOutcome::Done);
    const std::vector<std::string> expected{
        "Efternamn\tMaria Svensson",
        Cp("Förnamn\tAnna"),
        "PersonID\t19800101",
        Cp("Företag\tAcme"),
        Cp("Ärende\tMöte"),
        Cp("Arende\tMöte"),
        Cp("Område Namn\t"),
        Cp("Område ID\t"),
        "Mottagare Efternamn\tBerg",
        Cp("Mottagare Förnamn\tPer"),
        Cp("Mottagare Företag\tEkonomi"),
        "Mottagare Telefon\t123",
        "Mottagare Extra\te1",
        "Mottagare Extra2\te2",
        "Mottagare\tPer Berg",
        "Kontakt\tPer Berg",
        "ID\t000001",
        "Index\t000001",
        "Nr\t7",
        "RegNr\tABC123",
        "Giltigt from\t2030-05-15 10:30",
        "Bokad\t2030-05-15 10:30",
        "Bokad Datum\t2030-05-15",
        "Bokad Klockslag\t10:30",
        "Giltigt tom\t2030-05-15",
        "Giltigt tom Datum\t2030-05-15",
        "Giltigt tom Klockslag\t",
        "InCheckad\t2030-05-15 10:30",
        "InCheckad Datum\t2030-05-15",
        "InCheckad Klockslag\t10:30",
        "UtCheckad\t",
        "UtCheckad Datum\t",
        "UtCheckad Klockslag\t",
        "Dagens datum\t2030-05-15",
        "Dagens datum och tid\t2030-05-15 10:30",
        "Extra\tx1",
        "Extra2\tx2",
    };
    // Compares the whole list, so an extra, doubled or moved field fails too. There are 8 lines
    // before the host, 6 of the host and 23 after it, 37 in all.
    EXPECT_EQ(flow.print.fields, expected);
    // The first word became the first name and the rest the last name, and MotID=1 was stored as
    // the host.
    EXPECT_EQ(Row("[Fnamn], [Enamn], [id_mottag], [Status]"), "Anna|Maria Svensson|1|2");
    EXPECT_EQ(flow.io.events, std::vector<std::string>{"CheckIn"});
    // The alerts get the visit record with the host's items, and the host record.
    ASSERT_EQ(flow.alerts.Events(), "21,1");
    // The assertion on the events guards the indexes used here: sent[0] is event 21 and sent[1] is
    // event 1.
    const std::string& visit = flow.alerts.sent[0].visit;
    EXPECT_EQ(core::GetTabbedParam("Mottagare Efternamn", visit), "Berg");
    EXPECT_EQ(core::GetTabbedParam(Cp("Mottagare Företag"), visit), "Ekonomi");
    EXPECT_EQ(core::GetTabbedParam("Mottagare Extra2", visit), "e2");
    EXPECT_EQ(core::GetTabbedParam("telefon", flow.alerts.sent[1].host), "123");
    // The Wi-Fi step runs for a visit that did not ask for access as well; the 0 tells it so.
    EXPECT_EQ(flow.wifi.calls, std::vector<std::string>{"000001:0"});
    // No badge printer: nothing printed, nothing shown.
    EXPECT_EQ(flow.print.Calls(), "");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_P(SavePost, NameSplitAndErrand) {
    // The request below has no errand, so the first tab-separated entry of this setting is
    // expected to fill it: "Leverans", not "Möte".
    registration::State().reg.regArende = Cp("Leverans\tMöte\t");
    ASSERT_EQ(Save("Namn= Anna Maria Svensson \t"), SaveOutcome::Done);
    // The outer spaces are dropped and the name is cut at its first space, so "Anna Maria
    // Svensson" gives "Anna" and "Maria Svensson".
    EXPECT_EQ(Row("[Fnamn], [Enamn]"), "Anna|Maria Svensson");
    EXPECT_EQ(Line(Cp("Ärende")), "Leverans");
    EXPECT_EQ(Line("Arende"), "Leverans");
    // One word: the last name alone; a first name the page sent is dropped.
    ASSERT_EQ(Save("Namn=Anna\tFnamn=Karin\t"), SaveOutcome::Done);
    EXPECT_EQ(Row("[Fnamn], [Enamn]"), "|Anna");
    EXPECT_EQ(Line(Cp("Förnamn")), "");
    // Line returns the first match, so this also shows that the second save replaced the print
    // fields. Had they been appended, the first visit's "Maria Svensson" would be found.
    EXPECT_EQ(Line("Efternamn"), "Anna");
}

TEST(SavePostLines, DatesCutIntoDateAndTime) {
    struct Case {
        std::string giltFrom, date, time;
    } cases[] = {
        {"2024-05-06 08:30", "2024-05-06", "08:30"},
        {"2024-05-06 08:30:59", "2024-05-06", "08:30"},
        {"2024-05-06", "2024-05-06", ""},
        {"", "", ""},
    };
    // The full value keeps what was given, while the time part ends at the minutes: "2024-05-06
    // 08:30:59" gives "2024-05-06" and "08:30". A date alone leaves the time empty.
    for (const Case& c : cases) {
        std::vector<std::string> list;
        // The empty case leaves GiltFrom out of the record altogether, so it covers a missing
        // field, which still has to give its lines.
        registration::AppendVisitTailLines(list, c.giltFrom.empty() ? "" : "GiltFrom=" + c.giltFrom + "\t");
        // Must stop the test before the indexes below. Six lines come first (Mottagare, Kontakt,
        // ID, Index, Nr, RegNr), which puts "Giltigt from" at 6 and the time at 9.
        ASSERT_GE(list.size(), 10u);
        EXPECT_EQ(list[6], "Giltigt from\t" + c.giltFrom);
        EXPECT_EQ(list[7], "Bokad\t" + c.giltFrom);
        EXPECT_EQ(list[8], "Bokad Datum\t" + c.date) << c.giltFrom;
        EXPECT_EQ(list[9], "Bokad Klockslag\t" + c.time) << c.giltFrom;
    }
}

// An unknown host does not stop the save: the visit keeps the id it was given, but no host lines
// are printed and no alert goes out, even with the visitor alert on.
TEST_P(SavePost, HostIdThatMatchesNoHost) {
    registration::State().app.useAlertVisitor = true;
    ASSERT_EQ(Save("Namn=Bo Ek\tMotID=99\t"), SaveOutcome::Done);
    EXPECT_EQ(Line("Mottagare Efternamn"), "<missing>");
    // The 37 lines of a visit with a host less the 6 host lines. The lines are left out, not
    // printed empty.
    EXPECT_EQ(flow.print.fields.size(), 31u);
    EXPECT_EQ(flow.alerts.Events(), "");
    EXPECT_EQ(Row("[id_mottag]"), "99");
}

TEST_P(SavePost, AlertConditions) {
    // The host's event 1 needs WantsEmail to be "1" and either a check-in at registration or
    // alertOnPrint with a printer set; a printer of blanks counts as none. Event 21 appears
    // whatever the host wants. The I/O event follows the check-in alone.
    struct Case {
        bool regCheckin;
        bool alertOnPrint;
        const char* printer;
        const char* wantsEmail;
        bool alertVisitor;
        const char* events;
        const char* io;
    } cases[] = {
        {true, false, "", "1", false, "1", "CheckIn"}, {true, false, "", "0", false, "", "CheckIn"},
        {false, true, "-1", "1", false, "1", ""},      {false, true, "   ", "1", false, "", ""},
        {false, false, "-1", "1", false, "", ""},      {false, true, "-1", "", false, "", ""},
        {true, false, "", "0", true, "21", "CheckIn"}, {true, false, "", "1", true, "21,1", "CheckIn"},
    };
    // The cases with printer "-1" print this layout during the save, so it has to exist for them
    // to end in Done.
    home.Write("Standard.qxb");
    for (const Case& c : cases) {
        registration::State().reg.regCheckin = c.regCheckin;
        registration::State().app.alertOnPrint = c.alertOnPrint;
        registration::State().app.printer = c.printer;
        registration::State().app.useAlertVisitor = c.alertVisitor;
        // Changes every host row, which here is the one that SetUp added.
        Exec(core::SqlText("update [Mottag] set [WantsEmail] = ?").Bind(std::string(c.wantsEmail)));
        // The recorders outlive a case, so without this the events of the case before would be
        // counted again.
        flow.alerts.sent.clear();
        flow.io.events.clear();
        ASSERT_EQ(Save("Namn=Bo Ek\tMotID=1\t"), SaveOutcome::Done);
        const std::string label = std::string(c.printer) + "/" + c.wantsEmail;
        EXPECT_EQ(flow.alerts.Events(), c.events) << label;
        EXPECT_EQ(flow.io.events.empty() ? "" : flow.io.events.front(), c.io) << label;
    }
}

TEST_P(SavePost, RequestFlagsOnlyWhenExactlyOne) {
    home.Write("Extra.qxb");
    // A printer "-1" is printed without a SelectPrinter call, as the expected calls show. The
    // layout is given by its full path and recorded relative to the home.
    registration::State().app.optionalPrinter = "Printer=-1\tFixedLayout=" + home.path() + "Extra.qxb\t";
    ASSERT_EQ(Save("Namn=Bo Ek\tExtra utskrift=1\tInternetaccess=1\t"), SaveOutcome::Done);
    EXPECT_EQ(flow.print.Calls(), "Print:1:Extra.qxb:0:0:0:100");
    ASSERT_EQ(Save("Namn=Cy Ek\tExtra utskrift=yes\tInternetaccess=true\t"), SaveOutcome::Done);
    // Still the one print of the first save: "yes" did not ask for an extra print, just as "true"
    // did not ask for Wi-Fi access.
    EXPECT_EQ(flow.print.calls.size(), 1u);
    EXPECT_EQ(flow.wifi.calls, (std::vector<std::string>{"000001:1", "000002:0"}));
}

// Pictures: the temporary photo moves and the signature is copied into the photo folder under
// the person id; the print sees what was stored.
class SavePostPictures : public SavePost {
protected:
    void SetUp() override {
        SavePost::SetUp();
        // The base may have returned early without a database; this derived setup has to stop then
        // as well.
        if (!ready) return;
        registration::State().app.captureCommon = "ImageDir=\\Bilder\\\t";
        registration::State().app.printer = "-1";
        home.Write("Standard.qxb");
        // The first person saved gets the id 000001, so these old files lie exactly where the new
        // pictures must go. Their texts differ from the new ones, which tells a replaced file from
        // a kept one.
        home.Write("Bilder/000001.jpg", "old photo");
        home.Write("Bilder/s000001.jpg", "old signature");
        home.Write("tmp/photo.jpg", "new photo");
        home.Write("tmp/signature.jpg", "new signature");
    }
    std::string Stored(const std::string& name) const {
        return testsupport::PathExists(home.path() + name) ? testsupport::ReadFileBytes(home.path() + name) : "<none>";
    }
    // The picture paths as the last print saw them, photo before the bar and signature after it.
    // "|" means that a badge was printed without pictures, "<no print>" that nothing was printed.
    std::string AtPrint() const {
        return flow.print.picturesAtPrint.empty() ? "<no print>" : flow.print.picturesAtPrint.back();
    }
    mode_t ModeOf(const std::string& name) const {
        struct stat st {};
        ::stat((home.path() + name).c_str(), &st);
        // Drops the file type and keeps the permission bits with setuid, setgid and sticky. If
        // stat fails the result is 0, which matches none of the expected modes.
        return st.st_mode & 07777;
    }
};

TEST_P(SavePostPictures, StoredPhotoAndSignatureReplaced) {
    ASSERT_EQ(Save("Namn=Bo Ek\t"), SaveOutcome::Done);
    EXPECT_EQ(Stored("Bilder/000001.jpg"), "new photo");
    EXPECT_EQ(Stored("Bilder/s000001.jpg"), "new signature");
    // Personal data: readable by this account only, whatever mode the temporary files had.
    EXPECT_EQ(ModeOf("Bilder/000001.jpg"), 0600u);
    EXPECT_EQ(ModeOf("Bilder/s000001.jpg"), 0600u);
    // The photo is moved and its temporary file goes; the signature is copied and its temporary
    // file stays.
    EXPECT_EQ(Stored("tmp/photo.jpg"), "<none>");
    EXPECT_EQ(Stored("tmp/signature.jpg"), "new signature");
    // Read from what was recorded during the print, because the engine's own paths are empty by
    // the time the save returns.
    EXPECT_EQ(AtPrint(), "Bilder/000001.jpg|Bilder/s000001.jpg");
    // Emptied again once the visit is done.
    EXPECT_EQ(flow.print.photo, "");
    EXPECT_EQ(flow.print.signature, "");
}

TEST_P(SavePostPictures, RenameAcrossFileSystemsCopiesBesideTheTarget) {
    // Moves nothing and only reports the error a rename gives between two file systems, so the
    // save has to take its copying path without a second file system in the test.
    registration::SetPictureRenameForTest(
        [](const std::filesystem::path&, const std::filesystem::path&, std::error_code& error) {
            error = std::make_error_code(std::errc::cross_device_link);
        });
    ASSERT_EQ(Save("Namn=Bo Ek\t"), SaveOutcome::Done);
    EXPECT_EQ(Stored("Bilder/000001.jpg"), "new photo");
    EXPECT_EQ(ModeOf("Bilder/000001.jpg"), 0600u);
    EXPECT_EQ(Stored("tmp/photo.jpg"), "<none>");
    // The braces make a default directory iterator, which is the end of the listing. A count of 2
    // shows that no intermediate file of the copy was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path() + "Bilder"), {}), 2)
        << "nothing beside the photo and the signature";
    EXPECT_EQ(AtPrint(), "Bilder/000001.jpg|Bilder/s000001.jpg");
}

TEST_P(SavePostPictures, AGroupSharedPhotoFolderGivesItsGroupRead) {
    // The reception's group may read the pictures of a photo folder it shares (group-writable,
    // closed to others), as it reads the home's files of secrets.
    const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
    // The user id -1 leaves the owner as it is. An ordinary account can only use a group it
    // belongs to, while root can take another one, which makes the group check below stronger.
    ASSERT_EQ(::chown((home.path() + "Bilder").c_str(), static_cast<uid_t>(-1), group), 0);
    // Setgid, full access for owner and group, none for others. Setgid hands the group to files
    // created in the folder, but a file renamed into it keeps its own, so the moved photo needs
    // its group set.
    ASSERT_EQ(::chmod((home.path() + "Bilder").c_str(), 02770), 0);
    ::chmod((home.path() + "tmp/photo.jpg").c_str(), 0644);
    ASSERT_EQ(Save("Namn=Bo Ek\t"), SaveOutcome::Done);
    for (const char* name : {"Bilder/000001.jpg", "Bilder/s000001.jpg"}) {
        SCOPED_TRACE(name);
        // The temporary photo was 0644, so 0640 shows that the mode is chosen from the folder and
        // not carried over with the move.
        EXPECT_EQ(ModeOf(name), 0640u);
        struct stat st {};
        ASSERT_EQ(::stat((home.path() + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, group);
    }
}

TEST_P(SavePostPictures, FailedRenameKeepsBothPhotos) {
    registration::SetPictureRenameForTest(
        [](const std::filesystem::path&, const std::filesystem::path&, std::error_code& error) {
            // Unlike the cross-device error, this one must not lead to a copy: the old and the new
            // photo both stay where they are.
            error = std::make_error_code(std::errc::permission_denied);
        });
    ASSERT_EQ(Save("Namn=Bo Ek\t"), SaveOutcome::Done);
    EXPECT_EQ(Stored("Bilder/000001.jpg"), "old photo");
    EXPECT_EQ(Stored("tmp/photo.jpg"), "new photo");
    // The badge is still printed and the save still ends in Done. The photo is left out instead of
    // showing the old picture, and the signature, stored separately, is there.
    EXPECT_EQ(AtPrint(), "|Bilder/s000001.jpg");
}

TEST_P(SavePostPictures, NothingStored) {
    // What keeps pictures from being stored: the photo method stops the photo alone, while a
    // missing folder, a folder that cannot exist below a plain file, and a person id that is not
    // six digits stop the signature too.
    struct Case {
        const char* what;
        int photoMethod;
        std::string imageDir;
        std::string fields;
        const char* atPrint;
    } cases[] = {
        {"photo method none", 4, "ImageDir=\\Bilder\\\t", "Namn=Bo Ek\t", "|Bilder/s000001.jpg"},
        {"no photo folder", 1, "", "Namn=Bo Ek\t", "|"},
        {"folder below a file", 1, "ImageDir=\\Standard.qxb\\x\\\t", "Namn=Bo Ek\t", "|"},
        {"person id not six digits", 1, "ImageDir=\\Bilder\\\t", "Id_Person=../Bilder/x\tEnamn=Forged\t", "|"},
    };
    // Puts the path-like person id into the database beforehand, so the last case names a person
    // who is already stored under it.
    AddVisit("ID=000050\tid_person=../Bilder/x\tEnamn=Forged\tStatus=1\tGiltFrom=2030-05-15 08:00\t");
    for (const Case& c : cases) {
        flow.capture.photo = c.photoMethod;
        registration::State().app.captureCommon = c.imageDir;
        // Written anew for each case, since the first case does replace the signature and the next
        // one must start from the old files.
        home.Write("Bilder/000001.jpg", "old photo");
        home.Write("Bilder/s000001.jpg", "old signature");
        // Emptied so that the search for the log text below sees this case alone.
        home.Write("log.txt", "");
        ASSERT_EQ(Save(c.fields), SaveOutcome::Done) << c.what;
        EXPECT_EQ(Stored("tmp/photo.jpg"), "new photo") << c.what;
        // Compares two truth values: the line must be in the log when ImageDir is empty and must
        // be absent in the other cases.
        EXPECT_EQ(Stored("log.txt").find("no photo folder (ImageDir) is set") != std::string::npos, c.imageDir.empty())
            << c.what;
        EXPECT_EQ(Stored("Bilder/000001.jpg"), "old photo") << c.what;
        EXPECT_EQ(AtPrint(), c.atPrint) << c.what;
        // Joined to the photo folder, "../Bilder/x" would lead back to Bilder/x.jpg, so a file
        // there would mean that the id had been used as a path.
        EXPECT_EQ(Stored("Bilder/x.jpg"), "<none>") << c.what;
    }
}

TEST_P(SavePost, StoppedBadgeRunsNoExtraPrintNorWifi) {
    home.Write("Standard.qxb");
    home.Write("Extra.qxb");
    // Not among the recorder's installed printers, so SelectPrinter answers false and the badge
    // stops before any layout is printed.
    registration::State().app.printer = "Nowhere";
    registration::State().app.optionalPrinter = "Printer=-1\tFixedLayout=" + home.path() + "Extra.qxb\t";
    ASSERT_EQ(Save("Namn=Bo Ek\tExtra utskrift=1\tInternetaccess=1\t"), SaveOutcome::Stopped);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{Cp("Det gick inte att välja skrivaren Nowhere.")});
    EXPECT_EQ(flow.print.Calls(), "Select:Nowhere");
    EXPECT_TRUE(flow.wifi.calls.empty());
    // Stopped differs from NotStored: the visit is already in the database when the printer turns
    // out to be missing.
    EXPECT_EQ(Row("[Enamn], [Status]"), "Ek|2");
    // A Wi-Fi step that stops makes the save stop too, after the prints.
    registration::State().app.printer = "-1";
    // The next request does not ask for access, yet the step is called and its answer decides the
    // outcome.
    flow.wifi.answer = false;
    flow.print.calls.clear();
    EXPECT_EQ(Save("Namn=Bo Ek\tExtra utskrift=1\t"), SaveOutcome::Stopped);
    // The badge comes first and the extra print after it. Both are done before the Wi-Fi step, so
    // its refusal cannot hold them back.
    EXPECT_EQ(flow.print.Calls(), "Print:1:Standard.qxb:0:0:0:100, Print:1:Extra.qxb:0:0:0:100");
}

TEST_P(SavePost, NotStoredRunsNothingAfterTheSave) {
    // The trigger aborts every insert with a text of its own, so the save fails in the database
    // itself and the text can be recognised in the message.
    Exec(core::SqlText(
        "create trigger refuse before insert on [Besokare] begin select raise(abort, 'no visits today'); end"));
    registration::State().app.printer = "-1";
    registration::State().app.useAlertVisitor = true;
    home.Write("Standard.qxb");
    // Stands for the fields of an earlier visit. Finding them unchanged shows that the print list
    // is not touched until the visit is stored.
    flow.print.fields = {"Earlier\tvalue"};
    EXPECT_EQ(Save(kFields), SaveOutcome::NotStored);
    EXPECT_NE(message.find("no visits today"), std::string::npos) << message;
    EXPECT_TRUE(flow.io.events.empty());
    EXPECT_EQ(flow.print.fields, std::vector<std::string>{"Earlier\tvalue"});
    EXPECT_EQ(flow.print.Calls(), "");
    EXPECT_EQ(flow.alerts.Events(), "");
    EXPECT_TRUE(flow.wifi.calls.empty());
    EXPECT_TRUE(boxes.texts.empty());
    const std::vector<std::string> log = home.LogLines("log.txt");
    // Guards the call of back() below, which needs at least one line.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Save post: not stored: ", 0), 0u) << log.back();
}

// The save requests of older themes: a visit that was not stored shows the language's text and
// no result follows.
TEST(SavePostFromOlderTheme, NotStoredShowsTheMessageAndNoResult) {
    pagetest::PageHome home;
    regtest::Boxes boxes;
    // The text the boxes must show, so a message taken from anywhere else would fail the
    // comparison.
    registration::State().language.messageTexts = Cp("SaveFailed=Besöket sparades inte\t");
    struct Case {
        const char* url;
        registration::SaveOutcome outcome;
        const char* calls;
        std::vector<std::string> boxes;
    } cases[] = {
        {"/S/SaveHtmlData?Namn=Bo+Ek", registration::SaveOutcome::NotStored, "SavePost", {Cp("Besöket sparades inte")}},
        {"/S/p.htm?proc=SaveHtml&Namn=Bo+Ek",
         registration::SaveOutcome::NotStored,
         "SavePost",
         {Cp("Besöket sparades inte")}},
        {"/S/SaveHtmlData?Namn=Bo+Ek", registration::SaveOutcome::Done, "SavePost, ResultDialog", {}},
    };
    // Both forms of the save request are tried with a save that fails, and one of them with a save
    // that succeeds, which must show no box and go on to the result.
    for (const Case& c : cases) {
        pagetest::RecordingHost host;
        // The host answers the save with this outcome, so no visitor database is needed and only
        // the handling of the answer is tested.
        host.saveOutcome = c.outcome;
        boxes.texts.clear();
        registration::RunNavigationRequest(host, c.url, {});
        QTimer::singleShot(0, [] {});
        // Runs what the request may have queued on the event loop before the calls are read; a
        // result dialog opened late would otherwise go unnoticed.
        QCoreApplication::processEvents();
        // Only the beginning is compared, as a stored visit may be followed by further calls. For
        // a visit that was not stored the next check compares the whole list, so nothing may
        // follow.
        EXPECT_EQ(host.Calls().substr(0, std::string(c.calls).size()), c.calls) << c.url;
        if (c.outcome == registration::SaveOutcome::NotStored) EXPECT_EQ(host.Calls(), c.calls) << c.url;
        EXPECT_EQ(boxes.texts, c.boxes) << c.url;
    }
}

// The database server going away in the middle of registrations, and coming back: the visitor
// database is reached through a relay that the test stops and starts.
class SavePostOutage : public SavePost {
protected:
    void SetUp() override {
        SavePost::SetUp();
        if (!ready) return;
        dbtest::PgServer server;
        ASSERT_TRUE(dbtest::TestPgServer(&server));
        // Listens on a port of its own and passes the traffic on to the test server, so stopping
        // it cuts this test's connection and leaves the server running for others.
        relay = std::make_unique<testpeers::TcpRelay>(std::atoi(server.port.c_str()));
        ASSERT_TRUE(relay->Start());
        // A data source of its own on the relay (the ODBC driver manager keeps the files it read).
        const std::string ini = dir.path() + "odbc-relay.ini";
        // The search path in ConnSettings leads each new connection to this test's own schema,
        // including the one opened after the outage.
        testsupport::WriteFileBytes(ini, "[OrvantaRelay]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                                             std::to_string(relay->port()) + "\nDatabase=" + server.database +
                                             "\nConnSettings=set search_path to " + schema + "\n");
        setenv("ODBCINI", ini.c_str(), 1);
        registration::State().database.name = "OrvantaRelay";
        // The base setup's connection goes straight to the server. It has to be closed after the
        // name is changed, so that EnsureDbConnection below opens a new one through the relay.
        registration::CloseRegConnection();
        registration::SetRegClock([this] { return clock; });
        // Waiting does nothing, so attempts to reconnect take no real time.
        registration::SetRegWait([](int) {});
        // Takes the place of the dialog: it counts the call, tries to reconnect once and passes
        // the result on, so nobody has to press a button.
        registration::SetConnectionLostRunner([this](const std::function<bool()>& reconnect) {
            ++dialogs;
            return reconnect();
        });
        ASSERT_TRUE(registration::EnsureDbConnection()) << registration::RegConnectionError();
        registration::State().app.useAlertVisitor = true;
    }
    void TearDown() override {
        // Has to come before the base TearDown. The pointer is null when SetUp ended before the
        // relay was made.
        if (relay) relay->Start();  // the schema is dropped through it
        SavePost::TearDown();
        // The clock function holds a pointer to this fixture and must be gone before the fixture
        // is destroyed.
        registration::SetRegClock({});
        registration::SetRegWait({});
    }
    // The message must be set and the rest untouched. The recorders are not cleared between the
    // two failed saves, so the second call covers both.
    void ExpectNothingAfterTheSave() {
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(flow.print.fields.empty());
        EXPECT_EQ(flow.print.Calls(), "");
        EXPECT_EQ(flow.alerts.Events(), "");
        EXPECT_TRUE(flow.io.events.empty());
    }

    std::unique_ptr<testpeers::TcpRelay> relay;
    // Moves only when the test moves it, so whether a probe is due never depends on how fast the
    // test runs.
    std::int64_t clock = 1000000;
    int dialogs = 0;
};

TEST_P(SavePostOutage, NothingStoredOrPrintedWhileGoneSavedAgainOnceBack) {
    relay->Stop();
    // At once: the connection still counts as open, and its statements fail.
    EXPECT_EQ(Save(kFields), SaveOutcome::NotStored);
    ExpectNothingAfterTheSave();
    // The clock has not moved since the connection was opened, so no probe was due and the failure
    // came from the statements themselves.
    EXPECT_EQ(dialogs, 0);
    // Past the probe interval: the probe fails and the connection-lost dialog cannot reconnect.
    clock += 10001;
    // Otherwise the text left by the first failed save would satisfy the check for a message after
    // the second.
    message.clear();
    EXPECT_EQ(Save(kFields), SaveOutcome::NotStored);
    ExpectNothingAfterTheSave();
    // At least one, because the number of attempts within a save is not part of what is tested.
    EXPECT_GE(dialogs, 1);

    // Back: the next registration opens the connection anew and is stored, printed and alerted.
    ASSERT_TRUE(relay->Start());
    // Moves past the interval again, so that the dead connection is probed and replaced instead of
    // being used as it is.
    clock += 10001;
    ASSERT_EQ(Save(kFields), SaveOutcome::Done) << message;
    // Three saves of the same visitor but one row, with the first id: the two failed ones left
    // nothing behind and used up no number.
    EXPECT_EQ(Rows(core::SqlText("select [ID], [Fnamn] from [Besokare]")), std::vector<std::string>{"000001|Anna"});
    EXPECT_FALSE(flow.print.fields.empty());
    EXPECT_NE(flow.alerts.Events(), "");
}

// The outage needs a server reached over TCP, so it runs on PostgreSQL alone; an SQLite file has
// no connection that a relay could cut.
INSTANTIATE_TEST_SUITE_P(Postgres, SavePostOutage, ::testing::Values(Backend::Postgres), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Sqlite, SavePost, ::testing::Values(Backend::Sqlite), regtest::BackendName);
// Tests belong to the fixture they name, so those written for SavePost are not run again for the
// classes derived from it. Each suite needs a line of its own here to run.
INSTANTIATE_TEST_SUITE_P(Sqlite, SavePostPictures, ::testing::Values(Backend::Sqlite), regtest::BackendName);

}  // namespace
