// Display and field names through the data-field list, the edit and stored forms of a combined
// text, client field names and a table's field-list file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Cp1252.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/LayoutDocument.h"

using namespace layouteditor;
using namespace core::literals;

namespace {

// Checks the translation between the names a user sees and the names of the data fields, which
// both come from lines of the form "display=field" in DataFields. The same list serves single
// names, the references in braces inside a combined text, and the lists shown to the user. SetUp
// gives one document with two full lines, one bare name and one line with nothing after "=", and
// some tests then put their own list in its place. Strings are Windows-1252 bytes, which is why
// names with Swedish letters pass through _cp or are written as escapes.
class DataFieldNames : public ::testing::Test {
protected:
    void SetUp() override {
        document.DataFields = {std::string("Förnamn=FNAMN"_cp), "Efternamn=ENAMN", "FORETAG", "Telefon="};
    }
    LayoutDocument document;
};

// The bytes are written as they stand, without text mode, so the line ends in the tests reach the
// reader unchanged. QFile closes the file when this returns, before a test loads it.
void WriteFile(const QString& path, std::string_view bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace

TEST_F(DataFieldNames, DisplayAndFieldNamesBothWays) {
    const std::string fornamn("Förnamn"_cp);
    // The name before "[DB]" is what gets looked up. The rest is carried over as it is, and the
    // mark comes back in capitals even when it was typed as "[db]".
    EXPECT_EQ(DisplayToFieldName(document, fornamn + "[DB]05"), "FNAMN[DB]05");
    EXPECT_EQ(DisplayToFieldName(document, "F\xd6RNAMN[db]05"), "FNAMN[DB]05");  // case ignored
    EXPECT_EQ(DisplayToFieldName(document, fornamn), "FNAMN");
    EXPECT_EQ(DisplayToFieldName(document, "Okänt[DB]"_cp), std::string("Okänt[DB]"_cp));
    EXPECT_EQ(DisplayToFieldName(document, "Telefon[DB]"), "Telefon[DB]");  // no field name given
    EXPECT_EQ(FieldToDisplayName(document, "FNAMN[DB]05"), fornamn + "[DB]05");
    // This direction adds "[DB]" when the mark is absent, while DisplayToFieldName leaves a bare
    // name bare.
    EXPECT_EQ(FieldToDisplayName(document, "fnamn"), fornamn + "[DB]");
    EXPECT_EQ(FieldToDisplayName(document, "FORETAG[DB]"), "FORETAG[DB]");  // a bare line maps nothing
    // The rest after "[DB]" is kept to 255 characters.
    const std::string longRest(300, '9');
    // The limit counts from after the mark: 300 digits become 255, and the name and the mark come
    // on top of that.
    EXPECT_EQ(DisplayToFieldName(document, fornamn + "[DB]" + longRest), "FNAMN[DB]" + longRest.substr(0, 255));
}

TEST_F(DataFieldNames, CombinedTextBothWays) {
    const std::string edit("Namn: {Förnamn[DB]5}"_cp);
    const std::string stored = EditToCombined(document, edit);
    // Plain text becomes an ft item and a reference a kd item with its width in two digits. The 5
    // typed is stored as 05 and comes back as 05, so a round trip may change how the text looks.
    EXPECT_EQ(stored, "!!special:ft\"Namn: \"!kd05\"FNAMN\"!");
    EXPECT_EQ(CombinedToEdit(document, stored), std::string("Namn: {Förnamn[DB]05}"_cp));

    // A reference with "[DB]" and no number also gives kd without digits, as FORETAG does, while
    // 12 gives kd12. Text and references keep their order.
    const struct {
        const char* name;
        std::string edit;
        std::string stored;
    } rows[] = {
        {"reference without [DB] has no format", "{Efternamn}", "!!special:kd\"ENAMN\"!"},
        {"reference with [ only", "{Efternamn[x}", "!!special:kd\"ENAMN\"!"},
        {"text around two references", "A{FORETAG[DB]}B{Efternamn[DB]12}",
         "!!special:ft\"A\"!kd\"FORETAG\"!ft\"B\"!kd12\"ENAMN\"!"},
        {"an unclosed brace keeps the rest as text", "Hej {Efternamn[DB]",
         "!!special:ft\"Hej \"!ft\"{Efternamn[DB]\"!"},
        {"empty", "", "!!special:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EditToCombined(document, row.edit), row.stored);
    }
    // The stored form does not tell whether the mark was typed: "{Efternamn}" is stored like this
    // and comes back as "{Efternamn[DB]}".
    EXPECT_EQ(CombinedToEdit(document, "!!special:kd\"ENAMN\"!"), "{Efternamn[DB]}");
    EXPECT_EQ(CombinedToEdit(document, "!!SPECIAL:ft\"x\"!zz\"y\"!ft\"z\"!"), "x");  // unknown item ends it
    EXPECT_EQ(CombinedToEdit(document, "Plain text"), "Plain text");
    // Two text items in a row are joined with nothing between them, which restores the text with
    // the unclosed brace.
    EXPECT_EQ(CombinedToEdit(document, "!!special:ft\"Hej \"!ft\"{Efternamn[DB]\"!"), "Hej {Efternamn[DB]");
}

TEST_F(DataFieldNames, WidthAndStripping) {
    // -1 means no width. The digits have to run to the closing brace or to the end, so "8,5" gives
    // no width and is not read as 8.
    const struct {
        const char* text;
        int width;
    } widths[] = {{"FNAMN[DB]8}", 8}, {"FNAMN[db]12", 12}, {"FNAMN[DB]}", -1},   {"FNAMN[DB]", -1},
                  {"FNAMN", -1},      {"FNAMN[DB]x}", -1}, {"FNAMN[DB]8,5}", -1}};
    for (const auto& row : widths) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DataFieldWidth(row.text), row.width);
    }
    EXPECT_EQ(StripDataMarks("A[DB]B[db]C"), "ABC");
    EXPECT_EQ(StripDataMarks("[DB][Db]"), "");
    EXPECT_EQ(StripDataMarks("no marks"), "no marks");
}

TEST_F(DataFieldNames, ClientFieldsMerge) {
    document.DataFields = {std::string("Fält 1"_cp), std::string("fält 2"_cp), std::string("Fält 12"_cp), "X=Y"};
    // The empty middle entry still takes up number 2, which makes C "Fält 3". The old lines with
    // one digit are dropped whatever their case, "Fält 12" has two digits and stays, and the
    // client fields go first.
    document.ClientFields = "A\t\tC";
    MergeClientFields(document);
    const std::vector<std::string> expected = {std::string("A=Fält 1"_cp), std::string("C=Fält 3"_cp),
                                               std::string("Fält 12"_cp), "X=Y"};
    EXPECT_EQ(document.DataFields, expected);
}

TEST_F(DataFieldNames, ListTextAndSortedComboItems) {
    document.DataFields = {std::string("Ålder=ALDER"_cp), "Zon=ZON", "adress", std::string("Ört=ORT"_cp), "Bil=BIL"};
    // Display names in list order, each followed by a tab, the last one too.
    EXPECT_EQ(FieldListText(document), std::string("Ålder[DB]\tZon[DB]\tadress[DB]\tÖrt[DB]\tBil[DB]\t"_cp));
    // Case does not count in the sorting, so "adress" comes before "Bil", and Å and Ö follow Z as
    // in Swedish.
    const std::vector<std::string> expected = {"adress[DB]", "Bil[DB]", "Zon[DB]", std::string("Ålder[DB]"_cp),
                                               std::string("Ört[DB]"_cp)};
    EXPECT_EQ(FieldComboItems(document), expected);
}

TEST_F(DataFieldNames, TableFieldListFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString table = dir.filePath(QStringLiteral("QUORVEXN.TAB"));
    WriteFile(table, "Namn=NAMN\r\nF\xe4lt 1\r\nF\xe4lt 2\r\n");
    const std::string path = table.toStdString();

    document.ClientFields = "Kund";
    document.FieldsGiven = true;
    const std::vector<std::string> given = document.DataFields;
    // Loading still reports success when the caller gave the fields, although DataFields is left
    // alone.
    EXPECT_TRUE(LoadTableFieldList(document, path));
    EXPECT_EQ(document.DataFields, given);  // the caller's list stays

    document.FieldsGiven = false;
    EXPECT_TRUE(LoadTableFieldList(document, path));
    // The file's own one-digit "Fält n" lines go, named or not.
    const std::vector<std::string> merged = {std::string("Kund=Fält 1"_cp), "Namn=NAMN"};
    EXPECT_EQ(document.DataFields, merged);

    const QString other = dir.filePath(QStringLiteral("other.tab"));
    // ClientFields still holds "Kund", so a merge would have shown here. A plain line feed
    // separates lines just as well as CR LF.
    WriteFile(other, "A=B\nF\xe4lt 1\n");
    EXPECT_TRUE(LoadTableFieldList(document, other.toStdString()));
    EXPECT_EQ(document.DataFields, (std::vector<std::string>{"A=B", std::string("Fält 1"_cp)}));  // no merge

    // A file that cannot be read gives false and leaves the list from the previous load.
    EXPECT_FALSE(LoadTableFieldList(document, dir.filePath(QStringLiteral("missing.tab")).toStdString()));
    EXPECT_EQ(document.DataFields, (std::vector<std::string>{"A=B", std::string("Fält 1"_cp)}));

    // The name is Windows-1252, as every path inside the editor ("Företag" on disk in UTF-8).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("F\u00F6retag")));
    WriteFile(dir.filePath(QStringLiteral("F\u00F6retag/Auto.cfg")), "C=D\r\n");
    EXPECT_TRUE(LoadTableFieldList(document, dir.path().toStdString() + std::string("/Företag/Auto.cfg"_cp)));
    EXPECT_EQ(document.DataFields, std::vector<std::string>{"C=D"});
}
