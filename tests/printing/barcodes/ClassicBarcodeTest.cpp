// The classic drawer's geometry: element widths, quiet zones and the pixel rules along one scan
// line, in every orientation.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "printing/barcodes/ClassicBarcode.h"

using printing::DrawClassicBarcode;

namespace {

// Hand-written elements in units: positive a bar, negative a space.
using Units = std::vector<int>;

void Append(Units& out, const Units& more) { out.insert(out.end(), more.begin(), more.end()); }

// Pixels a drawing covers along the box (from its left or top), by the rule of each symbology:
// Lines = round(w) pixels from round(start), else round(start) up to round(start + w) - 1; a
// reversed code starts each element at length - p - w.
std::vector<bool> Expected(const Units& units, double unit, bool lines, int length, bool reversed) {
    std::vector<bool> covered(static_cast<std::size_t>(length), false);
    double p = 0;
    for (int e : units) {
        const double w = std::abs(e) * unit;
        if (e > 0) {
            const double start = reversed ? length - p - w : p;
            const int from = static_cast<int>(std::nearbyint(start));
            const int to =
                lines ? from + static_cast<int>(std::nearbyint(w)) : static_cast<int>(std::nearbyint(start + w));
            for (int i = std::max(from, 0); i < to && i < length; ++i) covered[static_cast<std::size_t>(i)] = true;
        }
        p += w;
    }
    return covered;
}

// The black pixels along the code of a drawing at Angle, from the box's left or top.
std::vector<bool> Scan(const std::string& text, int kind, int length, int angle) {
    const bool across = angle == 90 || angle == 270;
    const QRect box = across ? QRect(7, 5, 30, length) : QRect(5, 7, length, 30);
    QImage image(box.right() + 20, box.bottom() + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen pen(Qt::red, 3, Qt::DashLine);
    const QBrush brush(Qt::green, Qt::Dense4Pattern);
    painter.setPen(pen);
    painter.setBrush(brush);
    EXPECT_TRUE(DrawClassicBarcode(painter, text, kind, box, angle));
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
    painter.end();
    std::vector<bool> covered;
    for (int i = 0; i < length; ++i) {
        const int along = i;
        const QPoint at =
            across ? QPoint(box.left() + 15, box.top() + along) : QPoint(box.left() + along, box.top() + 15);
        covered.push_back(image.pixel(at) == qRgb(0, 0, 0));
        // Bars span the whole bar length and nothing outside the box across the code.
        const QPoint first = across ? QPoint(box.left(), at.y()) : QPoint(at.x(), box.top());
        const QPoint outside = across ? QPoint(box.right() + 1, at.y()) : QPoint(at.x(), box.bottom() + 1);
        EXPECT_EQ(image.pixel(first), image.pixel(at));
        EXPECT_EQ(image.pixel(outside), qRgb(255, 255, 255));
    }
    return covered;
}

Units Code39Char(const char* wide) {
    Units out;
    for (int i = 0; i < 9; ++i) out.push_back((wide[i] == '1' ? 5 : 2) * (i % 2 == 0 ? 1 : -1));
    out.push_back(-2);
    return out;
}

}  // namespace

TEST(ClassicBarcode, ElementWidthsInEveryOrientation) {
    // Code 39 "1": u = C / 145, narrow 2u, wide 5u, 29u quiet zone, "*1*".
    Units code39{-29};
    Append(code39, Code39Char("010010100"));
    Append(code39, Code39Char("100100001"));
    Append(code39, Code39Char("010010100"));
    // Interleaved 2 of 5 "12": u = C / 80, narrow 2u, wide 7u, 8u quiet zone.
    const Units i25{-8, 2, -2, 2, -2, 7, -2, 2, -7, 2, -2, 2, -2, 7, -7, 7, -2, 2};
    // Plessey "1": u = C / 288; start "B" (bits 1 1 0 1), "1" (1 0 0 0), then the stop run.
    Units plessey{-8};
    for (int bit : {1, 1, 0, 1, 1, 0, 0, 0}) Append(plessey, bit ? Units{7, -2, -2} : Units{2, -7, -2});
    Append(plessey, {7, 7, -7, -2, 2, -7, -2, 2, -2, -2, 7, -2, -2, 7, -7, -2});
    // Code 128 "12": Start B, "1", "2", check 54, stop; m = C / 44, 11m quiet zone.
    const Units code128{-11, 2, -1, 1, -2, 1, -4, 1, -2, 3, -2, 2, -1, 2, -2, 3,
                        -2,  1, -1, 3, -1, 1, -1, 2, -3, 2, -3, 3, -1, 1, -1, 2};
    struct Case {
        const char* name;
        int kind;
        std::string text;
        const Units& units;
        double divisor;
        bool lines;
        std::vector<int> lengths;  // code lengths: whole units and fractional ones
    };
    const std::vector<Case> cases = {
        {"Code 39", printing::kClassicCode39, "1", code39, 145, true, {290, 203}},
        {"Interleaved 2 of 5", printing::kClassicInterleaved2of5, "12", i25, 80, true, {160, 250}},
        {"Plessey", printing::kClassicPlessey, "1", plessey, 288, true, {576, 500}},
        {"Code 128", printing::kClassicCode128, "12", code128, 44, false, {88, 150}},
    };
    for (const Case& c : cases) {
        for (int length : c.lengths) {
            for (int angle : {0, 90, 180, 270, 45}) {
                const bool reversed = angle == 180 || angle == 270;
                const auto expected =
                    Expected(c.units, static_cast<double>(length) / c.divisor, c.lines, length, reversed);
                EXPECT_EQ(Scan(c.text, c.kind, length, angle), expected) << c.name << " " << length << " at " << angle;
            }
        }
    }
}

TEST(ClassicBarcode, UnknownCharactersAndKinds) {
    // Code 39 draws a character outside its table as nine narrow elements.
    const auto elements = printing::ClassicBarcodeElements("#", printing::kClassicCode39, 145);
    ASSERT_EQ(elements.size(), 1u + 3 * 10);
    for (int i = 11; i < 20; ++i) EXPECT_DOUBLE_EQ(elements[static_cast<std::size_t>(i)].width, 2) << i;

    QImage image(200, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_FALSE(DrawClassicBarcode(painter, "", printing::kClassicCode39, QRect(0, 0, 200, 50), 0));
    EXPECT_FALSE(DrawClassicBarcode(painter, "123", 5, QRect(0, 0, 200, 50), 0));
    EXPECT_FALSE(DrawClassicBarcode(painter, "\xC5", printing::kClassicCode128, QRect(0, 0, 200, 50), 0));
    painter.end();
    for (int x = 0; x < 200; ++x) EXPECT_EQ(image.pixel(x, 25), qRgb(255, 255, 255));
}
