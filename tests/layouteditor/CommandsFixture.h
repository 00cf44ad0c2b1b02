// A document with a 400 x 328 panel for the editor's commands on the selection, with shapes and a
// fixed picture made in pixels at 100 %. The window's own cases of the same suites share it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <string>

#include "core/NumberFormat.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/PictureFolder.h"
#include "tests/layouteditor/FactoryFixtures.h"
#include "tests/support/TestSupport.h"

namespace fixtures {

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        layouteditor::UnitValues() = layouteditor::EditorUnitValues();
        doc.Selection().InitSelection([] {});
        doc.PanelSize = QSize(400, 328);
    }
    void TearDown() override { layouteditor::DeletePictureFolder(doc); }
    // A shape of Bounds in pixels at 100 % (millimetres a quarter of them).
    layouteditor::LayoutObject* Shape(const QRect& box) {
        const auto mm = [](int pixels) { return core::FloatToStr(pixels / 4.0); };
        return fixtures::Made(doc, "typshp\tlft" + mm(box.left()) + "\ttop" + mm(box.top()) + "\twid" +
                                       mm(box.width()) + "\thei" + mm(box.height()) + "\tbcl-1\tpcl0\tknd1\t");
    }
    // A fixed picture of a 200 x 100 PNG file, 40 x 20 mm.
    layouteditor::LayoutObject* Picture(const char* rat) {
        const std::string file = dir.file("/wide.png");
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString(file));
        return fixtures::Made(doc, "typfim\tlft0\ttop0\twid40\thei20\trat" + std::string(rat) + "\tdat" + file + "\t");
    }

    testsupport::TempDir dir;
    layouteditor::LayoutDocument doc;
};

}  // namespace fixtures
