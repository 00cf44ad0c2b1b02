// The editor's entry: the caption, new layouts by the save name's extension, OK writing the layout
// and Cancel or the close box writing nothing, a refused properties step, a save that cannot be
// written, a missing file, an existing file opened and saved again, a file with a line that does not
// convert, a second call while one runs, and the grid every run starts with.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QScrollArea>
#include <QToolButton>
#include <filesystem>
#include <map>

#include "core/Cp1252.h"
#include "core/ParamStrings.h"
#include "core/ProgramHome.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutOpen.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/ui/LayoutEditor.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "padplugin/pictures/PictureControl.h"
#include "printing/engine/PrintEngine.h"
#include "printing/layoutfile/LayoutFile.h"
#include "printing/layoutfile/LayoutImageStore.h"
#include "printing/layoutfile/LayoutKeys.h"
#include "printing/layoutfile/LayoutLine.h"
#include "printing/layoutfile/LayoutNumberError.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Ends each line with CR LF, the last one too, so the result is what a layout file holds byte for
// byte. An empty list gives an empty string.
std::string Text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// One card line and three objects, two texts and a picture. The numbers are written without
// decimals and the last text ends in a Windows-1252 byte. A container made from these lines needs
// one picture, for logo.png.
const std::vector<std::string> kLayoutLines = {
    "typcsz\tver4.11\twid50\thei30\ttblGaster\t",
    "typftx\tlft5\ttop5\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatHej",
    "typfim\tlft30\ttop2\twid10\thei10\trat0\tdatlogo.png",
    "typftx\tlft5\ttop15\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatD\xE5",
};

/// A container layout as the editor writes it: opened once and saved under Name.
void WriteSavedLayout(const std::string& name, const std::string& home) {
    // The lines above are not spelled as the editor spells them, so the file goes through an open
    // and a save first. After that a test can compare bytes: a further open and OK must give the
    // same file.
    LayoutDocument doc;
    const std::string source = home + "source.qxb";
    testsupport::WriteFileBytes(source,
                                fixtures::ContainerBytes(Text(kLayoutLines), {fixtures::PngBytes(3, 3, Qt::red)}));
    // An ASSERT leaves this helper and not the test that called it, so the caller checks for
    // itself that the file came out with content.
    ASSERT_TRUE(OpenLayoutFile(doc, source));
    std::string error;
    ASSERT_TRUE(SaveLayoutFile(doc, name, &error)) << error;
    // Opening gave the document a picture folder. No editor window closes here to take it away, so
    // it is deleted by hand.
    DeletePictureFolder(doc);
}

// Puts the editor's process-wide state in a known condition for one test: unit values, replaceable
// commands and the message box responder. The program home is a member, so it exists before the
// constructor's body runs and until after the destructor's body has ended.
struct EntryFixture {
    EntryFixture() {
        UnitValues() = EditorUnitValues();
        EditorCommands() = LayoutEditorCommands();
        // Records the text of a message box and answers 1 at once, so that a test does not stop at
        // a box nobody closes. The responder holds a pointer to this fixture and has to be taken
        // out before the fixture goes.
        previous = core::SetMessageBoxResponder([this](const core::MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return 1;
        });
    }
    // The responder goes back first, while the list it writes to still exists. The commands are
    // reset because tests put lambdas in them that refer to their own locals.
    ~EntryFixture() {
        core::SetMessageBoxResponder(previous);
        EditorCommands() = LayoutEditorCommands();
    }
    /// Runs the editor and acts on its window once it shows.
    bool Run(const std::string& file, const std::string& save, const std::function<void(LayoutEditorWindow&)>& act) {
        // The action is armed before the call because OpenLayoutEditor does not return until its
        // window has closed. The object name picks the window out, and the cast to
        // LayoutEditorWindow rests on that name. The action itself has to close the window, with
        // done, reject or close.
        fixtures::WhenModal<QDialog>([](QDialog& window) { return window.objectName() == "LayoutEditorWindow"; },
                                     [&act](QDialog& window) { act(static_cast<LayoutEditorWindow&>(window)); });
        return OpenLayoutEditor(file, save, "", "", "", nullptr, nullptr);
    }
    fixtures::ProgramHomeScope home;
    std::vector<std::string> boxes;
    core::MessageBoxResponder previous;
};

}  // namespace

// The extension is given in capitals and still makes a template. The window closes with 1, the OK
// result, and the call then writes the file and returns true.
TEST(EditorEntry, NewPrintTemplateOpensWithoutADialogAndOkWritesIt) {
    EntryFixture f;
    const std::string save = f.home.home() + "mall.QXM";
    UnitValues().GridX = 3;  // left over from an earlier run
    // Set inside the action, so the test fails if the window did not show and the expectations in
    // there were skipped.
    bool shown = false;
    const bool result = f.Run("", save, [&shown](LayoutEditorWindow& window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), "Ny Blankettmall - mall.QXM");
        // At 4 pixels per mm this is 210 x 297 mm, an A4 page.
        EXPECT_EQ(window.Document().PanelSize, QSize(840, 1188));
        EXPECT_TRUE(window.DesignSurfaceVisible());
        EXPECT_TRUE(window.Document().MouldFlag);
        EXPECT_TRUE(window.ToolButton(kCardObject)->isVisibleTo(&window));
        EXPECT_FALSE(window.ToolButton(kDataFieldObject)->isVisibleTo(&window));
        // The 3 set before the call is gone: a run starts with its own grid of 1 and does not take
        // over the one left by an earlier run.
        EXPECT_DOUBLE_EQ(UnitValues().GridX, 1.0);
        EXPECT_TRUE(UnitValues().EmbeddedMode);
        fixtures::SaveArtifact(window.grab().toImage(), "LayoutEditor-new-template.png");
        window.done(1);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(result);
    EXPECT_TRUE(Exists(save));
    // The flag is true while the editor runs and false again after it, whichever way the run ends.
    // The tests below check the same after a refusal and after a failed save.
    EXPECT_FALSE(UnitValues().EmbeddedMode);
    EXPECT_TRUE(f.boxes.empty());
}

// Four ways to end without a file: refused properties for a list and for a card, reject, and the
// close box. None of the files exists beforehand, so finding none afterwards shows that nothing
// was written.
TEST(EditorEntry, RefusedPropertiesCancelAndTheCloseBoxWriteNothing) {
    EntryFixture f;
    // A new list layout (any case of the extension) runs its properties first; refused, the
    // window does not show.
    int asked = 0;
    // Stands in for the properties dialog and refuses by returning false. It is called while the
    // new layout is still pending, with the unit values already set for the kind of layout.
    EditorCommands().layoutProperties = [&asked](LayoutEditorWindow& window) {
        ++asked;
        // The counter has been raised by now, so it is 1 for lista.QXL, where the list flag must
        // be set, and 2 for the name without an extension, where it must be clear again.
        EXPECT_EQ(UnitValues().ListFlag, asked == 1);
        EXPECT_TRUE(window.NewLayoutPending);
        return false;
    };
    // Called directly and not through Run, since no window will show for an action to work on.
    EXPECT_FALSE(OpenLayoutEditor("", f.home.home() + "lista.QXL", "", "", "", nullptr, nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Exists(f.home.home() + "lista.QXL"));
    EXPECT_FALSE(UnitValues().EmbeddedMode);
    // A save name without an extension is a card layout, also refused.
    EXPECT_FALSE(OpenLayoutEditor("", f.home.home() + "back", "", "", "", nullptr, nullptr));
    EXPECT_EQ(asked, 2);

    const std::string save = f.home.home() + "m.qxm";
    // reject is what Cancel gives and close is the close box. Both have to come back as false from
    // the entry.
    EXPECT_FALSE(f.Run("", save, [](LayoutEditorWindow& window) { window.reject(); }));
    EXPECT_FALSE(Exists(save));
    EXPECT_FALSE(f.Run("", save, [](LayoutEditorWindow& window) { window.close(); }));
    EXPECT_FALSE(Exists(save));
    EXPECT_TRUE(f.boxes.empty());
}

// The second call is made from inside the first one's window, where the outer run is still
// waiting. It must return false without a window of its own.
TEST(EditorEntry, ASecondCallWhileOneRunsIsRefused) {
    EntryFixture f;
    // Starts as true so that the check after the run fails if the inner call was not reached.
    bool nested = true;
    EXPECT_TRUE(f.Run("", f.home.home() + "a.qxm", [&nested, &f](LayoutEditorWindow& window) {
        nested = OpenLayoutEditor("", f.home.home() + "b.qxm", "", "", "", nullptr, nullptr);
        // The refused call must leave the outer run's state alone. Clearing the flag on the way
        // out would tell the rest of the program that no editor is running.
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
    // A plain file takes the name the save path uses as a folder, so "plain/x.qxm" cannot be
    // created there.
    f.home.Write("plain", "not a folder");
    const std::string save = f.home.home() + "plain/x.qxm";
    EXPECT_FALSE(f.Run("", save, [](LayoutEditorWindow& window) { window.done(1); }));
    ASSERT_EQ(f.boxes.size(), 1u);
    // rfind with position 0 tests for a prefix. What follows the line break is the reason for the
    // failure, which is left open here.
    EXPECT_EQ(f.boxes[0].rfind("Kunde inte spara " + save + "\n", 0), 0u) << f.boxes[0];
    EXPECT_FALSE(UnitValues().EmbeddedMode);
}

// A missing file gives one box but does not end the run. The window shows without a design
// surface, and OK still writes a layout with the default width of 100 mm.
TEST(EditorEntry, AMissingFileShowsTheEditorWithoutASurfaceAndOkWritesAnEmptyLayout) {
    EntryFixture f;
    const std::string name = f.home.home() + "back.qxb";
    EXPECT_TRUE(f.Run(name, name, [](LayoutEditorWindow& window) {
        // File and save name are the same, so the caption speaks of changing a layout although the
        // file is not there.
        EXPECT_EQ(window.windowTitle(), "\u00C4ndra Layout - back.qxb");
        EXPECT_FALSE(window.DesignSurfaceVisible());
        window.done(1);
    }));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], "Filen " + name + " finns inte.");
    ASSERT_TRUE(Exists(name));
    EXPECT_NE(testsupport::ReadFileBytes(name).find("wid100,00"), std::string::npos);
}

// A file of no bytes is not treated like a missing one: there is no box and the surface is
// visible, with no objects on it.
TEST(EditorEntry, AnEmptyLayoutOpensOnItsSurfaceAndOkWritesIt) {
    EntryFixture f;
    const std::string back = f.home.Write("back.qxb", "");
    bool shown = false;
    EXPECT_TRUE(f.Run(back, back, [&shown](LayoutEditorWindow& window) {
        shown = true;
        EXPECT_TRUE(window.DesignSurfaceVisible());
        EXPECT_TRUE(window.Document().Objects().empty());
        window.done(1);
    }));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(f.boxes.empty());
    // The default card is 100 x 82 mm, which is 400 x 328 pixels at 4 pixels per mm. The card line
    // comes directly after the 0xFE byte that ends the head of the container.
    EXPECT_NE(testsupport::ReadFileBytes(back).find("\xFEtypcsz\tver4.11\twid100,00\thei82,00\t"), std::string::npos);
}

TEST(EditorEntry, AnExistingLayoutOpensOnItsSurfaceAndOkWritesItAgainUnchanged) {
    EntryFixture f;
    const std::string back = f.home.home() + "back.qxb";
    WriteSavedLayout(back, f.home.home());
    // Kept as bytes before the run, because the run writes over the same file.
    const std::string saved = testsupport::ReadFileBytes(back);
    // Stops here if the helper above gave up early. Two empty results would otherwise compare as
    // equal further down.
    ASSERT_FALSE(saved.empty());

    EXPECT_TRUE(f.Run(back, back, [](LayoutEditorWindow& window) {
        EXPECT_EQ(window.windowTitle(), "\u00C4ndra Layout - back.qxb");
        EXPECT_TRUE(window.DesignSurfaceVisible());
        // Opening a file does not count as a change. OK writes it all the same, and the bytes have
        // to come out as they were.
        EXPECT_FALSE(window.LayoutChanged);
        EXPECT_EQ(window.Document().Objects().size(), 3u);
        EXPECT_EQ(window.Document().TableName, "Gaster");
        window.done(1);
    }));
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(back), saved);

    // Opened under another save name: a new layout of that name, the source left alone.
    const std::string copy = f.home.home() + "b.qxb";
    // File and save name differ now, so the caption says a new layout, while the objects still
    // come from the file that was opened.
    EXPECT_TRUE(f.Run(back, copy, [](LayoutEditorWindow& window) {
        EXPECT_EQ(window.windowTitle(), "Ny Layout - b.qxb");
        EXPECT_EQ(window.Document().Objects().size(), 3u);
        window.done(1);
    }));
    EXPECT_EQ(testsupport::ReadFileBytes(copy), saved);
    EXPECT_EQ(testsupport::ReadFileBytes(back), saved);
    EXPECT_FALSE(UnitValues().EmbeddedMode);
}

// The position is the item "lftx", the key lft with the value x. Rows are counted from 1 with the
// card line included, so the bad line is row 3. One such line refuses the whole layout; the lines
// before it are not shown.
TEST(EditorEntry, ALineThatDoesNotConvertShowsOneBoxAndTheEditorDoesNotOpen) {
    EntryFixture f;
    // The last of three lines has a position that is not a number (no pictures to look for).
    const std::vector<std::string> lines = {kLayoutLines[0], kLayoutLines[1],
                                            "typftx\tlftx\ttop15\twid20\thei8\tfnmArial\tfsp10\tfst0\tdatD"};
    // Both extensions get the same plain text without a container head, and both must give the
    // same message.
    for (const char* name : {"bad.qxb", "bad.qxa"}) {
        SCOPED_TRACE(name);
        // The fixture collects boxes over the whole test, and each name is to give one of its own.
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
        // The text holds Windows-1252 bytes, as strings inside the program do. It names the file,
        // the row, the kind of object in brackets and the value that did not convert.
        EXPECT_EQ(f.boxes[0],
                  "Layouten " + path + " kan inte \xF6ppnas.\r\nRad 3 (Fast text): 'x' \xE4r inte ett giltigt tal");
        EXPECT_FALSE(Exists(save));
        EXPECT_EQ(testsupport::ReadFileBytes(path), Text(lines));
        EXPECT_FALSE(UnitValues().EmbeddedMode);
    }
}

namespace {

// A line's items: the three-letter key (or the long name before "=") and its value, first wins.
std::map<std::string, std::string> Items(const std::string& line) {
    // A map takes away the order of the items, so two lines compare by what they hold and not by
    // where they hold it.
    std::map<std::string, std::string> items;
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = line.find('\t', start);
        if (end == std::string::npos) end = line.size();
        const std::string item = line.substr(start, end - start);
        const std::size_t eq = item.find('=');
        // "wid50" has no equals sign and splits into "wid" and "50". In "Annat=1" the sign stands
        // at 5, so the key is "Annat=" with the sign kept. In "abc=1" it stands at 3, which is not
        // past a three-letter key, and the value becomes "=1".
        const std::size_t keyLength = eq != std::string::npos && eq > 3 ? eq + 1 : 3;
        // Items shorter than a key, such as the empty one between two tabs, are dropped. emplace
        // does not replace an entry that is there, which is what makes the first of two equal keys
        // win.
        if (item.size() >= 3) items.emplace(item.substr(0, keyLength), item.substr(std::min(keyLength, item.size())));
        start = end + 1;
    }
    return items;
}

// Reads with the print engine's own loader, so container and plain files give the same kind of
// lines. The pictures land in a store that is dropped on return.
std::vector<std::string> LayoutLines(const std::string& path) {
    std::vector<std::string> lines;
    printing::LayoutImageStore store;
    printing::LoadLayoutFile(path, lines, store);
    return lines;
}

// Compares by value where both texts are numbers, so "0" and "0,00" are the same. If either does
// not parse, the texts themselves have to be equal.
bool SameNumber(const std::string& a, const std::string& b) {
    try {
        return printing::ParseLayoutNumber(a) == printing::ParseLayoutNumber(b);
    } catch (const printing::LayoutNumberError&) {
        return a == b;
    }
}

// Saved holds every item of Original with its value; what it adds is a default of the key (or
// empty), a text's other font size, or the editor's version.
void ExpectSameObjects(const std::vector<std::string>& original, const std::vector<std::string>& saved) {
    // Must stop on a difference, because the loop below reads both lists with the same index.
    ASSERT_EQ(saved.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + original[i]);
        const auto before = Items(original[i]), after = Items(saved[i]);
        // at throws when the line has no typ item, so this helper takes complete layout lines. The
        // kind is needed later, since a key's default depends on it.
        const std::string kind = before.at("typ");
        for (const auto& [key, value] : before) {
            if (key == "ver") continue;
            ASSERT_TRUE(after.count(key)) << key << " went";
            // Compared as text and not as a number: an object nobody touched must keep "lft5" and
            // not come back as "lft5,00".
            EXPECT_EQ(after.at(key), value) << key;
        }
        for (const auto& [key, value] : after) {
            if (before.count(key) || key == "ver") continue;
            // A text may give its size as fsp or as fsz. When the original has one of them, the
            // other may be added with any value.
            const bool otherSize = (key == "fsp" && before.count("fsz")) || (key == "fsz" && before.count("fsp"));
            const std::string_view fallback = printing::LineKeyDefaultValue(kind, key);
            EXPECT_TRUE(otherSize || value.empty() || SameNumber(value, std::string(fallback)))
                << key << value << " was added";
        }
    }
}

// Both pictures of a comparison start from the same size and the same white, so that differing
// pixels come from the layouts. A failed render is reported with EXPECT, as ASSERT cannot be used
// in a function that returns a value.
QImage Rendered(printing::PrintEngine& engine, const std::string& path) {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_TRUE(engine.RenderLayoutToBitmap(path, image)) << path;
    return image;
}

// A badge whose lines leave out what the print engine reads with a default.
std::string FewKeysLayout() {
    // The card line has no version and the objects lack many keys, so opening and saving has to
    // fill in defaults that do not alter the print. The typfim line is the one that takes a
    // picture from the container.
    const std::vector<std::string> lines = {
        "typcsz\twid85,60\thei54,00\t",
        "typftx\tlft5\ttop3\twid30\thei6\tfnmArial\tfsz4\tdatV\xE4lkommen \xE5\xE4\xF6\t",
        "typdtx\tlft5\ttop12\twid40\thei6\tfnmArial\tfsp10\tdatF\xF6rnamn\t",
        "typdtx\tlft5\ttop20\twid40\thei6\tfnmArial\tfsp10\tdat!!special:ft\"Nr \"!kd05\"ID\"!\t",
        "typshp\tlft2,5\ttop30\twid20,13\thei10\tpcl255\t",
        "typfim\tlft50\ttop5\twid30\thei20\tdatlogo.png\t",
        "typbam\tlft5\ttop40\twid50\thei10\tbtpcode128\tdatID\t",
        "typpho\tlft60\ttop30\twid20\thei20\tknd34\t",
    };
    return fixtures::ContainerBytes(Text(lines), {fixtures::PngBytes(30, 20, Qt::blue)});
}

}  // namespace

TEST(EditorEntry, EveryShippedAndFixtureLayoutOpensAndOkKeepsItsObjects) {
    EntryFixture f;
    const std::string source = ORVANTA_TEST_SOURCE_DIR "/../..";
    // The last two rows may gain keys, so they are held to the same objects and the same print,
    // but not to the same bytes.
    const struct {
        const char* name;
        std::string bytes;
        bool shipped;  // written back byte for byte: the shipped layouts carry every key the editor writes
    } rows[] = {
        {"Standard.qxb", testsupport::ReadFileBytes(source + "/dist/layouts/Standard.qxb"), true},
        {"back.qxb", testsupport::ReadFileBytes(source + "/dist/Plugin/Interlink_redist/back.qxb"), true},
        {"Lista aktuella.qxl", testsupport::ReadFileBytes(source + "/dist/layouts/Lista aktuella.qxl"), true},
        {"old-standard.qxb", testsupport::ReadFileBytes(source + "/tests/fuzz/corpus/layout_container/standard.qxb"),
         false},
        {"few-keys.qxb", FewKeysLayout(), false},
    };
    printing::PrintEngine engine;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty file opens and saves without complaint, so a row whose bytes were not read
        // could pass without testing anything.
        ASSERT_FALSE(row.bytes.empty());
        // A second copy under another name, because OK writes over the one that is opened. Both
        // lie in the same home.
        const std::string original = f.home.Write(std::string("original-") + row.name, row.bytes);
        const std::string path = f.home.Write(row.name, row.bytes);
        bool shown = false;
        EXPECT_TRUE(f.Run(path, path, [&shown](LayoutEditorWindow& window) {
            shown = true;
            EXPECT_TRUE(window.DesignSurfaceVisible());
            window.done(1);
        }));
        EXPECT_TRUE(shown);
        // The streamed part runs when the expectation has failed, so front is not called on an
        // empty list.
        EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
        const std::string saved = testsupport::ReadFileBytes(path);
        testsupport::WriteFileBytes(fixtures::ArtifactPath(std::string("round-trip-") + row.name), saved);
        // Compared with == inside EXPECT_TRUE, so a failure does not print two binary files in
        // full.
        if (row.shipped) {
            EXPECT_TRUE(saved == row.bytes) << "written back with other bytes";
        }
        // First what the lines say, then what they print. The second check catches an added
        // default that is right by the table but is drawn in another way.
        ExpectSameObjects(LayoutLines(original), LayoutLines(path));
        EXPECT_TRUE(Rendered(engine, path) == Rendered(engine, original)) << "prints otherwise";
    }
}

TEST(EditorEntry, ALayoutCutShortOrOfGarbageIsRefusedWholeAndLeftAlone) {
    EntryFixture f;
    const std::string standard =
        testsupport::ReadFileBytes(std::string(ORVANTA_TEST_SOURCE_DIR) + "/../../dist/layouts/Standard.qxb");
    // The first row cuts at 300 bytes, which is a cut if the file is longer than that.
    ASSERT_GT(standard.size(), 300u);
    // Three kinds of damage: an end inside an object, bytes that are no layout, and a picture size
    // that is no number. The garbage is built with an explicit length of 11 because it contains a
    // zero byte, where a plain C string would end.
    const struct {
        const char* name;
        std::string bytes;
        std::string box;  // after the line that names the file
    } rows[] = {
        {"cut.qxb", standard.substr(0, 300),
         "Rad 4 (Fast text med dataf\xE4lt): filen tar slut i den (filen \xE4r avkortad)"},
        {"garbage.qxb", std::string("\x13\x88zq\x01\x02\r\n\xFF\x00\x7F", 11) + "noise",
         "Rad 1: layoutens f\xF6rsta rad ska ge kortets storlek"},
        {"noise before the marker.qxb", "12ab\t\xFE" + standard,
         "Filen \xE4r skadad: storlek 0 i filens b\xF6rjan \xE4r inget tal."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.boxes.clear();
        const std::string path = f.home.Write(row.name, row.bytes);
        bool shown = false;
        // Opened and saved under one name, so a run that went on in spite of the damage would
        // write over the file. The bytes are compared for this below.
        EXPECT_FALSE(f.Run(path, path, [&shown](LayoutEditorWindow& window) {
            shown = true;
            window.done(1);
        }));
        EXPECT_FALSE(shown);
        ASSERT_EQ(f.boxes.size(), 1u);
        EXPECT_EQ(f.boxes[0], "Layouten " + path + " kan inte \xF6ppnas.\r\n" + row.box);
        EXPECT_EQ(testsupport::ReadFileBytes(path), row.bytes);
    }
}

TEST(EditorEntry, TheBackgroundLineIsTheCardsSizeAndThePictureFolderGoesWithTheWindow) {
    EntryFixture f;
    testsupport::TempDir temp;
    // Copied into a string before the variable changes, since the pointer getenv returned need not
    // stay valid. An unset variable is kept as an empty text and is unset again at the end.
    const std::string previousTemp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::setenv("TMPDIR", temp.path().c_str(), 1);
    // A 1000 x 600 background picture kept in the layout of an 85,50 x 54,00 mm card.
    const std::string path = f.home.Write(
        "bakgrund.qxb",
        fixtures::ContainerBytes(Text({"typcsz\tver4.11\twid85,50\thei54,00\tbgbbild.png\t",
                                       "typfim\tlft0\ttop0\twid250\thei150\tprn0\ttrp0\trat0\t"
                                       "datbgb_bild.png",
                                       "typfim\tlft5\ttop5\twid10\thei10\tdatlogo.png"}),
                                 {fixtures::PngBytes(1000, 600, Qt::green), fixtures::PngBytes(8, 8, Qt::red)}));
    std::string folder;
    // The name is empty until the window's action has filled it in, and an empty name counts as no
    // folder.
    const auto folderExists = [&folder] { return !folder.empty() && Exists(folder); };
    bool existedWhileOpen = false;
    // Cancel comes first because it leaves the file as it was, so the OK run opens the same
    // layout. The folder has to go in both cases.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        EXPECT_EQ(f.Run(path, path,
                        [&](LayoutEditorWindow& window) {
                            folder = window.Document().PictureFolder;
                            existedWhileOpen = folderExists();
                            EXPECT_EQ(window.Document().BackgroundName, "bild.png");
                            window.done(ok ? 1 : 0);
                        }),
                  ok);
        EXPECT_TRUE(existedWhileOpen);
        EXPECT_FALSE(folderExists()) << folder;
        // TMPDIR points at a directory of this test's own, so anything the editor left behind
        // would be found here and not be mixed with files of other programs.
        EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    }
    const std::vector<std::string> lines = LayoutLines(path);
    ASSERT_EQ(lines.size(), 3u);
    // The line came in as 250 x 150 mm, which is the 1000 x 600 picture at 4 pixels per mm. It is
    // written with the card's 85,50 x 54,00 mm. The other keys of the line keep their values.
    EXPECT_EQ(lines[1], "typfim\tlft0,00\ttop0,00\twid85,50\thei54,00\tprn0\ttrp0\trat0\tdatbgb_bild.png");
    EXPECT_TRUE(f.boxes.empty());
    ::setenv("TMPDIR", previousTemp.c_str(), 1);
    if (previousTemp.empty()) ::unsetenv("TMPDIR");
}

TEST(EditorEntry, FilesOfAProgramHomeAndPicturesNamedBeyondAsciiAreFound) {
    EntryFixture f;
    // The program home "Företag": Windows-1252 inside the program, UTF-8 on disk.
    const std::string homeOnDisk = f.home.root() + "F\u00F6retag/";
    // This spelling of the home is UTF-8 and is for the calls that go straight to the disk. What
    // the editor is given below is the Windows-1252 form of the same path.
    std::filesystem::create_directories(homeOnDisk + "Bilder");
    // A list that must not be used: the layout names the table G\xE4ster, so the fields have to
    // come from the .tab file written next.
    testsupport::WriteFileBytes(homeOnDisk + "Auto.cfg", "Annat=ANNAT\r\n");
    testsupport::WriteFileBytes(homeOnDisk + "G\u00E4ster.tab", "F\xF6rnamn=FNAMN\r\n");
    const std::string picture = fixtures::PngBytes(40, 20, Qt::red);
    testsupport::WriteFileBytes(homeOnDisk + "Bilder/bild-\u00E5.png", picture);
    const std::string home = core::Utf8ToCp(homeOnDisk);
    core::SetProgramFolder(home);
    testsupport::WriteFileBytes(
        homeOnDisk + "kort.qxb",
        fixtures::ContainerBytes(Text({"typcsz\tver4.11\twid85,60\thei54,00\ttblG\xE4ster\t"}), {}));
    const std::string path = home + "kort.qxb";
    std::vector<std::string> fields;
    std::size_t objects = 0;
    QSize shown;
    EXPECT_TRUE(f.Run(path, path, [&](LayoutEditorWindow& window) {
        fields = window.Document().DataFields;
        // Armed before the tool is clicked, because the click runs the file dialog to its end and
        // the object is counted directly afterwards.
        fixtures::WhenModal<QFileDialog>([&homeOnDisk](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(homeOnDisk + "Bilder/bild-\u00E5.png"));
            // accept is protected in QFileDialog, so it is called by name through the meta object.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        window.ToolButtonClick(kFixedPicture);
        objects = window.Document().Objects().size();
        // Reads the object if there is one. A failed placement then shows as a wrong count below
        // and not as a crash here.
        if (objects == 1) shown = window.Document().Objects()[0]->Picture()->image.picture.image.size();
        window.done(1);
    }));
    EXPECT_EQ(fields, std::vector<std::string>{"F\xF6rnamn=FNAMN"});
    EXPECT_EQ(objects, 1u);
    EXPECT_EQ(shown, QSize(40, 20));
    EXPECT_TRUE(f.boxes.empty()) << f.boxes.front();
    // Written relative to the home and carried in the layout.
    const std::string saved = testsupport::ReadFileBytes(homeOnDisk + "kort.qxb");
    const std::vector<std::string> lines = LayoutLines(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(core::GetKeyValue("dat", lines[1]), "\\Bilder\\bild-\xE5.png");
    // The head of the container lists the size of the picture in bytes and ends with 0xFE. The
    // picture's own bytes stand unchanged at the end of the file.
    EXPECT_NE(saved.find("\t" + std::to_string(picture.size()) + "\t\xFE"), std::string::npos);
    EXPECT_TRUE(saved.ends_with(picture));
}

TEST(EditorEntry, TheShippedDataFieldListIsOfferedForTheShippedBadge) {
    EntryFixture f;
    const std::string dist = std::string(ORVANTA_TEST_SOURCE_DIR) + "/../../dist/";
    f.home.Write("Auto.cfg", testsupport::ReadFileBytes(dist + "Auto.cfg"));
    const std::string path = f.home.Write("Standard.qxb", testsupport::ReadFileBytes(dist + "layouts/Standard.qxb"));
    QStringList offered;
    EXPECT_TRUE(f.Run(path, path, [&offered](LayoutEditorWindow& window) {
        LayoutDocument& doc = window.Document();
        // Adds a barcode with an empty data item to the open badge. The pending line is what
        // CreateLayoutObjects reads when it is called with kFromPendingLine, so it has to be set
        // before the call.
        doc.PendingLine = "typbam\tlft5\ttop40\twid50\thei10\tbtpcode128\tdat\t";
        LayoutObject* barcode = CreateLayoutObjects(doc, kFromPendingLine).object;
        ASSERT_NE(barcode, nullptr);
        // The barcode becomes the sole selected object, so that the property controls and the
        // button clicked below work on it.
        doc.Selection().ClearSelection();
        doc.CurrentObject = barcode;
        doc.Selection().SelectObject(barcode);
        window.ShowSelectionProperties();
        // The editor window is a modal QDialog too, so the condition has to leave it out to reach
        // the field dialog on top of it.
        fixtures::WhenModal<QDialog>([](QDialog& d) { return d.objectName() != "LayoutEditorWindow"; },
                                     [&offered](QDialog& dialog) {
                                         EXPECT_EQ(dialog.windowTitle(), "Infoga dataf\u00E4lt");
                                         auto* fields = dialog.findChild<QComboBox*>("cbFields");
                                         ASSERT_NE(fields, nullptr);
                                         for (int i = 0; i < fields->count(); ++i) offered << fields->itemText(i);
                                     });
        window.findChild<QToolButton*>("btBarData")->click();
        // Closes as Cancel does, so the call returns false, and the barcode added for the test is
        // not written.
        window.done(0);
    }) == false);
    EXPECT_TRUE(offered.contains("F\u00F6rnamn[DB]"));
    EXPECT_TRUE(offered.contains("Mottagare F\u00F6rnamn[DB]"));
    EXPECT_TRUE(offered.contains("Giltigt tom Datum[DB]"));
    // The full count goes with the shipped Auto.cfg. A field added there or taken away changes
    // this number as well.
    EXPECT_EQ(offered.size(), 37);
}
