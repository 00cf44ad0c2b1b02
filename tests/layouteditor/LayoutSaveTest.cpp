// Saving: plain files and containers byte for byte with their pictures in line order (a missing
// picture, a file that is no picture, a picture line without a name), a failed write that keeps
// the old file, the undo snapshot, and keeping and restoring every object's line. Then the
// engine as the reader of what the editor wrote.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <fstream>

#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/LayoutWriter.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "padplugin/controls/RotateLabel.h"
#include "tests/layouteditor/FactoryFixtures.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;

using fixtures::Made;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const kText = "typftx\tlft0\ttop0\twid10\thei5\tfnmArial\tfsp8\tfst0\tdat";

}  // namespace

TEST(LayoutSave, UndoSnapshotOfTheSelection) {
    LayoutDocument doc;
    std::vector<LayoutObject*> objects;
    for (const char* text : {"A", "B", "C"}) objects.push_back(Made(doc, std::string(kText) + text + "\t"));
    doc.Selection().SelectObject(objects[2]);
    doc.Selection().SelectObject(objects[0]);
    doc.Selection().SelectObject(objects[1]);
    ASSERT_TRUE(SaveLayoutFile(doc, "Undo"));
    ASSERT_EQ(doc.UndoSnapshot.size(), 3u);
    std::string text;
    for (const int i : {2, 0, 1})
        text += WriteObjectLine(doc, *objects[i]) + '\xFD' + std::to_string(objects[i]->Identity()) + '\xFE';
    EXPECT_EQ(UndoSnapshotText(doc.UndoSnapshot), text);
    EXPECT_EQ(doc.UndoSnapshot[0].identity, objects[2]->Identity());
}

TEST(LayoutSave, KeepAndRestoreAfterTheFieldListChanged) {
    LayoutDocument doc;
    doc.DataFields = {"F\xF6rnamn=FNAMN"};
    LayoutObject* text = Made(doc, "typdtx\tlft1\ttop1\twid10\thei5\tfnmArial\tfsp8\tfst0\tdatFNAMN[DB]\t");
    LayoutObject* shape = Made(doc, "typshp\tlft1\ttop1\twid10\thei5\tbcl-1\tpcl0\tknd1\t");
    ASSERT_EQ(text->Label()->caption, "{F\xF6rnamn[DB]}");
    EXPECT_FALSE(RestoreKeptObjects(doc));
    EXPECT_EQ(text->Label()->caption, "{F\xF6rnamn[DB]}");

    ASSERT_TRUE(SaveLayoutFile(doc, "tEmpmOdE"));
    ASSERT_TRUE(doc.KeptObjects);
    EXPECT_EQ(KeptObjectsText(*doc.KeptObjects),
              std::to_string(text->Identity()) + "\xFF" + WriteObjectLine(doc, *text) + "\r\n" +
                  std::to_string(shape->Identity()) + "\xFF" + WriteObjectLine(doc, *shape) + "\r\n");
    doc.DataFields = {"Namn=FNAMN"};
    doc.CurrentTool = kShapeObject;
    ASSERT_TRUE(RestoreKeptObjects(doc));
    ASSERT_EQ(doc.Objects().size(), 2u);
    EXPECT_EQ(doc.Objects()[0].get(), text);
    EXPECT_EQ(text->Label()->caption, "{Namn[DB]}");
    EXPECT_EQ(doc.Objects()[1].get(), shape);
    EXPECT_EQ(doc.CurrentTool, kSelectTool);
    EXPECT_FALSE(doc.KeptObjects);
    EXPECT_FALSE(doc.ReuseMode);
    EXPECT_FALSE(RestoreKeptObjects(doc));
}
