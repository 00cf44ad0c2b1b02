#include <gtest/gtest.h>

#include <QPainter>

#include "printing/engine/PrintEngine.h"
#include "tests/printing/DrawingFixtures.h"

using fixtures::BoxedObject;
using fixtures::CardLine;
using fixtures::InkBox;
using fixtures::Near;
using fixtures::NotWhite;

// An editor draws and measures one object through the renderer: alone it lands where it lands in
// the whole layout, and its measured box is its ink, on an upright and on a turned card.
TEST(LayoutRenderer, OneObjectDrawsAndMeasuresAsInItsLayout) {
    const std::vector<std::string> lines = {
        CardLine(),
        BoxedObject("shp", "10,00", "5,00", "20,00", "10,00", {"bcl255", "pcl-1"}),
        BoxedObject("shp", "40,00", "20,00", "30,00", "15,00", {"bcl16711680", "pcl-1", "knd0"}),
        BoxedObject("ftx", "5,00", "40,00", "50,00", "8,00", {"datName", "fnmArial", "fsz5,00"}),
    };
    const std::vector<printing::LayoutObject> objects = printing::ReadLayoutObjects(lines);
    for (const int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        printing::PrintEngine engine;
        fixtures::DrawOptions options;
        options.rotation = rotation;
        const QImage whole = fixtures::DrawLayout(engine, lines, options);

        QImage alone = printing::MakeTargetImage(whole.width(), whole.height(), fixtures::kTestDpi);
        QPainter painter(&alone);
        printing::RenderContext target;
        target.painter = &painter;
        target.dpiX = target.dpiY = fixtures::kTestDpi;
        target.image = &alone;
        const printing::RenderContext context = engine.DrawingContext(target);
        engine.Renderer().DrawObject(context, objects, 2, rotation);
        painter.end();

        const QRect measured = engine.Renderer().ObjectRect(context, objects, 2, rotation);
        EXPECT_EQ(InkBox(alone, NotWhite), measured);
        EXPECT_EQ(InkBox(whole, Near(Qt::blue)), measured);
        EXPECT_EQ(engine.Renderer().ObjectRect(context, objects, 1, rotation), InkBox(whole, Near(Qt::red)));
        EXPECT_TRUE(engine.Renderer().ObjectRect(context, objects, 9, rotation).isNull());
    }
}

// A picture larger than its card ends at the card's edges on the printer as on the screen (the
// golden picture "picture-past-the-card" shows the preview), on an upright and on a turned card.
TEST(LayoutRenderer, APictureEndsAtTheCardsEdgesOnEveryTarget) {
    for (const int target : {printing::kTargetScreen, printing::kTargetPrinter}) {
        for (const int rotation : {0, 90}) {
            SCOPED_TRACE(std::to_string(target) + " " + std::to_string(rotation));
            printing::PrintEngine engine;
            engine.ImageStore().StoreLayoutImage("red.png",
                                                 QByteArray::fromStdString(fixtures::PngBytes(8, 8, Qt::red)));
            fixtures::DrawOptions options;
            options.target = target;
            options.rotation = rotation;
            options.offsetTopMm = options.offsetLeftMm = 10;
            const QImage page = fixtures::DrawLayout(
                engine, {CardLine(), BoxedObject("fim", "-5,00", "-5,00", "120,00", "90,00", {"datred.png", "rat0"})},
                options);
            const int offset = printing::MmToPx(10, fixtures::kTestDpi);
            EXPECT_EQ(InkBox(page, Near(Qt::red)),
                      QRect(offset, offset, page.width() - offset, page.height() - offset));
        }
    }
}
