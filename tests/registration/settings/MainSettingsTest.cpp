// The program settings file through the start-up and the close batch: byte-exact files for the
// conversions of old forms, the values in memory, and the shipped starting file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Cp1252.h"
#include "core/Paths.h"
#include "core/ProgramHome.h"
#include "core/SettingCipher.h"
#include "core/Settings.h"
#include "core/TextUtils.h"
#include "registration/RegistrationState.h"
#include "registration/pages/PageCommands.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "registration/settings/SettingsDialogModel.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace core::literals;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// "{ReaderKey}" in an expected file stands for this workstation's reader-list key.
std::string Expand(std::string text) {
    const std::string marker = "{ReaderKey}";
    // Each search begins again at the start of the text, so the loop ends only because the reader
    // key does not itself contain the marker.
    for (std::size_t at; (at = text.find(marker)) != std::string::npos;)
        text.replace(at, marker.size(), registration::ReaderListKey());
    return text;
}

// Runs one settings file of its own through the start-up reading and the close writing. The values
// pass through the shared State() in between, so the close writes what the latest start-up read
// plus what a test changed in memory.
class SettingsFileTest : public ::testing::Test {
protected:
    // Each test begins without a file. Removing one that does not exist is no error, so this also
    // works on the first run.
    void SetUp() override { std::filesystem::remove(core::DiskPath(m_file)); }

    // Start-up, then close; the file's bytes after the close.
    std::string StartAndClose(const std::string& content, bool admin = true, bool io = false) {
        // Empty content writes nothing and leaves the path as it is. A caller that wants to start
        // without a file must have removed it first, as SetUp does.
        if (!content.empty()) {
            EXPECT_TRUE(WriteFileBytes(m_file, content));
        }
        std::string error;
        EXPECT_TRUE(registration::ReadStartupSettings(m_file, &error)) << error;
        // The two flags decide which keys may be written: administrator mode for the button bar
        // position, the I/O plug-in for the old alarm keys.
        EXPECT_TRUE(registration::WriteCloseSettings(admin, io, m_file, &error)) << error;
        return ReadFileBytes(m_file);
    }

    std::string m_file = testsupport::TestProgramHome() + "settings-test.ini";
};

using KeyTable = SettingsFileTest;
using MainSettings = SettingsFileTest;

// What every close adds to a file that lacks it: the HTML folder, the default active fields, the
// one reader without settings. The start-up writes nothing of the old alarm keys.
const std::string kReaderSection = std::string("[Utseende]\r\n{ReaderKey}=Läsare 1=\r\n"_cp);

// Both texts are whole files and may contain the "{ReaderKey}" marker, which is filled in when the
// row is run.
struct FileRow {
    const char* name;
    std::string before;
    std::string after;
};

TEST_F(KeyTable, StartAndCloseWriteTheConvertedFile) {
    // New keys go to the end of their section, and new sections to the end of the file. In
    // "101000" the first and third digits are set, which adds Personnr and Regnr after Foretag. In
    // "110000001" the first digit gives Namn and the ninth Mottagare. HtmlDir and ActiveFields are
    // written even with their default values, while other keys at their default are removed and
    // leave an empty heading behind.
    const FileRow rows[] = {
        {"empty file: only what start-up and close write", "",
         "[Settings]\r\nHtmlDir=\\System\\\r\nActiveFields=Foretag=1\r\n" + kReaderSection},
        {"FieldOrder completed with the missing standard names", "[Settings]\r\nFieldOrder=Foretag;Namn\r\n",
         "[Settings]\r\nFieldOrder=Foretag;Namn;Personnr;Nr;Regnr;Extra;Extra2;Mottagare\r\nHtmlDir=\\System\\\r\n"
         "ActiveFields=Foretag=1\r\n" +
             kReaderSection},
        {"ExtraFields 101000 becomes ActiveFields and is deleted", "[Settings]\r\nExtraFields=101000\r\n",
         "[Settings]\r\nHtmlDir=\\System\\\r\nActiveFields=Foretag=1;Personnr=1;Regnr=1;\r\n" + kReaderSection},
        {"ExtraFields 0000000 counts as empty", "[Settings]\r\nExtraFields=0000000\r\n",
         "[Settings]\r\nHtmlDir=\\System\\\r\nActiveFields=Foretag=1\r\n" + kReaderSection},
        {"ExtraFields ignored when ActiveFields is set", "[Settings]\r\nExtraFields=111111\r\nActiveFields=Nr=1\r\n",
         "[Settings]\r\nActiveFields=Nr=1\r\nHtmlDir=\\System\\\r\n" + kReaderSection},
        {"nine-digit Capitals: the second digit ignored", "[Settings]\r\nCapitals=110000001\r\n",
         "[Settings]\r\nCapitals=Namn=1;Mottagare=1;\r\nHtmlDir=\\System\\\r\nActiveFields=Foretag=1\r\n" +
             kReaderSection},
        {"NoName takes a bare namn item out of Must not be empty",
         "[Special]\r\nNoName=1\r\n[Settings]\r\nMust not be empty=Foretag=1;NAMN;Nr=1\r\n",
         "[Special]\r\nNoName=1\r\n[Settings]\r\nMust not be empty=Foretag=1;Nr=1\r\nHtmlDir=\\System\\\r\n"
         "ActiveFields=Foretag=1\r\n" +
             kReaderSection},
        {"old reader keys folded into the reader list and deleted",
         std::string("[Utseende]\r\nLäsare=Mag\r\nLäsare comport=3\r\nLäsare fält=ID\r\n"
                     "Läsare Automatisk utcheckning=1\r\nLäsare Resultat=0\r\n"_cp),
         std::string("[Utseende]\r\n{ReaderKey}=Läsare 1=Interface=Mag;Comport=3;SearchField=ID;SearchFound=Select;\r\n"
                     "[Settings]\r\nHtmlDir=\\System\\\r\n"
                     "ActiveFields=Foretag=1\r\n"_cp)},
        {"a reader list present keeps the old keys from folding",
         std::string("[Utseende]\r\n{ReaderKey}=Läsare 1=Interface=EM;\r\nLäsare=Mag\r\n"_cp),
         std::string("[Utseende]\r\n{ReaderKey}=Läsare 1=Interface=EM;\r\n"_cp) +
             "[Settings]\r\nHtmlDir=\\System\\\r\nActiveFields=Foretag=1\r\n"},
        {"values equal to their defaults are removed",
         std::string("[Settings]\r\nPassword=\r\nResult time=3\r\nRegCheckin=1\r\nVänsterkant=0\r\n"
                     "FieldOrder=Namn;Foretag;Personnr;Nr;Regnr;Extra;Extra2;Mottagare\r\nUseConfirm=1\r\n"
                     "HtmlDir=\\System\\\r\nActiveFields=Foretag=1\r\n[Appearence]\r\nZoom=100\r\n"
                     "[Import image]\r\nPhoto=Method=4\r\nSignature=Method=4\r\n"_cp),
         "[Settings]\r\nHtmlDir=\\System\\\r\nActiveFields=Foretag=1\r\n[Appearence]\r\n[Import image]\r\n" +
             kReaderSection},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Called by hand because GoogleTest runs it once per test, not once per row. Without it
        // the row with empty content would start from the file of the row before.
        SetUp();
        // Whole files are compared, so a key that is added, lost or moved also fails the row.
        EXPECT_EQ(StartAndClose(Expand(row.before)), Expand(row.after));
    }
}

TEST_F(KeyTable, OldAlarmKeysFoldAndComeBackOnlyWithTheIoPlugin) {
    const std::string before =
        "[Alarm list]\r\nPrinter=P1\r\nLeft=2,5\r\nTop=0\r\nOrientation=2\r\nLayout=Lista.qxl\r\n";
    ASSERT_TRUE(WriteFileBytes(m_file, before));
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    // The old keys become one list item: the layout loses its ".qxl" ending and the decimal comma
    // stays as it was written.
    EXPECT_EQ(registration::State().app.alarmPrinters,
              "Printer=P1;FixedLayout=Lista;OffsetLeft=2,5;OffsetTop=0;Orientation=2;");
    // Start-up leaves the file as it was; "Alarm Printers" stays in memory only.
    EXPECT_EQ(ReadFileBytes(m_file), before);

    // Only the I/O flag is set here. The old keys are written back from the values in memory, not
    // copied from the file.
    ASSERT_TRUE(registration::WriteCloseSettings(false, true, m_file));
    EXPECT_EQ(ReadFileBytes(m_file),
              Expand("[Alarm list]\r\nPrinter=P1\r\nLeft=2,5\r\nOrientation=2\r\nLayout=Lista.qxl\r\n"
                     "[Settings]\r\nHtmlDir=\\System\\\r\nActiveFields=Foretag=1\r\n" +
                     kReaderSection))
        << "Top is written as 0, its default, and so removed";
    // Without the I/O plug-in the close leaves them alone; the alarm settings' OK retires them.
    ASSERT_TRUE(WriteFileBytes(m_file, before));
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    ASSERT_TRUE(registration::WriteCloseSettings(false, false, m_file));
    // The old section must still be there as one unbroken block, including "Top=0", which the
    // close with the plug-in removed.
    EXPECT_NE(ReadFileBytes(m_file).find(before), std::string::npos);
    // The retiring works on the settings file that is open, so the file is opened first, and
    // CloseSettings must succeed before the bytes on disk are read.
    core::OpenSettingsFile(m_file);
    EXPECT_TRUE(registration::RetireOldAlarmKeys());
    ASSERT_TRUE(core::CloseSettings());
    // Every key goes (the section's empty heading stays, as the store keeps headings).
    for (const char* key : {"Printer=", "Left=", "Orientation=", "Layout="})
        EXPECT_EQ(ReadFileBytes(m_file).find(key), std::string::npos) << key;
    // The value in memory must go as well. Otherwise the next close with the plug-in would write
    // the old printer back into the file.
    EXPECT_EQ(registration::State().app.alarmPrinter, "");
    ASSERT_TRUE(registration::WriteCloseSettings(false, true, m_file));
    EXPECT_EQ(ReadFileBytes(m_file).find("Printer="), std::string::npos) << "nothing to write back";
}

// A printer or a layout is needed to make an entry. "Left=3" alone gives none, and neither do keys
// that are present but empty.
TEST_F(KeyTable, EmptyOldAlarmKeysMakeNoAlarmPrinter) {
    for (const std::string& before : {std::string(), std::string("[Alarm list]\r\nLeft=\r\nTop=\r\nOrientation=\r\n"),
                                      std::string("[Alarm list]\r\nPrinter=\r\nLayout=\r\nLeft=3\r\n")}) {
        SCOPED_TRACE(before);
        ASSERT_TRUE(WriteFileBytes(m_file, before));
        ASSERT_TRUE(registration::ReadStartupSettings(m_file));
        EXPECT_EQ(registration::State().app.alarmPrinters, "");
        // Reading alone must not change the file, whatever old keys it holds.
        EXPECT_EQ(ReadFileBytes(m_file), before);
    }
}

TEST_F(KeyTable, AlarmPrintersSetKeepsItsValue) {
    // The new key has a value, so the old "Printer=P1" is not folded in and does not replace it.
    ASSERT_TRUE(WriteFileBytes(m_file, "[Settings]\r\nAlarm Printers=Printer=X;\r\n[Alarm list]\r\nPrinter=P1\r\n"));
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    EXPECT_EQ(registration::State().app.alarmPrinters, "Printer=X;");
}

TEST_F(KeyTable, FlagBarPositionOnlyInAdministratorMode) {
    const std::string before = "[Settings]\r\nButtons Left=100\r\n";
    ASSERT_TRUE(WriteFileBytes(m_file, before));
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    EXPECT_EQ(registration::State().app.buttonsLeft, 100);
    // Changes the values in memory, as moving the bar would, so that they differ from the file
    // before the close.
    registration::State().app.buttonsRelativePos = 1;
    registration::State().app.buttonsLeft = 200;

    // Outside administrator mode the file must keep the old 100, although memory says 200.
    ASSERT_TRUE(registration::WriteCloseSettings(false, false, m_file));
    std::string after = ReadFileBytes(m_file);
    EXPECT_NE(after.find("Buttons Left=100\r\n"), std::string::npos);
    EXPECT_EQ(after.find("Buttons Relative Pos"), std::string::npos);

    // The same values in administrator mode reach the file. The top position was never changed
    // from its default and is therefore left out.
    ASSERT_TRUE(registration::WriteCloseSettings(true, false, m_file));
    after = ReadFileBytes(m_file);
    EXPECT_NE(after.find("Buttons Left=200\r\n"), std::string::npos);
    EXPECT_NE(after.find("Buttons Relative Pos=1\r\n"), std::string::npos);
    EXPECT_EQ(after.find("Buttons Top"), std::string::npos) << "58 is the default";
}

TEST_F(KeyTable, ShippedStartingFileChangesOnlyByTheStartUpKeysThenStays) {
    const std::string shipped = ReadFileBytes(std::string(ORVANTA_SOURCE_DIR) + "/dist/orvanta.ini");
    // An empty text would make StartAndClose skip the writing, and the comparisons below would say
    // nothing about the shipped file.
    ASSERT_FALSE(shipped.empty());
    const std::string first = StartAndClose(shipped, false);
    // The start-up and close add just the reader section. The shipped file already has the other
    // keys that they would write.
    EXPECT_EQ(first, shipped + Expand(kReaderSection));
    // A second round must find nothing more to change, also in administrator mode, where the bar
    // position is still at its default.
    EXPECT_EQ(StartAndClose(first, false), first);
    EXPECT_EQ(StartAndClose(first, true), first);
}

// Every key the close writes, each with a value other than its default, and the keys only read:
// start-up and close (administrator mode, I/O plug-in present) give the same bytes back, and the
// same values closed into a new file give every written key in the close order.
TEST_F(KeyTable, EveryKeyWithAValueOfItsOwnComesBackByteForByte) {
    // The passwords are encrypted beforehand because the expected files are compared byte by byte.
    // The close must therefore produce the same encrypted text for the same password.
    const std::string password = core::EncryptSettingValue("hemligt").value();
    const std::string dbPassword = core::EncryptSettingValue("db-pw").value();
    // The file is put together from parts so that the second comparison can leave out the keys
    // that are only read.
    const std::string databaseAndPaths =
        std::string("[Databas]\r\nNamn=\\data\\visitors.sqlite\r\nLogin=kiosk\r\nLösenord="_cp) + dbPassword +
        std::string("\r\n[Sökväg]\r\nLayout=\\layouts\\\r\n"_cp);
    const std::string settings =
        "[Settings]\r\nHtmlDir=\\System\\\r\nPassword=" + password +
        std::string(
            "\r\nResult time=5\r\nRecipient field format={enamn}\r\nLanguage Order=English;Svenska\r\n"
            "FieldOrder=Mottagare;Namn;Foretag;Personnr;Nr;Regnr;Extra;Extra2\r\nActiveFields=Nr=1;Regnr=1\r\n"
            "Capitals=Namn=AA;\r\nMust not be empty=Foretag=1;\r\nAutoComplete=Foretag=1;\r\n"
            "RegArende=Möte;Leverans\r\nPrinter=Kortskrivare\r\nVänsterkant=1,5\r\nÖverkant=2,25\r\n"
            "Orientering=1\r\nLayout=Kort.qxl\r\nOptional printer=Printer=Q;Layout=K;\r\nRegCheckin=0\r\n"
            "RegValidTo=0\r\nRegIncomplete=1\r\nMottagMustExist=1\r\nMustBePreBooked=1\r\n"
            "CheckIfVisitorFound=1\r\nButtons Relative Pos=1\r\nButtons Left=10\r\nButtons Top=20\r\n"
            "UseConfirm=0\r\nUseAlertVisitor=1\r\n"_cp);
    const std::string otherSections =
        Expand(std::string("[Input]\r\nAutocomplete hits=9\r\n"
                           "[Appearence]\r\nWizard=Mörk\r\nWizard list=Standard;Mörk\r\nZoom=125\r\n"
                           "[Import image]\r\nCommon=Device=1\r\nPhoto=Method=2\r\nSignature=Method=3\r\n"
                           "[Utseende]\r\n{ReaderKey}=Läsare 1=Interface=EM;\r\n"_cp));
    // The keys only read, at the end of their sections.
    const std::string readerFolder = std::string("Läsare=\\readers\\\r\n"_cp);
    // Continues [Settings] and has no heading of its own, so it must come right after the settings
    // text.
    const std::string settingsReadOnly =
        "Show Checkout Result=0\r\nAlarm Printers=Printer=X;\r\nWiFi=Active=1;\r\nWiFi Auto=1\r\nWiFi Silent=1\r\n"
        "WiFi Use Thread=1\r\nWiFi Delete User Version2=1\r\nWiFi Always Alert=1\r\nWiFi do not create account=1\r\n";
    const std::string special =
        "[Special]\r\nClose after register=1\r\nClose on cancel=1\r\nClose on idle=30\r\nAlert On Print=1\r\n"
        "All Readers Are Adam=1\r\nNoName=1\r\nNotice Timeout Group=7\r\nNotice Timeout Recipient=8\r\nAlert=0\r\n";
    // The order of the parts matters: a part without a heading falls into the section in front of
    // it.
    const std::string file = databaseAndPaths + readerFolder + settings + settingsReadOnly + otherSections +
                             "[Alarm list]\r\nPrinter=P1\r\nLeft=2,5\r\nTop=1,5\r\nOrientation=2\r\n"
                             "Layout=Lista.qxl\r\n" +
                             special;
    // Both flags are on, because otherwise the bar position and the old alarm keys would not be
    // written from memory and would not be tested.
    EXPECT_EQ(StartAndClose(file, true, true), file);
    EXPECT_EQ(registration::State().app.password, "hemligt");
    // In the file the order is separated by ";", in memory by TAB.
    EXPECT_EQ(registration::State().reg.fieldOrder, "Mottagare\tNamn\tForetag\tPersonnr\tNr\tRegnr\tExtra\tExtra2");
    EXPECT_EQ(registration::State().app.noticeTimeoutRecipient, 8);
    EXPECT_TRUE(registration::State().app.wifiDoNotCreateAccount);
    // The old alarm section is filled too, but the key that is set wins over it.
    EXPECT_EQ(registration::State().app.alarmPrinters, "Printer=X;");
    // The reader folder stays as the text in the file. The default, used when the key is missing,
    // is a full path under the program folder.
    EXPECT_EQ(registration::State().app.readerFolder, "\\readers\\");

    const std::string fresh = testsupport::TestProgramHome() + "settings-fresh.ini";
    // Keys left from an earlier run would mix with the close order, so the second file must not
    // exist.
    std::filesystem::remove(core::DiskPath(fresh));
    ASSERT_TRUE(registration::WriteCloseSettings(true, true, fresh));
    // The parts that are only read are absent here. An existing file keeps those keys, but the
    // close does not create them.
    EXPECT_EQ(ReadFileBytes(fresh), databaseAndPaths + settings + otherSections +
                                        "[Alarm list]\r\nPrinter=P1\r\nLeft=2,5\r\nTop=1,5\r\nOrientation=2\r\n"
                                        "Layout=Lista.qxl\r\n");
    std::filesystem::remove(core::DiskPath(fresh));
}

// The pages ("Must") and the settings dialog ("Måste") read each field's mark alike, whether the
// file names the required fields or not; OK in the dialog without a change leaves what the pages
// ask unchanged, stores no errand the visitor was never asked for, and leaves the shipped file as
// the first close made it.
TEST_F(MainSettings, PagesAndSettingsDialogReadTheRequiredFieldsAlikeAndOkWithoutAChangeKeepsThem) {
    const std::string shipped = ReadFileBytes(std::string(ORVANTA_SOURCE_DIR) + "/dist/orvanta.ini");
    // These two checks make sure that the shipped file has the required-fields list that its row
    // relies on.
    EXPECT_NE(shipped.find("[Settings]\r\n"), std::string::npos);
    EXPECT_NE(shipped.find("Must not be empty=Namn=1\r\n"), std::string::npos);
    struct Row {
        const char* name;
        std::string file;
        bool nameRequired;
    };
    // The name is required even when the list leaves it out. Only a form without a name field,
    // NoName=1, lifts that.
    const Row rows[] = {
        {"shipped file", shipped, true},
        {"a list without the name", "[Settings]\r\nMust not be empty=Foretag=1\r\n", true},
        {"no list", "", true},
        {"a form without a name field", "[Special]\r\nNoName=1\r\n[Settings]\r\nMust not be empty=Foretag=1\r\n",
         false},
    };
    // The errands offered in the dialog come from outside the settings. None of the files has
    // RegArende, so none of them may appear ticked.
    registration::SettingsDialogInputs inputs;
    inputs.allErrands = "Intervju\tMöte\t"_cp;
    pagetest::RecordingHost host;
    // Asks the page command "Must" for each field of the dialog and joins the answers as "Namn=1
    // Foretag=0 ". The blank behind each mark keeps the later search for "Namn=1 " exact.
    const auto pageMarks = [&host](const registration::SettingsExState& state) {
        std::string marks;
        for (const registration::SettingsFieldRow& field : state.fields) {
            std::string answer, error;
            EXPECT_TRUE(registration::DoGetAny(host, "Must:" + field.name, answer, &error)) << error;
            marks += field.name + "=" + answer + " ";
        }
        return marks;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string closed = StartAndClose(row.file, false);
        // Memory is read again from the closed file, so the dialog opens on what the next start of
        // the program would see.
        ASSERT_TRUE(registration::ReadStartupSettings(m_file));
        // These are references to the live state. The page command reads that state too, so it
        // sees what AcceptSettingsEx stores.
        registration::MainSettings& app = registration::State().app;
        registration::RegistrationSettings& reg = registration::State().reg;
        const registration::SettingsExState state = registration::OpenSettingsEx(app, reg, inputs);
        std::string dialogMarks;
        for (const registration::SettingsFieldRow& field : state.fields)
            dialogMarks += field.name + "=" + (field.must ? "1 " : "0 ");
        const std::string before = pageMarks(state);
        // Pages and dialog must agree on each field before anything is accepted.
        EXPECT_EQ(before, dialogMarks);
        EXPECT_EQ(before.find("Namn=1 ") != std::string::npos, row.nameRequired) << before;
        for (const registration::SettingsErrandRow& errand : state.errands) EXPECT_FALSE(errand.checked);

        // Passing the opened state back unchanged is the same as pressing OK at once.
        registration::AcceptSettingsEx(state, &app, &reg);
        // No errand was ticked, so none may be stored. A stored list could add an errand page to
        // the form.
        EXPECT_EQ(reg.regArende, "");
        EXPECT_EQ(pageMarks(state), before);
        ASSERT_TRUE(registration::WriteCloseSettings(false, false, m_file));
        const std::string after = ReadFileBytes(m_file);
        EXPECT_EQ(after.find("RegArende"), std::string::npos) << after;
        // Only the shipped file is held to the exact bytes of its first close. The other rows are
        // checked for the marks and the missing RegArende.
        if (row.file == shipped) EXPECT_EQ(after, closed);
    }
}

TEST_F(MainSettings, MissingFileGivesEveryDefault) {
    // SetUp has removed the file, and a start-up without one must succeed and not report an error.
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    const registration::MainSettings& s = registration::State().app;
    const registration::RegistrationSettings& reg = registration::State().reg;
    EXPECT_EQ(s.resultTime, "3");
    EXPECT_TRUE(s.alert);
    EXPECT_EQ(s.zoom, 100);
    // The defaults matter for the close as well, since a value equal to its default is removed
    // from the file. A changed default would therefore change what older files mean.
    EXPECT_EQ(s.recipientFieldFormat, "{fnamn} {enamn} {comdep}");
    EXPECT_EQ(s.capturePhoto, "Method=4");
    EXPECT_EQ(s.captureSignature, "Method=4");
    EXPECT_EQ(s.readerList, "Läsare 1="_cp);
    EXPECT_EQ(s.readerFolder, core::ProgramFolder() + "reader/");
    EXPECT_EQ(s.buttonsRelativePos, 3);
    EXPECT_EQ(s.buttonsLeft, 335);
    EXPECT_EQ(s.buttonsTop, 58);
    EXPECT_TRUE(s.useConfirm);
    EXPECT_FALSE(s.alarmAllCheckedIn);  // today's check-ins only
    EXPECT_EQ(reg.fieldOrder, registration::kStandardFieldOrder);
    EXPECT_EQ(reg.activeFields, "Foretag=1");
    EXPECT_EQ(reg.autocompleteHits, 5);
    EXPECT_TRUE(reg.regCheckin);
    EXPECT_TRUE(reg.regValidTo);
    EXPECT_EQ(registration::State().database.name, "");
}

TEST_F(MainSettings, ValuesAreReadInTheirTypes) {
    ASSERT_TRUE(WriteFileBytes(
        m_file,
        std::string(
            "[Special]\r\nClose on idle=30\r\nAlert=0\r\n[Settings]\r\nResult time=2,5\r\nAlarm All Checked In=1\r\n"
            "Vänsterkant=1.5\r\nLanguage Order=Svenska;English\r\nRegArende=Möte;Leverans;\r\n"
            "WiFi=Active=1;SSID=Gäst;\r\n[Databas]\r\nNamn=\\data\\v.sqlite\r\nLogin=kiosk\r\n"
            "[Appearence]\r\nWizard=Standard\r\nWizard list=Standard;Mörk\r\n"
            "[Import image]\r\nSignature=Method=7;Delay=2\r\n"_cp)));
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    const registration::MainSettings& s = registration::State().app;
    EXPECT_EQ(s.closeOnIdle, 30);
    EXPECT_FALSE(s.alert);
    // The result time is kept as the text that was typed, so its comma survives. The offset below
    // is turned into a number.
    EXPECT_EQ(s.resultTime, "2,5");
    // The file has "1.5" with a point here, while the close writes "1,5", so the reading must take
    // both forms.
    EXPECT_DOUBLE_EQ(s.leftOffset, 1.5);
    EXPECT_EQ(s.languageOrder, "Svenska\tEnglish");
    // A ";" at the end of the list becomes a TAB at the end. Language Order has none in the file,
    // so it gets none in memory.
    EXPECT_EQ(registration::State().reg.regArende, "Möte\tLeverans\t"_cp);
    EXPECT_EQ(s.wifi, "Active=1\tSSID=Gäst\t"_cp);
    // The stored path begins with a backslash but is relative to the program folder, and its
    // separators are changed: "\data\v.sqlite" becomes "data/v.sqlite" under that folder.
    EXPECT_EQ(registration::State().database.name, core::ProgramFolder() + "data/v.sqlite");
    EXPECT_EQ(registration::State().database.login, "kiosk");
    EXPECT_EQ(s.wizard, "Standard");
    EXPECT_EQ(s.wizardList, "Standard\tMörk"_cp);
    EXPECT_EQ(s.captureSignature, "Method=7\tDelay=2");
    EXPECT_TRUE(s.alarmAllCheckedIn);

    // The close keeps the stored forms: the float in the fixed format, the path relative.
    ASSERT_TRUE(registration::WriteCloseSettings(false, false, m_file));
    const std::string after = ReadFileBytes(m_file);
    EXPECT_NE(after.find("Vänsterkant=1,5\r\n"_cp), std::string::npos);
    EXPECT_NE(after.find("Namn=\\data\\v.sqlite\r\n"), std::string::npos);
    EXPECT_NE(after.find("Signature=Method=7;Delay=2\r\n"), std::string::npos);
    EXPECT_NE(after.find("Language Order=Svenska;English\r\n"), std::string::npos);
    EXPECT_NE(after.find("Alarm All Checked In=1\r\n"), std::string::npos);
}

// A password in plain text is accepted when read, so a hand-edited file works, and the next close
// replaces it with the encrypted form.
TEST_F(MainSettings, PasswordsAreStoredEncryptedAndReadBack) {
    ASSERT_TRUE(
        WriteFileBytes(m_file, std::string("[Settings]\r\nPassword=hemligt\r\n[Databas]\r\nLösenord=db-pw\r\n"_cp)));
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    EXPECT_EQ(registration::State().app.password, "hemligt");
    EXPECT_EQ(registration::State().database.password, "db-pw");
    ASSERT_TRUE(registration::WriteCloseSettings(false, false, m_file));
    const std::string after = ReadFileBytes(m_file);
    // Neither password may appear anywhere in the file, so the whole text is searched and not just
    // the two keys.
    EXPECT_EQ(after.find("hemligt"), std::string::npos);
    EXPECT_EQ(after.find("db-pw"), std::string::npos);
    EXPECT_NE(after.find("Password=Encrypted.Hex:"), std::string::npos);

    // The second reading starts from the encrypted form and must give the same plain passwords in
    // memory.
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    EXPECT_EQ(registration::State().app.password, "hemligt");
    EXPECT_EQ(registration::State().database.password, "db-pw");
}

TEST_F(MainSettings, AlarmLayoutFoundInTheLayoutFolder) {
    const std::string folder = testsupport::TestProgramHome() + "layouts/";
    // No setting names this layout. The start-up finds it by its file name in the layout folder.
    ASSERT_TRUE(WriteFileBytes(folder + "Lista aktuella.qxl", "x"));
    ASSERT_TRUE(WriteFileBytes(m_file, std::string("[Sökväg]\r\nLayout=\\layouts\\\r\n"_cp)));
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    EXPECT_EQ(registration::State().app.layoutFolder, folder);
    EXPECT_EQ(registration::State().app.alarmLayout, folder + "Lista aktuella.qxl");
    // Found without a stored printer, it is listed on screen (the empty printer).
    EXPECT_EQ(registration::State().app.alarmPrinters,
              "FixedLayout=Lista aktuella;OffsetLeft=0;OffsetTop=0;Orientation=0;");
    // The file is left as it was.
    EXPECT_EQ(ReadFileBytes(m_file), std::string("[Sökväg]\r\nLayout=\\layouts\\\r\n"_cp));
    // A printer of the old keys takes it as its layout.
    ASSERT_TRUE(
        WriteFileBytes(m_file, std::string("[Sökväg]\r\nLayout=\\layouts\\\r\n[Alarm list]\r\nPrinter=P1\r\n"_cp)));
    ASSERT_TRUE(registration::ReadStartupSettings(m_file));
    // The old keys name a printer but no layout, so the layout that was found fills the gap. The
    // offsets are not part of this check.
    EXPECT_NE(registration::State().app.alarmPrinters.find("Printer=P1;FixedLayout=Lista aktuella;"),
              std::string::npos);
}

TEST_F(MainSettings, UnwritableFileIsReportedAtClose) {
    // A folder with the name of the settings file makes the writing fail on each platform, without
    // changing any access rights.
    std::filesystem::create_directories(core::DiskPath(m_file));
    std::string error;
    // The result of the start-up is not checked, because only the report of the close matters
    // here.
    registration::ReadStartupSettings(m_file, &error);
    EXPECT_FALSE(registration::WriteCloseSettings(false, false, m_file, &error));
    EXPECT_FALSE(error.empty());
    // The folder is taken away again so that the path can hold a file for other tests.
    std::filesystem::remove_all(core::DiskPath(m_file));
}

}  // namespace
