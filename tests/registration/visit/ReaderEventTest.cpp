// Card readings on the visitor database: the look-up (with readings and search fields that try
// to change the statement), check-out and check-in by the reader's mode, the result texts, the
// checkout page or status window, the I/O events, alerts and badge, the reader's page, and the
// readings held while a picture is taken.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <optional>
#include <utility>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/ui/StatusWindow.h"
#include "registration/RegistrationState.h"
#include "registration/visit/ReaderEvent.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/registration/visit/SavePostFakes.h"

using regtest::Backend;

namespace {

using regtest::Cp;

// Runs each test against a real database while the printer, readers, I/O, alerts and Wi-Fi are
// recorders. A test adds visits, sets the reader's settings, passes one reading through `flow`,
// then checks the database rows, the recorded calls and the result kept in the global registration
// state.
class ReaderEvent : public regtest::VisitorDbTest {
protected:
    void SetUp() override {
        VisitorDbTest::SetUp();
        // Returning here does not stop the test body, so each test repeats this check before it
        // touches the database.
        if (!ready) return;
        home.Write("log.txt", "");
        print.base = home.path();
        // The host every visit made by `Visit` points to through `id_mottag=1`.
        AddHost("1", "Berg", "Per", "Ekonomi");
        readers.names = {Cp("Dörr")};
        // A leftover result makes a part that is not overwritten visible: a case that expects an
        // empty short text would show "old short" instead.
        registration::State().run.readerResult = {"old", "old message", "old short"};
    }
    void TearDown() override {
        // The status window is reached through a global, so one left open would still be found by
        // the next test.
        core::CloseStatus();
        VisitorDbTest::TearDown();
    }
    void Reader(const std::string& settings) { readers.settings = {settings}; }
    void Read(const std::string& reading) { registration::ReaderEvent(flow, host, reading); }
    // The visit of ID=Id with Items added (Eva Ek, host 1).
    void Visit(const std::string& id, const std::string& items) {
        // The items come last and each ends in a tab, so callers can chain them, as in
        // `kOutYesterday` followed by `GiltTom=`. Person and visit share the ID, which gives each
        // visit its own person.
        AddVisit("ID=" + id + "\tid_person=" + id + "\tFnamn=Eva\tEnamn=Ek\tid_mottag=1\t" + items);
    }
    // Joins the three parts with bars so that one comparison covers them all; an empty short text
    // leaves a bar at the end.
    std::string Result() const {
        const registration::ReaderResult& r = registration::State().run.readerResult;
        return r.eventKey + "|" + r.message + "|" + r.shortText;
    }
    // The two columns come back joined by a bar: "time|" is a visit that is in, "time|time" a
    // finished one, and "|" a booking never checked in.
    std::string Times(const std::string& id) {
        return Rows(core::SqlText("select [CheckIn], [CheckUt] from [Besokare] where [ID] = ?").Bind(id)).at(0);
    }
    std::string Io() const {
        std::string text;
        for (const std::string& event : io.events) text += (text.empty() ? "" : ",") + event;
        return text;
    }
    bool HasField(const std::string& line) const {
        return std::find(print.fields.begin(), print.fields.end(), line) != print.fields.end();
    }

    pagetest::PageHome home;
    pagetest::RecordingHost host;
    regtest::Boxes boxes;
    savetest::RecordingPrint print;
    savetest::Readers readers;
    savetest::RecordingIo io;
    savetest::RecordingAlerts alerts;
    savetest::RecordingWifi wifi;
    // Declared after the recorders because members are initialised in declaration order and this
    // one is built from them. The tests read those same recorders afterwards.
    registration::VisitFlowServices flow{print, readers, io, alerts, wifi};
};

// Without `CheckUt` the visit counts as checked in.
const std::string kInToday = std::string("CheckIn=") + regtest::kToday + " 09:00\t";
const std::string kOutYesterday =
    std::string("CheckIn=") + regtest::kYesterday + " 09:00\tCheckUt=" + regtest::kYesterday + " 17:00\t";
// The time expected of every check-in and check-out written during a test, so the expectations
// hold only while the flow's clock stands at this minute.
const std::string kNow = std::string(regtest::kToday) + " 10:30";

struct ModeCase {
    const char* name;
    const char* mode;
    std::string visit;   // items of the visit 000001
    std::string result;  // key|message|short
    std::string times;   // CheckIn|CheckUt afterwards
    const char* io;
    const char* alerts;
};

// Walks one visit through the states that matter to each mode: booked, in, and finished, each with
// validity left or passed.
TEST_P(ReaderEvent, ModesCheckOutAndInAsTheVisitAllows) {
    if (!ready) return;
    registration::State().app.printer = "-1";
    home.Write("Standard.qxb");
    const std::string in = std::string(regtest::kToday) + " 09:00";
    const std::string out = std::string(regtest::kYesterday) + " 17:00";
    // `CheckOutIn` picks the direction from the visit: one that is in goes out, a booking or a
    // finished visit comes in if `GiltTom` allows. The last valid day still counts, so `kToday` is
    // accepted and `kYesterday` refused. A refusal leaves both times alone and raises neither
    // event nor alert. Plain `CheckOut` writes the same times as `CheckOutIn` but sends no alerts,
    // and the lower-case "checkout" shows that the mode is matched without regard to case.
    const ModeCase cases[] = {
        {"checked in: out", "CheckOutIn", kInToday, "CheckoutOK|Eva Ek med ID 000001 utcheckad|Utcheckad",
         in + "|" + kNow, "CheckOut", "4,23"},
        {"booked: in", "CheckOutIn", std::string("GiltTom=") + regtest::kTomorrow + "\t",
         "CheckinOK|Eva Ek med ID 000001 incheckad|Incheckad", kNow + "|", "CheckIn", "1,22"},
        {"finished, still valid: in again", "CheckOutIn", kOutYesterday + "GiltTom=" + regtest::kToday + "\t",
         "CheckinOK|Eva Ek med ID 000001 incheckad|Incheckad", kNow + "|", "CheckIn", "1,22"},
        {"booking past its validity", "CheckOutIn", std::string("GiltTom=") + regtest::kYesterday + "\t",
         Cp("CanNotCheckInInvalid|Eva Ek med ID 000001 är inte längre giltigt.|"), "|", "", ""},
        {"finished and expired", "CheckOutIn", kOutYesterday + "GiltTom=" + regtest::kYesterday + "\t",
         Cp("CanNotCheckOutIn|Eva Ek med ID 000001 är redan utcheckad och kan inte checkas in.|"
            "Misslyckades att checka ut/in"),
         std::string(regtest::kYesterday) + " 09:00|" + out, "", ""},
        {"check-out of a checked-in visit", "CheckOut", kInToday, "CheckoutOK|Eva Ek med ID 000001 utcheckad|Utcheckad",
         in + "|" + kNow, "CheckOut", ""},
        {"check-out of a finished visit", "checkout", kOutYesterday,
         Cp("AllreadyCheckedOut|Eva Ek med ID 000001 är redan utcheckad|Misslyckades att checka ut"),
         std::string(regtest::kYesterday) + " 09:00|" + out, "", ""},
        {"check-in of a checked-in visit", "CheckIn", kInToday,
         Cp("CanNotCheckIn|Eva Ek med ID 000001 är redan incheckad och kan inte checkas in.|"
            "Misslyckades att checka in"),
         in + "|", "", ""},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(core::SqlText("delete from [Besokare]"));
        // A finished visit that comes in again leaves its old times in this table, so both tables
        // are emptied before the ID is used again.
        Exec(core::SqlText("delete from [BesOld]"));
        // The recorders only append; without clearing, the events of earlier cases would be
        // counted here.
        io.events.clear();
        alerts.sent.clear();
        print.calls.clear();
        host.calls.clear();
        Visit("000001", c.visit);
        Reader("SearchField=ID\tSearchFound=" + std::string(c.mode) + "\t");
        // The blank and line end around the reading must be stripped before the look-up, and the
        // result text shows the bare ID.
        Read(" 000001\r\n");
        EXPECT_EQ(Result(), c.result);
        EXPECT_EQ(Times("000001"), c.times);
        EXPECT_EQ(Io(), c.io);
        EXPECT_EQ(alerts.Events(), c.alerts);
    }
}

TEST_P(ReaderEvent, BookingCheckInPrintsTheBadgeAndShowsTheResult) {
    if (!ready) return;
    registration::State().app.printer = "-1";
    home.Write("Standard.qxb");
    // Present so that the test can prove a booking's check-in passes it over.
    home.Write("System/Svenska_checkout.htm");
    Visit("000007", "Foretag=Acme\t");
    Reader("SearchField=ID\tSearchFound=CheckIn\t");
    Read("000007");
    EXPECT_EQ(print.Calls(), "Print:1:Standard.qxb:0:0:0:100");
    // The badge carries the new check-in time, so the fields have to be gathered after that time
    // is set.
    EXPECT_TRUE(HasField("InCheckad\t" + kNow));
    EXPECT_TRUE(HasField("Mottagare Efternamn\tBerg"));
    // The result page (here the welcome dialog) and not the checkout page.
    EXPECT_EQ(host.calls.front().rfind("ResultDialog:", 0), 0U) << host.Calls();
    EXPECT_EQ(host.calls.back(), "ShowStartPageForNextVisitor");
    EXPECT_EQ(alerts.Events(), "1,22");
    // The alert likewise receives the visit as it stands after the check-in, not as it was booked.
    EXPECT_EQ(core::GetTabbedParam("CheckIn", alerts.sent.at(0).visit), kNow);
    EXPECT_EQ(core::GetTabbedParam("enamn", alerts.sent.at(0).host), "Berg");
    const std::vector<std::string> log = home.LogLines("log.txt");
    EXPECT_NE(std::find(log.begin(), log.end(), "DoPrintDat Done:"), log.end());
    // A check-out ends its log with this line; the check-in of a booking finishes through printing
    // and never reaches it.
    EXPECT_EQ(std::find(log.begin(), log.end(), "ReaderEvent: end"), log.end());
}

TEST_P(ReaderEvent, HostLinesJoinThePrintFieldsAndTheHostIsToldOnlyWhenItWantsMail) {
    if (!ready) return;
    // A line already among the print fields must survive in first place, with the host's lines
    // added behind it. Empty host values still give a line, so the badge has each field name.
    print.fields = {"Efternamn\tEk"};
    Visit("000002", kOutYesterday + "GiltTom=" + regtest::kTomorrow + "\t");
    Reader("SearchField=ID\tSearchFound=CheckIn\t");
    Read("000002");
    EXPECT_EQ(print.fields,
              (std::vector<std::string>{"Efternamn\tEk", "Mottagare Efternamn\tBerg", Cp("Mottagare Förnamn\tPer"),
                                        Cp("Mottagare Företag\tEkonomi"), "Mottagare Telefon\t", "Mottagare Extra\t",
                                        "Mottagare Extra2\t"}));
    EXPECT_EQ(alerts.Events(), "1,22");
    EXPECT_TRUE(print.calls.empty());
    // The previous visit went to the history before the new check-in.
    EXPECT_EQ(Value(core::SqlText("select [CheckUt] from [BesOld] where [ID] = '000002'")),
              std::string(regtest::kYesterday) + " 17:00");

    // "Alert On Print": the host's alert waits for the badge; the visitor's goes out.
    registration::State().app.alertOnPrint = true;
    alerts.sent.clear();
    Reader("SearchField=ID\tSearchFound=CheckOutIn\t");
    // The first reading checked the visit in, so this one checks it out. That normally sends
    // "4,23"; with the setting on, 4 is held back and only 23 is sent.
    Read("000002");
    EXPECT_EQ(alerts.Events(), "23");
}

TEST_P(ReaderEvent, ReadingsThatFindNothing) {
    if (!ready) return;
    Visit("000001", kInToday);
    // The database assigns this key, so it is read back rather than assumed.
    const std::string visitKey = Value(core::SqlText("select [id_Visit] from [Besokare]"));
    struct Case {
        const char* name;
        std::string settings;
        std::string reading;
    };
    // Each reading or field would find the visit, or damage the table, if it were pasted into the
    // statement or matched loosely: "00000_" fits 000001 as a LIKE pattern, and "or 1=1" fits
    // every row. The key with too many digits is refused although its value is right. The NUL case
    // gives its length, 4 + 1 + 2 = 7, because a plain literal would end at the NUL; it is split
    // in two so that "\0" and "01" are not read as one octal escape.
    const Case cases[] = {
        {"unknown visit", "SearchField=ID\tSearchFound=CheckOut\t", "999999"},
        {"a search field that is no column", "SearchField=x]; drop table Besokare\tSearchFound=CheckOut\t", "000001"},
        {"a visit key that is no number", "SearchField=id_visit\tSearchFound=CheckOut\t", visitKey + " or 1=1"},
        {"a visit key past 18 digits", "SearchField=ID_VISIT\tSearchFound=CheckOut\t",
         "0000000000000000000" + visitKey},
        {"a text with a wildcard", "SearchField=ID\tSearchFound=CheckOut\t", "00000_"},
        {"a text with a quote", "SearchField=ID\tSearchFound=CheckOut\t", "000001' or '1'='1"},
        {"a long reading", "SearchField=ID\tSearchFound=CheckOut\t", std::string(10000, '7')},
        {"a reading holding NUL", "SearchField=ID\tSearchFound=CheckOut\t",
         std::string("0000\0"
                     "01",
                     7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader(c.settings);
        Read(c.reading);
        const registration::ReaderResult& r = registration::State().run.readerResult;
        EXPECT_EQ(r.eventKey, "CouldNotFindCheckout");
        // The text names both directions even though the mode is `CheckOut`.
        EXPECT_EQ(r.shortText, "Misslyckades att checka ut/in");
        EXPECT_EQ(Times("000001"), std::string(regtest::kToday) + " 09:00|");
        // Must be an ASSERT, since the next line dereferences the window.
        ASSERT_NE(core::StatusWindow(), nullptr);
        EXPECT_EQ(core::StatusWindow()->windowTitle(), QStringLiteral("Misslyckades att checka ut/in"));
        // Closed each time so that the next case has to open its own window.
        core::CloseStatus();
    }
    // The result is that of the last case, so the message must carry the reading whole, including
    // the NUL and what follows it.
    EXPECT_EQ(Result(),
              "CouldNotFindCheckout|Kunde inte hitta ID " + cases[7].reading + ".|Misslyckades att checka ut/in");
    // The table still exists and holds its one row, so the search field with "drop table" had no
    // effect.
    EXPECT_EQ(Value(core::SqlText("select count(*) from [Besokare]")), "1");
    EXPECT_TRUE(io.events.empty());

    // A visit key of digits finds its visit, leading zeros and all.
    Reader("SearchField=id_visit\tSearchFound=CheckOut\t");
    Read("00000000000" + visitKey);
    EXPECT_EQ(registration::State().run.readerResult.eventKey, "CheckoutOK");

    // Blanks only: nothing happens, not even the clearing of the last result.
    host.calls.clear();
    Read(" \t ");
    EXPECT_EQ(registration::State().run.readerResult.eventKey, "CheckoutOK");
    EXPECT_TRUE(host.calls.empty());
}

TEST_P(ReaderEvent, LanguageTextsAndTheCheckoutPage) {
    if (!ready) return;
    // Valid through today, which lets the same visit go out and then in again.
    Visit("000001", kInToday + "GiltTom=" + regtest::kToday + "\t");
    Visit("000002", kInToday + "GiltTom=" + regtest::kToday + "\t");
    // A language text is found by event key, and "ReaderEvent" plus the key gives the short text.
    // "%s" takes the ID, while names in braces are filled from the visit or the reader's settings
    // in any letter case. `CheckinOK` has no short text here, so the built-in "Incheckad" must
    // appear.
    registration::State().language.messageTexts =
        Cp("CheckoutOK=Hej då %s, {NAME} ({searchfield})!\tReaderEventCheckoutOK=Ut\tCheckinOK=%d %s {name}\t");
    Reader("SearchField=ID\tSearchFound=CheckOutIn\t");
    Read("000001");
    EXPECT_EQ(Result(), Cp("CheckoutOK|Hej då 000001, Eva Ek (ID)!|Ut"));
    // A text with a directive other than "%s" stays unfilled; the names are still replaced.
    Read("000001");
    // The visit was just checked out, so the same reading now brings it in.
    EXPECT_EQ(Result(), "CheckinOK|%d %s Eva Ek|Incheckad");

    // The checkout page exists only as the language's own file: it is shown with the result timer.
    core::CloseStatus();
    home.Write("System/Svenska_checkout.htm");
    host.calls.clear();
    // With the page on disk the same kind of check-out navigates to it instead of opening the
    // status window.
    Read("000002");
    EXPECT_EQ(host.Calls(), "StartResultTimer, Navigate:" + home.path() + "System/Svenska_checkout.htm");
    EXPECT_EQ(core::StatusWindow(), nullptr);

    // "Show Checkout Result" off: the check-in happens, nothing is shown.
    registration::State().app.showCheckoutResult = false;
    host.calls.clear();
    Read("000002");
    // The check-in time is replaced and the check-out time emptied, so the visit reads as in.
    EXPECT_EQ(Times("000002"), kNow + "|");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(core::StatusWindow(), nullptr);
}

TEST_P(ReaderEvent, LogLinesOfACheckOut) {
    if (!ready) return;
    Visit("000001", kInToday);
    Reader("SearchField=ID\tSearchFound=CheckOut\t");
    Read("000001");
    // The whole log is compared, so an added or reordered line fails here. The next url is empty
    // because no checkout page exists in this test.
    const std::vector<std::string> expected{
        "ReaderEvent: 000001",     "ReaderEvent: records found 1",     "bCanCheckOut:1",  "bCanCheckIn:0", "bBooking:0",
        "ReaderEvent: next url: ", "ReaderEvent: bShowCheckoutResult", "ReaderEvent: end"};
    EXPECT_EQ(home.LogLines("log.txt"), expected);
}

TEST_P(ReaderEvent, IoEventsOfAdamReaders) {
    if (!ready) return;
    Visit("000001", kInToday);
    Visit("000002", kOutYesterday);
    Reader("SearchField=ID\tSearchFound=Adam\t");
    Read("000001");
    Read("000002");  // not in: no event
    // In this mode the event bears the reader's own name, and only the visit that is in raises it.
    EXPECT_EQ(Io(), Cp("Dörr"));
    // The mode only raises the event; it leaves the visit's times as they were.
    EXPECT_EQ(Times("000001"), std::string(regtest::kToday) + " 09:00|");

    // Every reader raises its own event for a valid visit, after what its mode did.
    io.events.clear();
    registration::State().app.allReadersAreAdam = true;
    Reader("SearchField=ID\tSearchFound=CheckOut\t");
    Read("000001");
    // The order matters: the mode's own event comes first, the reader's named event second.
    EXPECT_EQ(Io(), Cp("CheckOut,Dörr"));
}

TEST_P(ReaderEvent, ReaderPagesKeepTheReadingEncodedInsideTheTheme) {
    if (!ready) return;
    Visit("000001", kInToday);
    home.Write("System/Themes/Standard/Visit.htm");
    // The settings spell the page in other letter cases, yet the call must use the name as it
    // stands on disk.
    const std::string page = "file://" + home.path() + "System/Themes/Standard/Visit.htm";
    struct Case {
        const char* name;
        std::string settings;
        std::string reading;
        std::string call;  // "" for none
    };
    // The reading is percent-encoded when filled into a query: "../x&y=1#z" becomes
    // "..%2Fx%26y%3D1%23z", so it cannot add a parameter or fragment, while the "#top" of the
    // setting stays. In the path, ".." is refused even where it would lead back to the page. A
    // local page without a query goes to `Navigate` as a plain path, one with a query to
    // `NavigateToUrl`. Web addresses are not tied to the theme, and "å" is converted to UTF-8
    // before encoding, giving "%C3%A5".
    const Case cases[] = {
        {"found visit, its columns and the reading",
         "SearchField=ID\tSearchFound=URL\tURL=visit.htm?v={ReaderValue}&n={Fnamn}\t", "000001",
         "NavigateToUrl:" + page + "?v=000001&n=Eva"},
        {"no search field: the reading alone", "SearchFound=URL\tURL=visit.htm?v={ReaderValue}#top\t", "../x&y=1#z",
         "NavigateToUrl:" + page + "?v=..%2Fx%26y%3D1%23z#top"},
        {"a page without a query", "SearchFound=URL\tURL=Standard-free/../visit.htm\t", "1", ""},
        {"a reading that names a folder", "SearchFound=URL\tURL={ReaderValue}/visit.htm\t", "..", ""},
        {"a reading that adds path parts", "SearchFound=URL\tURL=a{ReaderValue}.htm\t", "/../../Other/index", ""},
        {"a plain page of the theme", "SearchFound=URL\tURL=VISIT.HTM\t", "1",
         "Navigate:" + home.path() + "System/Themes/Standard/Visit.htm"},
        {"a web address", "SearchFound=URL\tURL=https://example.test/v?id={ReaderValue}\t", Cp("å b&c"),
         "NavigateToUrl:https://example.test/v?id=%C3%A5%20b%26c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        Reader(c.settings);
        Read(c.reading);
        EXPECT_EQ(host.Calls(), c.call);
    }
    const std::vector<std::string> log = home.LogLines("log.txt");
    // Left by the case whose reading is "..": the page is logged with the reading already filled
    // in.
    EXPECT_NE(std::find(log.begin(), log.end(), "ReaderEvent: no page \"../visit.htm\" inside the theme \"Standard\""),
              log.end());
}

// Each TEST_P above runs once per backend, so the same expectations must hold for both.
INSTANTIATE_TEST_SUITE_P(Sqlite, ReaderEvent, ::testing::Values(Backend::Sqlite), regtest::BackendName);
INSTANTIATE_TEST_SUITE_P(Postgres, ReaderEvent, ::testing::Values(Backend::Postgres), regtest::BackendName);

// Readings that arrive while a picture is taken wait for its end and keep their reader.
TEST(HeldReadings, ReadingsDuringACaptureAreHandledAfterItInOrder) {
    savetest::Readers readers;
    std::vector<std::string> handled;
    // Records the reader that is current when the reading is handled, which proves that it is set
    // before the handler runs.
    registration::HeldReadings held(readers, [&](const std::string& reading) {
        handled.push_back(std::to_string(readers.current) + ":" + reading);
    });
    // Without a number the reading belongs to the current reader, here 0; the next one names
    // reader 2 itself.
    held.Receive("a", std::nullopt);
    held.Receive("b", 2);
    EXPECT_EQ(handled, (std::vector<std::string>{"0:a", "2:b"}));

    handled.clear();
    readers.capturing = true;
    readers.current = 1;
    held.Receive("c", std::nullopt);
    held.Receive("d", 3);
    // Changed after "c" arrived: "1:c" below holds only if the reader is noted on arrival, not on
    // release.
    readers.current = 0;
    // Keeps the event loop running, so a release that ignored the capture would have time to show
    // itself.
    QTest::qWait(250);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(held.HeldCount(), 2U);
    readers.capturing = false;
    held.Receive("e", std::nullopt);  // after the held ones, not before
    // The held readings are released from the event loop, so the test must wait for them instead
    // of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.HeldCount() == 0; }));
    // "e" arrived after the capture ended but while "c" and "d" were still held, so it has to
    // queue behind them.
    EXPECT_EQ(handled, (std::vector<std::string>{"1:c", "3:d", "0:e"}));
}

}  // namespace
