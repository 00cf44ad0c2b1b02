// A classic barcode over a whole bitmap: each kind draws, others and an empty text leave the
// bitmap as the caller prepared it, and the bitmap is not cleared.
#include <gtest/gtest.h>

#include <QImage>

#include "padplugin/controls/BarcodeOnBitmap.h"
#include "tests/printing/DrawingFixtures.h"

using padplugin::DrawClassicBarcodeOnBitmap;

namespace {

QImage Prepared() {
    QImage image(240, 80, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    return image;
}

}  // namespace

TEST(BarcodeOnBitmap, KindsZeroToFourDrawOverTheBitmap) {
    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        QImage image = Prepared();
        DrawClassicBarcodeOnBitmap("1234567890", kind, 0, image);
        EXPECT_GT(fixtures::CountInk(image, fixtures::Near(Qt::black, 0)), 200);
        EXPECT_EQ(image.pixel(0, 0), qRgb(1, 2, 3));  // not cleared first
        QImage turned = Prepared();
        DrawClassicBarcodeOnBitmap("1234567890", kind, 90, turned);
        EXPECT_NE(turned, image);
    }
}

TEST(BarcodeOnBitmap, OtherKindsAndEmptyTextsLeaveTheBitmap) {
    for (const auto& [kind, text] : {std::pair{9, "1234"}, std::pair{-1, "1234"}, std::pair{0, ""}}) {
        QImage image = Prepared();
        DrawClassicBarcodeOnBitmap(text, kind, 0, image);
        EXPECT_EQ(image, Prepared()) << kind << " '" << text << "'";
    }
    QImage none;
    DrawClassicBarcodeOnBitmap("1234", 0, 0, none);
    EXPECT_TRUE(none.isNull());
}
