// The property bar's values worked out without widgets: pen widths and their steps, card sizes at
// a zoom, barcode and check-digit types, letter-spacing steps and the transparency setting.
#include <gtest/gtest.h>

#include "layouteditor/ui/PropertyValues.h"

using namespace layouteditor;

// Checks free functions that turn the property bar's texts into numbers or list positions and
// back, with no widget or shared state involved. Most tests feed one conversion a usual value and
// its edge values, while the card and barcode tests also run it backwards to show that both
// directions agree. Text that can't be read either reports failure, as for pen widths, or falls
// back to a default.
TEST(PropertyBarShape, LineWidthTextAndSteps) {
    EXPECT_EQ(PenWidthFromText("0,1", 1.0).pixels, 1);  // 0,4 rounds to 0 yet the line shows
    EXPECT_EQ(PenWidthFromText("0", 1.0).pixels, 0);
    EXPECT_EQ(PenWidthFromText("1,5", 2.0).pixels, 12);
    EXPECT_FALSE(PenWidthFromText("-x", 1.0).ok());
    // A step is 0,05. Going down from 0,03 would pass zero, so the text stays as it is, whereas
    // 0,05 may land exactly on zero.
    EXPECT_EQ(StepLineWidth("0,03", false), "0,03");
    EXPECT_EQ(StepLineWidth("0,05", false), "0,00");
    EXPECT_EQ(StepLineWidth("0,1", true), "0,15");
}

TEST(PropertyBarCard, SizeItemAtEveryZoom) {
    for (const double zoom : {0.5, 1.0, 2.0, 4.0}) {
        for (int item = 0; item < 4; ++item) EXPECT_EQ(CardSizeItem(CardItemSize(item, zoom), zoom), item) << zoom;
        const QSize card = CardItemSize(3, zoom);
        EXPECT_EQ(CardSizeItem(card.transposed(), zoom), 2) << "turned 85,6 x 54 is the upright card";
    }
    EXPECT_EQ(CardItemSize(3, 1.0), QSize(342, 216));
    // Rounding comes after the zoom: 85,6 x 4 x 2 = 684,8 gives 685, not twice the 342 of 100 %.
    EXPECT_EQ(CardItemSize(3, 2.0), QSize(685, 432));
    // One pixel off is no match and gives item 4, which has no size of its own.
    EXPECT_EQ(CardSizeItem(QSize(342, 217), 1.0), 4);
    EXPECT_TRUE(CardItemSize(4, 1.0).isEmpty());
}

TEST(PropertyBarBarcode, TypesAndCheckDigits) {
    EXPECT_EQ(BarcodeTypeItem("Plessey", true), 4);
    EXPECT_EQ(BarcodeTypeText(4, true), "Plessey");
    // Without the flag item 4 does not exist, so both directions fall back to item 0.
    EXPECT_EQ(BarcodeTypeItem("Plessey", false), 0);
    EXPECT_EQ(BarcodeTypeText(4, false), "Code39");
    EXPECT_EQ(BarcodeTypeItem("code128", false), 3);
    EXPECT_EQ(BarcodeTypeItem("QR", true), 0);

    struct Case {
        const char* chk;
        bool on;
        int item;
    };
    // Values count from 1 and items from 0, so "2" is item 1. A value without an item still
    // switches the digit on.
    for (const Case& c : {Case{"2", true, 1}, Case{"7", true, 0}, Case{"1", true, 0}, Case{"x", true, 0},
                          Case{"0", false, 0}, Case{"", false, 0}}) {
        EXPECT_EQ(CheckDigitOn(c.chk), c.on) << c.chk;
        EXPECT_EQ(CheckTypeItem(c.chk, 2), c.item) << c.chk;
    }
    EXPECT_EQ(CheckDigitValue(true, 0), "1");
    EXPECT_EQ(CheckDigitValue(true, 1), "2");
    EXPECT_EQ(CheckDigitValue(false, 1), "0");
}

TEST(PropertyBarText, SpacingSteps) {
    EXPECT_EQ(StepSpacing("abc", 1), "1");
    EXPECT_EQ(StepSpacing("", -1), "-1");
    EXPECT_EQ(StepSpacing("3", -1), "2");
    EXPECT_EQ(StepSpacing("-", 1), "1");
}

TEST(PropertyBarPicture, TransparencySetting) {
    EXPECT_EQ(ReadTransparency("").kind, TransparencySetting::None);
    EXPECT_EQ(ReadTransparency("0").kind, TransparencySetting::None);
    const TransparencySetting corner = ReadTransparency("7");
    EXPECT_EQ(corner.kind, TransparencySetting::Corner);
    EXPECT_EQ(corner.corner, 7);
    EXPECT_EQ(ReadTransparency("10").kind, TransparencySetting::Corner);
    const TransparencySetting red = ReadTransparency("FF0000");
    EXPECT_EQ(red.kind, TransparencySetting::Colour);
    EXPECT_EQ(red.colour, "FF0000");
    // Anything that is neither empty nor a number counts as a colour, without a check of its
    // digits.
    EXPECT_EQ(ReadTransparency("zz").kind, TransparencySetting::Colour);
}
