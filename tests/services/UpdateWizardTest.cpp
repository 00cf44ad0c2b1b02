// The online update wizard against the scripted HTTPS peer playing the update service: the search
// and its list, signatures, downloads and installation, the update program and the restart
// program, the proxy panel and the pages. Files are signed with a throw-away Ed25519 key; a
// temporary folder stands for the program's folder with a stand-in program file, and another for
// the program home.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/FileHelpers.h"
#include "core/ProgramHome.h"
#include "core/Settings.h"
#include "core/TlsSettings.h"
#include "core/qt/QtText.h"
#include "core/ui/MessageBoxes.h"
#include "services/ProgramServices.h"
#include "services/update/PackageSettings.h"
#include "services/update/UpdateWizard.h"
#include "tests/core/TestPeers.h"
#include "tests/services/support/SafeJovPacker.h"
#include "tests/support/TestSupport.h"

// Handed to posix_spawn in the restart test, so that the child gets this process's environment
// with ORVANTA_HOME in it.
extern char** environ;

using namespace core::literals;
using services::UpdateWizard;
using testsupport::PathExists;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// The first four digits matter too: with GroupNumber empty, the group's list is asked for under
// "1234".
constexpr const char* kCustomer = "12345678";
// Publish sends this as Last-Modified. The lists show it one hour later, and the file dates in the
// tests are chosen around its day, the 5th.
constexpr const char* kServerDate = "Thu, 05 Mar 2026 07:28:00 GMT";  // 2026-03-05 08:28:00

// ASSERT_EQ needs a void function and leaves only Run itself. A failing command marks the test as
// failed, but the caller goes on.
void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A throw-away Ed25519 key made once per test program with the openssl command line.
struct SigningKey {
    // Holds the key files and the files Sign works with, so it has to live as long as the key is
    // used.
    TempDir dir;
    // privateKey is the path of the PEM file, while publicBase64 is the key itself: its DER form
    // in base64, ready for the SigningPublicKey setting.
    std::string privateKey, publicBase64;
    explicit SigningKey() {
        privateKey = dir.file("key.pem");
        Run("openssl genpkey -algorithm ed25519 -out " + privateKey + " 2>/dev/null");
        // With -w0 the base64 text has no line breaks, so the file's content can go into the
        // setting as it is.
        Run("openssl pkey -in " + privateKey + " -pubout -outform DER | base64 -w0 > " + dir.file("pub.txt"));
        publicBase64 = ReadFileBytes(dir.file("pub.txt"));
    }
    // The raw 64-byte signature of Bytes.
    std::string Sign(const std::string& bytes) const {
        // Each call writes over the same two files, so two calls on one key must not overlap.
        const std::string in = dir.file("in.bin"), out = dir.file("in.sig");
        WriteFileBytes(in, bytes);
        // Ed25519 signs the message itself and not a digest made beforehand, hence -rawin.
        Run("openssl pkeyutl -sign -rawin -inkey " + privateKey + " -in " + in + " -out " + out);
        return ReadFileBytes(out);
    }
};
// The static is made at the first call, which runs openssl, and later calls return the same key.
const SigningKey& Key() {
    static SigningKey key;
    return key;
}
// A second, equally valid key. Its signatures have the right form and length, so only checking
// them against the configured public key can tell them apart.
const SigningKey& OtherKey() {
    static SigningKey key;
    return key;
}

// Tests also compare a file with the result of this function to see whether the program file was
// replaced: Script("exit 0") is what SetUp puts there.
std::string Script(const std::string& body) { return "#!/bin/sh\n" + body + "\n"; }

// The first TAB item of every scripted request whose path begins with Prefix.
std::vector<std::string> Paths(const testpeers::HttpPeer& peer, const std::string& prefix,
                               const std::string& method = "GET") {
    std::vector<std::string> paths;
    // The journal covers the whole test, so the requests of several searches add up. The path
    // includes the query, which lets a prefix ending in "?proc=delete" pick out the delete
    // requests, in the order they came.
    for (const auto& request : peer.Journal())
        if (request.method == method && request.path.rfind(prefix, 0) == 0) paths.push_back(request.path);
    return paths;
}

// Returns as soon as the file is there, or false once ms have passed. Waiting with qWait keeps the
// Qt event loop running. It serves the other way round too: a false after 300 ms shows that a
// program was not started.
bool WaitFor(const std::string& path, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!PathExists(path)) {
        if (clock.elapsed() > ms) return false;
        QTest::qWait(20);
    }
    return true;
}

// Gives each test its own peer, program folder, program home and temporary folder, with settings
// for a signed https service. A test publishes files and lists, changes settings or the context,
// creates a wizard with Wizard() and drives it through its buttons. It then looks at the pages,
// the message boxes, the files on disk and the peer's journal.
class UpdateFixture : public ::testing::Test {
protected:
    // Must stand before peer, which is built from the path of journal. Members are made in this
    // order and destroyed in the reverse one, so the peer goes before its folder does.
    TempDir journal, programDir, home, temp;
    testpeers::HttpPeer peer{journal.path()};
    // Every message box the wizard shows, in order, added by the responder set in SetUp. Tests
    // with several rounds clear it between them.
    std::vector<core::MessageBoxRequest> boxes;
    core::MessageBoxResponder previousResponder;
    // Empty stands for a TMPDIR that was not set, and TearDown then removes the variable instead
    // of setting it to "".
    std::string oldTmp;
    // Tests that need another value, such as a shorter updateProgramLimitMs, change it before they
    // call Wizard().
    services::UpdateWizardContext context;

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its peer.
        ASSERT_TRUE(peer.running()) << "the HTTP peer did not start";
        // The CA file is written first and loaded after that. With it the peer's "good" address
        // passes the certificate check, while its "untrusted" one still fails.
        core::WriteSettingString("TLS", "CAFile", testpeers::TestCertificates().caFile);
        core::LoadTlsSettings();
        Setting("BaseUrl", peer.url("good", "/script/"));
        Setting("CustomerNumber", kCustomer);
        Setting("SigningPublicKey", Key().publicBase64);
        OtherKey();  // both keys made before TMPDIR points into this test's own folder
        // Settings are shared by all tests of the program, and some tests fill GroupFiles or
        // OnlineDir.Auto. Emptying these here keeps one test's values out of the next.
        for (const char* name : {"GroupNumber", "GroupFiles", "OnlineDir.Auto", "OnlineDir.ClientBase",
                                 "OnlineDir.Client", "OnlineDir.ClientAsp", "OnlineDir.Update"})
            Setting(name, "");
        core::WriteSettingString("Sökväg"_cp, "Layout", "");
        // Read before the variable is changed below, since TearDown needs the earlier value.
        if (const char* old = std::getenv("TMPDIR")) oldTmp = old;
        ::setenv("TMPDIR", temp.path().c_str(), 1);
        WriteFileBytes(programDir.file("orvanta"), Script("exit 0"));
        ::chmod(programDir.file("orvanta").c_str(), 0755);
        // Set after the file is written, because writing gives it the current time. Four days
        // older than kServerDate, the program counts as out of date unless a test sets another
        // date.
        core::SetFileTimesText(programDir.file("orvanta"), "\t2026-03-01 12:00:00\t");
        context.programFile = programDir.file("orvanta");
        context.programHome = home.path();
        context.programName = "orvanta";
        context.appTitle = "Orvanta";
        // Passed on as the first argument of the restart program, where a test finds it again as
        // "[4242]".
        context.appHandle = 4242;
        // Answers in place of a user, so that no box blocks the test: Yes to a yes/no question, OK
        // to anything else. Proposals put as a question are thus accepted.
        previousResponder = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            boxes.push_back(box);
            return (box.flags & core::MB_YESNO) == core::MB_YESNO ? core::IDYES : core::IDOK;
        });
        // Everything below "/script/" the test does not publish is 404; delete requests are taken.
        Answer("GET", "/script/cgi-bin/kundfiler.asp?proc=delete", {{200, {}, "OK"}});
        // Tests search the log for their own lines, so the lines of earlier tests have to go
        // first.
        WriteFileBytes(core::ProgramFolder() + "log.txt", "");
    }
    // The responder captures this fixture and must not stay installed after it is gone.
    // https_proxy is set by the system proxy test and would otherwise reach the tests after it.
    void TearDown() override {
        core::SetMessageBoxResponder(previousResponder);
        if (oldTmp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", oldTmp.c_str(), 1);
        ::unsetenv("https_proxy");
    }

    static void Setting(const char* name, const std::string& value) { core::WriteSettingString("Update", name, value); }
    // A later call for the same prefix takes over from the earlier one. Where two prefixes fit,
    // the tests count on the longer one: "kundnr=12345678" keeps its own list although
    // "kundnr=1234" is scripted after it.
    void Answer(const std::string& method, const std::string& prefix, std::vector<testpeers::HttpPeer::Answer> a) {
        peer.Script(method, prefix, a);
    }
    // Publishes Bytes at "/script/" + Path for HEAD and GET, with its signature beside it unless
    // Signature says otherwise (nullptr: none).
    void Publish(const std::string& path, const std::string& bytes, const std::string* signature = nullptr,
                 bool sign = true) {
        // The search asks with HEAD and the download with GET, so both get the same date. A given
        // signature is used whatever sign says. The 404 is scripted as well, because the file's
        // own prefix also fits the address of its ".sig".
        const testpeers::HttpPeer::Answer answer{200, {{"Last-Modified", kServerDate}}, bytes};
        Answer("HEAD", "/script/" + path, {answer});
        Answer("GET", "/script/" + path, {answer});
        if (signature)
            Answer("GET", "/script/" + path + ".sig", {{200, {}, *signature}});
        else if (sign)
            Answer("GET", "/script/" + path + ".sig", {{200, {}, Key().Sign(bytes)}});
        else
            Answer("GET", "/script/" + path + ".sig", {{404, {}, "no"}});
    }
    // The customer-file list of Owner: lines of name, size and date.
    void PublishList(const std::string& owner, const std::string& lines) {
        // Fields are separated by TAB. The tests end the lines with "\r\n" in some lists and "\n"
        // in others, and both are read.
        Answer("GET", "/script/cgi-bin/kundfiler.asp?kundnr=" + owner, {{200, {}, lines}});
    }
    // The update program: a script that leaves "orvanta_new" beside itself and adds a line to a
    // marker file; its info file is missing.
    std::string PublishUpdateProgram(const std::string& extra = "") {
        // Going by $0, the script puts the new file into the folder it is run from, which shows
        // where the wizard placed it. The marker has a fixed path and is appended to, so a second
        // run would show up as a second "ran".
        const std::string script =
            Script(extra +
                   "d=$(dirname \"$0\")\nprintf 'new program' > \"$d/orvanta_new\"\nchmod 700 \"$d/orvanta_new\"\n"
                   "echo ran >> '" +
                   programDir.file("marker.txt") + "'");
        Publish("download/auto/auto_orvanta", script);
        Answer("GET", "/script/download/auto/auto_orvanta.txt", {{404, {}, "no"}});
        return script;
    }

    std::unique_ptr<UpdateWizard> Wizard() { return std::make_unique<UpdateWizard>(context); }
    // Widgets are found by object name. For a name that is not there findChild gives nullptr, so
    // renaming a widget in the wizard makes these tests crash instead of failing with a message.
    static QPushButton* Button(UpdateWizard& w, const char* name) {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QTreeWidget* List(UpdateWizard& w) { return w.findChild<QTreeWidget*>(QStringLiteral("lvFileList")); }
    // click() does the page's work before it returns, so the tests look at the new page right
    // after it. On a disabled button it does nothing and the wizard stays where it is.
    static void Next(UpdateWizard& w) { Button(w, "btNext")->click(); }
    // Caption, tick and date of every list entry.
    static std::vector<std::string> Entries(UpdateWizard& w) {
        // A row reads "pic.jpg [x] 2026-03-01 10:00:00", made from columns 0 and 3. Column 1 has
        // the size and column 2 the kind or version. The text is turned into the code page, as the
        // expected strings with _cp are.
        std::vector<std::string> rows;
        QTreeWidget* list = List(w);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            rows.push_back(core::QStringToCp(item->text(0)) + (item->checkState(0) == Qt::Checked ? " [x] " : " [ ] ") +
                           core::QStringToCp(item->text(3)));
        }
        return rows;
    }
    static std::string LogBox(UpdateWizard& w) {
        return core::QStringToCp(w.findChild<QPlainTextEdit*>(QStringLiteral("Memo2"))->toPlainText());
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes) texts.push_back(box.text);
        return texts;
    }
    // Search, download and install with everything the search ticked.
    void RunThrough(UpdateWizard& w) {
        // The first click searches, the second downloads and verifies, the third installs. When
        // nothing can be installed the wizard may stay on the download page, hence the condition.
        // A failed ASSERT_EQ leaves only this function, and the calling test goes on.
        Next(w);
        ASSERT_EQ(w.CurrentPage(), UpdateWizard::kFound);
        Next(w);
        if (w.CurrentPage() == UpdateWizard::kInstall) Next(w);
    }
};

}  // namespace

// --- The search ---

class UpdateSearch : public UpdateFixture {};

// Ticks compare days, not times: a manual from 01:00 on the 5th is up to date against 08:28 on the
// same day. A file missing from the program home, here the help file, is ticked.
TEST_F(UpdateSearch, ProgramHelpAndManualWithTheirTicks) {
    PublishUpdateProgram();
    // Takes over from the 404 that PublishUpdateProgram has just scripted. The list then shows the
    // version and date of this info file in place of the server's date.
    Answer("GET", "/script/download/auto/auto_orvanta.txt", {{200, {}, "Version=3.1.4\r\nDate=2026-03-04\r\n"}});
    Publish("updates/orvanta.chm", "help");
    Publish("updates/orvanta.pdf", "manual");
    WriteFileBytes(home.file("orvanta.pdf"), "older manual");
    core::SetFileTimesText(home.file("orvanta.pdf"), "\t2026-03-05 01:00:00\t");  // the same day: up to date

    struct Row {
        const char* name;
        const char* programDate;
        bool ticked;
    };
    // The tick follows the server's Last-Modified day, the 5th, and not the date in the info file.
    // A program from the 4th at 23:59 is therefore ticked although the list shows 2026-03-04 for
    // the update.
    for (const Row& row : {Row{"program dated as the server", "2026-03-05 23:00:00", false},
                           Row{"program one day older", "2026-03-04 23:59:00", true}}) {
        SCOPED_TRACE(row.name);
        core::SetFileTimesText(programDir.file("orvanta"), std::string("\t") + row.programDate + "\t");
        auto w = Wizard();
        Next(*w);
        EXPECT_EQ(w->CurrentPage(), UpdateWizard::kFound);
        const std::string program = std::string("Programuppdatering") + (row.ticked ? " [x] " : " [ ] ") + "2026-03-04";
        EXPECT_EQ(Entries(*w), (std::vector<std::string>{program, "orvanta.chm [x] 2026-03-05 08:28:00",
                                                         "orvanta.pdf [ ] 2026-03-05 08:28:00"}));
        EXPECT_EQ(core::QStringToCp(List(*w)->topLevelItem(0)->text(2)), "Ver 3.1.4");
        EXPECT_EQ(Button(*w, "btNext")->isEnabled(), true) << "the help file is ticked";
    }
}

TEST_F(UpdateSearch, ErrPageUnlessACustomerFileIsTicked) {
    auto w = Wizard();
    Next(*w);
    EXPECT_EQ(w->CurrentPage(), UpdateWizard::kError);
    EXPECT_FALSE(Button(*w, "btNext")->isEnabled());
    EXPECT_TRUE(Button(*w, "btPrior")->isEnabled());
    EXPECT_TRUE(Paths(peer, "/script/updates/", "HEAD").empty()) << "no help file without a program update";

    // The same wizard goes back and searches again, which shows that a search without a result
    // leaves nothing behind that blocks the next one.
    PublishList(kCustomer, "pic.jpg\t2048\t2026-03-01 10:00:00\r\n");
    Button(*w, "btPrior")->click();
    Next(*w);
    EXPECT_EQ(w->CurrentPage(), UpdateWizard::kFound);
    EXPECT_EQ(Entries(*w), std::vector<std::string>{"pic.jpg [x] 2026-03-01 10:00:00"});
    // 2048 bytes show as 3 kB, one more than 2048 / 1024.
    EXPECT_EQ(core::QStringToCp(List(*w)->topLevelItem(0)->text(1)), "3 kB");
    EXPECT_EQ(core::QStringToCp(List(*w)->topLevelItem(0)->text(2)), "Bildfil");
}

TEST_F(UpdateSearch, CustomerAndGroupFilesAndMessages) {
    // Switches on the second list, the one asked for under the group number.
    Setting("GroupFiles", "1");
    // A "-mess.txt" name is shown as a message and gets no list entry. Names with a folder part or
    // a control character are dropped. The others lose the customer number in their caption, so
    // 12345678-x.qxb is listed as x.qxb, while the group's file keeps its "1234-".
    PublishList(kCustomer,
                "12345678-mess.txt\t10\t2026-03-01 10:00:00\r\n"
                "12345678-x.qxb\t100\t2026-03-01 10:00:00\r\n"
                "../../x.qxb\t1\t2026-03-01 10:00:00\n"
                "a/b.qxb\t1\t2026-03-01 10:00:00\n"
                "bad\x01name.qxb\t1\t2026-03-01 10:00:00\n"
                "12345678-a&b=c.jpg\t1\t2026-03-01 10:00:00\n");
    PublishList("1234", "1234-mess.txt\t10\t2026-03-01\r\n1234-y.qxb\t5\t2026-03-01 10:00:00\r\n");
    // Messages are requested with two slashes after "kundfiler" and downloaded files with one, so
    // the message answers are scripted by hand here instead of through Publish.
    Answer("GET", "/script/kundfiler//12345678-mess.txt", {{200, {}, "Till kunden"}});
    Answer("GET", "/script/kundfiler//12345678-mess.txt.sig", {{200, {}, Key().Sign("Till kunden")}});
    Answer("GET", "/script/kundfiler//1234-mess.txt", {{200, {}, "Till gruppen"}});
    Answer("GET", "/script/kundfiler//1234-mess.txt.sig", {{200, {}, Key().Sign("Till gruppen")}});
    auto w = Wizard();
    Next(*w);
    EXPECT_EQ(w->CurrentPage(), UpdateWizard::kFound);
    EXPECT_EQ(Entries(*w),
              (std::vector<std::string>{"x.qxb [x] 2026-03-01 10:00:00", "a&b=c.jpg [x] 2026-03-01 10:00:00",
                                        "1234-y.qxb [x] 2026-03-01 10:00:00"}))
        << "the own list's captions without the customer number, the hostile names left out";
    // Fatal, because the lines below index into boxes. The customer's own message comes before the
    // group's.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Till kunden");
    EXPECT_EQ(boxes[0].caption, "Kundmeddelande");
    EXPECT_EQ(boxes[1].text, "Till gruppen");
    EXPECT_EQ(Paths(peer, "/script/cgi-bin/kundfiler.asp?proc=delete"),
              std::vector<std::string>{"/script/cgi-bin/kundfiler.asp?proc=delete&fil=12345678-mess.txt"})
        << "only the customer's own message is deleted";
    // Names that were refused are still logged, with the control character written as "?".
    const std::string log = ReadFileBytes(core::ProgramFolder() + "log.txt");
    for (const char* name : {"../../x.qxb", "a/b.qxb", "bad?name.qxb"})
        EXPECT_NE(log.find(name), std::string::npos) << log;

    // A message that cannot be fetched is not shown, and not deleted: the next search shows it.
    Answer("GET", "/script/kundfiler//12345678-mess.txt", {{404, {}, "gone"}});
    // Only the boxes are cleared. The peer's journal goes on, so the single delete request counted
    // below is still the one from the first search.
    boxes.clear();
    Button(*w, "btPrior")->click();
    Next(*w);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Till gruppen"}) << "the group message at every search";
    EXPECT_EQ(Paths(peer, "/script/cgi-bin/kundfiler.asp?proc=delete").size(), 1u);

    // The name with "&" and "=" is encoded in full in its delete request.
    const std::string jpg = "picture";
    // In the path of a download "&" and "=" stay as they are, and only the query of the delete
    // request encodes them.
    Publish("kundfiler/12345678-a&b=c.jpg", jpg);
    Publish("kundfiler/12345678-x.qxb", "layout");
    Publish("kundfiler/1234-y.qxb", "group layout");
    Next(*w);
    Next(*w);
    Next(*w);
    // The prefix stops before the first encoded character, so a request with a bare "&" would be
    // picked up too and fail the comparison.
    EXPECT_EQ(Paths(peer, "/script/cgi-bin/kundfiler.asp?proc=delete&fil=12345678-a"),
              std::vector<std::string>{"/script/cgi-bin/kundfiler.asp?proc=delete&fil=12345678-a%26b%3Dc.jpg"});
    // The file is saved under its full name with the customer number, unlike its caption in the
    // list.
    EXPECT_EQ(ReadFileBytes(home.file("12345678-a&b=c.jpg")), jpg);
}

TEST_F(UpdateSearch, EmptyCustomerNumberAndPlainHttpAddresses) {
    Setting("CustomerNumber", "");
    // With an empty number the message is still named number, "-", "mess.txt", which leaves
    // "-mess.txt".
    PublishList("", "-mess.txt\t10\t2026-03-01\r\n");
    Answer("GET", "/script/kundfiler//-mess.txt", {{200, {}, "Utan nummer"}});
    Answer("GET", "/script/kundfiler//-mess.txt.sig", {{200, {}, Key().Sign("Utan nummer")}});
    PublishUpdateProgram();
    // Only the folder of the update program moves to plain http. The customer list stays on https,
    // so the message still appears while the program update is not even asked for. A message is no
    // list entry, and so the search ends on the error page.
    Setting("OnlineDir.Auto", peer.url("plain", "/script/download/auto/"));
    auto w = Wizard();
    Next(*w);
    EXPECT_EQ(Paths(peer, "/script/cgi-bin/kundfiler.asp?kundnr"),
              std::vector<std::string>{"/script/cgi-bin/kundfiler.asp?kundnr="});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Utan nummer"});
    EXPECT_TRUE(Paths(peer, "/script/download/", "HEAD").empty()) << "an http address is never requested";
    EXPECT_EQ(w->CurrentPage(), UpdateWizard::kError);
}

TEST_F(UpdateSearch, ACustomerMessageShowsOnlyWithItsSignature) {
    const std::string message = "Ring oss om avtalet";
    struct Row {
        const char* what;
        std::vector<testpeers::HttpPeer::Answer> signature;
    };
    // Each row breaks one condition: no signature at all, a proper one by a key that is not
    // configured, and one by the right key over other text.
    const Row rows[] = {
        {"no signature", {{404, {}, "no"}}},
        {"another key's signature", {{200, {}, OtherKey().Sign(message)}}},
        {"the signature of another text", {{200, {}, Key().Sign("Annat meddelande")}}},
    };
    PublishList(kCustomer, "12345678-mess.txt\t10\t2026-03-01 10:00:00\r\n");
    Answer("GET", "/script/kundfiler//12345678-mess.txt", {{200, {}, message}});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Emptied for each row, or the line logged by the row before would satisfy the search
        // below.
        WriteFileBytes(core::ProgramFolder() + "log.txt", "");
        Answer("GET", "/script/kundfiler//12345678-mess.txt.sig", row.signature);
        boxes.clear();
        auto w = Wizard();
        Next(*w);
        EXPECT_TRUE(boxes.empty());
        EXPECT_NE(ReadFileBytes(core::ProgramFolder() + "log.txt")
                      .find("the customer message is not shown, its signature does not verify: 12345678-mess.txt"),
                  std::string::npos);
        // Not shown, so not deleted: the service keeps it for the next search.
        EXPECT_TRUE(Paths(peer, "/script/cgi-bin/kundfiler.asp?proc=delete").empty());
    }
    // Once it is shown it is deleted.
    Answer("GET", "/script/kundfiler//12345678-mess.txt.sig", {{200, {}, Key().Sign(message)}});
    // The list and the message are the same as in the refused rounds and only the signature has
    // changed, so the box and the delete request depend on it alone.
    boxes.clear();
    auto w = Wizard();
    Next(*w);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{message});
    EXPECT_EQ(Paths(peer, "/script/cgi-bin/kundfiler.asp?proc=delete"),
              std::vector<std::string>{"/script/cgi-bin/kundfiler.asp?proc=delete&fil=12345678-mess.txt"});
}

// --- Signatures ---

class UpdateSignatures : public UpdateFixture {};

// Four pictures and an update program are offered, and only d.jpg has a valid signature. The
// others must not stop it from being installed.
TEST_F(UpdateSignatures, OnlyValidlySignedFilesAreInstalledOrRun) {
    // Written out here because PublishUpdateProgram would sign its script. The marker file would
    // give away a run.
    const std::string script = Script("echo ran >> '" + programDir.file("marker.txt") + "'");
    Publish("download/auto/auto_orvanta", script, nullptr, false);  // unsigned
    Answer("GET", "/script/download/auto/auto_orvanta.txt", {{404, {}, "no"}});
    PublishList(kCustomer,
                "a.jpg\t1\t2026-03-01 10:00:00\nb.jpg\t1\t2026-03-01 10:00:00\n"
                "c.jpg\t1\t2026-03-01 10:00:00\nd.jpg\t1\t2026-03-01 10:00:00\n");
    Publish("kundfiler/a.jpg", "unsigned", nullptr, false);
    // Kept in a variable since Publish takes the signature by pointer.
    const std::string wrongKey = OtherKey().Sign("wrong key");
    Publish("kundfiler/b.jpg", "wrong key", &wrongKey);
    const std::string otherFiles = Key().Sign("another file");
    Publish("kundfiler/c.jpg", "carries another file's signature", &otherFiles);
    Publish("kundfiler/d.jpg", "valid");
    auto w = Wizard();
    RunThrough(*w);
    const std::string log = LogBox(*w);
    for (const char* line :
         {"Uppdatera Orvanta misslyckades att verifiera", "a.jpg misslyckades att verifiera",
          "b.jpg misslyckades att verifiera", "c.jpg misslyckades att verifiera", "d.jpg nedladdad OK"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_FALSE(PathExists(programDir.file("marker.txt"))) << "never run";
    EXPECT_FALSE(PathExists(programDir.file("auto_orvanta")));
    EXPECT_EQ(ReadFileBytes(home.file("d.jpg")), "valid");
    // Looked for in two places: the program home, where pictures are installed, and the download
    // folder, where they were verified.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        EXPECT_FALSE(PathExists(home.file(name))) << name;
        EXPECT_FALSE(PathExists(temp.file("Travenor update/") + name)) << name << " deleted at once";
    }
    // Downloads wait in this folder between the check of their signature and their installation,
    // so other users must have no access. The mask 0777 leaves out the file type bits of st_mode.
    struct stat st {};
    ASSERT_EQ(::stat(temp.file("Travenor update").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Rejected tells the caller to keep running. Among these tests only the handover to the
    // restart program ends with Accepted.
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(UpdateSignatures, WithoutAKeyNothingIsInstalled) {
    // An empty setting and a text that is no usable key end in the same way.
    for (const char* key : {"", "bm90IGEga2V5"}) {
        SCOPED_TRACE(key);
        Setting("SigningPublicKey", key);
        PublishUpdateProgram();
        PublishList(kCustomer, "d.jpg\t1\t2026-03-01 10:00:00\n");
        Publish("kundfiler/d.jpg", "valid");
        auto w = Wizard();
        Next(*w);
        Next(*w);
        // The wizard stops on the download page, with the way back as its only step, although the
        // files carry valid signatures.
        EXPECT_EQ(w->CurrentPage(), UpdateWizard::kDownload);
        EXPECT_NE(LogBox(*w).find("Ingen nyckel"), std::string::npos) << LogBox(*w);
        EXPECT_FALSE(Button(*w, "btNext")->isEnabled());
        EXPECT_TRUE(Button(*w, "btPrior")->isEnabled());
        EXPECT_FALSE(PathExists(home.file("d.jpg")));
        EXPECT_FALSE(PathExists(programDir.file("marker.txt")));
    }
}

// --- Installation ---

class UpdateInstall : public UpdateFixture {};

TEST_F(UpdateInstall, LayoutsAndPicturesWithTheirDeleteRequests) {
    // Backslashes are accepted in the setting, and the folder is taken below the program home.
    // Layouts (.qxb) go there, pictures straight into the home.
    core::WriteSettingString("Sökväg"_cp, "Layout", "\\layouts\\");
    // The sizes need not match: 6 is listed for "layout 1", which has 8 bytes, and the file is
    // installed all the same.
    PublishList(kCustomer,
                "12345678-x.qxb\t6\t2026-03-01 10:00:00\nx.qxb\t6\t2026-03-01 10:00:00\n"
                "pic.jpg\t3\t2026-03-01 10:00:00\nkept.jpg\t3\t2026-03-01 10:00:00\n");
    Publish("kundfiler/12345678-x.qxb", "layout 1");
    Publish("kundfiler/x.qxb", "layout 2");
    Publish("kundfiler/pic.jpg", "new picture");
    Publish("kundfiler/kept.jpg", "new kept");
    // A file cannot take the place of a folder, and the folder inside it keeps it from being
    // removed as an empty one. Replacing kept.jpg therefore has to fail while the other files
    // still go in.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home.file("kept.jpg/inside"))));  // a folder of its name
    auto w = Wizard();
    RunThrough(*w);
    EXPECT_EQ(ReadFileBytes(home.file("layouts/12345678-x.qxb")), "layout 1");
    EXPECT_EQ(ReadFileBytes(home.file("layouts/x.qxb")), "layout 2");
    EXPECT_EQ(ReadFileBytes(home.file("pic.jpg")), "new picture");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string("Kunde inte ersätta filen kept.jpg"_cp)});
    // Of the three files installed, only the one whose name begins with the customer number is
    // deleted on the service. x.qxb and pic.jpg stay there.
    EXPECT_EQ(Paths(peer, "/script/cgi-bin/kundfiler.asp?proc=delete"),
              std::vector<std::string>{"/script/cgi-bin/kundfiler.asp?proc=delete&fil=12345678-x.qxb"});
    EXPECT_EQ(w->result(), QDialog::Rejected) << "no program update: the program keeps running";

    // Without a layout setting: "layout/" of the program home, found without regard to case.
    core::WriteSettingString("Sökväg"_cp, "Layout", "");
    // Made with a capital L, so a lookup of "layout" that minded the case would miss it and x.qxb
    // would not end up here.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home.file("Layout"))));
    auto again = Wizard();
    RunThrough(*again);
    EXPECT_EQ(ReadFileBytes(home.file("Layout/x.qxb")), "layout 2");
}

// Three packages: one with a damaged entry, one with another password and one in order. Each is
// opened with the default prefix followed by the customer number.
TEST_F(UpdateInstall, Packages) {
    const std::string password = std::string(services::kDefaultPackagePasswordPrefix) + kCustomer;
    testpack::Options options;
    options.password = password;
    // The damaged entry stands between two good ones to show that unpacking goes on after it.
    // "C:\a.txt" loses its drive and folder and comes out as a.txt in the program home.
    const std::string failing = testpack::MakePackage(
        options, {{"C:\\a.txt", "first"}, {"b.txt", "second", testpack::Entry::Form::Damaged}, {"c.txt", "third"}});
    const std::string good = testpack::MakePackage(options, {{"good.txt", "fine"}});
    options.password = "another password";
    const std::string wrong = testpack::MakePackage(options, {{"w.txt", "never"}});
    PublishList(kCustomer,
                "12345678-fail.jov\t1\t2026-03-01 10:00:00\n12345678-wrong.jov\t1\t2026-03-01 10:00:00\n"
                "12345678-good.jov\t1\t2026-03-01 10:00:00\n");
    Publish("kundfiler/12345678-fail.jov", failing);
    Publish("kundfiler/12345678-wrong.jov", wrong);
    Publish("kundfiler/12345678-good.jov", good);
    auto w = Wizard();
    RunThrough(*w);
    // Two boxes for three packages, as one that comes out whole shows none. Fatal because of the
    // indexes below.
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(BoxTexts());
    EXPECT_EQ(boxes[0].text, std::string("1=Error: Fel 16 - Filen har ändrats eller är skadad. -16"_cp) + "\t")
        << "the error list as it stands";
    EXPECT_EQ(boxes[1].text, "Misslyckades att öppna SafeJov-paket.\r\nFel 11 - Felaktigt krypteringslösenord."_cp);
    EXPECT_EQ(ReadFileBytes(home.file("a.txt")), "first");
    EXPECT_EQ(ReadFileBytes(home.file("c.txt")), "third");
    EXPECT_FALSE(PathExists(home.file("b.txt")));
    EXPECT_EQ(ReadFileBytes(home.file("good.txt")), "fine");
    EXPECT_EQ(Paths(peer, "/script/cgi-bin/kundfiler.asp?proc=delete"),
              std::vector<std::string>{"/script/cgi-bin/kundfiler.asp?proc=delete&fil=12345678-good.jov"})
        << "only the package whose every entry came out";
}

TEST_F(UpdateInstall, ALinkedDownloadFolderIsRefused) {
    TempDir elsewhere;
    // The link has to be there before the wizard wants to create its download folder. The name is
    // looked up under temp because SetUp points TMPDIR there.
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), temp.file("Travenor update").c_str()), 0);
    PublishList(kCustomer, "pic.jpg\t3\t2026-03-01 10:00:00\n");
    Publish("kundfiler/pic.jpg", "picture");
    auto w = Wizard();
    Next(*w);
    Next(*w);
    EXPECT_EQ(w->CurrentPage(), UpdateWizard::kDownload);
    EXPECT_NE(LogBox(*w).find("tillhör inte den här användaren"_cp), std::string::npos) << LogBox(*w);
    // Neither written through the link nor even requested: the folder is checked before the first
    // download.
    EXPECT_FALSE(PathExists(elsewhere.file("pic.jpg")));
    EXPECT_TRUE(Paths(peer, "/script/kundfiler/").empty()) << "nothing downloaded";
}

TEST_F(UpdateInstall, HelpFileAndManualIntoTheProgramHome) {
    PublishUpdateProgram();
    // A program dated after the 5th leaves the update unticked. It must still be published, since
    // help file and manual are only looked for when the service has a program update.
    core::SetFileTimesText(programDir.file("orvanta"), "\t2026-03-06 12:00:00\t");  // up to date
    Publish("updates/orvanta.chm", "new help");
    Publish("updates/orvanta.pdf", "new manual");
    WriteFileBytes(home.file("orvanta.chm"), "old help");
    // Older than the server's file and therefore ticked. The manual is missing from the program
    // home and is ticked for that reason.
    core::SetFileTimesText(home.file("orvanta.chm"), "\t2026-02-01 12:00:00\t");
    auto w = Wizard();
    RunThrough(*w);
    EXPECT_EQ(ReadFileBytes(home.file("orvanta.chm")), "new help");
    EXPECT_EQ(ReadFileBytes(home.file("orvanta.pdf")), "new manual");
    EXPECT_FALSE(PathExists(programDir.file("marker.txt"))) << "the unticked program update is not fetched";
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

// --- The update program and the restart program ---

class UpdateProgram : public UpdateFixture {};

TEST_F(UpdateProgram, HandedToTheRestartProgram) {
    PublishUpdateProgram();
    // The script writes its argument count and arguments to a ".part" file and then renames it, so
    // WaitFor cannot see args.txt half written.
    const std::string restart =
        Script("{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > '" + programDir.file("args.txt") +
               ".part'; mv '" + programDir.file("args.txt") + ".part' '" + programDir.file("args.txt") + "'");
    // The capital R is on purpose: the program is found without regard to case, while its
    // signature is fetched as "restart.sig".
    WriteFileBytes(programDir.file("Restart"), restart);
    ::chmod(programDir.file("Restart").c_str(), 0700);
    // The one in the program folder is the service's: its signature is there.
    Answer("GET", "/script/download/auto/restart.sig", {{200, {}, Key().Sign(restart)}});
    auto w = Wizard();
    // Clicked one by one instead of with RunThrough, to look at the state between download and
    // installation. The update program has already run by then, during the download step.
    Next(*w);
    Next(*w);
    ASSERT_EQ(w->CurrentPage(), UpdateWizard::kInstall);
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("laWillRestart"))->isHidden());
    EXPECT_EQ(ReadFileBytes(programDir.file("marker.txt")), "ran\n") << "run once";
    EXPECT_FALSE(PathExists(programDir.file("auto_orvanta"))) << "deleted after its run";
    EXPECT_EQ(core::QStringToCp(Button(*w, "btNext")->text()), "Slutför"_cp);
    Next(*w);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The restart program runs as a process of its own, so its output may come after the wizard
    // has closed.
    ASSERT_TRUE(WaitFor(programDir.file("args.txt"), 5000));
    // Four arguments: the handle from the context, the new program file, the file it is to replace
    // and the title.
    EXPECT_EQ(ReadFileBytes(programDir.file("args.txt")),
              "4\n[4242]\n[" + programDir.file("orvanta_new") + "]\n[" + programDir.file("orvanta") + "]\n[Orvanta]\n");
    EXPECT_EQ(ReadFileBytes(programDir.file("orvanta")), Script("exit 0")) << "left to the restart program";
}

// With no restart program the wizard swaps the files itself: orvanta becomes orvanta.old and
// orvanta_new becomes orvanta. The running program cannot restart itself, so a box asks the user
// to do it.
TEST_F(UpdateProgram, ReplacedInPlaceWithoutARestartProgram) {
    PublishUpdateProgram();
    // An .old file from an earlier update must give way to the new one.
    WriteFileBytes(programDir.file("orvanta.old"), "very old");
    auto w = Wizard();
    RunThrough(*w);
    EXPECT_EQ(ReadFileBytes(programDir.file("orvanta")), "new program");
    EXPECT_EQ(ReadFileBytes(programDir.file("orvanta.old")), Script("exit 0"));
    EXPECT_FALSE(PathExists(programDir.file("orvanta_new")));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{std::string("Uppdateringen slutförd. Starta om programmet."_cp)});
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(UpdateProgram, ARestartProgramWithoutTheServicesSignatureIsNotRun) {
    const std::string restart = Script("echo ran > '" + programDir.file("restart-ran.txt") + "'");
    struct Row {
        const char* what;
        std::vector<testpeers::HttpPeer::Answer> signature;
    };
    const Row rows[] = {
        {"no signature on the service", {{404, {}, "no"}}},
        {"another key's signature", {{200, {}, OtherKey().Sign(restart)}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PublishUpdateProgram();
        // The round before has put the new program in place, so the old content and the old date
        // are restored. The date comes second, as writing the file would set the current time and
        // the update might no longer be ticked.
        WriteFileBytes(programDir.file("orvanta"), Script("exit 0"));
        core::SetFileTimesText(programDir.file("orvanta"), "\t2026-03-01 12:00:00\t");  // older than the service's
        WriteFileBytes(programDir.file("restart"), restart);
        ::chmod(programDir.file("restart").c_str(), 0700);
        Answer("GET", "/script/download/auto/restart.sig", row.signature);
        WriteFileBytes(core::ProgramFolder() + "log.txt", "");
        boxes.clear();
        auto w = Wizard();
        RunThrough(*w);
        EXPECT_EQ(ReadFileBytes(programDir.file("orvanta")), "new program") << "put in place without it";
        EXPECT_EQ(BoxTexts(),
                  std::vector<std::string>{std::string("Uppdateringen slutförd. Starta om programmet."_cp)});
        // The restart program would run on its own beside the test, so looking only once could
        // miss it. Here the whole 300 ms are waited out.
        EXPECT_FALSE(WaitFor(programDir.file("restart-ran.txt"), 300));
        EXPECT_NE(
            ReadFileBytes(core::ProgramFolder() + "log.txt")
                .find("the restart program is not run, its signature does not verify: " + programDir.file("restart")),
            std::string::npos);
    }
}

TEST_F(UpdateProgram, AnUpdateProgramThatNeverEndsIsKilled) {
    // This script creates no orvanta_new, so even a full run would leave nothing to put in place.
    Publish("download/auto/auto_orvanta", Script("sleep 30"));
    Answer("GET", "/script/download/auto/auto_orvanta.txt", {{404, {}, "no"}});
    // Must come before Wizard(). The gap between 300 ms, the 5 s checked below and the 30 s of the
    // script tells a killed program from one that was waited for, even on a slow machine.
    context.updateProgramLimitMs = 300;
    auto w = Wizard();
    Next(*w);
    // Started after the search, so that it measures only the download step, in which the update
    // program runs.
    QElapsedTimer clock;
    clock.start();
    Next(*w);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_EQ(w->CurrentPage(), UpdateWizard::kInstall);
    EXPECT_NE(LogBox(*w).find("Uppdatera Orvanta nedladdad OK"), std::string::npos) << "fetched and verified";
    // Without a new program file there is nothing to restart into, and the last step leaves the
    // old program as it was.
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("laWillRestart"))->isHidden());
    EXPECT_FALSE(PathExists(programDir.file("auto_orvanta")));
    Next(*w);
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(ReadFileBytes(programDir.file("orvanta")), Script("exit 0"));
}

// Runs the real restart program, whose path is ORVANTA_RESTART_PROGRAM, without a wizard around
// it.
class RestartProgram : public UpdateFixture {};

TEST_F(RestartProgram, WaitsForTheProgramAndStartsTheNewOne) {
    const std::string started = programDir.file("started.txt");
    // The old program runs for half a second, long enough to show that the restart program waits.
    // The new one writes down ORVANTA_HOME to prove that it was started with the environment.
    WriteFileBytes(programDir.file("orvanta"), Script("sleep 0.5"));
    WriteFileBytes(programDir.file("orvanta_new"), Script("echo \"$ORVANTA_HOME\" > '" + started + "'"));
    ::chmod(programDir.file("orvanta").c_str(), 0755);
    ::chmod(programDir.file("orvanta_new").c_str(), 0700);
    // args is taken by value because argv needs writable strings that live until posix_spawn
    // returns. The list must end in nullptr. posix_spawn does not search PATH, so the first
    // argument is a full path. If it fails, pid stays -1.
    const auto spawn = [](std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    };
    const pid_t program = spawn({programDir.file("orvanta")});
    QElapsedTimer clock;
    clock.start();
    // Its first argument is the process id of the program to wait for.
    const pid_t restart = spawn({ORVANTA_RESTART_PROGRAM, std::to_string(program), programDir.file("orvanta_new"),
                                 programDir.file("orvanta"), "Orvanta"});
    int status = -1;
    // The restart program is collected first. Until the waitpid further down, the old program
    // stays an uncollected child of this test even after it has ended.
    ASSERT_EQ(::waitpid(restart, &status, 0), restart);
    // 300 and not 500 ms, since the clock starts a little after the program does.
    EXPECT_GE(clock.elapsed(), 300) << "it waited for the program to end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::waitpid(program, nullptr, 0);
    EXPECT_EQ(ReadFileBytes(programDir.file("orvanta.old")), Script("sleep 0.5"));
    // The new program is not a child of this test, so its file is the only sign of it to wait for.
    ASSERT_TRUE(WaitFor(started, 5000));
    EXPECT_EQ(ReadFileBytes(started), std::string(std::getenv("ORVANTA_HOME")) + "\n") << "with the environment";
    EXPECT_FALSE(PathExists(programDir.file("orvanta_new")));
    const std::string log = ReadFileBytes(core::ProgramFolder() + "log.txt");
    EXPECT_NE(log.find("restart: started " + programDir.file("orvanta")), std::string::npos) << log;
}

// --- The proxy panel and the pages ---

class UpdateProxyPanel : public UpdateFixture {};

TEST_F(UpdateProxyPanel, TheFileRoundTripsAndIsDeletedForDefaults) {
    const std::string file = home.file("UpdateOnline.cfg");
    {
        // Each wizard lives in a block of its own, so the next one can get the values only from
        // the file.
        auto w = Wizard();
        w->findChild<QCheckBox*>(QStringLiteral("ckUseProxy"))->setChecked(true);
        w->findChild<QLineEdit*>(QStringLiteral("edProxyAdr"))->setText(QStringLiteral("proxy.local"));
        w->findChild<QLineEdit*>(QStringLiteral("edProxyPort"))->setText(QStringLiteral("3128"));
        w->findChild<QLineEdit*>(QStringLiteral("edProxyUserID"))->setText(QStringLiteral("anna"));
        w->findChild<QLineEdit*>(QStringLiteral("edProxyPassword"))->setText(QStringLiteral("hemligt"));
        w->SaveProxySettings();
    }
    const std::string text = ReadFileBytes(file);
    // The password must not stand in the file in clear. Its encrypted form differs from the start
    // of the file, which is compared up to the prefix alone.
    EXPECT_EQ(text.find("hemligt"), std::string::npos);
    EXPECT_EQ(
        text.rfind("ProxyAddress=proxy.local\r\nProxyPort=3128\r\nProxyUserID=anna\r\nProxyPassword=Encrypted.Hex:", 0),
        0u)
        << text;
    // Even with the password encrypted, only the owner may read the file.
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        auto w = Wizard();
        EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("ckUseProxy"))->isChecked());
        // The password comes back in clear text from the encrypted line, which completes the round
        // trip.
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edProxyPassword"))->text(), QStringLiteral("hemligt"));
        EXPECT_TRUE(w->findChild<QLineEdit*>(QStringLiteral("edProxyAdr"))->isEnabled());
        // Unticked with an address: still kept, the empty password as the bare prefix.
        w->findChild<QCheckBox*>(QStringLiteral("ckUseProxy"))->setChecked(false);
        // Unticking disables the fields for the user, but the code can still change them.
        w->findChild<QLineEdit*>(QStringLiteral("edProxyPassword"))->clear();
        w->SaveProxySettings();
    }
    EXPECT_NE(ReadFileBytes(file).find("\r\nProxyPassword=Encrypted.Hex:\r\nProxy=0\r\n"), std::string::npos)
        << ReadFileBytes(file);
    {
        auto w = Wizard();
        // The saved "Proxy=0" leaves the address field disabled in the next wizard.
        EXPECT_FALSE(w->findChild<QLineEdit*>(QStringLiteral("edProxyAdr"))->isEnabled());
        w->findChild<QLineEdit*>(QStringLiteral("edProxyAdr"))->clear();
        w->findChild<QLineEdit*>(QStringLiteral("edProxyPort"))->setText(QStringLiteral("80"));
        w->SaveProxySettings();
    }
    // All three conditions hold only now. In the step before, the address alone was enough to keep
    // the file.
    EXPECT_FALSE(PathExists(file)) << "no address, unticked, port 80";
}

TEST_F(UpdateProxyPanel, TheSystemProxyIsProposed) {
    struct Row {
        const char* name;
        const char* env;
        bool asked;
    };
    // The scheme, the user with password and the final "/" are cut off, which leaves proxy.corp
    // and 3128. Without a ":" there is no port to propose, and a port equal to the one in the
    // field is not worth a question.
    const Row rows[] = {
        {"host and port", "http://user:pw@proxy.corp:3128/", true},
        {"no \":\"", "proxy.corp", false},
        {"port 80 while the field says 80", "proxy.corp:80", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::setenv("https_proxy", row.env, 1);
        boxes.clear();
        auto w = Wizard();
        // click() acts as a user would and sends the clicked signal, which setChecked() does not.
        w->findChild<QCheckBox*>(QStringLiteral("ckUseProxy"))->click();
        ASSERT_EQ(boxes.size(), row.asked ? 1u : 0u);
        // The responder said Yes, so the fields below must hold the proposed values.
        if (!row.asked) continue;
        EXPECT_EQ(boxes[0].text,
                  "Hittade proxyinställningar i registret.\r\nAdress: proxy.corp  Port: 3128\r\n"
                  "Vill du använda dessa inställningar?"_cp);
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edProxyAdr"))->text(), QStringLiteral("proxy.corp"));
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edProxyPort"))->text(), QStringLiteral("3128"));
    }
}

class UpdateWizardPages : public UpdateFixture {};

TEST_F(UpdateWizardPages, FlowTicksAndProgress) {
    PublishUpdateProgram();
    Publish("updates/orvanta.chm", "help");
    // The name travels in the code page, where "ö" is the single byte F6, so the download asks for
    // %F6 and not for the two bytes of UTF-8.
    PublishList(kCustomer, std::string("12345678-Besök.qxb\t2048\t2026-03-01 10:00:00\r\n"_cp));
    Publish("kundfiler/12345678-Bes%F6k.qxb", "layout");
    auto w = Wizard();
    w->show();
    EXPECT_EQ(w->CurrentPage(), UpdateWizard::kStart);
    EXPECT_EQ(w->size(), QSize(552, 280));
    EXPECT_FALSE(Button(*w, "btPrior")->isEnabled());
    Next(*w);
    ASSERT_EQ(w->CurrentPage(), UpdateWizard::kFound);
    // Saving a picture does not create missing folders.
    QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
    EXPECT_TRUE(w->grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/update-wizard-list.png")));

    QTreeWidget* list = List(*w);
    // The entries are the program update, the help file and the layout, so index 2 below ticks the
    // customer file alone.
    for (int i = 0; i < list->topLevelItemCount(); ++i) list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Button(*w, "btNext")->isEnabled()) << "nothing ticked";
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Button(*w, "btNext")->isEnabled());

    Button(*w, "btPrior")->click();
    EXPECT_EQ(w->CurrentPage(), UpdateWizard::kStart);
    EXPECT_TRUE(Button(*w, "btNext")->isEnabled());
    EXPECT_FALSE(Button(*w, "btPrior")->isEnabled());

    // Called directly, because the downloads from the local peer are over too quickly to see the
    // line at a given percentage.
    w->StartProgressLine("Programuppdatering");
    w->DownloadProgress(42);
    QLabel* line = w->findChild<QLabel*>(QStringLiteral("laPG"));
    EXPECT_EQ(line->text(), QStringLiteral("Programuppdatering - 42 % nedladdat"));
    w->DownloadProgress(100);
    EXPECT_EQ(line->text(), QStringLiteral("Programuppdatering - 100 % nedladdat"));

    Next(*w);
    Next(*w);
    ASSERT_EQ(w->CurrentPage(), UpdateWizard::kInstall);
    // The download has already moved on to the install page, so the page is turned back by hand,
    // only for the picture.
    w->findChild<QStackedWidget*>(QStringLiteral("nb"))->setCurrentIndex(UpdateWizard::kDownload);
    EXPECT_TRUE(w->grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/update-wizard-download.png")));
}

TEST_F(UpdateWizardPages, NoBaseUrlEndsOnTheErrPage) {
    Setting("BaseUrl", "");
    auto w = Wizard();
    Next(*w);
    EXPECT_EQ(w->CurrentPage(), UpdateWizard::kError);
    // Without an address the wizard sends no request at all.
    EXPECT_TRUE(peer.Journal().empty());
    EXPECT_NE(ReadFileBytes(core::ProgramFolder() + "log.txt").find("BaseUrl is not set"), std::string::npos);
}

TEST_F(UpdateWizardPages, TheErrPageSaysWhyNothingWasFound) {
    struct Row {
        const char* name;
        std::string baseUrl;
        int status;  // the update program's HEAD answer; 0: not published
        const char* heading;
        const char* reason;  // the start of the second line
        const char* log;
    };
    // A variable of its own, because the rows keep only the pointer from c_str().
    const std::string unreachable = "Kunde inte nå uppdateringsservern";
    // Three outcomes: no usable address, a server that cannot be reached and a server with nothing
    // new. A 503 counts as not reached, while the 404 for an update program that was not published
    // counts as an answer.
    const Row rows[] = {
        {"no address", "", 0, "Uppdateringen är inte inställd", "Ingen https-adress",
         "Online update: not set up, no https address of the update service"},
        {"plain http", peer.url("plain", "/script/"), 0, "Uppdateringen är inte inställd", "Ingen https-adress",
         "Online update: not set up"},
        {"nobody listens", "https://127.0.0.1:1/script/", 0, unreachable.c_str(),
         "Orsak: ", "Online update: the update server could not be reached: "},
        {"a certificate nobody trusts", peer.url("untrusted", "/script/"), 0, unreachable.c_str(),
         "Orsak: ", "Online update: the update server could not be reached: "},
        {"a server error", peer.url("good", "/script/"), 503, unreachable.c_str(), "Orsak: HTTP/1.",
         "Online update: the update server could not be reached: HTTP/1."},
        {"no update program", peer.url("good", "/script/"), 0, "Kunde inte hitta någon uppdatering",
         "Servern har ingen ny version", "Online update: no update found: HTTP/1."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Setting("BaseUrl", row.baseUrl);
        if (row.status) Answer("HEAD", "/script/download/auto/auto_orvanta", {{row.status, {}, ""}});
        WriteFileBytes(core::ProgramFolder() + "log.txt", "");
        auto w = Wizard();
        w->show();
        Next(*w);
        EXPECT_EQ(w->CurrentPage(), UpdateWizard::kError);
        const std::string heading = core::QStringToCp(w->findChild<QLabel*>(QStringLiteral("laErr"))->text());
        const std::string reason = core::QStringToCp(w->findChild<QLabel*>(QStringLiteral("laErrReason"))->text());
        // The rows hold UTF-8 from the source, while the labels were turned into the code page, so
        // the expected text is converted as well.
        EXPECT_EQ(heading, core::Utf8ToCp(row.heading));
        // Only the start is compared, since the rest can be the error text of the system or of the
        // TLS library.
        EXPECT_EQ(reason.rfind(core::Utf8ToCp(row.reason), 0), 0u) << reason;
        EXPECT_GT(reason.size(), std::string(row.reason).size() + 3) << "a reason is given";
        EXPECT_NE(ReadFileBytes(core::ProgramFolder() + "log.txt").find(row.log), std::string::npos);
        QDir().mkpath(QStringLiteral(ORVANTA_ARTIFACT_DIR));
        // row refers into the array, so the difference is its index and each picture gets a number
        // from 0 to 5.
        w->grab().save(QStringLiteral(ORVANTA_ARTIFACT_DIR "/update-nothing-found-%1.png").arg(&row - rows));
        // Takes back the 503, or the last row would still meet it and report an unreachable
        // server.
        Answer("HEAD", "/script/download/auto/auto_orvanta", {{404, {}, ""}});
    }
}

TEST_F(UpdateWizardPages, TheProgramsServicesOpenTheWizard) {
    Setting("BaseUrl", "");
    bool seen = false;
    QTimer poll;
    // RunOnlineUpdate does not return while its dialog is open, so the wizard is driven by a timer
    // that fires inside the dialog's event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* w = dynamic_cast<UpdateWizard*>(QApplication::activeModalWidget());
        // Until the wizard is up the cast gives nullptr and the timer just tries again. seen is
        // set before the clicks, because the timer may fire again while they are handled.
        if (!w || seen) return;
        seen = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Uppdatera Orvanta"));
        Next(*w);
        EXPECT_EQ(w->CurrentPage(), UpdateWizard::kError);
        // Closes the dialog. Without this RunOnlineUpdate would never return and the test would
        // hang.
        Button(*w, "btCancel")->click();
    });
    poll.start(20);
    services::ProgramServices program;
    EXPECT_FALSE(program.RunOnlineUpdate()) << "cancelled";
    // A RunOnlineUpdate that returned false without opening a wizard would pass the check above,
    // but not this one.
    EXPECT_TRUE(seen);
}
