/*
 * Checks how the text of a layout object is made from the engine's name and value lists. Values
 * are stored as "name, tab, value" lines, filled by SetPrintVariable, by direct assignment or from
 * a print data file, and GetObjectText then turns an object line into its final text. Data objects
 * look in the print variables and fixed texts in a list of their own, while the design target
 * skips the lookup.
 */
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "printing/engine/PrintEngine.h"
#include "tests/printing/DrawingFixtures.h"

using namespace core::literals;
using fixtures::ObjectLine;
using printing::PrintEngine;
using printing::RenderContext;

namespace {

// Sets nothing but the target in the context, so these texts are resolved without a painter or an
// image.
std::string Text(const PrintEngine& engine, const std::string& line, int target = printing::kTargetScreen) {
    RenderContext context;
    context.target = target;
    return engine.GetObjectText(context, line);
}

// A data object's "dat" value is the field name, optionally followed by a format marker.
std::string DataText(const std::string& dat) { return ObjectLine({"typdtx", "dat" + dat}); }

}  // namespace

TEST(PrintFields, SetAndGetCompareWholeNamesIgnoringCase) {
    PrintEngine engine;
    const std::string errand(std::string("\xC4rende"));  // Ärende
    engine.SetPrintVariable(errand, "Möte");
    // Ignoring case has to cover the CP1252 letters too: \xC4 and \xE4 are the same letter in
    // upper and lower case. The replaced line keeps its place but takes the new spelling.
    engine.SetPrintVariable("\xE4RENDE", "Leverans");  // äRENDE replaces the same line
    engine.SetPrintVariable("Namn", "Anna");
    ASSERT_EQ(engine.PrintVariables().size(), 2u);
    EXPECT_EQ(engine.PrintVariables()[0], "\xE4RENDE\tLeverans");
    EXPECT_EQ(engine.GetPrintVariable(errand), "Leverans");
    EXPECT_EQ(engine.GetPrintVariable("Saknas"), "");
    engine.ClearPrintVariables();
    EXPECT_EQ(engine.GetPrintVariable("Namn"), "");
}

TEST(PrintFields, RepeatedNamesGetGivesFirstDrawingGivesLast) {
    PrintEngine engine;
    // The list is assigned directly because SetPrintVariable would replace the first line instead
    // of adding a second one with the same name.
    engine.PrintVariables() = {"Namn\tA", "namn\tB"};
    EXPECT_EQ(engine.GetPrintVariable("Namn"), "A");
    EXPECT_EQ(Text(engine, DataText("Namn")), "B");
    EXPECT_EQ(printing::LookupFieldValue("NAMN", engine.PrintVariables(), "x"), "B");
    EXPECT_EQ(printing::LookupFieldValue("Saknas", engine.PrintVariables(), "x"), "x");
}

TEST(PrintFields, ValuesExpandPlaceholdersAndFormatSpecs) {
    PrintEngine engine;
    engine.PrintVariables() = {"F\xF6rnamn\tAnna", "Efternamn\tBerg", "Namn\t{F\xF6rnamn} {Efternamn}", "Nr\t42"};
    EXPECT_EQ(Text(engine, DataText("Namn")), "Anna Berg");
    // What follows the marker is the format: 6 fills 42 up with zeros to six characters, and -2
    // further down keeps the last two characters of "Berg".
    EXPECT_EQ(Text(engine, DataText("Nr[DB]6")), "000042");
    EXPECT_EQ(Text(engine, DataText("Nr[db]")), "42");  // a marker without a spec is dropped
    EXPECT_EQ(Text(engine, DataText("Efternamn[DB]-2")), "rg");
    EXPECT_EQ(Text(engine, DataText("Saknas")), "");
}

TEST(PrintFields, MemoLinesStopAtStarsAndSkipEmptyValues) {
    PrintEngine engine;
    engine.PrintVariables() = {"memokd1\tEtt", "memokd2\t", "memokd3\tTre", "memokd4\t***", "memokd5\tFem"};
    EXPECT_EQ(Text(engine, DataText("memokd")), "Ett\r\nTre");
    EXPECT_EQ(Text(engine, DataText("MemoKD[DB]")), "Ett\r\nTre");

    // Drawn, the lines keep their places: line 1 in the box, line 3 two box heights lower.
    const auto image = fixtures::DrawLayout(
        engine, {fixtures::CardLine(), ObjectLine({"typdtx", "datmemokd", "top10,00", "lft10,00", "wid60,00", "hei5,00",
                                                   "fnmArial", "fsz3,00"})});
    EXPECT_FALSE(fixtures::InkBox(image, fixtures::NotWhite, QRect(0, 100, 856, 50)).isEmpty());
    EXPECT_TRUE(fixtures::InkBox(image, fixtures::NotWhite, QRect(0, 150, 856, 50)).isEmpty());
    EXPECT_FALSE(fixtures::InkBox(image, fixtures::NotWhite, QRect(0, 200, 856, 50)).isEmpty());
    EXPECT_TRUE(fixtures::InkBox(image, fixtures::NotWhite, QRect(0, 250, 856, 290)).isEmpty());
}

TEST(PrintFields, FixedTextsLookUpTheirOwnListAndKeepTheirWords) {
    PrintEngine engine;
    engine.PrintVariables() = {"Namn\tAnna"};
    // The placeholder comes out empty although Namn is a print variable, because a fixed text does
    // not look there.
    EXPECT_EQ(Text(engine, ObjectLine({"typftx", "datHej {Namn}"})), "Hej ");
    engine.FixedTexts() = {"Rubrik\tBes\xF6karkort"};
    EXPECT_EQ(Text(engine, ObjectLine({"typftx", "datRubrik"})), "Bes\xF6karkort");
    // A fixed text without a match is its own text, unlike a data object, which becomes empty.
    EXPECT_EQ(Text(engine, ObjectLine({"typftx", "datV\xE4lkommen"})), "V\xE4lkommen");
}

TEST(PrintFields, DesignRenderingShowsDataAsWritten) {
    PrintEngine engine;
    engine.PrintVariables() = {"Namn\tAnna"};
    EXPECT_EQ(Text(engine, DataText("Namn[DB]6"), printing::kTargetDesign), "Namn[DB]6");
    EXPECT_EQ(Text(engine, ObjectLine({"typftx", "dat!!special:ft\"x\"!"}), printing::kTargetDesign),
              "!!special:ft\"x\"!");
}

TEST(PrintFields, PrintDataFileReplacesTheCallersFields) {
    fixtures::ProgramHomeScope home;
    const std::string layout = home.Write("Layouts/Kort.qxb", "");
    home.Write("Layouts/Besok.DAT", "Namn\tFr\xE5n filen\r\nF\xF6retag\tAB\r\n");
    PrintEngine engine;
    engine.SetPrintVariable("Namn", "Anna");
    engine.SetPrintVariable("Extra", "1");

    EXPECT_FALSE(engine.LoadPrintDataFile(layout, fixtures::CardLine()));  // no "tbl"
    EXPECT_FALSE(engine.LoadPrintDataFile(layout, fixtures::ObjectLine({"typcsz", "tblSaknas"})));
    // Both failed loads must leave the caller's fields as they were.
    EXPECT_EQ(engine.GetPrintVariable("Namn"), "Anna");

    // The table name gets its extension and is looked for beside the layout, ignoring case:
    // "besok" finds "Besok.DAT".
    ASSERT_TRUE(engine.LoadPrintDataFile(layout, fixtures::ObjectLine({"typcsz", "wid85,60", "tblbesok"})));
    EXPECT_EQ(engine.PrintVariables(), (std::vector<std::string>{"Namn\tFr\xE5n filen", "F\xF6retag\tAB"}));
    EXPECT_EQ(engine.GetPrintVariable("Extra"), "");
}
