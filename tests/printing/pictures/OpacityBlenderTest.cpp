// Objects drawn with an opacity over the card: on images, through the painter, refused when
// nested, and on a PDF page read back through QtPdf.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTimer>

#include "printing/pictures/OpacityBlender.h"
#include "printing/pictures/PictureBlend.h"
#include "tests/printing/PictureFixtures.h"
#include "tests/support/TestSupport.h"

using namespace printing;
using picturefixtures::Filled;

namespace {

// Draws an object of colour Ink over a card of colour Card at Percent opacity the engine's way:
// save the area, draw opaque, blend the saved area back. Returns the card.
QImage DrawWithOpacity(QColor card, QColor ink, int percent) {
    QImage canvas = Filled(40, 30, card);
    const QRect box(10, 5, 20, 20);
    OpacityBlender blender;
    blender.SaveBackground(canvas, box);
    QPainter painter(&canvas);
    painter.fillRect(box, ink);
    EXPECT_TRUE(blender.BlendOpacity(percent, box, painter));
    blender.FreeSavedBackground();
    painter.end();
    return canvas;
}

}  // namespace

TEST(Opacity, AlphaOfPercent) {
    EXPECT_EQ(OpacityToAlpha(50), 128);  // 127.5 to even
    EXPECT_EQ(OpacityToAlpha(100), 0);
    EXPECT_EQ(OpacityToAlpha(0), 255);
    EXPECT_EQ(OpacityToAlpha(70), 76);  // 76.5 to even
    EXPECT_EQ(OpacityToAlpha(90), 26);  // 25.5 to even
    EXPECT_EQ(OpacityToAlpha(-10), 255);
    EXPECT_EQ(OpacityToAlpha(150), 0);
}

TEST(Opacity, HalfOverWhiteAndOverBlack) {
    struct Row {
        const char* name;
        QColor card, ink;
        int percent;
        int expected;  // gray level inside the box
    };
    const Row rows[] = {
        {"50 black over white", Qt::white, Qt::black, 50, 128}, {"50 white over black", Qt::black, Qt::white, 50, 127},
        {"100 draws opaque", Qt::white, Qt::black, 100, 0},     {"0 hides the object", Qt::white, Qt::black, 0, 255},
        {"25 black over white", Qt::white, Qt::black, 25, 191},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage card = DrawWithOpacity(row.card, row.ink, row.percent);
        EXPECT_NEAR(qRed(card.pixel(20, 15)), row.expected, 1);
        EXPECT_NEAR(qBlue(card.pixel(10, 5)), row.expected, 1);
        EXPECT_EQ(card.pixel(5, 15), row.card.rgb());  // outside the box: untouched
    }
}

TEST(Opacity, RefusedWithoutBackgroundOrWhenNested) {
    QImage canvas = Filled(10, 10, Qt::white);
    QPainter painter(&canvas);
    OpacityBlender blender;
    EXPECT_FALSE(blender.BlendOpacity(50, QRect(0, 0, 5, 5), painter));
    EXPECT_FALSE(blender.AlphaBlendRect(128, QRect(0, 0, 5, 5), painter));

    // A blend started from the events a blend lets run is refused; the outer one completes.
    blender.SaveBackground(canvas, QRect(0, 0, 5, 5));
    std::optional<bool> nested;
    QTimer::singleShot(0, [&] { nested = blender.BlendOpacity(50, QRect(0, 0, 5, 5), painter); });
    EXPECT_TRUE(blender.BlendOpacity(50, QRect(0, 0, 5, 5), painter));
    ASSERT_TRUE(nested.has_value());
    EXPECT_FALSE(*nested);
    // Afterwards the blender works again.
    EXPECT_TRUE(blender.BlendOpacity(50, QRect(0, 0, 5, 5), painter));

    // With a Source the blend takes that image's own rectangle.
    const QImage source = Filled(10, 10, Qt::black);
    blender.FreeSavedBackground();
    EXPECT_TRUE(blender.AlphaBlendRect(255, QRect(5, 5, 5, 5), painter, &source));
    // A source that does not cover the rectangle is refused, as is a background smaller than it.
    EXPECT_FALSE(blender.AlphaBlendRect(255, QRect(6, 6, 5, 5), painter, &source));
    blender.SaveBackground(canvas, QRect(0, 0, 2, 2));
    EXPECT_FALSE(blender.BlendOpacity(0, QRect(0, 0, 3, 2), painter));
    blender.FreeSavedBackground();
    painter.end();
    EXPECT_EQ(canvas.pixel(7, 7), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(2, 7), qRgb(255, 255, 255));
}

TEST(Opacity, BitmapBlends) {
    QImage target = Filled(4, 4, Qt::black);
    ASSERT_TRUE(BlendBitmapOpacity(50, target, Filled(4, 4, Qt::white)));
    EXPECT_NEAR(qRed(target.pixel(1, 1)), 128, 1);
    EXPECT_EQ(target.format(), QImage::Format_RGB32);

    // Per-pixel alpha: a transparent source pixel leaves the target, an opaque one covers it at
    // the constant alpha.
    QImage source(4, 4, QImage::Format_ARGB32);
    source.fill(QColor(255, 0, 0, 0));
    source.setPixel(0, 0, qRgba(255, 0, 0, 255));
    source.setPixel(1, 0, qRgba(255, 0, 0, 128));
    target = Filled(4, 4, Qt::white);
    ASSERT_TRUE(AlphaBlendBitmap(255, target, source, 1));
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_NEAR(qGreen(target.pixel(1, 0)), 127, 1);
    EXPECT_EQ(target.pixel(2, 2), qRgb(255, 255, 255));
    // Half alpha twice: the source keeps 128 x 128 / 255 = 64 of its alpha; 127 x 191 / 255.
    ASSERT_TRUE(AlphaBlendBitmap(128, target, source, 1));
    EXPECT_NEAR(qGreen(target.pixel(1, 0)), 95, 1);

    // A source smaller than the target is refused and changes nothing.
    QImage before = target;
    EXPECT_FALSE(AlphaBlendBitmap(255, target, Filled(2, 2, Qt::black), 0));
    EXPECT_EQ(target, before);
}

TEST(Opacity, BlendOntoPdfPage) {
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.file("opacity.pdf"));
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // The engine's shadow of the white page receives every object too.
        QImage shadow = Filled(200, 100, Qt::white);
        const QRect box(50, 20, 100, 60);
        OpacityBlender blender;
        blender.SaveBackground(shadow, box);
        painter.fillRect(box, Qt::black);
        ASSERT_TRUE(blender.BlendOpacity(50, box, painter));
        blender.FreeSavedBackground();
    }
    QPdfDocument document;
    ASSERT_EQ(document.load(path), QPdfDocument::Error::None);
    const QImage rendered = document.render(0, QSize(200, 100));
    ASSERT_FALSE(rendered.isNull());
    // The page renders on a transparent ground: lay it on white paper.
    QImage page = Filled(200, 100, Qt::white);
    QPainter(&page).drawImage(0, 0, rendered);
    const QRgb inside = page.pixel(100, 50);
    EXPECT_NEAR(qRed(inside), 128, 3);
    EXPECT_NEAR(qGreen(inside), 128, 3);
    EXPECT_NEAR(qBlue(inside), 128, 3);
    EXPECT_NEAR(qRed(page.pixel(20, 50)), 255, 3);
}
