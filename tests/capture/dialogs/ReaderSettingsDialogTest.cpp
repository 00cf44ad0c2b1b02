/*
 * Drives the reader settings dialog through its widgets and compares the reader list and the
 * [Comports] settings that come out. The rule functions are tested first, on parsed lists; later
 * tests build a dialog from fields, readers and a setup, edit it and read ReaderList() back.
 * Prompts block their caller, so the answers are queued with WhenModal before the step that opens
 * them, while a living Responder answers and records the message boxes. Edits to a reader's
 * settings reach the list when that reader is left or OK is taken. Port mappings outlast a dialog,
 * so tests that write them hold a CleanComports.
 */
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

#include "capture/DefaultCaptureServices.h"
#include "capture/dialogs/ReaderSettingsDialog.h"
#include "capture/readers/ComPorts.h"
#include "core/Cp1252.h"
#include "core/Settings.h"
#include "core/qt/QtText.h"
#include "tests/capture/readers/FakeSysfs.h"
#include "tests/core/ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using capture::ReaderDialogSetup;
using capture::ReaderEntry;
using capture::ReaderSettingsDialog;
using Texts = std::vector<std::string>;

// The dialog's lists are Cp strings while the literals here are UTF-8, so text with å, ä or ö is
// converted before it is compared byte by byte.
std::string Cp(const char* utf8) { return core::Utf8ToCp(utf8); }

// Each entry is key=caption, split by tabs. The dialog shows the caption and stores the key:
// choosing "Efternamn" gives SearchField=enamn.
const std::string kFields = Cp("ID=ID\tid_visit=Besöks-id\tenamn=Efternamn\tfnamn=Förnamn\tForetag=Företag");

/// The main window's offers: no "Sök upp besök" or "Fråga", "URL" on.
ReaderDialogSetup MainWindowSetup(const std::string& folder = {}) {
    ReaderDialogSetup setup;
    setup.interfaceFolder = folder;
    setup.offers.OfferSelectAction = false;
    setup.offers.OfferPromptAction = false;
    setup.offers.OfferUrlAction = true;
    return setup;
}

/// An interface folder with a few ".ifc" files (and one that is not).
struct InterfaceFolder {
    InterfaceFolder() {
        // The names cover the rules of the type list: "Heron.IFC" counts in spite of its
        // upper-case extension, "notes.txt" is left out, and "Abc.v2.ifc" is listed as "Abc", cut
        // at the first dot.
        for (const char* name : {"EM.ifc", "Streckkod CR.ifc", "Heron.IFC", "notes.txt", "Abc.v2.ifc"})
            testsupport::WriteFileBytes(dir.file(name), "Type=Bar\r\n");
    }
    testsupport::TempDir dir;
};

Texts ReaderEntries(QComboBox* combo) {
    Texts entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(core::QStringToCp(combo->itemText(i)));
    return entries;
}

QComboBox* ReaderCombo(QWidget* dialog, const char* name) { return uitest::Child<QComboBox>(dialog, name); }
QTabBar* Tabs(QWidget* dialog) { return uitest::Child<QTabBar>(dialog, "tcComs"); }

/// Chooses the entry Text of a list as the user would (the choice handlers run).
void ChooseReaderEntry(QComboBox* combo, const std::string& text) {
    const int index = combo->findText(core::CpToQString(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is sent by hand.
    emit combo->activated(index);
}

/// Answers the next text prompt with Text (OK), checking what it showed first.
void AnswerPrompt(const std::string& text, std::string* shown = nullptr) {
    // Must be called before the step that opens the prompt. Text is captured by value because the
    // handler runs after this function has returned; Shown must stay alive until then.
    uitest::WhenModal([text, shown](QWidget* prompt) {
        auto* edit = prompt->findChild<QLineEdit*>();
        if (shown) *shown = core::QStringToCp(edit->text());
        edit->setText(core::CpToQString(text));
        static_cast<QDialog*>(prompt)->accept();
    });
}

/// Removes the [Comports] keys this test program may have written.
struct CleanComports {
    // Runs when the test's scope ends, also after a failed ASSERT has returned early, so one
    // test's port map does not reach the next.
    ~CleanComports() {
        for (int port = 1; port <= 24; ++port) core::DeleteSetting("Comports", capture::ComportKey(port));
    }
};

TEST(ReaderSettingsDialog, Rules) {
    using capture::ParseReaderList;
    // The next port is the highest one in use plus one: 1 and 7 give 8.
    EXPECT_EQ(capture::NextFreeComport(ParseReaderList("A=Comport=1;\tB=Comport=7;")), 8);
    EXPECT_EQ(capture::NextFreeComport(ParseReaderList("A=Interface=EM;\tB")), 1) << "no port counts 0";
    // 24 + 1 is out of range, so the lowest free port is looked for instead: 1 and 2 are taken,
    // which leaves 3.
    EXPECT_EQ(capture::NextFreeComport(ParseReaderList("A=Comport=1;\tB=Comport=24;\tC=Comport=2;")), 3)
        << "past 24: the lowest free port";
    std::string all;
    for (int port = 1; port <= 24; ++port)
        all += "R" + std::to_string(port) + "=Comport=" + std::to_string(port) + ";\t";
    EXPECT_EQ(capture::NextFreeComport(ParseReaderList(all)), 24);

    // The highest number after "Läsare" plus one, so 7 gives 8 and the gap at 2 is not filled. The
    // word is matched ignoring case, and "Läsare x" and "Kassa" do not count as they carry no
    // number.
    EXPECT_EQ(capture::NewReaderName({Cp("Läsare 1"), Cp("Läsare 7")}), Cp("Läsare 8"));
    EXPECT_EQ(capture::NewReaderName({Cp("LÄSARE 3"), Cp("Läsare x"), "Kassa"}), Cp("Läsare 4"));
    EXPECT_EQ(capture::NewReaderName({}), Cp("Läsare 1"));

    EXPECT_EQ(capture::SharedComportText(ParseReaderList("A=Comport=1;\tB=Comport=12;")), "");
    EXPECT_EQ(capture::SharedComportText(ParseReaderList("A=Comport=3;\tB=Comport=3;\tC=Comport=3;\tD=Comport=4;\t"
                                                         "E=Comport=4;")),
              Cp("A, B, C använder samma comport (3).\r\nD, E använder samma comport (4)."));

    const auto readers = ParseReaderList(Cp("Läsare 1=Comport=1;\tKassa=Comport=2;"));
    struct Name {
        std::string name;
        bool accepted;
    };
    // The last argument is the index of the reader being renamed, here 0, so its own name is not
    // held against it. "=" and tab are refused because the stored list uses them to part name from
    // settings and reader from reader.
    for (const Name& row : std::vector<Name>{{Cp("Entré"), true},
                                             {std::string(300, 'x'), true},
                                             {Cp("läsare 1"), true},  // its own name, other case
                                             {"", false},
                                             {"A=B", false},
                                             {"A\tB", false},
                                             {"A\rB", false},
                                             {"A\nB", false},
                                             {"KASSA", false}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(capture::ReaderNameAccepted(row.name, readers, 0), row.accepted);
    }
    // Index 1 is Kassa, so the same name now belongs to another reader. The match needs Ä and ä to
    // fold together, which plain ASCII folding would not do.
    EXPECT_FALSE(capture::ReaderNameAccepted(Cp("LÄSARE 1"), readers, 1)) << "Swedish case folding";
    // A ";" ends a setting and a tab ends a reader, so either one inside an address would split
    // the stored list in the wrong place. "=" is allowed, as the accepted address shows.
    for (const char* url : {"a;b", "a\tb", "a\rb", "a\nb"}) EXPECT_FALSE(capture::ReaderUrlAccepted(url)) << url;
    EXPECT_TRUE(capture::ReaderUrlAccepted("https://host/page.htm?x=1&y=2"));
    // ".." is refused as a whole path part, so "/dev/.." fails while "/dev/..x", an ordinary file
    // name, passes.
    for (const auto& [device, accepted] : std::vector<std::pair<std::string, bool>>{{"", true},
                                                                                    {"/dev/ttyUSB0", true},
                                                                                    {"/dev/serial/by-id/usb-x", true},
                                                                                    {"dev/ttyUSB0", false},
                                                                                    {"/dev/../etc/passwd", false},
                                                                                    {"/dev/..", false},
                                                                                    {"/dev/tty\n", false},
                                                                                    {"/dev/..x", true}}) {
        SCOPED_TRACE(device);
        EXPECT_EQ(capture::ComportDeviceAccepted(device), accepted);
    }
}

TEST(ReaderSettingsDialog, ListsAndActionsPerSwitch) {
    InterfaceFolder folder;
    ReaderSettingsDialog dialog(kFields, "A=Comport=1;", MainWindowSetup(folder.dir.path()));
    EXPECT_EQ(ReaderEntries(ReaderCombo(&dialog, "cbReader")),
              (Texts{Cp("(Används ej)"), "Abc", "EM", "Heron", "Streckkod CR"}));
    EXPECT_EQ(ReaderEntries(ReaderCombo(&dialog, "cbFields")),
              (Texts{Cp("(Används ej)"), Cp("Besöks-id"), "Efternamn", Cp("Företag"), Cp("Förnamn"), "ID"}));
    EXPECT_EQ(ReaderEntries(ReaderCombo(&dialog, "cbResultIfFound")),
              (Texts{"Checka ut", "Checka in", "Checka ut/in", "URL"}));

    ReaderDialogSetup all;
    all.offerAdam = true;
    all.offers.OfferUrlAction = true;
    ReaderSettingsDialog every("", "A", all);
    EXPECT_EQ(ReaderEntries(ReaderCombo(&every, "cbResultIfFound")),
              (Texts{Cp("Sök upp besök"), "Checka ut", "Checka in", "Checka ut/in", Cp("Fråga"), "I/O-enhet", "URL"}));
    EXPECT_EQ(ReaderEntries(ReaderCombo(&every, "cbReader")), Texts{Cp("(Används ej)")}) << "no interface folder";
    EXPECT_EQ(ReaderCombo(&every, "cbResultIfFound")->currentIndex(), 4) << "no action stored shows Fråga";

    // Stored actions the list does not offer show no choice and are stored as Select.
    ReaderSettingsDialog prompt(kFields, "A=Comport=1;SearchFound=Prompt;\tB=Comport=2;SearchFound=Adam;",
                                MainWindowSetup());
    EXPECT_EQ(ReaderCombo(&prompt, "cbResultIfFound")->currentIndex(), -1);
    Tabs(&prompt)->setCurrentIndex(1);
    EXPECT_EQ(ReaderCombo(&prompt, "cbResultIfFound")->currentIndex(), -1);
    // B is changed here and A is not. Leaving B therefore writes it anew, with the missing choice
    // as Select, while A keeps SearchFound=Prompt although its tab was shown and left.
    ChooseReaderEntry(ReaderCombo(&prompt, "cbFields"), "ID");
    Tabs(&prompt)->setCurrentIndex(0);
    EXPECT_EQ(prompt.ReaderList(), "A=Comport=1;SearchFound=Prompt;\tB=Comport=2;SearchField=ID;SearchFound=Select;");
}

TEST(ReaderSettingsDialog, AddStoreAndPortChoice) {
    InterfaceFolder folder;
    ReaderSettingsDialog dialog(kFields, Cp("Läsare 1=Comport=1;Interface=em;\tLäsare 7=Comport=7;\tjunk"),
                                MainWindowSetup(folder.dir.path()));
    QTabBar* tabs = Tabs(&dialog);
    EXPECT_EQ(tabs->count(), 4);
    EXPECT_EQ(core::QStringToCp(ReaderCombo(&dialog, "cbReader")->currentText()), "EM") << "type found ignoring case";

    // Selecting the last tab adds a reader. It gets the number after Läsare 7 and the port after
    // 7, which is index 7 in the port list, and the adding tab moves on to index 4.
    tabs->setCurrentIndex(3);  // "Lägg till"
    EXPECT_EQ(core::QStringToCp(tabs->tabText(3)), Cp("Läsare 8"));
    EXPECT_EQ(core::QStringToCp(tabs->tabText(4)), Cp("Lägg till"));
    EXPECT_EQ(ReaderCombo(&dialog, "cbComport")->currentIndex(), 7);
    // The new reader is in the list without having been left. The others stay as they were
    // written, "em" in lower case and "junk" included.
    EXPECT_EQ(dialog.ReaderList(), Cp("Läsare 1=Comport=1;Interface=em;\tLäsare 7=Comport=7;\tjunk\t"
                                      "Läsare 8=Comport=8;SearchFound=Select;"));

    // A port another reader uses goes back to the last valid choice.
    QComboBox* port = ReaderCombo(&dialog, "cbComport");
    ChooseReaderEntry(port, "Com3");
    // Com7 belongs to Läsare 7. The choice falls back to Com3, index 2, and not to Com8, with
    // which the reader started.
    ChooseReaderEntry(port, "Com7");
    EXPECT_EQ(port->currentIndex(), 2);
    EXPECT_TRUE(port->itemData(6, Qt::ForegroundRole).isValid()) << "Com7 is drawn silver";
    EXPECT_FALSE(port->itemData(2, Qt::ForegroundRole).isValid());

    // The stored key order, the URL prompt and a refused address.
    ChooseReaderEntry(ReaderCombo(&dialog, "cbReader"), "Streckkod CR");
    ChooseReaderEntry(ReaderCombo(&dialog, "cbFields"), "Efternamn");
    uitest::Responder boxes(core::IDOK);
    std::string second;
    // One choice leads to two prompts: the first address is refused by a message box and the
    // prompt opens again. The second answer has to be queued inside the first handler, since the
    // test does not get control back in between.
    uitest::WhenModal([&](QWidget* prompt) {
        auto* edit = prompt->findChild<QLineEdit*>();
        edit->setText(QStringLiteral("http://x/a;b"));
        AnswerPrompt("http://x/kassa.htm?id={ID}", &second);
        static_cast<QDialog*>(prompt)->accept();
    });
    ChooseReaderEntry(ReaderCombo(&dialog, "cbResultIfFound"), "URL");
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, Cp("Adressen får inte innehålla \";\", tabb eller radbrytning."));
    EXPECT_EQ(second, "http://x/a;b") << "the prompt opens again with the refused text";
    tabs->setCurrentIndex(0);
    // Index 3 is the added reader, stored when its tab was left. Parsing has turned each ";" into
    // a tab.
    EXPECT_EQ(capture::ParseReaderList(dialog.ReaderList())[3].settings,
              "Comport=3\tInterface=Streckkod CR\tSearchField=enamn\tURL=http://x/kassa.htm?id={ID}\t"
              "SearchFound=URL\t");
    EXPECT_EQ(core::QStringToCp(ReaderCombo(&dialog, "cbReader")->currentText()), "EM");
}

TEST(ReaderSettingsDialog, RenameAndDelete) {
    ReaderSettingsDialog dialog(kFields, Cp("Läsare 1=Comport=1;\tKassa=Comport=2;"), MainWindowSetup());
    uitest::Responder boxes(core::IDOK);
    const std::string refusal =
        Cp("Ogiltigt namn: ett namn får inte vara tomt, innehålla \"=\" eller tabb, eller vara samma som en annan "
           "läsares.");
    std::vector<std::string> shown;
    // Each refused name brings the prompt back with it; the last one is taken.
    const std::vector<std::string> answers{"", "A=B", "A\tB", "kassa", Cp("Entré")};
    // Handler i queues handler i + 1 before it accepts its own prompt, so the answer is ready when
    // a refused name opens the next one. The std::function lets the lambda call itself, and i is
    // copied because the call that set it is over when the handler runs.
    std::function<void(std::size_t)> answer = [&](std::size_t i) {
        uitest::WhenModal([&, i](QWidget* prompt) {
            auto* edit = prompt->findChild<QLineEdit*>();
            shown.push_back(core::QStringToCp(edit->text()));
            edit->setText(core::CpToQString(answers[i]));
            if (i + 1 < answers.size()) answer(i + 1);
            static_cast<QDialog*>(prompt)->accept();
        });
    };
    answer(0);
    dialog.RenameReader(0);
    // A prompt starts with the text refused before it, so this is the list of answers moved by
    // one, with the old name first and the accepted "Entré" missing.
    EXPECT_EQ(shown, (Texts{Cp("Läsare 1"), "", "A=B", "A\tB", "kassa"}));
    ASSERT_EQ(boxes.requests.size(), 4u);
    for (const auto& request : boxes.requests) EXPECT_EQ(request.text, refusal);
    EXPECT_EQ(core::QStringToCp(Tabs(&dialog)->tabText(0)), Cp("Entré"));
    EXPECT_EQ(dialog.ReaderList(), Cp("Entré=Comport=1;\tKassa=Comport=2;"));

    Tabs(&dialog)->setCurrentIndex(1);
    dialog.DeleteShownReader();
    EXPECT_EQ(dialog.ReaderList(), Cp("Entré=Comport=1;"));
    EXPECT_EQ(Tabs(&dialog)->count(), 2);
    // One reader is left, so this call is refused with a fifth box and the list stays as it is.
    dialog.DeleteShownReader();
    ASSERT_EQ(boxes.requests.size(), 5u);
    EXPECT_EQ(boxes.requests[4].text,
              Cp("Det måste finnas minst en läsare. Du kan avaktivera den genom att ange typ \"Används ej\"."));
    EXPECT_EQ(dialog.ReaderList(), Cp("Entré=Comport=1;"));
}

TEST(ReaderSettingsDialog, OkChecksSharedPortsAndTestsPorts) {
    CleanComports clean;
    uitest::Responder boxes([](const core::MessageBoxRequest&) { return core::IDNO; });
    ReaderSettingsDialog shared(kFields, "A=Comport=3;\tB=Comport=3;\tC=Comport=3;\tD=Comport=0;\tE=Comport=0;",
                                MainWindowSetup());
    // D and E are both at 0, which means no port and does not count as shared, so the box names
    // port 3 alone. OK stops there: no question about opening a port follows.
    shared.accept();
    EXPECT_NE(shared.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].caption, "Samma comport");
    EXPECT_EQ(boxes.requests[0].text, Cp("A, B, C använder samma comport (3)."));

    // Port 5 is not mapped and /dev/ttyS4 is not there: asked once; "Nej" keeps the dialog open.
    boxes.requests.clear();
    // Com5 stands for /dev/ttyS4 by default, one lower because those device numbers start at 0.
    // Reader B, with port 0, is not asked about.
    ReaderSettingsDialog missing(kFields, "A=Comport=5;\tB=Comport=0;", MainWindowSetup());
    missing.accept();
    EXPECT_NE(missing.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, Cp("Kunde inte öppna comport 5. Vill du spara ändå"));
    // The newer Responder answers while both are alive. A No does not use up the dialog: OK can be
    // taken again, asks again, and accepts on Yes.
    uitest::Responder yes(core::IDYES);
    missing.accept();
    EXPECT_EQ(missing.result(), QDialog::Accepted);
    EXPECT_EQ(yes.requests.size(), 1u);
}

TEST(ReaderSettingsDialog, DeviceRowWritesThePortMap) {
    CleanComports clean;
    int master = -1, slave = -1;
    char name[256] = {};
    // A pseudo-terminal gives a device that can be opened without a serial port in the machine.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Answers No on purpose: if the pseudo-terminal did not open, the question would be turned
    // down and the dialog would not be accepted further down.
    uitest::Responder boxes(core::IDNO);
    ReaderSettingsDialog dialog(kFields, "A=Comport=2;", MainWindowSetup());
    auto* device = uitest::Child<QLineEdit>(&dialog, "edComDevice");
    EXPECT_EQ(device->placeholderText(), QStringLiteral("/dev/ttyS1"));
    device->setText(QStringLiteral("dev/ttyUSB0"));
    emit device->textEdited(device->text());
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, Cp("Enheten måste anges som en fullständig sökväg, till exempel /dev/ttyUSB0."));
    // "none" is the default handed to the read, so getting it back shows that the key was not
    // written.
    EXPECT_EQ(core::ReadSettingString("Comports", capture::ComportKey(2), "none"), "none");

    device->setText(QString::fromUtf8(name));
    emit device->textEdited(device->text());
    // Com2 is index 1. Its tooltip follows the typed device at once, before OK writes the setting.
    EXPECT_EQ(ReaderCombo(&dialog, "cbComport")->itemData(1, Qt::ToolTipRole).toString(), QString::fromUtf8(name));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the pseudo-terminal opens: no question";
    EXPECT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(core::ReadSettingString("Comports", capture::ComportKey(2), ""), name);

    // The default text removes the key again.
    ReaderSettingsDialog again(kFields, "A=Comport=2;", MainWindowSetup());
    auto* row = uitest::Child<QLineEdit>(&again, "edComDevice");
    EXPECT_EQ(row->text(), QString::fromUtf8(name));
    row->setText(QStringLiteral("/dev/ttyS1"));
    emit row->textEdited(row->text());
    // The result is not checked: whether /dev/ttyS1 opens depends on the machine, and the key is
    // expected to be gone either way.
    again.accept();
    EXPECT_EQ(core::ReadSettingString("Comports", capture::ComportKey(2), "none"), "none");
    ::close(master);
    ::close(slave);
}

TEST(ReaderSettingsDialog, HeronSelectsTheScannersPort) {
    CleanComports clean;
    InterfaceFolder folder;
    testsupport::TempDir sysfs;
    // The fake tree holds a USB device with the node ttyACM7, and the setting below maps that node
    // to port 6. Choosing Heron finds the node by way of sysfsRoot and then the port mapped to it,
    // index 5.
    readertest::FakeUsbDevice(sysfs, "080c", "0400", "ttyACM7");
    core::WriteSettingString("Comports", capture::ComportKey(6), "/dev/ttyACM7");
    ReaderDialogSetup setup = MainWindowSetup(folder.dir.path());
    setup.sysfsRoot = sysfs.path();
    ReaderSettingsDialog dialog(kFields, "A=Comport=1;", setup);
    ChooseReaderEntry(ReaderCombo(&dialog, "cbReader"), "Heron");
    EXPECT_EQ(ReaderCombo(&dialog, "cbComport")->currentIndex(), 5);
    EXPECT_EQ(uitest::Child<QLineEdit>(&dialog, "edComDevice")->text(), QStringLiteral("/dev/ttyACM7"));
    EXPECT_EQ(dialog.ReaderList(), "A=Comport=1;") << "stored once the reader is left or OK";
}

TEST(ReaderSettingsDialog, CancelAndOkThroughTheService) {
    CleanComports clean;
    InterfaceFolder folder;
    capture::DefaultCaptureServices service;
    service.SetReaderFolder(folder.dir.path());
    capture::ReaderActionOffers offers;
    offers.OfferSelectAction = offers.OfferPromptAction = false;
    offers.OfferUrlAction = true;
    service.SetReaderActionOffers(offers);
    const std::string start =
        Cp("Läsare 1=Comport=1;Interface=EM;SearchField=enamn;SearchFound=CheckOut;\t"
           "Läsare 2=Comport=2;SearchFound=CheckOutIn;");
    std::string list = start;
    uitest::Responder boxes(core::IDYES);  // "Ja" to ports that do not open
    // ShowReaderSettings blocks, so the edits are queued first. The handler changes the type, adds
    // a third reader through the last tab and gives it a device, so that btCancel has something to
    // throw away.
    uitest::WhenModal([](QWidget* dialog) {
        uitest::SaveGrab(dialog, "reader_settings");
        ChooseReaderEntry(ReaderCombo(dialog, "cbReader"), "Heron");
        Tabs(dialog)->setCurrentIndex(2);
        auto* device = uitest::Child<QLineEdit>(dialog, "edComDevice");
        device->setText(QStringLiteral("/dev/ttyUSB9"));
        emit device->textEdited(device->text());
        uitest::Child<QPushButton>(dialog, "btCancel")->click();
    });
    EXPECT_FALSE(service.ShowReaderSettings(kFields, list));
    EXPECT_EQ(list, start);
    EXPECT_EQ(service.Readers().ReaderList, "");
    EXPECT_EQ(core::ReadSettingString("Comports", capture::ComportKey(1), "none"), "none") << "Avbryt writes nothing";

    uitest::WhenModal([](QWidget* dialog) {
        ChooseReaderEntry(ReaderCombo(dialog, "cbResultIfFound"), "Checka in");
        uitest::Child<QPushButton>(dialog, "btOK")->click();
    });
    // Starts again from the unchanged list, so none of the cancelled edits may show up: CheckOut
    // turning into CheckIn is the one difference.
    ASSERT_TRUE(service.ShowReaderSettings(kFields, list));
    const std::string edited =
        Cp("Läsare 1=Comport=1;Interface=EM;SearchField=enamn;SearchFound=CheckIn;\t"
           "Läsare 2=Comport=2;SearchFound=CheckOutIn;");
    EXPECT_EQ(list, edited);
    EXPECT_EQ(service.Readers().ReaderList, edited);
}

}  // namespace
