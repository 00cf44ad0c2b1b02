// The editor's entry: the caption, new layouts by the save name's extension, OK writing the layout
// and Cancel or the close box writing nothing, a refused properties step, a save that cannot be
// written, a missing file, an existing file opened and saved again, a file with a line that does not
// convert, a second call while one runs, and the grid every run starts with.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QToolButton>
#include <filesystem>

#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutOpen.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/ui/LayoutEditor.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

const std::vector<std::string> kLayoutLines = {
    "typcsz\tver4.11\twid50\thei30\ttblGaster\t",
    "typftx\tlft5\ttop5\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatHej",
    "typfim\tlft30\ttop2\twid10\thei10\trat0\tdatlogo.png",
    "typftx\tlft5\ttop15\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatD\xE5",
};

/// A container layout as the editor writes it: opened once and saved under Name.
void WriteSavedLayout(const std::string& name, const std::string& home) {
    LayoutDocument doc;
    const std::string source = home + "source.qxb";
    testsupport::WriteFileBytes(source,
                                fixtures::ContainerBytes(Text(kLayoutLines), {fixtures::PngBytes(3, 3, Qt::red)}));
    ASSERT_TRUE(OpenLayoutFile(doc, source));
    std::string error;
    ASSERT_TRUE(SaveLayoutFile(doc, name, &error)) << error;
    DeletePictureFolder(doc);
}

struct EntryFixture {
    EntryFixture() {
        UnitValues() = EditorUnitValues();
        EditorCommands() = LayoutEditorCommands();
        previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return 1;
        });
    }
    ~EntryFixture() {
        core::SetMessageBoxResponder(previous);
        EditorCommands() = LayoutEditorCommands();
    }
    /// Runs the editor and acts on its window once it shows.
    bool Run(const std::string& file, const std::string& save, const std::function<void(LayoutEditorWindow&)>& act) {
        fixtures::WhenModal<QDialog>([](QDialog& window) { return window.objectName() == "LayoutEditorWindow"; },
                                     [&act](QDialog& window) { act(static_cast<LayoutEditorWindow&>(window)); });
        return OpenLayoutEditor(file, save, "", "", "", nullptr, nullptr);
    }
    fixtures::ProgramHomeScope home;
    std::vector<std::string> boxes;
    core::MessageBoxResponder previous;
};

}  // namespace

TEST(EditorEntry, NewPrintTemplateOpensWithoutADialogAndOkWritesIt) {
    EntryFixture f;
    const std::string save = f.home.home() + "mall.QXM";
    UnitValues().GridX = 3;  // left over from an earlier run
    bool shown = false;
    const bool result = f.Run("", save, [&shown](LayoutEditorWindow& window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), "Ny Blankettmall - mall.QXM");
        EXPECT_EQ(window.Document().PanelSize, QSize(840, 1188));
        EXPECT_TRUE(window.DesignSurfaceVisible());
        EXPECT_TRUE(window.Document().MouldFlag);
        EXPECT_TRUE(window.ToolButton(kCardObject)->isVisibleTo(&window));
        EXPECT_FALSE(window.ToolButton(kDataFieldObject)->isVisibleTo(&window));
        EXPECT_DOUBLE_EQ(UnitValues().GridX, 1.0);
        EXPECT_TRUE(UnitValues().EmbeddedMode);
        fixtures::SaveArtifact(window.grab().toImage(), "LayoutEditor-new-template.png");
        window.done(1);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(result);
    EXPECT_TRUE(Exists(save));
    EXPECT_FALSE(UnitValues().EmbeddedMode);
    EXPECT_TRUE(f.boxes.empty());
}

TEST(EditorEntry, RefusedPropertiesCancelAndTheCloseBoxWriteNothing) {
    EntryFixture f;
    // A new list layout (any case of the extension) runs its properties first; refused, the
    // window does not show.
    int asked = 0;
    EditorCommands().layoutProperties = [&asked](LayoutEditorWindow& window) {
        ++asked;
        EXPECT_EQ(UnitValues().ListFlag, asked == 1);
        EXPECT_TRUE(window.NewLayoutPending);
        return false;
    };
    EXPECT_FALSE(OpenLayoutEditor("", f.home.home() + "lista.QXL", "", "", "", nullptr, nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Exists(f.home.home() + "lista.QXL"));
    EXPECT_FALSE(UnitValues().EmbeddedMode);
    // A save name without an extension is a card layout, also refused.
    EXPECT_FALSE(OpenLayoutEditor("", f.home.home() + "back", "", "", "", nullptr, nullptr));
    EXPECT_EQ(asked, 2);

    const std::string save = f.home.home() + "m.qxm";
    EXPECT_FALSE(f.Run("", save, [](LayoutEditorWindow& window) { window.reject(); }));
    EXPECT_FALSE(Exists(save));
    EXPECT_FALSE(f.Run("", save, [](LayoutEditorWindow& window) { window.close(); }));
    EXPECT_FALSE(Exists(save));
    EXPECT_TRUE(f.boxes.empty());
}

TEST(EditorEntry, ASecondCallWhileOneRunsIsRefused) {
    EntryFixture f;
    bool nested = true;
    EXPECT_TRUE(f.Run("", f.home.home() + "a.qxm", [&nested, &f](LayoutEditorWindow& window) {
        nested = OpenLayoutEditor("", f.home.home() + "b.qxm", "", "", "", nullptr, nullptr);
        EXPECT_TRUE(UnitValues().EmbeddedMode);
        fixtures::SaveArtifact(window.grab().toImage(), "LayoutEditor-new-template.png");
        window.done(1);
    }));
    EXPECT_FALSE(nested);
    EXPECT_FALSE(Exists(f.home.home() + "b.qxm"));
    EXPECT_FALSE(UnitValues().EmbeddedMode);
}

TEST(EditorEntry, ASaveThatCannotBeWrittenShowsItsBoxAndReturnsFalse) {
    EntryFixture f;
    f.home.Write("plain", "not a folder");
    const std::string save = f.home.home() + "plain/x.qxm";
    EXPECT_FALSE(f.Run("", save, [](LayoutEditorWindow& window) { window.done(1); }));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].rfind("Kunde inte spara " + save + "\n", 0), 0u) << f.boxes[0];
    EXPECT_FALSE(UnitValues().EmbeddedMode);
}

TEST(EditorEntry, AMissingFileShowsTheEditorWithoutASurfaceAndOkWritesAnEmptyLayout) {
    EntryFixture f;
    const std::string name = f.home.home() + "back.qxb";
    EXPECT_TRUE(f.Run(name, name, [](LayoutEditorWindow& window) {
        EXPECT_EQ(window.windowTitle(), "\u00C4ndra Layout - back.qxb");
        EXPECT_FALSE(window.DesignSurfaceVisible());
        window.done(1);
    }));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], "Filen " + name + " finns inte.");
    ASSERT_TRUE(Exists(name));
    EXPECT_NE(testsupport::ReadFileBytes(name).find("wid100,00"), std::string::npos);
}

TEST(EditorEntry, AnExistingLayoutOpensOnItsSurfaceAndOkWritesItAgainUnchanged) {
    EntryFixture f;
    const std::string back = f.home.home() + "back.qxb";
    WriteSavedLayout(back, f.home.home());
    const std::string saved = testsupport::ReadFileBytes(back);
    ASSERT_FALSE(saved.empty());

    EXPECT_TRUE(f.Run(back, back, [](LayoutEditorWindow& window) {
        EXPECT_EQ(window.windowTitle(), "\u00C4ndra Layout - back.qxb");
        EXPECT_TRUE(window.DesignSurfaceVisible());
        EXPECT_FALSE(window.LayoutChanged);
        EXPECT_EQ(window.Document().Objects().size(), 3u);
        EXPECT_EQ(window.Document().TableName, "Gaster");
        window.done(1);
    }));
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(back), saved);

    // Opened under another save name: a new layout of that name, the source left alone.
    const std::string copy = f.home.home() + "b.qxb";
    EXPECT_TRUE(f.Run(back, copy, [](LayoutEditorWindow& window) {
        EXPECT_EQ(window.windowTitle(), "Ny Layout - b.qxb");
        EXPECT_EQ(window.Document().Objects().size(), 3u);
        window.done(1);
    }));
    EXPECT_EQ(testsupport::ReadFileBytes(copy), saved);
    EXPECT_EQ(testsupport::ReadFileBytes(back), saved);
    EXPECT_FALSE(UnitValues().EmbeddedMode);
}

TEST(EditorEntry, ALineThatDoesNotConvertShowsOneBoxAndTheEditorDoesNotOpen) {
    EntryFixture f;
    // The last of three lines has a position that is not a number (no pictures to look for).
    const std::vector<std::string> lines = {kLayoutLines[0], kLayoutLines[1],
                                            "typftx\tlftx\ttop15\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatD"};
    for (const char* name : {"bad.qxb", "bad.qxa"}) {
        SCOPED_TRACE(name);
        f.boxes.clear();
        const std::string path = f.home.Write(name, Text(lines));
        const std::string save = f.home.home() + "out.qxb";
        bool shown = false;
        EXPECT_FALSE(f.Run(path, save, [&shown](LayoutEditorWindow& window) {
            shown = true;
            window.done(1);
        }));
        EXPECT_FALSE(shown);
        ASSERT_EQ(f.boxes.size(), 1u);
        EXPECT_EQ(f.boxes[0],
                  "Layouten " + path + " kan inte \xF6ppnas.\r\nRad 3 (Fast text): 'x' \xE4r inte ett giltigt tal");
        EXPECT_FALSE(Exists(save));
        EXPECT_EQ(testsupport::ReadFileBytes(path), Text(lines));
        EXPECT_FALSE(UnitValues().EmbeddedMode);
    }
}
