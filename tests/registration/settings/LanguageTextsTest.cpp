// Loading a language text file into the texts, the page field list and the page state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "registration/RegistrationState.h"
#include "registration/pages/Completion.h"
#include "registration/pages/PageCommands.h"
#include "registration/settings/LanguageTexts.h"
#include "registration/settings/MainSettings.h"
#include "registration/settings/RegistrationSettings.h"
#include "tests/registration/support/LanguageTestState.h"
#include "tests/registration/support/PageTestSupport.h"
#include "tests/support/TestSupport.h"
#include "themes/ThemeFolders.h"

using namespace core::literals;
using testsupport::WriteFileBytes;
using testsupport::WriteSystemFile;

namespace {

// Gives each test an empty system folder, one active field and a recording host. The texts end up
// in the shared State(), so the tests read them there after each load.
class LanguageLoad : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::MakeEmptySystemFolder();
        registration::State().reg.activeFields = "Foretag=1";
        // State() holds only a pointer to this fixture's member, so TearDown must clear it before
        // the host is destroyed.
        registration::State().pageHost = &host;
    }
    void TearDown() override { registration::State().pageHost = nullptr; }

    // Sets the name and loads at once, without the name check of ApplyLanguage. That lets tests
    // load a language that has no file, such as "Saknas".
    static void Load(const std::string& language) {
        registration::State().language.currentLanguage = language;
        registration::LoadLanguage();
    }
    // This is a reference to the live state, so a name bound to it shows the texts of the latest
    // load.
    static const registration::LanguageTexts& Texts() { return registration::State().language; }

    pagetest::RecordingHost host;  // the main window as the language routines see it
};

// A language file as people write them: LF line ends, a header in other letter case, trailing
// blanks, lines without "=", repeated keys, empty values, a table prefix, a header with blanks
// behind it (which starts no section) and the [Text] section.
const std::string kFixture = std::string(
    "; comment before any section\n"
    "[fieldnames]\n"
    "Namn=Ditt namn\n"
    "Foretag=Firma\n"
    "Foretag=Företag \n"
    "Besokare.enamn=Efternamn\n"
    "Regnr=\n"
    "no equals sign\n"
    "=no key\n"
    "Godkänn=Ja, stämmer\n"
    "[FieldInfo]\r\n"
    "Besokare.Namn=För- och efternamn\r\n"
    "[HTML]\n"
    "Next=Nästa\n"
    "Prior=Bakåt\n"
    "[Messages]  \n"
    "Hidden=not read\n"
    "[Messages]\n"
    "FieldsEmpty=Fyll i %s\n"
    "[Categories]\n"
    "Möte=Meeting\n"
    "[Text]\n"
    "Result1=Hej {Förnamn}\n"
    "Result2=Välkommen\n"
    "VisitorInfo=not kept\n"
    "[Other]\n"
    "Next=not read\n"_cp);

TEST_F(LanguageLoad, FixtureGivesTheExactTextsAndPageState) {
    WriteSystemFile("Prov.txt", kFixture);
    Load("Prov");
    EXPECT_EQ(testsupport::ReadFileBytes(themes::SystemFolderPath() + "Prov.txt"), kFixture) << "loading only reads";
    const auto& t = Texts();
    // The table prefix is dropped, so "Besokare.enamn" is listed as "enamn". A repeated key keeps
    // its last value, here with its trailing blank, and the empty Regnr leaves no item.
    EXPECT_EQ(t.fieldDisplayTexts, "Namn=Ditt namn\tForetag=Företag \tenamn=Efternamn\tGodkänn=Ja, stämmer\t"_cp);
    // The same items with their table prefix kept, for callers that need the whole key.
    EXPECT_EQ(t.fieldNamesWhole,
              "Namn=Ditt namn\tForetag=Företag \tBesokare.enamn=Efternamn\tGodkänn=Ja, stämmer\t"_cp);
    EXPECT_EQ(t.fieldInfoTexts, "Namn=För- och efternamn\t"_cp);
    // "Hidden" is missing because the header with blanks behind it starts no section. The second,
    // exact header does.
    EXPECT_EQ(t.messageTexts, "FieldsEmpty=Fyll i %s\t");
    EXPECT_EQ(t.categoryTexts, "Möte=Meeting\t"_cp);
    EXPECT_EQ(t.resultTemplate1, "Hej {Förnamn}"_cp);
    EXPECT_EQ(t.resultTemplate2, "Välkommen"_cp);
    // Namn comes first, then the active field from SetUp, then the confirm page.
    EXPECT_EQ(t.pageFields, "Namn\tForetag\tconfirm");
    // TAB separates the items of the page state, so lists inside an item use ";". FieldNames is
    // percent-encoded as well: "Namn%3DDitt%20namn%3B" is "Namn=Ditt namn;". InputCount is 2
    // because confirm is no input field. The file has no Confirm text, so the item is made from
    // Godkänn, and "Next" under [Other] does not replace the one under [HTML].
    EXPECT_EQ(t.pageState,
              "FieldValues=''\tPage=0\tFields=Namn;Foretag;confirm\tCurrent=Namn\tInputCount=2\t"
              "Order=Namn;Foretag;Personnr;Nr;Regnr;Extra;Extra2;Mottagare\tOvrigaReg=Foretag=1\t"
              "FieldNames=Namn%3DDitt%20namn%3BForetag%3DF%F6retag%20%3BConfirm%3DJa%2C%20st%E4mmer%3B"
              "Godk%E4nn%3DJa%2C%20st%E4mmer%3B\t"
              "Next=N\xE4sta\tPrior=Bak\xE5t\t");
}

// A text a language lacks is the Swedish one in every section, as the pages read it; a text it
// gives empty is empty, also when the same file gave it a value before. Swedish itself and a
// language without the Swedish file beside it are read as they stand.
TEST_F(LanguageLoad, TextsALanguageLacksAreTheSwedishOnesAndEmptyTextsStayEmpty) {
    WriteSystemFile("Svenska.txt", std::string("[FieldNames]\r\nNamn=Ditt namn\r\nForetag=Företag\r\n"
                                               "Mottagare=Du besöker\r\n[FieldInfo]\r\nNamn=För- och efternamn\r\n"
                                               "Foretag=Företagets namn\r\n[HTML]\r\nNext=Nästa\r\nPrior=Bakåt\r\n"
                                               "StartOver=Till startsidan\r\nDone=Klart!\r\n"
                                               "[Pre_HTML]\r\nPreReg_Visitor=Besöksregistrering\r\n"
                                               "[Messages]\r\nFieldsEmpty=Fyll i %s\r\nSaveFailed=Sparades inte\r\n"
                                               "[Categories]\r\nLeverans=Leverans av varor\r\n"
                                               "[Text]\r\nResult1=Hej\r\nResult2=Välkommen\r\n"_cp));
    // Covers the three cases: a text given (Namn), a text given empty (Foretag) and a text absent
    // (Mottagare). "Done" has a value first and then an empty line, and the empty one must win.
    WriteSystemFile("Deutsch.txt",
                    "[FieldNames]\r\nNamn=Name\r\nForetag=\r\n[FieldInfo]\r\nNamn=\r\n"
                    "[HTML]\r\nNext=Weiter\r\nPrior=\r\nDone=Fertig\r\nDone=\r\n"
                    "[Messages]\r\nFieldsEmpty=\r\n[Text]\r\nResult2=\r\n[Buttons]\r\nbtOK=OK\r\n");
    // Asks through DoGetAny, so the checks cover what a page receives and not only what was
    // stored.
    const auto page = [this](const std::string& command) {
        std::string answer, error;
        EXPECT_TRUE(registration::DoGetAny(host, command, answer, &error)) << error;
        return answer;
    };
    Load("Deutsch");
    const struct {
        const char* command;
        std::string text;
    } rows[] = {
        {"Displayname:Namn", "Name"},
        {"Displayname:Foretag", ""},
        {"Displayname:Mottagare", std::string("Du besöker"_cp)},
        {"FieldInfo:Namn", ""},
        {"FieldInfo:Foretag", std::string("Företagets namn"_cp)},
        {"GetVal:Next", "Weiter"},
        {"GetVal:Prior", ""},
        {"GetVal:Done", ""},
        {"GetVal:StartOver", "Till startsidan"},
        {"GetVal:PreReg_Visitor", std::string("Besöksregistrering"_cp)},
        {"ArendeNames", "Leverans=Leverans av varor;"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(page(row.command), row.text);
    }
    // An empty text in the file is an answer in itself and must not bring back the built-in text.
    // SaveFailed is absent from the German file and comes from the Swedish one.
    EXPECT_EQ(registration::MessageText("FieldsEmpty", "inbyggd"), "");
    EXPECT_EQ(registration::MessageText("SaveFailed", "inbyggd"), "Sparades inte");
    EXPECT_EQ(Texts().resultTemplate1, "Hej");
    EXPECT_EQ(Texts().resultTemplate2, "");
    // Foretag has an empty name and is left out of this item, while the borrowed Swedish name for
    // Mottagare is included.
    EXPECT_EQ(core::GetTabbedParam("FieldNames", Texts().pageState), "Namn%3DName%3BMottagare%3DDu%20bes%F6ker%3B");

    // The name in lower case must still find Svenska.txt.
    Load("svenska");
    EXPECT_EQ(page("GetVal:Next"), "Nästa"_cp);
    EXPECT_EQ(page("Displayname:Foretag"), "Företag"_cp);
    // With the Swedish file gone the missing texts become empty, which shows that nothing is kept
    // from the earlier loads.
    std::filesystem::remove(core::DiskPath(themes::SystemFolderPath() + "Svenska.txt"));
    Load("Deutsch");
    EXPECT_EQ(page("GetVal:StartOver"), "");
    EXPECT_EQ(page("Displayname:Mottagare"), "");
}

TEST_F(LanguageLoad, TableKeyIsFoundByItsFieldName) {
    WriteSystemFile("Prov.txt", "[FieldNames]\r\nBesokare.enamn=Displayname\r\n");
    Load("Prov");
    EXPECT_EQ(core::GetTabbedParam("enamn", Texts().fieldDisplayTexts), "Displayname");
}

// Builds the page list from settings alone, as "Saknas" has no text file. The first half turns the
// optional pages on, the second turns them off again.
TEST_F(LanguageLoad, PageFieldListFollowsTheSettings) {
    auto& s = registration::State().app;
    auto& reg = registration::State().reg;
    reg.regArende = "Möte\tLeverans\t"_cp;
    // An item with value 0 is not active, so Nr gets no page.
    reg.activeFields = "Personnr=1\tMottagare=1\tNr=0\t";
    s.optionalPrinter = "Printer=Extra\t";
    s.wifi = "Active=1\t";
    host.photoMethod = 1;
    host.wifiModuleStarted = true;
    Load("Saknas");
    // The errand page comes first and confirm last. InputCount is 3 for Namn, Personnr and
    // Mottagare; the errand, picture, printing and internet pages are not counted.
    EXPECT_EQ(Texts().pageFields, "arende\tNamn\tPersonnr\tMottagare\tImage\tExtra utskrift\tInternetaccess\tconfirm");
    EXPECT_EQ(core::GetTabbedParam("InputCount", Texts().pageState), "3");

    // A single errand leaves nothing to choose, so its page goes. The internet page goes with its
    // setting although the module is still started.
    s.noName = true;
    s.useConfirm = false;
    s.wifi.clear();
    reg.regArende = "Möte"_cp;
    host.photoMethod.reset();
    Load("Saknas");
    EXPECT_EQ(Texts().pageFields, "Personnr\tMottagare\tExtra utskrift");
    // The current field is the first in the list, which is no longer Namn when the form has no
    // name field.
    EXPECT_EQ(core::GetTabbedParam("Current", Texts().pageState), "Personnr");
}

TEST_F(LanguageLoad, MissingFileGivesEmptyTextsAndTheBuiltItems) {
    Load("Saknas");
    EXPECT_EQ(Texts().fieldDisplayTexts, "");
    EXPECT_EQ(Texts().messageTexts, "");
    // Without a file the items built from the settings are still there, but FieldNames, Next and
    // Prior are absent.
    EXPECT_EQ(Texts().pageState,
              "FieldValues=''\tPage=0\tFields=Namn;Foretag;confirm\tCurrent=Namn\tInputCount=2\t"
              "Order=Namn;Foretag;Personnr;Nr;Regnr;Extra;Extra2;Mottagare\tOvrigaReg=Foretag=1\t");
}

TEST_F(LanguageLoad, DisplayNamesArePercentEncoded) {
    EXPECT_EQ(registration::PercentEncode("Ditt namn"), "Ditt%20namn");
    // The encoding works on Windows-1252 bytes, so "ö" is the single escape %F6. The full stop
    // stays, while "=" and ";" are escaped because they separate names in the page state.
    EXPECT_EQ(registration::PercentEncode("Företag.nr=1;"_cp), "F%F6retag.nr%3D1%3B");
    EXPECT_EQ(registration::PercentEncode("ÅÄÖ"_cp), "%C5%C4%D6");
}

TEST_F(LanguageLoad, ConfirmFallsBackToGodkannAndArendeIsAddedOnce) {
    WriteSystemFile("Prov.txt", std::string("[FieldNames]\r\nArende=Ärende\r\nConfirm=\r\nGodkänn=OK\r\n"_cp));
    Load("Prov");
    // Searching from "FieldNames=" to the closing TAB covers the whole item, so a second Arende
    // would make it fail.
    EXPECT_NE(Texts().pageState.find("FieldNames=Arende%3D%C4rende%3BConfirm%3DOK%3BGodk%E4nn%3DOK%3B\t"),
              std::string::npos)
        << Texts().pageState;
}

TEST_F(LanguageLoad, KeyboardPageIsKeptAcrossALanguageWithoutOne) {
    WriteSystemFile("Svenska.txt", "[HTML]\r\nNext=N\r\n");
    WriteSystemFile("English.txt", "[HTML]\r\nNext=N\r\n");
    WriteSystemFile("Svenska_keyboard.htm", "<p>sv</p>");
    WriteSystemFile("Numeric_keyboard.htm", "<p>123</p>");
    Load("Svenska");
    EXPECT_EQ(Texts().keyboardPageText, "<p>sv</p>");
    EXPECT_EQ(Texts().numericKeyboardPageText, "<p>123</p>");
    Load("English");
    // English has no keyboard page of its own, so the one already loaded must stay. Otherwise the
    // visitor would be left without a keyboard.
    EXPECT_EQ(Texts().keyboardPageText, "<p>sv</p>");
}

TEST_F(LanguageLoad, NamesThatAreNoBareFileNamesLoadNothing) {
    WriteSystemFile("Prov.txt", "[Messages]\r\nA=1\r\n");
    // This file lies one level above the system folder, exactly where "../Ute" points. Its value
    // "outside" would show up if the path were followed.
    ASSERT_TRUE(WriteFileBytes(testsupport::TestProgramHome() + "Ute.txt", "[Messages]\r\nA=outside\r\n"));
    // A language is applied first so that there are texts to lose. A refused name must leave both
    // the current language and its messages as they were.
    ASSERT_TRUE(registration::ApplyLanguage("Prov"));
    for (const char* name : {"../Ute", "a/b", "..\\Ute", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(registration::ApplyLanguage(name));
        EXPECT_EQ(Texts().currentLanguage, "Prov");
        EXPECT_EQ(Texts().messageTexts, "A=1\t");
    }
}

TEST_F(LanguageLoad, ApplyShowsTheClassicPageOnlyWithoutAThemePage) {
    WriteSystemFile("Prov.txt", "[Messages]\r\nA=1\r\n");
    WriteSystemFile("Prov.htm", "<html></html>");
    host.themePageShowing = true;

    ASSERT_TRUE(registration::ApplyLanguage("Prov"));
    // The result timer is stopped in both cases, but a theme page on screen is not replaced by the
    // classic one.
    EXPECT_EQ(host.Calls(), "StopResultTimer");
    host.themePageShowing = false;
    // The calls add up over the life of the host, so they are cleared before the second half.
    host.calls.clear();
    ASSERT_TRUE(registration::ApplyLanguage("Prov"));
    EXPECT_EQ(host.Calls(), "StopResultTimer, ShowClassicPage:" + themes::SystemFolderPath() + "Prov.htm");
}

}  // namespace
