// The language editor's model: the text keys of the pages, the rows of the six pages, loading and
// saving a language, the editor's Swedish defaults, and making, renaming and deleting languages.
#include <gtest/gtest.h>

#include <vector>

#include "core/Cp1252.h"
#include "core/IniFile.h"
#include "core/MessageSink.h"
#include "core/ui/MessageBoxes.h"
#include "tests/themes/langeditor/LanguageTestSupport.h"
#include "themes/FieldLists.h"
#include "themes/LanguageFile.h"
#include "themes/ThemeFolders.h"
#include "themes/langeditor/LanguageModel.h"

using namespace core::literals;
using langtest::FakeLanguageHost;
using themes::LangPage;

namespace {

// Calls the model directly, without a window, and checks its rows and the files it leaves. Build
// sets up the rows of each page from the host's settings, the theme pages and the Swedish file,
// Load fills in one language's texts, and Save writes them back to that language's file. Creating,
// renaming and deleting work on a language's whole set of files instead. Questions are recorded
// and answered with a value that a test can change between calls.
class LanguageModel : public langtest::SystemFolderTest {
protected:
    void SetUp() override {
        SystemFolderTest::SetUp();
        m_previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            questions.push_back(box.text);
            return answer;
        });
        // Svenska.txt is left out on purpose: tests that need it write their own, and one test
        // depends on it being absent.
        for (const char* ending : {".htm", "_result.htm"}) Write(std::string("Svenska") + ending, "sv");
    }
    void TearDown() override { core::SetMessageBoxResponder(m_previous); }
    // Each file holds the name it was written under, so its contents still tell which language it
    // came from after a rename or a replacement.
    void WriteLanguage(const std::string& name) {
        for (std::string_view ending : themes::kLanguageFileEndings) Write(name + std::string(ending), name);
    }
    std::vector<std::string> Captions(const themes::LanguageTexts& texts, LangPage page) {
        std::vector<std::string> captions;
        for (const auto& row : texts.Rows(page)) captions.push_back(row.caption);
        return captions;
    }
    // Starts from an empty list and overwrites the same file on each call, so no case sees the
    // keys of the one before.
    std::string Keys(std::string_view text) {
        Write("keys.htm", std::string(text));
        std::string keys;
        themes::CollectLangKeys(SystemFile("keys.htm"), "", keys);
        return keys;
    }
    // Read when a box opens, not when the responder is installed, so a new value applies from the
    // next question.
    int answer = core::IDYES;
    std::vector<std::string> questions;

private:
    core::MessageBoxResponder m_previous;
};

TEST_F(LanguageModel, CollectLangKeysFromOneFile) {
    // The function name matches in any letter case and the key may stand in single, double or no
    // quotes. Keys are joined by tabs, and a repeat in other case is dropped, so Welcome keeps its
    // first spelling. Blank keys, keys with "=" or a line break, those starting with "[" and a
    // call that is never closed give nothing.
    const struct {
        const char* text;
        const char* keys;
    } cases[] = {
        {"ExLangVal('Welcome') exlangval(\"welcome\") EXLANGVAL(Next)", "Welcome\tNext"},
        {"ExLangValEx('Extra') ExLangVal('a, b')", "Extra\ta, b"},
        {"ExLangVal(\r\n  'Multi'\r\n) ExLangVal('x=y') ExLangVal('[sec') ExLangVal('one\r\ntwo')", "Multi"},
        {"ExLangVal('') ExLangVal(' ') ExLangVal('Done') ExLangVal('Never", "Done"},
        {"window.ExLangVal = function (k) { return k; }", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Keys(c.text), c.keys) << c.text;

    // Keys are added to the list passed in, so a file that cannot be read must leave it as it was.
    std::string keys = "Kept";
    themes::CollectLangKeys(SystemFile("missing.htm"), "", keys);
    EXPECT_EQ(keys, "Kept");
}

TEST_F(LanguageModel, OtherTextsListThePageKeysBeforeTheRemainingSwedishKeys) {
    Write("Themes/T/index.htm", "<b>ExLangVal('Welcome')</b> ExLangVal('PageOnly')");
    Write("Themes/T/pages.js", "ExLangValEx('FromScript'); ExLangVal(\"welcome\");");
    // "Deep" is missing from the expected rows: a theme's subfolders are not searched.
    Write("Themes/T/sub/deep.htm", "ExLangVal('Deep')");
    Write("Themes/index.htm", "ExLangVal('PreReg_Front')");
    Write("Svenska.txt",
          "[Forms]\r\ndlgWizardOnePage=Ett formul\xE4r\r\n[HTML]\r\nPrior=Tillbaka\r\nWelcome=V\xE4lkommen\r\n"
          "[Pre_HTML]\r\nPreReg_Visitor=Bes\xF6k\r\n[Buttons]\r\nbtOK=OK\r\n[Text]\r\nResult1=Hej\r\n");
    FakeLanguageHost host;
    host.startTheme = "T";
    themes::LanguageTexts texts;
    texts.Build(host);

    // Forms come first, then the keys found in the theme's pages and script, then the Swedish keys
    // not yet listed. Welcome was found in a page and is therefore not repeated after Prior.
    // CheckOut is in none of the files written above; it comes from the editor's defaults.
    EXPECT_EQ(Captions(texts, LangPage::Other),
              (std::vector<std::string>{"Ett formul\xE4r", "Welcome", "PageOnly", "FromScript", "Prior", "CheckOut",
                                        "[Buttons] btOK", "[Text] Result1"}));
    const auto& other = texts.Rows(LangPage::Other);
    EXPECT_EQ(other[1].reference, "V\xE4lkommen");
    EXPECT_EQ(other[2].reference, "PageOnly") << "a key the Swedish file lacks is its own reference";
    // The brackets belong to the caption alone; section and key are kept apart for saving.
    EXPECT_EQ(other[6].section, "Buttons");
    EXPECT_EQ(other[6].key, "btOK");
    EXPECT_EQ(Captions(texts, LangPage::FrontPage), (std::vector<std::string>{"PreReg_Front", "PreReg_Visitor"}));
    EXPECT_EQ(texts.Rows(LangPage::Messages).size(), 11u) << "the editor's defaults were added";

    // The front page as start theme scans no theme folder; no front page gives the Swedish keys.
    std::filesystem::remove(SystemFile("Themes/index.htm"));
    host.startTheme = "-1";
    texts.Build(host);
    // The same object is built again and the old rows are gone. Without page keys Welcome falls
    // back to its place in the Swedish file, after Prior.
    EXPECT_EQ(Captions(texts, LangPage::Other),
              (std::vector<std::string>{"Ett formul\xE4r", "Prior", "Welcome", "CheckOut", "[Buttons] btOK",
                                        "[Text] Result1"}));
    EXPECT_EQ(Captions(texts, LangPage::FrontPage), (std::vector<std::string>{"PreReg_Visitor"}));
}

TEST_F(LanguageModel, WithoutTheSwedishFileOnlyTheFieldPagesHaveRows) {
    FakeLanguageHost host;
    themes::LanguageTexts texts;
    texts.Build(host);
    // The two fields that the default settings give, Namn and Foretag; they do not depend on the
    // Swedish file.
    EXPECT_EQ(texts.Rows(LangPage::DataFields).size(), 2u);
    for (LangPage page : {LangPage::Other, LangPage::Messages, LangPage::FrontPage})
        EXPECT_TRUE(texts.Rows(page).empty());
    // The defaults are added to a Swedish file that exists, but Build must not create one.
    EXPECT_FALSE(Exists("Svenska.txt"));
}

TEST_F(LanguageModel, DataFieldRowsFollowTheSettings) {
    // Each case changes a few settings on a default host and lists the fields expected, in order.
    // One errand leaves nothing to choose, so Arende appears from two. In the fallback case the
    // order names just Regnr, which is not active, and the full list of eight comes back instead
    // of an empty one.
    const struct {
        const char* what;
        std::function<void(FakeLanguageHost&)> set;
        std::vector<std::string> fields;
    } cases[] = {
        {"defaults", [](FakeLanguageHost&) {}, {"Namn", "Foretag"}},
        {"one errand", [](FakeLanguageHost& h) { h.regArende = "M\xF6te"; }, {"Namn", "Foretag"}},
        {"two errands", [](FakeLanguageHost& h) { h.regArende = "M\xF6te\tLeverans"; }, {"Arende", "Namn", "Foretag"}},
        {"active fields",
         [](FakeLanguageHost& h) {
             // The order comes from this list. Regnr=0 takes that field out, while Foretag and
             // Namn stay although the active list does not mention them.
             h.fieldOrder = "Personnr\tForetag\tRegnr\tNamn";
             h.activeFields = "Personnr=1\tRegnr=0";
         },
         {"Personnr", "Foretag", "Namn"}},
        {"fallback",
         [](FakeLanguageHost& h) { h.fieldOrder = "Regnr"; },
         {"Namn", "Foretag", "Personnr", "Nr", "Regnr", "Extra", "Extra2", "Mottagare"}},
        {"signature", [](FakeLanguageHost& h) { h.signatureMethod = 1; }, {"Namn", "Foretag", "Bildimport"}},
        {"photo and the rest",
         [](FakeLanguageHost& h) {
             // Method 0 is a real choice: it gives the Bildimport row, which the default settings
             // do not.
             h.photoMethod = 0;
             h.optionalPrinter = "Kortskrivare";
             h.wifiActive = true;
             h.useConfirm = true;
         },
         {"Namn", "Foretag", "Bildimport", "Extra utskrift", "Internetaccess", "Godk\xE4nn"}},
    };
    for (const auto& c : cases) {
        FakeLanguageHost host;
        c.set(host);
        EXPECT_EQ(themes::LanguageFieldList(host), c.fields) << c.what;
    }
}

TEST_F(LanguageModel, FieldAndErrandRowsTakeTheirReferencesAndLoadWithThePrefixFallback) {
    Write("Svenska.txt",
          "[FieldNames]\r\nBesokare.Namn=Namn\r\nForetag=F\xF6retag\r\n[FieldInfo]\r\nNamn=Ditt namn\r\n");
    // LF line ends, a line without "=", a duplicate section and bytes 0x80-0x9F.
    Write("Other.txt",
          "[FieldNames]\nBesokare.Namn=Name\nForetag=Company\nno equals sign\n[Categories]\nM\xF6te=Meeting "
          "\x80\x9F\n[FieldNames]\nNamn=Second section\n");
    // Loaded before Build, so the Swedish names and info texts are in place when the rows take
    // their references.
    themes::LoadFieldDisplayNames();
    themes::LoadFieldInfoTexts();
    FakeLanguageHost host;
    host.regArende = "M\xF6te\tLeverans";
    // The rows follow this order, not that of regArende, so Leverans comes before Möte. Annat is
    // left out because regArende does not have it.
    host.errandNames = "Annat\tLeverans\tM\xF6te";
    themes::LanguageTexts texts;
    texts.Build(host);
    texts.Load("Other");

    // A reference into the model, so the later load of a missing language is seen through it as
    // well.
    const auto& fields = texts.Rows(LangPage::DataFields);
    ASSERT_EQ(Captions(texts, LangPage::DataFields),
              (std::vector<std::string>{"1 - Arende", "2 - Namn", "3 - Foretag"}));
    EXPECT_EQ(fields[1].reference, "Namn");
    // The file has Besokare.Namn in the first [FieldNames] and a plain Namn in the second. The
    // result is "Name": the prefixed key is accepted, and the repeated section does not override
    // the first.
    EXPECT_EQ(fields[1].text, "Name");
    EXPECT_EQ(fields[2].text, "Company");
    EXPECT_EQ(texts.Rows(LangPage::Info)[1].reference, "Ditt namn");
    EXPECT_EQ(Captions(texts, LangPage::Errands), (std::vector<std::string>{"Leverans", "M\xF6te"}));
    // The bytes 0x80 and 0x9F come through unchanged.
    EXPECT_EQ(texts.Rows(LangPage::Errands)[1].text, "Meeting \x80\x9F");

    texts.Load("Missing");
    // Loading a language without a file clears the texts. Otherwise those of Other would remain
    // and could be saved under the new name.
    for (const auto& row : fields) EXPECT_EQ(row.text, "");
}

TEST_F(LanguageModel, SavingWritesEachPageItsWay) {
    // Rows without a translation take their key out (an empty "Next=" would read as an empty
    // text, not as the Swedish default); keys without a row stay.
    Write("Other.txt",
          "[FieldNames]\r\nBesokare.Namn=Old\r\nNamn=Older\r\nForetag=Keep\r\n[Categories]\r\nM\xF6te=Meeting\r\n"
          "[HTML]\r\nNext=\r\nPrior=Back\r\n");
    themes::LanguageTexts texts;
    // The rows are filled by hand, without Build: caption, Swedish reference, translation, section
    // and key.
    texts.Rows(LangPage::DataFields) = {{"1 - Namn", "Namn", "Name", "FieldNames", "Namn"},
                                        {"2 - Extra", "Extra", "", "FieldNames", "Extra"}};
    // A single space is a translation that is meant to be blank, unlike an empty string, so its
    // key is written.
    texts.Rows(LangPage::Info) = {{"1 - Namn", "", " ", "FieldInfo", "Namn"}};
    // Möte has a text equal to its reference and Leverans has none; both count as untranslated and
    // lose their keys.
    texts.Rows(LangPage::Errands) = {{"M\xF6te", "M\xF6te", "M\xF6te", "Categories", "M\xF6te"},
                                     {"Leverans", "Leverans", "", "Categories", "Leverans"}};
    texts.Rows(LangPage::Other) = {{"Next", "Forts\xE4tt", "", "HTML", "Next"}};
    texts.Rows(LangPage::Messages) = {{"Hello", "Hej", "Hi<br>there", "Messages", "Hello"}};
    ASSERT_TRUE(texts.Save("Other"));
    // Namn is written without its prefix and the old Besokare.Namn goes, so no second value is
    // left for the same field. Foretag and Prior have no row and are kept. [Categories] stays as
    // an empty section, and sections that were missing are added at the end.
    EXPECT_EQ(Read("Other.txt"),
              "[FieldNames]\r\nNamn=Name\r\nForetag=Keep\r\n[Categories]\r\n[HTML]\r\nPrior=Back\r\n"
              "[FieldInfo]\r\nNamn= \r\n[Messages]\r\nHello=Hi<br>there\r\n");
    for (const auto& [row, untranslated] : {std::pair{texts.Rows(LangPage::DataFields)[1], true},
                                            {texts.Rows(LangPage::Errands)[0], true},
                                            {texts.Rows(LangPage::Errands)[1], true},
                                            {texts.Rows(LangPage::Info)[0], false},
                                            {texts.Rows(LangPage::Messages)[0], false}})
        EXPECT_EQ(themes::IsUntranslated(row), untranslated) << row.caption;

    // A new language's file is made by its first save; a folder in its place fails, nothing lost.
    ASSERT_TRUE(texts.Save("Deutsch"));
    EXPECT_TRUE(Exists("Deutsch.txt"));
    std::filesystem::create_directory(SystemFile("Blocked.txt"));
    EXPECT_FALSE(texts.Save("Blocked"));
    EXPECT_FALSE(texts.Save("../Other"));
}

TEST_F(LanguageModel, EditorDefaultsAreAddedWhereMissing) {
    // CheckOut is present but empty. That counts as set, so the default must not replace it.
    Write("Svenska.txt", "[HTML]\r\nCheckOut=\r\n[Messages]\r\nCheckinOK=In: %s\r\n");
    ASSERT_TRUE(themes::WriteEditorDefaultTexts());
    core::IniFile file(SystemFile("Svenska.txt"));
    EXPECT_EQ(file.ReadString("HTML", "CheckOut", "?"), "");
    EXPECT_EQ(file.ReadString("Messages", "CheckinOK", "?"), "In: %s");
    EXPECT_EQ(file.ReadString("Messages", "CheckoutOK", "?"), "%s med %s %s utcheckad.");
    EXPECT_EQ(file.ReadString("Messages", "CanNotCheckOutIn", "?"),
              "%s med %s %s \xE4r redan utcheckad och kan inte checkas in.");
    // The file's own CheckinOK plus the ten defaults it lacked.
    EXPECT_EQ(file.ReadSection("Messages").size(), 11u);
    EXPECT_FALSE(file.ValueExists("HTML", "Prior")) << "start-up keys are not the editor's";
}

TEST_F(LanguageModel, CreateCopiesTheSwedishFilesAndAsksBeforeReplacing) {
    Write("Svenska.txt", "sv");
    ASSERT_TRUE(themes::CreateLanguage("Deutsch"));
    EXPECT_TRUE(questions.empty());
    // The three files that the Swedish language has in this test; the flag endings have no source
    // to copy.
    for (const char* ending : {".txt", ".htm", "_result.htm"}) EXPECT_EQ(Read(std::string("Deutsch") + ending), "sv");

    WriteLanguage("Dansk");
    answer = core::IDNO;
    // Finds Dansk in spite of the letter case, while the question shows the name as it was typed.
    // After a No the call fails and the old files are untouched.
    EXPECT_FALSE(themes::CreateLanguage("dansk"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Det finns redan ett spr\xE5k med namnet dansk vill du skriva \xF6ver det?");
    EXPECT_EQ(Read("Dansk.txt"), "Dansk");

    answer = core::IDYES;
    ASSERT_TRUE(themes::CreateLanguage("Dansk"));
    EXPECT_EQ(Read("Dansk.txt"), "sv");
    EXPECT_FALSE(Exists("Dansk.png")) << "the old language's flag went with it";

    // Asking for the Swedish language itself succeeds without a question and without copying the
    // file onto itself.
    ASSERT_TRUE(themes::CreateLanguage("SVENSKA"));
    EXPECT_EQ(questions.size(), 2u) << "the reference language is never replaced";
    EXPECT_EQ(Read("Svenska.txt"), "sv");
}

TEST_F(LanguageModel, RenameMovesTheSevenFiles) {
    WriteLanguage("Dansk");
    // This ending is not among those that make up a language, so the file stays behind under the
    // old name.
    Write("Dansk.jpeg", "kept");
    ASSERT_TRUE(themes::RenameLanguage("Dansk", "Norsk"));
    for (std::string_view ending : themes::kLanguageFileEndings) {
        EXPECT_EQ(Read("Norsk" + std::string(ending)), "Dansk") << ending;
        EXPECT_FALSE(Exists("Dansk" + std::string(ending))) << ending;
    }
    EXPECT_TRUE(Exists("Dansk.jpeg"));

    // Other letter case: no question, nothing deleted.
    ASSERT_TRUE(themes::RenameLanguage("Norsk", "NORSK"));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Read("NORSK.txt"), "Dansk");
    EXPECT_FALSE(Exists("Norsk.txt"));

    WriteLanguage("Suomi");
    answer = core::IDNO;
    // A No must leave both languages in place, so the same rename can be tried again below with a
    // Yes.
    EXPECT_FALSE(themes::RenameLanguage("NORSK", "Suomi"));
    EXPECT_EQ(Read("Suomi.txt"), "Suomi");
    answer = core::IDYES;
    ASSERT_TRUE(themes::RenameLanguage("NORSK", "Suomi"));
    EXPECT_EQ(Read("Suomi.txt"), "Dansk");
    // The contents "Dansk" have followed the files through two renames, which shows that Suomi's
    // own flag was replaced.
    EXPECT_EQ(Read("Suomi.gif"), "Dansk");
}

TEST_F(LanguageModel, DeleteLeavesFoldersAndOtherFiles) {
    WriteLanguage("Dansk");
    std::filesystem::remove(SystemFile("Dansk.bmp"));
    // A folder under one of the language's file names must survive the delete.
    std::filesystem::create_directory(SystemFile("Dansk.bmp"));
    Write("Dansk_keyboard.htm", "kb");
    // The name is given in lower case and still finds the files of Dansk.
    themes::DeleteLanguageFiles("dansk");
    for (std::string_view ending : themes::kLanguageFileEndings)
        if (ending != ".bmp") EXPECT_FALSE(Exists("Dansk" + std::string(ending))) << ending;
    EXPECT_TRUE(std::filesystem::is_directory(SystemFile("Dansk.bmp")));
    EXPECT_TRUE(Exists("Dansk_keyboard.htm"));
}

TEST_F(LanguageModel, RefusedNamesReachNoFile) {
    WriteLanguage("Dansk");
    // With this folder in place "sub/x" would be a usable path, so a missing file below shows that
    // the name was refused and not that the write failed.
    std::filesystem::create_directories(themes::SystemFolderPath() + "sub");
    for (const char* name : {"", "..", "../x", "sub/x", "a;b", "a\tb", ".hidden", "x:y"}) {
        EXPECT_FALSE(themes::CreateLanguage(name)) << name;
        EXPECT_FALSE(themes::RenameLanguage("Dansk", name)) << name;
        // The refused name is tried as the source as well, so neither end of a rename can reach
        // outside the folder.
        EXPECT_FALSE(themes::RenameLanguage(name, "Norsk")) << name;
        themes::DeleteLanguageFiles(name);
    }
    EXPECT_TRUE(Exists("Dansk.txt"));
    EXPECT_FALSE(std::filesystem::exists(themes::SystemFolderPath() + "../x.txt"));
    EXPECT_FALSE(Exists("sub/x.txt"));
    // The names are turned down before any question about replacing files.
    EXPECT_TRUE(questions.empty());
}

TEST_F(LanguageModel, TextDialogLineBreaks) {
    EXPECT_EQ(themes::BrToLineBreaks("a<br>b<br>"), "a\r\nb\r\n");
    // "\r\n" counts as one break, and a lone "\n" or "\r" as one each, so the four lines give
    // three "<br>".
    EXPECT_EQ(themes::LineBreaksToBr("a\r\nb\nc\rd"), "a<br>b<br>c<br>d");
    // An emptied text becomes one space. An empty string would count as untranslated, and saving
    // would take the key out.
    EXPECT_EQ(themes::LineBreaksToBr(""), " ");
}

}  // namespace
