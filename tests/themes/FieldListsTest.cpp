// The field display names and info texts read from the Swedish language file, the visitor field
// lists built on them, and stored font parameters.
#include <gtest/gtest.h>

#include <QFont>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/ProgramHome.h"
#include "core/db/OpenQuery.h"
#include "registration/RegistrationState.h"
#include "registration/visitors/Lookups.h"
#include "registration/visitors/RegConnection.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/support/TestSupport.h"
#include "themes/FieldLists.h"

using namespace core::literals;
using namespace themes;

namespace {

// Points the program folder at a temporary one, so that the loaders read the System/Svenska.txt a
// test has written there and not an installed one.
class FieldDisplayNames : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = core::ProgramFolder();
        core::SetProgramFolder(m_home.path());
    }
    void TearDown() override {
        // An empty function takes away the source a test has installed; it is shared by the whole
        // process and would otherwise reach the next test.
        SetMaxExtraFieldNoSource({});
        LoadFieldDisplayNames();
        LoadFieldInfoTexts();
        // TearDown runs before the members are destroyed, so the program folder is set back before
        // the temporary one is gone.
        core::SetProgramFolder(m_saved);
    }
    // Both loaders must run after each write, as the lists hold what was read last. A failed write
    // leaves only this function; the calling test goes on.
    void WriteSvenska(const std::string& bytes) {
        ASSERT_TRUE(testsupport::WriteFileBytes(m_home.file("System/Svenska.txt"), bytes));
        LoadFieldDisplayNames();
        LoadFieldInfoTexts();
    }

    registration::ScopedRegistrationState m_state;
    testsupport::TempDir m_home;
    std::string m_saved;
};

}  // namespace

TEST_F(FieldDisplayNames, SectionsOfTheSwedishFile) {
    // LF endings, a [FieldNames] header with a trailing blank (still a header) and a [FieldInfo]
    // header with one (not a header), keys with several ".", a key-less line, later lines
    // replacing earlier ones and an empty value removing its key.
    WriteSvenska(
        "Besokare.x=before any section\n"
        "[FieldNames] \n"
        "Besokare.enamn=Efternamn\n"
        "a.b.Foretag=Firma\r\n"
        "=no key\n"
        "no equals sign\n"
        "Besokare.Foretag=F\xF6retag\n"
        "Nr=Nummer\n"
        "Besokare.Nr=\n"
        "Regnr=Reg=nr\n"
        "[FieldInfo] \n"
        "Besokare.enamn=not info\n"
        "[HTML]\n"
        "Besokare.fnamn=not a name\n");
    // The key is what follows the last ".", so "a.b.Foretag" and "Besokare.Foretag" are one entry
    // and the later text wins in the first one's place. A value starts after the first "=", which
    // keeps "Reg=nr" whole.
    EXPECT_EQ(FieldNamesList(), "enamn=Efternamn\tForetag=F\xF6retag\tRegnr=Reg=nr\t");
    // The header with the trailing blank opens no info section, yet it does end the names before
    // it: otherwise "not info" would have replaced Efternamn above.
    EXPECT_EQ(FieldInfoList(), "");
    EXPECT_EQ(FieldDisplayName("enamn"), "Efternamn");
    EXPECT_EQ(FieldDisplayName("ENAMN"), "Efternamn");
    EXPECT_EQ(FieldDisplayName("Nr"), "Nr");  // removed by its empty value: the name itself

    WriteSvenska("[FieldNames]\r\nBesokare.enamn=Efternamn\r\n[FieldInfo]\r\nBesokare.enamn=Som i passet\r\n");
    EXPECT_EQ(FieldInfoList(), "enamn=Som i passet\t");

    ASSERT_TRUE(std::filesystem::remove(m_home.file("System/Svenska.txt")));
    // Loading without a file empties the lists; nothing of the earlier file may stay.
    LoadFieldDisplayNames();
    LoadFieldInfoTexts();
    EXPECT_EQ(FieldNamesList(), "");
    EXPECT_EQ(FieldInfoList(), "");
}

TEST_F(FieldDisplayNames, VisitorFieldLists) {
    WriteSvenska(
        "[FieldNames]\r\nBesokare.enamn=Efternamn\r\nBesokare.Extra3=Avdelning\r\nBesokare.ID=L\xF6pnummer\r\n");
    // Without display names the fields are parted by tabs and the last has none after it. Extra3
    // has a text in the file but is not listed, because no source has reported such a field yet.
    EXPECT_EQ(VisitorFieldNames(false), "enamn\tfnamn\tforetag\tpersonnr\tnr\tregnr\textra\textra2");

    // The source gives the highest extra field number. extra and extra2 are in the list anyway, so
    // 3 adds just Extra3. With display names each pair ends in a tab, and a field without a text
    // in the file shows its own name.
    SetMaxExtraFieldNoSource([] { return 3; });
    EXPECT_EQ(VisitorFieldNames(true),
              "enamn=Efternamn\tfnamn=fnamn\tforetag=foretag\tpersonnr=personnr\tnr=nr\tregnr=regnr\textra=extra\t"
              "extra2=extra2\tExtra3=Avdelning\t");

    // Here the fixed label comes first and the name from the file second: "ID=Löpnummer" uses the
    // file's text, while "Nr=Nr" falls back on the field name. The extra field reported by the
    // source is not part of this list.
    EXPECT_EQ(VisitorFieldDisplayNames(),
              std::string("Arende=Arende\tEfternamn=Efternamn\tFörnamn=Fnamn\tFöretag=Foretag\tPersonID=personnr\t"
                          "Nr=Nr\tRegNr=RegNr\tExtra=extra\tExtra2=extra2\tID=Löpnummer\tID_Visit=ID_Visit\t"
                          "Kontakt=Mottagare\tMottagare Efternamn=Mottagare Efternamn\t"
                          "Mottagare Förnamn=Mottagare Förnamn\tMottagare Telefon=Mottagare Telefon\t"
                          "Mottagare Företag=Mottagare Företag\tMottagare Extra=Mottagare Extra\t"
                          "Mottagare Extra2=Mottagare Extra2\tMottagare Epost=Mottagare Epost\tBokad=Bokad\t"
                          "Bokad datum=Bokad datum\tBokad klockslag=Bokad klockslag\tIncheckad=Incheckad\t"
                          "Incheckad datum=Incheckad datum\tIncheckad klockslag=Incheckad klockslag\t"
                          "Utcheckad=Utcheckad\tUtcheckad datum=Utcheckad datum\t"
                          "Utcheckad klockslag=Utcheckad klockslag\tGiltigt tom=Giltigt tom\t"
                          "Giltigt tom datum=Giltigt tom datum\tGiltigt tom klockslag=Giltigt tom klockslag\t"
                          "Dagens datum=Dagens datum\tDagens datum och tid=Dagens datum och tid\t"_cp));
}

TEST_F(FieldDisplayNames, ExtraFieldsOfTheVisitTable) {
    std::string message;
    bool skip = false;
    ASSERT_TRUE(regtest::PrepareDatabase(regtest::Backend::Sqlite, m_home.path(), "", &message, &skip)) << message;
    ASSERT_TRUE(registration::EnsureDbConnection()) << registration::RegConnectionError();
    for (const char* column : {"Extra3", "Extra4", "Extra5"})
        ASSERT_TRUE(core::ExecStatement(core::SqlText(std::string("alter table [Besokare] add [") + column + "] TEXT"),
                                        registration::RegConnection(), true));
    // The real lookup in place of a fixed number: it has to find the three columns just added to
    // the table, so the list runs up to Extra5.
    SetMaxExtraFieldNoSource(registration::GetMaxExtraFieldNo);
    EXPECT_EQ(VisitorFieldNames(false),
              "enamn\tfnamn\tforetag\tpersonnr\tnr\tregnr\textra\textra2\tExtra3\tExtra4\tExtra5");
    // Closed while the temporary folder that holds the database still exists.
    registration::CloseRegConnection();
}

TEST(FontParams, AppliedByTheStoredParameters) {
    struct Row {
        const char* name;
        std::string params;
        bool result;
        FontParams expected;
    };
    // Starts with italic and underline set, so that a row can show them being cleared.
    const FontParams start{"Arial", 10, false, true, true, false, 255};
    // The style is always replaced as a whole: without a Style entry, or with an empty one, all
    // four flags go off, and an unknown item such as "Fet" is ignored. Missing name, size and
    // colour entries keep their values, whereas a size or colour that is no number becomes -1.
    const Row rows[] = {
        {"empty parameters change nothing", "", false, start},
        {"bold and italic without a name keep the name",
         "Style=Bold,Italic\t",
         true,
         {"Arial", 10, true, true, false, false, 255}},
        {"an empty style makes the font regular", "Style=\t", true, {"Arial", 10, false, false, false, false, 255}},
        {"every field, style items in any case",
         "Name=Verdana\tSize=14\tStyle=underline,STRIKEOUT,Fet\tColor=65280\t",
         true,
         {"Verdana", 14, false, false, true, true, 65280}},
        {"size and colour that are not numbers",
         "Size=12pt\tColor=#FF0000\t",
         true,
         {"Arial", -1, false, false, false, false, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FontParams font = start;
        // False is returned only for the empty parameters, which leave the font as it was.
        EXPECT_EQ(ApplyFontParams(row.params, font), row.result);
        EXPECT_EQ(font.name, row.expected.name);
        EXPECT_EQ(font.size, row.expected.size);
        EXPECT_EQ(font.bold, row.expected.bold);
        EXPECT_EQ(font.italic, row.expected.italic);
        EXPECT_EQ(font.underline, row.expected.underline);
        EXPECT_EQ(font.strikeOut, row.expected.strikeOut);
        EXPECT_EQ(font.color, row.expected.color);
    }

    QFont font(QStringLiteral("Arial"), 10);
    font.setItalic(true);
    // An empty name keeps the family, but the four style flags are written in any case, so italic
    // goes off here. The size of -1 is what "12pt" gives above; such a text therefore leaves the
    // font's size alone.
    ApplyFontParamsToFont({"", -1, true, false, false, true, -1}, font);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pointSize(), 10);  // a size below 1 is not applied
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.strikeOut());
    ApplyFontParamsToFont({"Verdana", 14, false, false, true, false, 0}, font);
    EXPECT_EQ(font.family(), QStringLiteral("Verdana"));
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.bold());
}
