// The Interleaved 2 of 5 control: its size, the bar-width setters, text filling and refusal, the
// check digit, and the bars as drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "padplugin/controls/Wy2of5.h"
#include "tests/printing/DrawingFixtures.h"

using namespace padplugin;

namespace {

// Paints the control on a white RGB32 image, so any pixel that isn't white was drawn by the
// control. The bounds are the control's own; an image larger than them also shows ink that runs
// outside.
QImage Drawn(const Wy2of5& code, QSize size = {400, 300}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    code.Paint(painter, image);
    return image;
}

// Runs of equal colour along row Y from the first black pixel: widths, bars and spaces alternating.
std::vector<int> Runs(const QImage& image, int y) {
    std::vector<int> runs;
    int x = 0;
    while (x < image.width() && image.pixel(x, y) != qRgb(0, 0, 0)) ++x;
    // Each pass starts on a new colour and measures it to its end. As the scan began on black,
    // even indexes are bars and odd ones spaces. A row without black gives an empty list.
    while (x < image.width()) {
        const QRgb colour = image.pixel(x, y);
        int width = 0;
        while (x < image.width() && image.pixel(x, y) == colour) ++x, ++width;
        runs.push_back(width);
    }
    if (!runs.empty() && image.pixel(image.width() - 1, y) != qRgb(0, 0, 0)) runs.pop_back();  // the margin
    return runs;
}

}  // namespace

TEST(Wy2of5, SizeFollowsBarsAndDigits) {
    Wy2of5 code;
    // The defaults are 2 and 6 pixels with eight digits. A digit has three narrow and two wide
    // elements, 3 * 2 + 2 * 6 = 18; start and stop together take another 18 and the quiet zones 2
    // * 20, so 40 + 8 * 18 + 18 = 202.
    EXPECT_EQ(code.Bounds().size(), QSize(202, 20));
    code.SetOrientation(BarCodeOrientation::Vertical);
    EXPECT_EQ(code.Bounds().size(), QSize(20, 202));
    code.SetOrientation(BarCodeOrientation::Horizontal);

    code.SetMaxSiffror(7);
    // Digits are drawn in pairs, so an odd maximum goes up to the next even number; a negative one
    // becomes 0.
    EXPECT_EQ(code.MaxSiffror(), 8);
    code.SetMaxSiffror(9);
    EXPECT_EQ(code.MaxSiffror(), 10);
    EXPECT_EQ(code.Bounds().width(), 40 + 18 * 10 + 18);
    code.SetQuietZone(false);
    EXPECT_EQ(code.Bounds().width(), 18 * 10 + 18);
    code.SetMaxSiffror(0);
    // With no digits and no quiet zone only the start and stop bars are left.
    EXPECT_EQ(code.Bounds().width(), 18);
    code.SetMaxSiffror(-3);
    EXPECT_EQ(code.MaxSiffror(), 0);
}

TEST(Wy2of5, BarSettersKeepTheRatio) {
    const struct {
        const char* name;
        int thin, thick;  // before
        bool setThick;
        int value;
        int thinAfter, thickAfter;
    } rows[] = {
        {"thick 7 over 3 thin: thin rounded up to 3", 2, 6, true, 7, 3, 7},
        {"thick 4 is not below trunc(2.2 x 2)", 2, 6, true, 4, 2, 4},
        {"thick 4 below trunc(2.2 x 3): thin 4 x 10 / 22 up", 3, 7, true, 4, 2, 4},
        {"thick below 3 ignored", 2, 6, true, 2, 2, 6},
        {"thin 3 with thick 6: thick trunc(6.6) + 1", 2, 6, false, 3, 3, 7},
        {"thin 1: thick cut to 3", 2, 6, false, 1, 1, 3},
        {"thin 0 ignored", 2, 6, false, 0, 2, 6},
        {"thin negative ignored", 2, 6, false, -4, 2, 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Wy2of5 code;
        // Each setter may move the other width, so the asserts below make sure that the row's
        // starting pair was really reached before the value under test is set.
        code.SetThinBar(row.thin);
        code.SetThickBar(row.thick);
        ASSERT_EQ(code.ThinBar(), row.thin);
        ASSERT_EQ(code.ThickBar(), row.thick);
        if (row.setThick) {
            code.SetThickBar(row.value);
        } else {
            code.SetThinBar(row.value);
        }
        EXPECT_EQ(code.ThinBar(), row.thinAfter);
        EXPECT_EQ(code.ThickBar(), row.thickAfter);
        // Quiet zones of 20 narrow widths, eight digits, then start and stop with six narrow and
        // one wide element. For 3 and 7 that is 60 + 23 * 8 + 25 = 269.
        EXPECT_EQ(code.Bounds().width(), 20 * code.ThinBar() + (3 * code.ThinBar() + 2 * code.ThickBar()) * 8 +
                                             6 * code.ThinBar() + code.ThickBar());
    }
}

TEST(Wy2of5, TextFillCheckDigitAndRefusal) {
    Wy2of5 code;
    EXPECT_EQ(code.SetText("123"), "");
    // Filled to seven digits, not eight, because the check digit takes the last place.
    EXPECT_EQ(code.Text(), "0000123");
    // Doubling every second digit from the last one back and adding the digits of the products
    // gives 2 + 2 + 6 = 10 here, and 0 brings it to a multiple of ten. For 1234567 it is 2 + 2 + 6
    // + 4 + 1 + 6 + 5 = 26, which needs 4.
    EXPECT_EQ(code.DrawnDigits(code.Text()), "00001230");  // weighted sum 10: check 0
    EXPECT_EQ(code.SetText("1234567"), "");
    EXPECT_EQ(code.DrawnDigits(code.Text()), "12345674");  // weighted sum 26

    // A refusal is the returned message, and the earlier text stays. The Swedish letters are
    // single Latin-1 bytes, not UTF-8.
    EXPECT_EQ(code.SetText("123456789"), "123456789 inneh\xE5ller mer \xE4n 8 siffror!");
    EXPECT_EQ(code.Text(), "1234567");

    Wy2of5 plain;
    plain.SetCheck(false);
    plain.SetNollUtfyll(false);
    plain.SetText("123");
    EXPECT_EQ(plain.Text(), "123");
    // Without fill or check digit the three digits still get one leading zero when drawn, since
    // the pairs need an even count.
    EXPECT_EQ(plain.DrawnDigits(plain.Text()), "0123");
    plain.SetNollUtfyll(true);  // turning the fill on fills the present text
    // No place is kept for a check digit now, so the fill goes to all eight.
    EXPECT_EQ(plain.Text(), "00000123");

    // Fewer digits cut the text.
    plain.SetMaxSiffror(4);
    // The cut keeps the front of "00000123", so the digits that were set are lost and only fill
    // remains.
    EXPECT_EQ(plain.Text(), "0000");
    // While loading neither the length check nor the fill applies.
    Wy2of5 loaded;
    loaded.SetLoading(true);
    EXPECT_EQ(loaded.SetText("1234567890"), "");
    EXPECT_EQ(loaded.Text(), "1234567890");
}

TEST(Wy2of5, BarsFollowThePatternTable) {
    Wy2of5 code;
    code.SetBounds(QRect(10, 30, code.Bounds().width(), 20));
    code.SetText("123");  // drawn as 00001230
    const QImage image = Drawn(code);
    // 10 narrow widths of quiet zone before the start; the size holds 20.
    EXPECT_EQ(fixtures::InkBox(image, fixtures::NotWhite), QRect(10 + 20, 30, 202 - 40, 20));

    const char* patterns[] = {"00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010"};
    // The start pattern: narrow bar, space, bar, space.
    std::vector<int> expected = {2, 2, 2, 2};
    const std::string digits = "00001230";
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        for (int j = 0; j < 5; ++j) {
            // The first digit of a pair sets the five bars and the second the five spaces between
            // them. The pair "12" has 10001 and 01001, which gives 6,2, 2,6, 2,2, 2,2, 6,6.
            expected.push_back(patterns[digits[i] - '0'][j] == '1' ? 6 : 2);
            expected.push_back(patterns[digits[i + 1] - '0'][j] == '1' ? 6 : 2);
        }
    }
    // The stop pattern: wide bar, narrow space, narrow bar.
    expected.insert(expected.end(), {6, 2, 2});
    EXPECT_EQ(Runs(image, 40), expected);
}

TEST(Wy2of5, VerticalBarsRiseFromTheBottom) {
    Wy2of5 code;
    code.SetOrientation(BarCodeOrientation::Vertical);
    code.SetBounds(QRect(50, 10, 20, 202));
    code.SetText("1234567");
    const QImage image = Drawn(code);
    // Quiet zone of 20 pixels above the bottom edge, then the first narrow bar.
    EXPECT_EQ(image.pixel(60, 10 + 202 - 20), qRgb(255, 255, 255));
    // The box ends before y 212, so the quiet zone covers 192 to 211. The first bar is 2 pixels
    // thick, at 191 and 190, and a space follows at 189.
    EXPECT_EQ(image.pixel(60, 10 + 202 - 21), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(60, 10 + 202 - 22), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(60, 10 + 202 - 23), qRgb(255, 255, 255));
    EXPECT_EQ(fixtures::InkBox(image, fixtures::NotWhite), QRect(50, 10 + 20, 20, 202 - 40));
}

TEST(Wy2of5, FullLengthTextRunsPastTheBoxAndOddTextsDrawNothing) {
    Wy2of5 code;
    EXPECT_EQ(code.SetText("12345678"), "");  // exactly MaxSiffror: accepted
    // Eight digits and the check digit make nine, and a leading zero makes them even. Ten digits
    // need 10 * 18 + 18 = 198 pixels of bars, where the box has 162 between its quiet zones.
    EXPECT_EQ(code.DrawnDigits(code.Text()).size(), 10u);
    EXPECT_GT(fixtures::InkBox(Drawn(code), fixtures::NotWhite).right(), 202);

    // A letter, a sign and a leading space: a single character that isn't a digit suppresses the
    // whole drawing, start and stop bars included.
    for (const char* text : {"12a4567", "-123456", " 1234"}) {
        Wy2of5 odd;
        odd.SetText(text);
        EXPECT_TRUE(fixtures::InkBox(Drawn(odd), fixtures::NotWhite).isEmpty()) << text;
    }
    Wy2of5 empty;
    EXPECT_TRUE(fixtures::InkBox(Drawn(empty), fixtures::NotWhite).isEmpty());
}

TEST(Wy2of5, DrawCallbackMayChangeTheText) {
    Wy2of5 code;
    int calls = 0;
    // The text comes by reference and top comes before left. What the callback leaves there
    // becomes the control's text as it stands: "12" isn't filled up to seven digits.
    code.onBarCodeDraw = [&](const Wy2of5&, std::string& text, int top, int left, QPainter&) {
        ++calls;
        EXPECT_EQ(top, 7);
        EXPECT_EQ(left, 3);
        text = "12";
    };
    code.SetBounds(QRect(3, 7, 202, 20));
    (void)Drawn(code);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code.Text(), "12");
}
