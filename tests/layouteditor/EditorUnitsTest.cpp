// Millimetre texts and design-panel pixels at each zoom, the errors as values, and the two font
// size keys converted into each other.
#include <gtest/gtest.h>

#include "layouteditor/model/EditorUnits.h"

using namespace layouteditor;

namespace {

// Checks the conversions between typed millimetre texts and pixels, and between point sizes and
// font heights, against tables of expected results. The numbers rest on 4 pixels to the millimetre
// at zoom 1, so 10.5 mm at zoom 2 gives 10.5 * 4 * 2 = 84. A length row runs both ways: text to
// pixels, then those pixels back to text, which differs from the typed text where the pixels were
// rounded.
struct LengthRow {
    const char* name;
    double zoom;
    const char* text;
    int pixels;
    const char* back;  // PixelsToMmText of the pixels at the same zoom
};

}  // namespace

TEST(EditorUnits, LengthsAtEachZoom) {
    const LengthRow rows[] = {
        {"10.5 mm at 200 %", 2.0, "10.5", 84, "10,50"},
        {"comma separator reads alike", 2.0, "10,5", 84, "10,50"},
        {"100 %, point", 1.0, "12.5", 50, "12,50"},
        {"100 %, comma", 1.0, "12,5", 50, "12,50"},
        {"400 %", 4.0, "0,25", 4, "0,25"},
        {"50 %", 0.5, "1", 2, "1,00"},
        {"half a pixel rounds to even, down", 1.0, "0,125", 0, "0,00"},
        {"half a pixel rounds to even, up", 1.0, "0,375", 2, "0,50"},
        {"negative positions are lengths too", 1.0, "-5", -20, "-5,00"},
        {"blanks around", 1.0, " 3 ", 12, "3,00"},
    };
    for (const LengthRow& row : rows) {
        SCOPED_TRACE(row.name);
        const PixelResult result = MmTextToPixelsAt(row.text, row.zoom);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(result.pixels, row.pixels);
        EXPECT_EQ(PixelsToMmText(result.pixels, row.zoom), row.back);
    }
    EXPECT_EQ(MmTextToPixels("10,5").pixels, 42);
}

TEST(EditorUnits, PixelTextsRoundHalvesAwayFromZero) {
    // 1 / (4 * 2) = 0.125 lies exactly on a half. Rounding to even would give 0,12, so this
    // direction rounds differently from text to pixels.
    EXPECT_EQ(PixelsToMmText(1, 2.0), "0,13");  // 0.125
    EXPECT_EQ(PixelsToMmText(5, 2.0), "0,63");  // 0.625
    EXPECT_EQ(PixelsToMmText(-1, 2.0), "-0,13");
}

TEST(EditorUnits, TextsThatDoNotConvertAreErrors) {
    // 1e400 is beyond a double; 1e300 is a finite double but far too large for a pixel count.
    const char* texts[] = {"", "x", "1,2,3", "1e400", "1e300", "12mm"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const PixelResult result = MmTextToPixelsAt(text, 2.0);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.error, std::string("'") + text + "' \xE4r inte ett giltigt tal");
    }
    // Just inside and just outside what a pixel count holds.
    EXPECT_TRUE(MmTextToPixels("500000000").ok());
    // 600000000 * 4 = 2.4e9 exceeds the 2147483647 of a 32-bit int, while 500000000 * 4 = 2e9
    // fits.
    EXPECT_FALSE(MmTextToPixels("600000000").ok());
}

TEST(EditorUnits, FontSizeKeys) {
    const struct {
        double points;
        const char* height;
    } fromPoints[] = {{10, "3,33"}, {10.5, "3,5"}, {11.5, "3,83"}, {1.5, ",5"}, {0, ""}};
    for (const auto& row : fromPoints) {
        SCOPED_TRACE(row.points);
        EXPECT_EQ(FontHeightTextFromPoints(row.points), row.height);
    }
    const struct {
        double height;
        const char* points;
    } fromHeight[] = {{3, "9"}, {3.5, "10,5"}, {3.83, "11,49"}, {0.5, "1,5"}, {0, "0"}};
    // Height times 3 gives the points; 11.5 points became 3,83 above, and 3.83 comes back as
    // 11,49.
    for (const auto& row : fromHeight) {
        SCOPED_TRACE(row.height);
        EXPECT_EQ(PointsTextFromFontHeight(row.height), row.points);
    }
}

TEST(EditorUnits, PointSizeOfFontHeight) {
    EXPECT_EQ(PointSizeOfFont(-15), 11);  // 11.25
    EXPECT_EQ(PointSizeOfFont(-14), 10);  // 10.5 to even
    EXPECT_EQ(PointSizeOfFont(-18), 14);  // 13.5 to even
    EXPECT_EQ(PointSizeOfFont(16), -12);
}
