// Covers the texts of printing/engine/LayoutRenderer.cpp and printing/engine/TextLayout.cpp: angles,
// alignment, wrapping, shrinking, spacing, groups and memo lines.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "printing/engine/LayoutFonts.h"
#include "printing/engine/PrintEngine.h"
#include "printing/engine/TextLayout.h"
#include "tests/printing/DrawingFixtures.h"

using fixtures::CardLine;
using fixtures::DrawLayout;
using fixtures::InkBox;
using fixtures::NotWhite;
using fixtures::ObjectLine;
using printing::PrintEngine;

namespace {

// A fixed text in the box left 20, top 10, 40 x 30 mm (pixels 200, 100, 400 x 300), Arial 4 mm.
std::string TextLine(const std::string& text, const std::vector<std::string>& keys,
                     const std::vector<std::string>& box = {"top10,00", "lft20,00", "wid40,00", "hei30,00"}) {
    std::vector<std::string> items{"typftx", "dat" + text};
    items.insert(items.end(), box.begin(), box.end());
    items.insert(items.end(), {"fnmArial", "fsz4,00"});
    items.insert(items.end(), keys.begin(), keys.end());
    return ObjectLine(items);
}

QRect Ink(const std::vector<std::string>& objects) {
    PrintEngine engine;
    std::vector<std::string> lines{CardLine()};
    lines.insert(lines.end(), objects.begin(), objects.end());
    return InkBox(DrawLayout(engine, lines), NotWhite);
}

QFontMetrics Metrics(int pixels = 40, const char* name = "Arial") {
    printing::RegisterLayoutFonts();
    return QFontMetrics(printing::MakeLayoutFont(name, pixels, "0"));
}

// The ink of a run must lie inside Expected (grown by Slack) and fill most of its length.
void ExpectInside(const QRect& ink, const QRect& expected, int slack = 3) {
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(expected.adjusted(-slack, -slack, slack, slack).contains(ink))
        << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height() << " expected "
        << expected.x() << "," << expected.y() << " " << expected.width() << "x" << expected.height();
    const bool along = expected.width() > expected.height();
    EXPECT_GT(along ? ink.width() : ink.height(), (along ? expected.width() : expected.height()) * 3 / 4);
}

}  // namespace

TEST(DrawText, AlignmentAndAngleFollowTheReferencePoints) {
    const QFontMetrics metrics = Metrics();
    const int tw = metrics.horizontalAdvance(QStringLiteral("HHH"));
    const int th = metrics.height();
    const QRect box(200, 100, 400, 300);
    struct Row {
        int angle;
        const char* align;
        QPoint reference;
    };
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    const Row rows[] = {
        {0, "left", {x, y}},
        {0, "center", {x + (w - tw) / 2, y}},
        {0, "right", {x + w - tw, y}},
        {90, "left", {x, y + h}},
        {90, "center", {x, y + h - (h - tw) / 2}},
        {90, "right", {x, y + tw}},
        {180, "left", {x + w, y + h}},
        {180, "center", {x + w - (w - tw) / 2, y + h}},
        {180, "right", {x + tw, y + h}},
        {270, "left", {x + w, y}},
        {270, "center", {x + w, y + (h - tw) / 2}},
        {270, "right", {x + w, y + h - tw}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.angle) + " " + row.align);
        const QPoint p = row.reference;
        QRect expected;
        switch (row.angle) {  // the text's own top-left corner sits on the reference point
            case 90:
                expected = QRect(p.x(), p.y() - tw, th, tw);
                break;
            case 180:
                expected = QRect(p.x() - tw, p.y() - th, tw, th);
                break;
            case 270:
                expected = QRect(p.x() - th, p.y(), th, tw);
                break;
            default:
                expected = QRect(p.x(), p.y(), tw, th);
                break;
        }
        ExpectInside(Ink({TextLine("HHH", {"ang" + std::to_string(row.angle), std::string("ali") + row.align})}),
                     expected);
    }
}

TEST(DrawText, AlignmentValuesIgnoreCase) {
    const QRect right = Ink({TextLine("HHH", {"aliright"})});
    EXPECT_EQ(Ink({TextLine("HHH", {"aliRight"})}), right);
    EXPECT_NEAR(right.right(), 599, 4);
    EXPECT_EQ(Ink({TextLine("HHH", {"aliRIGHTER"})}).left(), Ink({TextLine("HHH", {})}).left());

    // Bottom alignment of two lines puts the last one at the bottom of the box.
    const QRect bottom = Ink({TextLine("H\xFFH", {"wwp1", "valBOTTOM"})});
    const QFontMetrics metrics = Metrics();
    EXPECT_NEAR(bottom.bottom(), 100 + 300 - metrics.height() + metrics.ascent(), 3);
    EXPECT_NEAR(bottom.height(), metrics.height() + metrics.capHeight(), 4);
}

TEST(DrawText, AutoFitShrinksOnTheSameBaseline) {
    const QFontMetrics metrics = Metrics();
    const std::string text = "HHHHHHHH";
    const int width = metrics.horizontalAdvance(QString::fromStdString(text));
    const std::vector<std::string> wide{"top10,00", "lft10,00", "wid70,00", "hei10,00"};
    // A box half as wide as the text, in mm at 10 pixels per mm.
    const std::string half = "wid" + std::to_string(width / 20) + ",00";
    const QRect full = Ink({TextLine(text, {}, wide)});
    const QRect fitted = Ink({TextLine(text, {"afs1"}, {"top10,00", "lft10,00", half, "hei10,00"})});
    EXPECT_LE(fitted.width(), width / 2 + 1);
    EXPECT_NEAR(fitted.height(), full.height() / 2.0, 3);
    EXPECT_NEAR(fitted.bottom(), full.bottom(), 1);  // same baseline
    // Without "afs" the text runs past its box; a box of no width shows nothing.
    EXPECT_EQ(Ink({TextLine(text, {}, {"top10,00", "lft10,00", half, "hei10,00"})}).width(), full.width());
    EXPECT_TRUE(Ink({TextLine(text, {"afs1"}, {"top10,00", "lft10,00", "wid0", "hei10,00"})}).isEmpty());
    EXPECT_TRUE(Ink({TextLine(text, {"afs1"}, {"top10,00", "lft10,00", "wid0,01", "hei10,00"})}).isEmpty());
}

TEST(DrawText, LineSpacingWithCentring) {
    const QFontMetrics metrics = Metrics();
    const int th = metrics.height();
    PrintEngine engine;
    const QImage image = DrawLayout(engine, {CardLine(), TextLine("H\xFFH\xFFH", {"wwp1", "valcenter", "lsp2"})});
    // Three lines two text heights apart; the middle one centred in the box.
    std::vector<QRect> lines;
    for (int band = 0; band < 540; band += 1) {
        const QRect row = InkBox(image, NotWhite, QRect(0, band, 856, 1));
        if (!row.isEmpty() && (lines.empty() || band > lines.back().bottom() + 1)) lines.push_back(row);
        if (!row.isEmpty()) lines.back() |= row;
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[1].top() - lines[0].top(), 2 * th, 1);
    EXPECT_NEAR(lines[2].top() - lines[1].top(), 2 * th, 1);
    const int cellTop = 100 + 150 - th / 2;  // the middle line's cell
    EXPECT_NEAR(lines[1].bottom(), cellTop + metrics.ascent() - 1, 2);
}

TEST(DrawText, WordWrap) {
    const QFontMetrics metrics = Metrics();
    // Byte 255 breaks lines.
    const QRect twoLines = Ink({TextLine("HH\xFFHH", {"wwp1"})});
    EXPECT_NEAR(twoLines.height(), metrics.height() + metrics.capHeight(), 4);
    // Without "wwp" byte 255 is drawn as a character on one line.
    EXPECT_LT(Ink({TextLine("HH\xFFHH", {})}).height(), metrics.height());

    // The top-aligned box breaks at blanks and keeps every line inside the box.
    const std::vector<std::string> narrow{"top10,00", "lft20,00", "wid12,00", "hei30,00"};
    const QRect wrapped = Ink({TextLine("Ett tv\xE5 tre fyra fem", {"wwp1"}, narrow)});
    EXPECT_GE(wrapped.height(), 2 * metrics.height());
    EXPECT_GE(wrapped.left(), 200);
    EXPECT_LE(wrapped.right(), 319);
    // A word wider than the box stays whole on its line and is cut at the box.
    const QRect longWord = Ink({TextLine("Bes\xF6ksregistreringen", {"wwp1"}, narrow)});
    EXPECT_EQ(longWord.right(), 319);
    EXPECT_LT(longWord.height(), metrics.height());
    // A centred box wraps first by the break characters, then centres the lines vertically.
    const QRect centred = Ink({TextLine("Ett tv\xE5 tre fyra fem", {"wwp1", "valcenter"}, narrow)});
    EXPECT_GE(centred.height(), 2 * metrics.height());
    EXPECT_NEAR(centred.center().y(), 250, metrics.height() / 2);
}

TEST(DrawText, WrapTextToWidthBreakCharacters) {
    const QFontMetrics metrics = Metrics(40, "Courier New");
    const int cell = metrics.horizontalAdvance(QLatin1Char('x'));
    for (char c : std::string(" !$(),-.?_")) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_EQ(printing::WrapTextToWidth(std::string("ab") + c + "defgh", 5 * cell, metrics),
                  std::string("ab") + c + "\r\ndefgh");
    }
    EXPECT_EQ(printing::WrapTextToWidth("ab/defgh", 5 * cell, metrics), "ab/de\r\nfgh");
    EXPECT_EQ(printing::WrapTextToWidth("abc", 0, metrics), "a\r\nb\r\nc");
    EXPECT_EQ(printing::WrapTextToWidth("", 5 * cell, metrics), "");
    EXPECT_EQ(printing::WrapTextToWidth("a b c d e f", 5 * cell, metrics), "a b \r\nc d \r\ne f");
}

TEST(DrawText, GroupedTextsShareOneBaseline) {
    const QFontMetrics metrics = Metrics();
    auto member = [](const std::string& text, const std::string& left, const std::string& top,
                     const std::string& align) {
        return TextLine(text, {"grpNamn", "ali" + align}, {"top" + top, "lft" + left, "wid30,00", "hei10,00"});
    };
    const int tw = metrics.horizontalAdvance(QStringLiteral("Anna Berg"));
    const QRect row = Ink({member("Anna", "10,00", "10,00", "left"), member(" ", "50,00", "40,00", "left"),
                           member("Berg", "60,00", "30,00", "left")});
    EXPECT_NEAR(row.left(), 100, 3);
    EXPECT_NEAR(row.width(), tw, 4);
    EXPECT_LT(row.height(), metrics.height());  // one line

    // A first member aligned right makes the group run leftwards from its box's right edge.
    const QRect rtl = Ink({member("Berg", "40,00", "10,00", "right"), member(" ", "5,00", "40,00", "right"),
                           member("Anna", "5,00", "30,00", "right")});
    EXPECT_NEAR(rtl.right(), 700, 4);
    EXPECT_NEAR(rtl.width(), tw, 4);
    EXPECT_LT(rtl.height(), metrics.height());
}

TEST(DrawText, ExtraCharacterSpacing) {
    const QFontMetrics metrics = Metrics();
    const QRect plain = Ink({TextLine("HHHH", {})});
    const QRect spaced = Ink({TextLine("HHHH", {"fxs50"})});
    const int extra = static_cast<int>(std::nearbyint(metrics.height() * 0.5));
    EXPECT_NEAR(spaced.width() - plain.width(), 3 * extra, 4);
    EXPECT_EQ(Ink({TextLine("HHHH", {"fxs5,5"})}), plain);  // not an integer: ignored
}

TEST(DrawText, ExpressionsAndColours) {
    PrintEngine engine;
    engine.PrintVariables() = {"Namn\tAnna"};
    const std::string special = ObjectLine({"typftx", "dat!!special:kd\"Namn\"!", "top10,00", "lft10,00", "wid40,00",
                                            "hei10,00", "fnmArial", "fsz4,00", "col255"});
    const QImage image = DrawLayout(engine, {CardLine(), special});
    const QRect ink = InkBox(image, NotWhite);
    EXPECT_NEAR(ink.width(), Metrics().horizontalAdvance(QStringLiteral("Anna")), 4);
    EXPECT_EQ(InkBox(image, fixtures::Near(Qt::red, 0)).isEmpty(), false);
    // The design rendering shows the expression itself.
    const QRect design = InkBox(DrawLayout(engine, {CardLine(), special}, {0, printing::kTargetDesign}), NotWhite);
    EXPECT_GT(design.width(), 2 * ink.width());
}

TEST(DrawText, PointSizesFollowTheZoomAndTheResolution) {
    // "fsp" 12 at 254 dpi is round(12 x 254 / 72) = 42 pixels; "fsz" 4,2 mm the same.
    const QRect points = Ink({TextLine("HHH", {"fsp12"})});
    EXPECT_EQ(
        points,
        Ink({ObjectLine({"typftx", "datHHH", "top10,00", "lft20,00", "wid40,00", "hei30,00", "fnmArial", "fsz4,20"})}));
    EXPECT_NEAR(points.height(), Metrics(42).capHeight(), 2);

    PrintEngine engine;
    engine.SetZoom(50);
    const QRect half = InkBox(DrawLayout(engine, {CardLine(), TextLine("HHH", {"fsp12"})}), NotWhite);
    EXPECT_NEAR(half.height(), Metrics(21).capHeight(), 2);
    const QPoint expected = QPoint(100, 50) + (points.topLeft() - QPoint(200, 100)) / 2;
    EXPECT_LE((half.topLeft() - expected).manhattanLength(), 2);
}
