/*
 * Holds LayoutObject, a record built from one layout line, against GetLayoutValue and
 * ParseLayoutNumber as the reference. Text values, the box at several zooms and the kind are
 * compared first, then numbers that cannot be read, which must not disturb construction.
 */
#include <gtest/gtest.h>

#include <string>

#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "printing/layoutfile/LayoutObject.h"

using namespace printing;

// The record reads each key exactly as the line reader does: it stands in for it while drawing.
TEST(LayoutObject, ValuesAsTheLineReaderGivesThem) {
    // No expected values are listed, so a change made alike in both readers passes here. The two
    // ImFx rows swap the order of a name and a longer name that starts with it, so a bare prefix
    // match would pick the wrong item in one of them.
    const std::pair<std::string, std::string> rows[] = {
        {"typftx\tdatFirst\tdatSecond\t", "dat"},
        {"typftx\tDATupper\t", "dat"},
        {"typftx\tDATupper\t", "DAT"},
        {"typftx\tdatLast", "dat"},
        {"typftx\tfnmlft\tdatx\t", "lft"},
        {"typftx lft10 top5", "typ"},
        {"typftx lft10 top5", "lft"},
        {"typftx\tcol\tdat\t", "col"},
        {"", "typ"},
        {"\ttypshp\t\t\tknd1\t", "typ"},
        {"\ttypshp\t\t\tknd1\t", "knd"},
        {"typfim\tImFxLineSpace=2\tImFx=Line\t", "ImFx"},
        {"typfim\tImFx=Line\tImFxLineSpace=2\t", "ImFxLineSpace"},
        {"typftx\tdatRad1\xFFRad2\t", "dat"},
        {"typftx\tdat\t", ""},
    };
    for (const auto& [line, key] : rows) {
        SCOPED_TRACE(line + " / " + key);
        EXPECT_EQ(LayoutObject(line).Value(key), GetLayoutValue(key, line));
    }
}

TEST(LayoutObject, KindBoxAndAngleAsTheZoomedReaderGivesThem) {
    const std::string line = "typftx\tlft10,5\ttop2.5\twid\thei4,333\tang90\tfsz4\t";
    const LayoutObject object(line);
    EXPECT_EQ(object.Kind(), "ftx");
    EXPECT_TRUE(object.IsKind("ftx"));
    EXPECT_EQ(object.Angle().Value(), 90);
    // The comparisons below are exact, so Box must land on the same double as the zoomed text read
    // back, even for 4,333 at 33.3 percent.
    for (const double zoom : {0.0, 100.0, 150.0, 37.0, 33.3}) {
        SCOPED_TRACE(zoom);
        const BoxMm box = object.Box(zoom);
        EXPECT_EQ(box.top, ParseLayoutNumber(GetLayoutValue("top", line, zoom)));
        EXPECT_EQ(box.left, ParseLayoutNumber(GetLayoutValue("lft", line, zoom)));
        // The line has wid without a value, which reads as 0 at each zoom.
        EXPECT_EQ(box.width, 0);
        EXPECT_EQ(box.height, ParseLayoutNumber(GetLayoutValue("hei", line, zoom)));
    }
}

// A number that does not read is kept as written and refused where it is used, with its text.
TEST(LayoutObject, NumbersThatDoNotReadThrowWhenUsed) {
    const LayoutObject object("typshp\ttop1\tlft2x\tang9 0\t");
    // One bad number does not spoil its neighbours: top still reads as 1 beside the unreadable lft
    // and ang.
    EXPECT_EQ(object.Top().Value(), 1);
    EXPECT_EQ(object.Left().Text(), "2x");
    try {
        object.Box(100);
        ADD_FAILURE() << "accepted";
    } catch (const LayoutNumberError& error) {
        EXPECT_EQ(error.text(), "2x");
    }
    EXPECT_THROW(object.Angle().Value(), LayoutNumberError);
    // Reading a list does not throw on "topx" either; both lines become records.
    EXPECT_EQ(ReadLayoutObjects({"typcsz\twid85,6\t", "typftx\ttopx\t"}).size(), 2u);
}
