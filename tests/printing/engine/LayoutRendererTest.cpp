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
