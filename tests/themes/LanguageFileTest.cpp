// The Swedish defaults written at start-up and the two language files that ship in dist/System.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/Cp1252.h"
#include "core/IniFile.h"
#include "tests/support/TestSupport.h"
#include "themes/LanguageFile.h"
#include "themes/ThemeFolders.h"

using namespace core::literals;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Points into the source tree through a macro that the build must define. The shipped files are
// only read there; tests that write do so in the folder from themes::SystemFolderPath().
const std::string kShippedSystem = std::string(ORVANTA_SOURCE_DIR) + "/dist/System/";

// Gives each test an empty system folder. WriteDefaultLanguageFile takes no path, so the tests and
// the writer meet through SystemFolderPath(); whatever that folder held is deleted, so it must be
// a disposable one when the tests run.
class LanguageFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Removing the whole tree also clears the folder named Svenska.txt that
        // UnwritableFolderIsReported leaves behind, which would block the next write.
        std::filesystem::remove_all(themes::SystemFolderPath());
        std::filesystem::create_directories(themes::SystemFolderPath());
    }
    // The name is appended directly, so SystemFolderPath() has to end with a separator.
    std::string SwedishFile() const { return themes::SystemFolderPath() + "Svenska.txt"; }
};

TEST_F(LanguageFile, EmptyFolderGetsTheSixteenStartupKeys) {
    std::string error;
    ASSERT_TRUE(themes::WriteDefaultLanguageFile(&error)) << error;
    // Compares bytes, so key order, line ends and the encoding of Swedish letters count as well as
    // the texts.
    EXPECT_EQ(ReadFileBytes(SwedishFile()), ReadFileBytes(ORVANTA_FIXTURE("DefaultSvenska.txt")));
}

TEST_F(LanguageFile, ChangedAndEmptyTextsStayAndOnlyMissingKeysAreAdded) {
    // Covers a changed text, a key that is present but empty, and an [HTML] section followed by
    // another one, so that its missing keys have to go into the middle of the file.
    const std::string before = "[HTML]\r\nNext=Vidare\r\nPrior=\r\n[Messages]\r\nFieldsEmpty=Fyll i %s\r\n";
    ASSERT_TRUE(WriteFileBytes(SwedishFile(), before));
    ASSERT_TRUE(themes::WriteDefaultLanguageFile());

    core::IniFile file(SwedishFile());
    EXPECT_EQ(file.ReadString("HTML", "Next", "?"), "Vidare");
    // The default "?" tells the cases apart: a missing key would read as "?", while a key kept
    // with an empty text reads as "".
    EXPECT_EQ(file.ReadString("HTML", "Prior", "?"), "");
    EXPECT_EQ(file.ReadString("Messages", "FieldsEmpty", "?"), "Fyll i %s");
    // This key is not in the starting text, so its value can only come from the defaults.
    EXPECT_EQ(file.ReadString("HTML", "Finalize", "?"), "Slutför"_cp);
    EXPECT_EQ(file.ReadString("Messages", "RecipientMustExist", "?"), "Hittar inte mottagaren \"%s\".");
    const std::string after = ReadFileBytes(SwedishFile());
    // Searching backwards from position 0 is a prefix test: the file must still begin with the
    // [HTML] header, "Next=Vidare" and "Prior=", and added keys may only follow them.
    EXPECT_EQ(after.rfind(before.substr(0, before.find("[Messages]")), 0), 0u) << "existing lines keep their place";

    // A second run finds every key and leaves the file as it is.
    ASSERT_TRUE(themes::WriteDefaultLanguageFile());
    EXPECT_EQ(ReadFileBytes(SwedishFile()), after);
}

TEST_F(LanguageFile, ShippedSwedishFileIsLeftByteIdentical) {
    const std::string shipped = ReadFileBytes(kShippedSystem + "Svenska.txt");
    // Without this, an empty read would make the comparison below hold without testing anything.
    ASSERT_FALSE(shipped.empty());
    ASSERT_TRUE(WriteFileBytes(SwedishFile(), shipped));
    ASSERT_TRUE(themes::WriteDefaultLanguageFile());
    // Since missing keys get added, equal bytes also show that the shipped file already holds
    // every startup key.
    EXPECT_EQ(ReadFileBytes(SwedishFile()), shipped);
}

TEST_F(LanguageFile, UnwritableFolderIsReported) {
    // A folder in place of the file: nothing can be written there.
    std::filesystem::create_directories(SwedishFile());
    std::string error;
    EXPECT_FALSE(themes::WriteDefaultLanguageFile(&error));
    // Only the presence of a message is checked, as its wording may depend on the system.
    EXPECT_FALSE(error.empty());
}

// The key is a std::string because "Godkänn" has to be turned into code page bytes by _cp, while
// the section names are plain ASCII literals.
struct KeyRow {
    const char* section;
    std::string key;
};

// Every key that the program reads from a language file.
const KeyRow kReadKeys[] = {
    {"FieldNames", "Namn"},
    {"FieldNames", "Foretag"},
    {"FieldNames", "Personnr"},
    {"FieldNames", "Nr"},
    {"FieldNames", "Regnr"},
    {"FieldNames", "Extra"},
    {"FieldNames", "Extra2"},
    {"FieldNames", "Mottagare"},
    {"FieldNames", "Arende"},
    {"FieldNames", "Bildimport"},
    {"FieldNames", "Signatur"},
    {"FieldNames", "Extra utskrift"},
    {"FieldNames", "Internetaccess"},
    {"FieldNames", std::string("Godkänn"_cp)},
    {"FieldInfo", "Namn"},
    {"FieldInfo", "Foretag"},
    {"FieldInfo", "Personnr"},
    {"FieldInfo", "Nr"},
    {"FieldInfo", "Regnr"},
    {"FieldInfo", "Extra"},
    {"FieldInfo", "Extra2"},
    {"FieldInfo", "Mottagare"},
    {"FieldInfo", "Arende"},
    {"FieldInfo", "Bildimport"},
    {"FieldInfo", "Signatur"},
    {"FieldInfo", "Extra utskrift"},
    {"FieldInfo", "Internetaccess"},
    {"FieldInfo", std::string("Godkänn"_cp)},
    {"HTML", "Prior"},
    {"HTML", "Next"},
    {"HTML", "Finalize"},
    {"HTML", "Cancel"},
    {"HTML", "Done"},
    {"HTML", "DoneInfo"},
    {"HTML", "PhotoButton"},
    {"HTML", "SignatureButton"},
    {"HTML", "Welkara"},
    {"HTML", "Welcome"},
    {"HTML", "input data"},
    {"HTML", "CheckOut"},
    {"Pre_HTML", "PreReg_Visitor"},
    {"Pre_HTML", "PreReg_Welcome"},
    {"Pre_HTML", "PreReg_Info"},
    {"Pre_HTML", "PreReg_Info2"},
    {"Messages", "RecipientMustExist"},
    {"Messages", "FieldsEmpty"},
    {"Messages", "VisitorNotBooked"},
    {"Messages", "SaveFailed"},
    {"Messages", "WiFiSMSBody"},
    {"Messages", "CheckoutOK"},
    {"Messages", "CheckinOK"},
    {"Messages", "AllreadyCheckedOut"},
    {"Messages", "AllreadyCheckedIn"},
    {"Messages", "CouldNotFindCheckout"},
    {"Messages", "CanNotCheckOutIn"},
    {"Messages", "CanNotCheckInInvalid"},
    {"Messages", "ReaderEventCheckoutOK"},
    {"Messages", "ReaderEventCheckinOK"},
    {"Messages", "ReaderEventAllreadyCheckedOut"},
    {"Messages", "ReaderEventCanNotCheckIn"},
    {"Messages", "ReaderEventCouldNotFindCheckout"},
    {"Messages", "ReaderEventCanNotCheckOutIn"},
    {"Buttons", "btOK"},
    {"Buttons", "btCancel"},
    {"Text", "VisitorInfo"},
    {"Text", "EmptyMessage"},
    {"Text", "Result1"},
    {"Text", "Result2"},
};

// A key added to kReadKeys must get a text in both shipped files, or this test fails. An empty
// text fails just as a missing key does, because the default passed to ReadString is also empty.
TEST(ShippedLanguageFiles, HoldEveryKeyTheProgramReads) {
    for (const char* language : {"Svenska.txt", "English.txt"}) {
        SCOPED_TRACE(language);
        const std::string bytes = ReadFileBytes(kShippedSystem + language);
        ASSERT_FALSE(bytes.empty());
        // Looks at the first line break: in "[A]\r\n" the LF is at 4 and the CR LF at 3, so 4 - 1
        // matches. A file with no line break fails too, as npos - 1 is not npos.
        EXPECT_EQ(bytes.find('\n') - 1, bytes.find("\r\n")) << "CR LF line ends";
        core::IniFile file(kShippedSystem + language);
        for (const KeyRow& row : kReadKeys) {
            SCOPED_TRACE(std::string(row.section) + " " + row.key);
            EXPECT_NE(file.ReadString(row.section, row.key, ""), "");
        }
    }
}

// Compares key names, not texts, and so also catches a key that stands in one language but is
// absent from kReadKeys. The sections listed are those used in kReadKeys; a new section has to be
// added here by hand.
TEST(ShippedLanguageFiles, BothLanguagesHoldTheSameKeys) {
    core::IniFile swedish(kShippedSystem + "Svenska.txt");
    core::IniFile english(kShippedSystem + "English.txt");
    for (const char* section : {"FieldNames", "FieldInfo", "HTML", "Pre_HTML", "Messages", "Buttons", "Text"}) {
        SCOPED_TRACE(section);
        // Sets make the order of the keys irrelevant, but the comparison is case sensitive: "Next"
        // and "next" would count as different keys.
        std::set<std::string> sv, en;
        for (const auto& [key, value] : swedish.ReadSection(section)) sv.insert(key);
        for (const auto& [key, value] : english.ReadSection(section)) en.insert(key);
        EXPECT_EQ(sv, en);
    }
}

}  // namespace
