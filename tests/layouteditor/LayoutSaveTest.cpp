// Saving: plain files and containers byte for byte with their pictures in line order (a missing
// picture, a file that is no picture, a picture line without a name), a failed write that keeps
// the old file, the undo snapshot, and keeping and restoring every object's line. Then the
// engine as the reader of what the editor wrote.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <fstream>

#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutOpen.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/LayoutWriter.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/background/PageBackground.h"
#include "padplugin/controls/RotateLabel.h"
#include "printing/layoutfile/LayoutContainer.h"
#include "printing/layoutfile/LayoutFile.h"
#include "tests/layouteditor/FactoryFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;

using fixtures::Made;

namespace {

// Binary mode keeps "\r\n" and picture bytes as they lie on disk, which the byte-for-byte
// comparisons need. A file that cannot be opened gives an empty string, so the comparison that
// follows fails instead of this helper throwing.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Ends with an open "dat", so the caller adds the caption and the closing TAB: kText + "Hej\t" is
// a complete fixed text line.
const char* const kText = "typftx\tlft0\ttop0\twid10\thei5\tfnmArial\tfsp8\tfst0\tdat";

}  // namespace

// "Undo" as the target makes SaveLayoutFile fill doc.UndoSnapshot from the selection. The snapshot
// follows the order of selecting, not the order in which the objects were made.
TEST(LayoutSave, UndoSnapshotOfTheSelection) {
    LayoutDocument doc;
    std::vector<LayoutObject*> objects;
    for (const char* text : {"A", "B", "C"}) objects.push_back(Made(doc, std::string(kText) + text + "\t"));
    // Selected as 2, 0, 1 while the objects were made as 0, 1, 2, so a snapshot in document order
    // would fail below.
    doc.Selection().SelectObject(objects[2]);
    doc.Selection().SelectObject(objects[0]);
    doc.Selection().SelectObject(objects[1]);
    ASSERT_TRUE(SaveLayoutFile(doc, "Undo"));
    ASSERT_EQ(doc.UndoSnapshot.size(), 3u);
    std::string text;
    // One snapshot entry in text form is the object's line, 0xFD, its identity and 0xFE. The
    // identity is what ties a line to its object, since two lines may be equal.
    for (const int i : {2, 0, 1})
        text += WriteObjectLine(doc, *objects[i]) + '\xFD' + std::to_string(objects[i]->Identity()) + '\xFE';
    EXPECT_EQ(UndoSnapshotText(doc.UndoSnapshot), text);
    EXPECT_EQ(doc.UndoSnapshot[0].identity, objects[2]->Identity());
}

// Captions show a field by its display name while lines store its key. Keeping the lines, changing
// the field list and reading the lines back therefore renames the field in the caption:
// "{F\xF6rnamn[DB]}" is kept as "FNAMN[DB]" and comes back as "{Namn[DB]}".
TEST(LayoutSave, KeepAndRestoreAfterTheFieldListChanged) {
    LayoutDocument doc;
    doc.DataFields = {"F\xF6rnamn=FNAMN"};
    LayoutObject* text = Made(doc, "typdtx\tlft1\ttop1\twid10\thei5\tfnmArial\tfsp8\tfst0\tdatFNAMN[DB]\t");
    LayoutObject* shape = Made(doc, "typshp\tlft1\ttop1\twid10\thei5\tbcl-1\tpcl0\tknd1\t");
    ASSERT_EQ(text->Label()->caption, "{F\xF6rnamn[DB]}");
    // With nothing kept yet the call returns false and must leave the caption as it is.
    EXPECT_FALSE(RestoreKeptObjects(doc));
    EXPECT_EQ(text->Label()->caption, "{F\xF6rnamn[DB]}");

    // This target name is a keyword as well: the lines go to doc.KeptObjects. The shape is kept
    // along with the text although it names no field.
    ASSERT_TRUE(SaveLayoutFile(doc, "tEmpmOdE"));
    ASSERT_TRUE(doc.KeptObjects);
    // The form is identity, 0xFF, line and "\r\n" for both objects, in document order.
    EXPECT_EQ(KeptObjectsText(*doc.KeptObjects),
              std::to_string(text->Identity()) + "\xFF" + WriteObjectLine(doc, *text) + "\r\n" +
                  std::to_string(shape->Identity()) + "\xFF" + WriteObjectLine(doc, *shape) + "\r\n");
    // The key FNAMN stays and its display name changes, so the old caption could no longer be
    // translated but the kept line still can.
    doc.DataFields = {"Namn=FNAMN"};
    // Set to a drawing tool first, so that the check for kSelectTool below proves that restoring
    // resets it.
    doc.CurrentTool = kShapeObject;
    ASSERT_TRUE(RestoreKeptObjects(doc));
    ASSERT_EQ(doc.Objects().size(), 2u);
    // The same pointers are expected, not just equal contents: restoring rebuilds the objects in
    // place, and a pointer taken before the call still points at the right object.
    EXPECT_EQ(doc.Objects()[0].get(), text);
    EXPECT_EQ(text->Label()->caption, "{Namn[DB]}");
    EXPECT_EQ(doc.Objects()[1].get(), shape);
    EXPECT_EQ(doc.CurrentTool, kSelectTool);
    // Restoring uses the kept lines up, which is why the second call below returns false.
    // ReuseMode must be off again too, once the objects are reread.
    EXPECT_FALSE(doc.KeptObjects);
    EXPECT_FALSE(doc.ReuseMode);
    EXPECT_FALSE(RestoreKeptObjects(doc));
}

namespace {

// Answers every box (a picture that is missing when its object is made).
struct QuietBoxes {
    // The initializer both installs the responder and stores the one it replaces, and the
    // destructor puts that one back. Declare it before the objects whose making may raise a box.
    core::MessageBoxResponder previous = core::SetMessageBoxResponder([](const core::MessageBoxRequest&) { return 1; });
    ~QuietBoxes() { core::SetMessageBoxResponder(previous); }
};

// The extra items are put directly before "dat", so they must bring their own TAB: box "lft60",
// dat "\\keyed.bmp" and extra "trp1\t" give "typfim\tlft60\ttrp1\tdat\\keyed.bmp\t".
std::string PictureLine(const std::string& box, const std::string& dat, const std::string& extra = "") {
    return "typfim\t" + box + "\t" + extra + "dat" + dat + "\t";
}

// Builds the expected head of a container: the text's length in bytes, then one length per picture
// line, a TAB after each number and 0xFE at the end. A text of 40 bytes with pictures of 120 and 0
// bytes gives "40\t120\t0\t\xFE".
std::string Sizes(const std::string& text, const std::vector<std::size_t>& pictures) {
    std::string sizes = std::to_string(text.size()) + "\t";
    for (const std::size_t size : pictures) sizes += std::to_string(size) + "\t";
    return sizes + "\xFE";
}

// The text part of a container file.
std::string ContainerText(const std::string& bytes) {
    printing::LayoutContainer container;
    std::string reason;
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. A
    // container that does not parse is reported with its reason and the caller carries on.
    EXPECT_TRUE(printing::ParseLayoutContainer(bytes, &container, &reason)) << reason;
    return std::string(container.text);
}

// A document of a card layout opened from FileName, with a text object.
struct CardDocument {
    LayoutDocument doc;
    explicit CardDocument(const std::string& fileName) {
        // The unit values are shared by all documents, so they are reset first; otherwise what an
        // earlier test read from its lines would reach this card.
        UnitValues() = EditorUnitValues();
        doc.FileName = fileName;
        // The kind flags follow from the file name, so name and flags are set before the first
        // line is read.
        doc.RecomputeKindFlags(fileName);
        Made(doc, "typcsz\tver4.11\twid85,6\thei54\tmalMall\tbakBak\t");
        Made(doc, std::string(kText) + "Hej\t");
    }
};

}  // namespace

// The target's extension picks the format: ".qxa" gives bare lines, ".QXM" a container with a size
// head even when there is no picture. The upper case shows that the case of the extension does not
// matter.
TEST(LayoutSave, PlainFilesAndContainersWithoutPictures) {
    fixtures::ProgramHomeScope home;
    CardDocument card(home.home() + "kort.qxb");
    std::string error;
    ASSERT_TRUE(SaveLayoutFile(card.doc, home.home() + "kort.qxa", &error)) << error;
    const std::string plain = ReadAll(home.home() + "kort.qxa");
    // The card's size as it was read: 85,6 mm is no whole number of the panel's quarter millimetres.
    EXPECT_TRUE(plain.starts_with("typcsz\tver4.11\twid85,6\thei54\tmalMall\tbakBak\t\r\ntypftx\t")) << plain;
    // "dat" is the last item and is written without a closing TAB, although the line was read with
    // one.
    EXPECT_TRUE(plain.ends_with("datHej\r\n"));
    // A successful save also makes the target the document's file name.
    EXPECT_EQ(card.doc.FileName, home.home() + "kort.qxa");

    ASSERT_TRUE(SaveLayoutFile(card.doc, home.home() + "mall.QXM", &error)) << error;
    const std::string container = ReadAll(home.home() + "mall.QXM");
    // The text expected in the mould file is the plain file's object lines under a first line
    // without "mal" and "bak". With no pictures the list of sizes is empty and nothing follows the
    // text.
    const std::string text = "typcsz\tver4.11\twid85,6\thei54\t\r\n" + plain.substr(plain.find("typftx"));
    EXPECT_EQ(container, Sizes(text, {}) + text);
    // Saving as a mould changes the document as well as the file: its own mould name is cleared
    // and the mould flag is set.
    EXPECT_TRUE(card.doc.MouldName.empty());
    EXPECT_TRUE(card.doc.MouldFlag);
    // Written whole and renamed: nothing else is left in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(home.home())).entryList(QDir::Files | QDir::Hidden).join(u',').toStdString(),
              ".keep,kort.qxa,mall.QXM");
}

// The four picture lines cover a picture from the picture folder, one from disk, a missing one and
// a file that is no picture. A name with a leading backslash is looked up in the program home, one
// without it in the document's picture folder.
TEST(LayoutSave, ContainerPicturesInLineOrder) {
    fixtures::ProgramHomeScope home;
    QuietBoxes boxes;
    const std::string folderPng = fixtures::PngBytes(8, 4, Qt::red);
    const std::string diskJpeg = fixtures::JpegBytes(6, 6, Qt::blue);
    home.Write("disk.jpg", diskJpeg);
    // The name ends in ".jpg" but the content is text. It must count as no picture, so the content
    // decides and not the extension.
    home.Write("logo.jpg", "not a picture, only text");
    CardDocument card(home.home() + "kort.qxb");
    card.doc.LayoutKind = kReaderContainer;
    // The folder has to exist before SavePictureToFolder can put a picture in it. The test removes
    // it again at the end.
    ASSERT_TRUE(EnsurePictureFolder(card.doc, true));
    ASSERT_TRUE(SavePictureToFolder(card.doc, "folder.png", QByteArray::fromStdString(folderPng)));
    Made(card.doc, PictureLine("lft1\ttop1\twid8\thei4", "folder.png"));
    Made(card.doc, PictureLine("lft1\ttop1\twid6\thei6", "\\disk.jpg"));
    Made(card.doc, PictureLine("lft1\ttop1\twid6\thei6", "\\saknas.png"));
    Made(card.doc, PictureLine("lft1\ttop1\twid6\thei6", "\\logo.jpg"));
    std::string error;
    ASSERT_TRUE(SaveLayoutFile(card.doc, home.home() + "kort.qxb", &error)) << error;
    const std::string bytes = ReadAll(home.home() + "kort.qxb");
    const std::string text = ContainerText(bytes);
    // A picture that is missing or unusable still takes a place in the head, with size 0 and no
    // bytes. The reader pairs pictures with lines by position, so leaving out a size would give
    // later lines the wrong picture.
    EXPECT_EQ(bytes, Sizes(text, {folderPng.size(), diskJpeg.size(), 0, 0}) + text + folderPng + diskJpeg);
    // The names stay in the text exactly as the lines had them, since the reader finds an embedded
    // picture by that name.
    EXPECT_NE(text.find("datfolder.png\r\n"), std::string::npos);
    EXPECT_NE(text.find("dat\\disk.jpg\r\n"), std::string::npos);
    DeletePictureFolder(card.doc);

    // A picture line without a name is left out of a container (it would pair with no picture).
    LayoutDocument doc;
    // Three lines go in and two come out: the one with an empty "dat" disappears, and the head
    // holds a single size, that of disk.jpg.
    const std::string kept = "typcsz\twid10\thei10\t\r\ntypfim\tdat\\disk.jpg\r\n";
    const QByteArray built =
        BuildLayoutContainer(doc, "typcsz\twid10\thei10\t\r\ntypfim\tlft1\tdat\r\ntypfim\tdat\\disk.jpg\r\n");
    EXPECT_EQ(built.toStdString(), Sizes(kept, {diskJpeg.size()}) + kept + diskJpeg);
}

// A new object's line is written as the reader reads it back: a layout saved, opened and saved
// again gives the same bytes from the first save on, for every kind the tools place.
TEST(LayoutSave, NewObjectsSaveTheSameFromTheFirstSave) {
    fixtures::ProgramHomeScope home;
    QuietBoxes boxes;
    const std::string picture = home.Write("logo.png", fixtures::PngBytes(40, 20, Qt::blue));
    // Run once as a container and once as a plain file, since both formats must survive the round
    // trip.
    for (const char* name : {"kort.qxb", "kort.qxa"}) {
        SCOPED_TRACE(name);
        CardDocument card(home.home() + name);
        card.doc.PanelSize = QSize(340, 216);
        // Stands in for the file dialog when the fixed picture is made. The lambda holds a
        // reference to the local path, so the hook has to be cleared before the test ends.
        Hooks().openPicture = [&picture] { return picture; };
        for (const int kind : {kCombinedText, kBarcodePicture, kShapeObject, kDynamicPicture, kFixedPicture}) {
            const FactoryResult made = CreateLayoutObjects(card.doc, kind);
            ASSERT_NE(made.object, nullptr) << kind;
            // Moves the object 8 and 12 panel units, 2 and 3 mm at four units to the millimetre,
            // so that a default position cannot pass for a saved one. WriteBoundsToLine then
            // carries the new place into the object's line.
            made.object->SetBounds(made.object->Bounds().translated(8, 12));
            card.doc.WriteBoundsToLine(*made.object);
        }
        Hooks().openPicture = nullptr;
        std::string error;
        const std::string first = home.home() + "first-" + name;
        ASSERT_TRUE(SaveLayoutFile(card.doc, first, &error)) << error;
        // A fresh document, so that everything in the second file comes from the first file and
        // not from state left in the card.
        LayoutDocument opened;
        ASSERT_TRUE(OpenLayoutFile(opened, first));
        // Compared separately because two files could agree and still have lost an object on
        // opening if the first save had already dropped it.
        EXPECT_EQ(opened.Objects().size(), card.doc.Objects().size());
        const std::string second = home.home() + "second-" + name;
        ASSERT_TRUE(SaveLayoutFile(opened, second, &error)) << error;
        EXPECT_EQ(ReadAll(second), ReadAll(first));
        DeletePictureFolder(opened);
    }
}

// A background picture that is not found keeps its name in the first line: opened and saved
// again, the layout still names it; a background taken away on purpose is gone.
TEST(LayoutSave, AMissingBackgroundKeepsItsName) {
    fixtures::ProgramHomeScope home;
    QuietBoxes boxes;
    // Names kort.jpg while no such file exists in the home folder yet.
    const std::string layout = "typcsz\tver4.11\twid85,6\thei54\tbgbkort.jpg\t\r\n" + std::string(kText) + "Hej\r\n";
    const std::string path = home.Write("kort.qxa", layout);
    LayoutDocument doc;
    ASSERT_TRUE(OpenLayoutFile(doc, path));
    // Picture and name are independent: the picture is null, yet the name stays and is what the
    // save writes as "bgb".
    EXPECT_TRUE(doc.imBG.picture.isNull());
    EXPECT_EQ(doc.BackgroundName, "kort.jpg");
    std::string error;
    ASSERT_TRUE(SaveLayoutFile(doc, path, &error)) << error;
    EXPECT_TRUE(ReadAll(path).starts_with("typcsz\tver4.11\twid85,6\thei54\tbgbkort.jpg\t\r\n")) << ReadAll(path);
    // Found once it is there.
    home.Write("kort.jpg", fixtures::JpegBytes(8, 8, Qt::green));
    // Opened into a new document, so the picture is looked up again rather than taken from the
    // first attempt.
    LayoutDocument found;
    ASSERT_TRUE(OpenLayoutFile(found, path));
    EXPECT_EQ(found.imBG.picture.size(), QSize(8, 8));
    // Clearing the background also drops its name, so the "bgb" item disappears, unlike in the
    // missing-file case above.
    SetBackground(found, "");
    ASSERT_TRUE(SaveLayoutFile(found, path, &error)) << error;
    EXPECT_EQ(ReadAll(path).find("bgb"), std::string::npos);
}

TEST(LayoutSave, PictureKindsThatAreEmbedded) {
    // A JPEG file from the fixture begins FF D8 FF E0; changing the fourth byte to E1 turns it
    // into the Exif form, which must be recognised too.
    const QByteArray exif = QByteArray::fromStdString(fixtures::JpegBytes(4, 4, Qt::red)).replace(3, 1, "\xE1");
    // The GIF row is just the signature and a 1 by 1 size, so the start of the data is enough to
    // recognise it. Its length is given as 10 because the bytes contain zeros, at which a plain C
    // string would end.
    const struct {
        const char* name;
        QByteArray bytes;
        bool embedded;
    } rows[] = {
        {"JPEG", QByteArray::fromStdString(fixtures::JpegBytes(4, 4, Qt::red)), true},
        {"Exif JPEG", exif, true},
        {"PNG", QByteArray::fromStdString(fixtures::PngBytes(4, 4, Qt::red)), true},
        {"BMP", QByteArray::fromStdString(fixtures::BmpBytes(4, 4, Qt::red)), true},
        {"GIF", QByteArray("GIF89a\x01\x00\x01\x00", 10), true},
        {"WMF", QByteArray::fromStdString(fixtures::WmfBytes()), true},
        {"EMF", QByteArray::fromStdString(fixtures::EmfBytes()), true},
        {"text", QByteArray("hello"), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& row : rows) EXPECT_EQ(IsLayoutPictureData(row.bytes), row.embedded) << row.name;
}

TEST(LayoutSave, FailedWriteKeepsTheOldFile) {
    fixtures::ProgramHomeScope home;
    const std::string plainFile = home.Write("plain", "a plain file");
    const std::string old = home.Write("old.qxb", "old layout bytes");
    CardDocument card(old);
    // Two ways in which the target's folder cannot be used: "plain" is a file and not a folder,
    // and "saknas" does not exist.
    for (const std::string& target : {home.home() + "plain/x.qxb", home.home() + "saknas/x.qxa"}) {
        std::string error;
        EXPECT_FALSE(SaveLayoutFile(card.doc, target, &error)) << target;
        // The message has to name the target, so that the user can tell which file was not
        // written.
        EXPECT_NE(error.find(target), std::string::npos) << error;
        // The document keeps its old name after a failure; otherwise the next save would go to the
        // path that failed.
        EXPECT_EQ(card.doc.FileName, old);
    }
    // A folder in the target's place.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home.home() + "old2.qxb")));
    std::string error;
    EXPECT_FALSE(SaveLayoutFile(card.doc, home.home() + "old2.qxb", &error));
    EXPECT_EQ(ReadAll(plainFile), "a plain file");
    EXPECT_EQ(ReadAll(old), "old layout bytes");
    // The exact listing also shows that the failed saves left no temporary file behind and that
    // the folder "old2.qxb" was not replaced.
    EXPECT_EQ(QDir(QString::fromStdString(home.home()))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .join(u',')
                  .toStdString(),
              ".keep,old.qxb,old2.qxb,plain");
}

// The full way from editor to print: the pictures are embedded on saving, the source files are
// removed, and the engine loads the container and draws it. Whatever appears must therefore come
// from the container.
TEST(EngineReadsEditorOutput, PicturesPairWithTheirLinesAndDrawInPlace) {
    fixtures::ProgramHomeScope home;
    QuietBoxes boxes;
    const std::string red = fixtures::PngBytes(40, 20, Qt::red);
    const std::string blue = fixtures::PngBytes(40, 20, Qt::blue);
    // Green at the bottom left, so "trp1" keys green out.
    QImage keyed(40, 20, QImage::Format_RGB32);
    keyed.fill(Qt::green);
    // The temporary painter ends with this statement, so the image is finished before it is saved.
    // The left half stays green, x 0 to 19, and the right half becomes red.
    QPainter(&keyed).fillRect(20, 0, 20, 20, Qt::red);
    QByteArray keyedBytes;
    QBuffer buffer(&keyedBytes);
    buffer.open(QIODevice::WriteOnly);
    keyed.save(&buffer, "BMP");  // the engine keys bitmaps, not PNG files
    const std::string bluePath = home.Write("blue.png", blue);
    const std::string keyedPath = home.Write("keyed.bmp", keyedBytes.toStdString());

    CardDocument card(home.home() + "kort.qxb");
    card.doc.LayoutKind = kReaderContainer;
    ASSERT_TRUE(EnsurePictureFolder(card.doc, true));
    ASSERT_TRUE(SavePictureToFolder(card.doc, "red.png", QByteArray::fromStdString(red)));
    // The missing picture comes first on purpose: were its empty place skipped, red.png would pair
    // with this line and the others would shift with it.
    Made(card.doc, PictureLine("lft5\ttop5\twid10\thei5", "\\saknas.png"));
    Made(card.doc, PictureLine("lft20\ttop10\twid10\thei5", "red.png"));
    Made(card.doc, PictureLine("lft40\ttop20\twid10\thei5", "\\blue.png"));
    Made(card.doc, PictureLine("lft60\ttop30\twid10\thei5", "\\keyed.bmp", "trp1\t"));
    std::string error;
    ASSERT_TRUE(SaveLayoutFile(card.doc, home.home() + "kort.qxb", &error)) << error;
    DeletePictureFolder(card.doc);
    // Only the embedded pictures remain.
    std::remove(bluePath.c_str());
    std::remove(keyedPath.c_str());

    std::vector<std::string> lines;
    printing::LayoutImageStore store;
    ASSERT_TRUE(printing::LoadLayoutFile(home.home() + "kort.qxb", lines, store));
    // The empty place is not an empty picture: the store reports that name as not found, while the
    // names after it still find their own bytes.
    EXPECT_FALSE(store.FindLayoutImage("\\saknas.png"));
    ASSERT_TRUE(store.FindLayoutImage("red.png"));
    EXPECT_EQ(store.FoundPicture().toStdString(), red);
    ASSERT_TRUE(store.FindLayoutImage("\\blue.png"));
    EXPECT_EQ(store.FoundPicture().toStdString(), blue);

    printing::PrintEngine engine;
    // The engine draws pictures from its own store, so it gets the loaded one before drawing.
    engine.ImageStore() = store;
    const QImage drawn = fixtures::DrawLayout(engine, lines);
    // Lets each side be one pixel off, to allow for rounding when millimetres become pixels.
    const auto near = [](const QRect& got, const QRect& want) {
        return std::abs(got.left() - want.left()) <= 1 && std::abs(got.top() - want.top()) <= 1 &&
               std::abs(got.right() - want.right()) <= 1 && std::abs(got.bottom() - want.bottom()) <= 1;
    };
    // The search is limited to the top left 500 by 500 pixels, because the keyed picture further
    // down has a red half that would widen the box. The drawing has ten pixels to the millimetre:
    // lft20, top10, wid10, hei5 become 200, 100, 100, 50.
    const QRect redBox = fixtures::InkBox(drawn, fixtures::Near(Qt::red), QRect(0, 0, 500, 500));
    const QRect blueBox = fixtures::InkBox(drawn, fixtures::Near(Qt::blue));
    EXPECT_TRUE(near(redBox, QRect(200, 100, 100, 50))) << redBox.x() << "," << redBox.y() << " " << redBox.width();
    EXPECT_TRUE(near(blueBox, QRect(400, 200, 100, 50))) << blueBox.x() << "," << blueBox.y() << " " << blueBox.width();
    // The keyed picture prints its red half only.
    const QRect keyedBox(600, 300, 100, 50);
    EXPECT_EQ(fixtures::CountInk(drawn, fixtures::Near(Qt::green), keyedBox), 0);
    // The red half covers 50 by 50 pixels, 2500 in all; asking for more than 2000 leaves room for
    // blended edges.
    EXPECT_GT(fixtures::CountInk(drawn, fixtures::Near(Qt::red), keyedBox), 2000);
}

TEST(EngineReadsEditorOutput, BarcodeReferencePrintsTheSameAfterSaving) {
    const std::string original = "typbam\tlft5,00\ttop5,00\twid60,00\thei20,00\tbtpcode39\tchk1\tdatnr[DB]6\t";
    LayoutDocument doc;
    LayoutObject* object = Made(doc, original);
    ASSERT_NE(object, nullptr);
    const std::string written = WriteObjectLine(doc, *object);
    // The digit behind "[DB]" belongs to the reference and must survive writing, or the barcode
    // would print other data.
    EXPECT_TRUE(written.ends_with("\tdatnr[DB]6")) << written;
    printing::PrintEngine engine;
    // Gives the reference a value; both drawings use this engine and so the same "nr".
    engine.SetPrintVariable("nr", "42");
    const QImage before = fixtures::DrawLayout(engine, {fixtures::CardLine(), original});
    const QImage after = fixtures::DrawLayout(engine, {fixtures::CardLine(), written});
    // Two blank images would be equal as well, so the first one must hold some ink before the
    // comparison means anything.
    EXPECT_FALSE(fixtures::InkBox(before, fixtures::NotWhite).isEmpty());
    EXPECT_TRUE(before == after);
}
