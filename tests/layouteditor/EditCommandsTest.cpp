// The editor's commands on the selection without the window: arrow steps and the controls that
// keep the arrows, the position fields, rotation, typed moves, "Skriv inte ut", export, the label
// text, and pasting text lines, metafiles and bitmaps from other programs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <filesystem>

#include "core/NumberFormat.h"
#include "core/ParamStrings.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/ui/EditCommands.h"
#include "layouteditor/ui/dialogs/TextDialogs.h"
#include "padplugin/controls/RotateLabel.h"
#include "padplugin/pictures/PictureControl.h"
#include "tests/layouteditor/CommandsFixture.h"
#include "tests/layouteditor/FactoryFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"
#include "tests/support/TestSupport.h"

using namespace layouteditor;
using fixtures::Made;

namespace {

// Runs the editor's commands directly on a LayoutDocument and compares an object's pixel rectangle
// with the millimetre text in its Hint, which this helper reads by key. The two must agree at 4
// pixels to the millimetre. Position fields work on CurrentObject, while rotation, typed moves and
// the print mark work on the selection, so a test sets one or the other before the call. Expected
// places of pasted objects rest on the 400 x 328 panel that the fixture sets up.
std::string Key(const LayoutObject* object, const char* key) { return core::GetKeyValue(key, object->Hint); }

using PositionFields = fixtures::CommandsTest;
using EditCommands = fixtures::CommandsTest;
using ClipboardCommands = fixtures::CommandsTest;

}  // namespace

// ---- Keys ----

TEST(KeyboardEditing, ModifiersAndArrowsGiveMovesAndResizes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool resize;
        int dx, dy;
    };
    // An arrow moves by 4 pixels, or 1 mm at 100 %, and Shift makes that 1 pixel. Ctrl turns the
    // move into a resize with the same steps, and both keys can be combined.
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, false, -4, 0},
        {Qt::Key_Right, Qt::ShiftModifier, false, 1, 0},
        {Qt::Key_Up, Qt::ControlModifier, true, 0, -4},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, true, 0, 1},
    };
    for (const Case& c : cases) {
        const std::optional<ArrowAction> action = ArrowKeyAction(c.key, c.modifiers);
        ASSERT_TRUE(action) << c.key;
        EXPECT_EQ(action->resize, c.resize) << c.key;
        EXPECT_EQ(action->dx, c.dx) << c.key;
        EXPECT_EQ(action->dy, c.dy) << c.key;
    }
    // A key that is no arrow gives an empty result and not a move of 0, so the caller can tell
    // that the key is not taken.
    EXPECT_FALSE(ArrowKeyAction(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_TRUE(TakesArrowKeys(QStringLiteral("edCombo")));
    EXPECT_TRUE(TakesArrowKeys(QStringLiteral("rePhotoData")));
    EXPECT_FALSE(TakesArrowKeys(QStringLiteral("eLeft")));
}

TEST(KeyboardEditing, DeleteFollowsTheFocus) {
    // The name of the focused control decides: in an edit field Delete concerns its selected text,
    // in the font size box it does nothing, and on the design surface it concerns the objects.
    EXPECT_EQ(DeleteFocusRule(QStringLiteral("eLeft")), DeleteFocus::ClearSelectedText);
    EXPECT_EQ(DeleteFocusRule(QStringLiteral("edBarTestData")), DeleteFocus::ClearSelectedText);
    EXPECT_EQ(DeleteFocusRule(QStringLiteral("cbFontSize")), DeleteFocus::Nothing);
    EXPECT_EQ(DeleteFocusRule(QStringLiteral("dpDesign")), DeleteFocus::Objects);
}

// ---- Position fields ----

TEST_F(PositionFields, MillimetresWithEitherSeparator) {
    for (const char* text : {"12,5", "12.5"}) {
        // Each separator gets its own new shape, so the second round cannot pass on what the first
        // one set.
        LayoutObject* shape = Shape(QRect(0, 0, 40, 20));
        doc.CurrentObject = shape;
        const PositionResult result = ApplyPositionText(doc, kFieldLeft, text);
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(shape->Bounds().left(), 50) << text;
        // The text to show is rewritten with a comma and two decimals, whichever separator was
        // typed; 12,5 mm is 50 pixels.
        EXPECT_EQ(result.shown, "12,50");
        EXPECT_EQ(Key(shape, "lft"), "12,50");
        EXPECT_TRUE(doc.Selection().IsSelected(shape));
    }
}

TEST_F(PositionFields, BadTextChangesNothing) {
    LayoutObject* shape = Shape(QRect(8, 8, 40, 20));
    doc.CurrentObject = shape;
    // The whole Hint is kept for comparison, because even a rewrite of the same value in another
    // format would count as a change.
    const std::string before = shape->Hint;
    const PositionResult bad = ApplyPositionText(doc, kFieldWidth, "x");
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error.find("'x'"), std::string::npos);
    // An empty field is no error, unlike "x", but it changes nothing either.
    EXPECT_TRUE(ApplyPositionText(doc, kFieldWidth, "").ok());
    EXPECT_EQ(shape->Bounds(), QRect(8, 8, 40, 20));
    EXPECT_EQ(shape->Hint, before);
    doc.CurrentObject = nullptr;
    // Without a current object the call does nothing and has no text to show.
    EXPECT_TRUE(ApplyPositionText(doc, kFieldLeft, "3").shown.empty());
}

TEST_F(PositionFields, WidthKeepsPictureProportionsByRat) {
    // The picture starts at 160 x 80 pixels. With rat 1 a width of 25 mm, or 100 pixels, takes the
    // height along to 50; with rat 0 further down the height stays at 80.
    LayoutObject* kept = Picture("1");
    doc.CurrentObject = kept;
    ASSERT_TRUE(ApplyPositionText(doc, kFieldWidth, "25").ok());
    EXPECT_EQ(kept->Bounds().size(), QSize(100, 50));
    EXPECT_EQ(Key(kept, "wid"), "25,00");

    LayoutObject* free = Picture("0");
    doc.CurrentObject = free;
    ASSERT_TRUE(ApplyPositionText(doc, kFieldWidth, "25").ok());
    EXPECT_EQ(free->Bounds().size(), QSize(100, 80));

    // This object keeps its proportions although rat is 0. The height of 10 mm is 40 pixels, and
    // the width follows from the sample image, whose size must not be empty because its height is
    // the divisor.
    LayoutObject* photo = Made(doc, "typpho\tlft0\ttop0\twid10\thei20\tknd41\trat0\t");
    doc.CurrentObject = photo;
    const QSize sample = photo->Picture()->image.picture.image.size();
    ASSERT_FALSE(sample.isEmpty());
    ASSERT_TRUE(ApplyPositionText(doc, kFieldHeight, "10").ok());
    EXPECT_EQ(photo->Bounds().width(), qRound(40.0 * sample.width() / sample.height()));
}

// ---- Commands ----

TEST_F(EditCommands, TwoObjectsTurnAboutTheirCommonCentre) {
    LayoutObject* a = Shape(QRect(0, 0, 40, 20));
    LayoutObject* b = Shape(QRect(60, 10, 20, 20));
    doc.Selection().SelectObject(a);
    doc.Selection().SelectObject(b);
    RotateSelection(doc, 90);
    // The two shapes together cover 80 x 30 pixels, so the centre is (40, 15). The centre of a
    // lies at (-20, -5) from it and turns to (-5, 20), anticlockwise on the screen, which puts a
    // at (25, 15) with its sides swapped.
    EXPECT_EQ(a->Bounds(), QRect(25, 15, 20, 40));
    EXPECT_EQ(b->Bounds(), QRect(35, -25, 20, 20));
    // The selection keeps its own copy of the bounds, which has to follow the object.
    EXPECT_EQ(doc.Selection().MarkOf(a)->bounds, a->Bounds());
    RotateSelection(doc, -90);
    EXPECT_EQ(a->Bounds(), QRect(0, 0, 40, 20));
    EXPECT_EQ(b->Bounds(), QRect(60, 10, 20, 20));
}

TEST_F(EditCommands, TypedMoveAndItsBadDistance) {
    LayoutObject* shape = Shape(QRect(0, 0, 40, 20));
    doc.Selection().SelectObject(shape);
    std::string error;
    // The answer is two distances in millimetres, across and then down, each ended by a tab: 2,5
    // gives 10 pixels and -1 gives -4.
    ASSERT_TRUE(MoveSelectionByAnswer(doc, "2,5\t-1\t", error)) << error;
    EXPECT_EQ(shape->Bounds().topLeft(), QPoint(10, -4));
    // The first distance reads well, but both must be read before anything moves, so the shape
    // does not shift sideways either.
    EXPECT_FALSE(MoveSelectionByAnswer(doc, "1\ta\t", error));
    EXPECT_NE(error.find("'a'"), std::string::npos);
    EXPECT_EQ(shape->Bounds().topLeft(), QPoint(10, -4));
}

TEST_F(EditCommands, NotPrintStateAndClick) {
    LayoutObject* a = Shape(QRect(0, 0, 40, 20));
    LayoutObject* b = Shape(QRect(60, 10, 20, 20));
    EXPECT_EQ(NotPrintState(doc), Qt::Unchecked);
    doc.Selection().SelectObject(a);
    doc.Selection().SelectObject(b);
    // Here a has prn 0 while b has no prn key at all, which counts as printed, so the state is
    // mixed.
    a->Hint = core::PutSepParam("prn", "0", a->Hint, "\t");
    EXPECT_EQ(NotPrintState(doc), Qt::PartiallyChecked);
    SetNotPrint(doc, true);
    EXPECT_EQ(Key(b, "prn"), "0");
    EXPECT_EQ(NotPrintState(doc), Qt::Checked);
    SetNotPrint(doc, false);
    // Clearing the mark writes prn 1 and does not remove the key.
    EXPECT_EQ(Key(a, "prn"), "1");
}

TEST_F(EditCommands, ExportFromTheFolderAndFromDisk) {
    LayoutObject* fromDisk = Picture("1");
    const std::string target = dir.file("/out.png");
    ASSERT_TRUE(ExportFixedPicture(doc, *fromDisk, target));
    EXPECT_EQ(QImage(QString::fromStdString(target)).size(), QSize(200, 100));

    ASSERT_TRUE(EnsurePictureFolder(doc, true));
    ASSERT_TRUE(SavePictureToFolder(doc, "logo.png", QByteArray("folder bytes")));
    LayoutObject* fromFolder = Shape(QRect(0, 0, 4, 4));
    // The shape's Hint is replaced by nothing but a file name, so the export has to find the
    // picture by that name.
    fromFolder->Hint = "fln" + std::string("logo.png") + "\t";
    ASSERT_TRUE(ExportFixedPicture(doc, *fromFolder, target));
    QFile written(QString::fromStdString(target));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // These bytes are no image, so the export has copied them as they are without decoding, over
    // the PNG file exported before.
    EXPECT_EQ(written.readAll(), QByteArray("folder bytes"));

    EXPECT_FALSE(ExportFixedPicture(doc, *fromDisk, dir.file("/missing/folder/out.png")));
    // A source that does not read leaves the old target as it was, and the reason is told.
    std::filesystem::create_directory(dir.file("/folder.png"));
    fromFolder->Hint = "fln" + dir.file("/folder.png") + "\t";
    std::string error;
    EXPECT_FALSE(ExportFixedPicture(doc, *fromFolder, target, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(testsupport::ReadFileBytes(target), "folder bytes");
    // The name is found neither in the picture folder nor on disk, and no empty target file may be
    // left behind.
    fromFolder->Hint = "flnnowhere.png\t";
    EXPECT_FALSE(ExportFixedPicture(doc, *fromFolder, dir.file("/none.png")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("/none.png"))));
}

TEST_F(EditCommands, LabelTextThroughTheDialog) {
    doc.DataFields = {"Namn=FNAMN"};
    LayoutObject* text = Made(doc, "typftx\tlft0\ttop0\twid10\thei5\tfsp8\tfst0\tdatA\t");
    // The steps have to be registered before EditLabelText, which waits in the dialog until it
    // closes.
    fixtures::WhenModal<QDialog>([](QDialog& d) {
        auto* edit = d.findChild<QComboBox*>();
        ASSERT_NE(edit, nullptr);
        edit->setCurrentText(QStringLiteral("Namn[DB]"));
        d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    ASSERT_TRUE(EditLabelText(doc, *text));
    // The display name chosen in the dialog is stored as the field name by way of DataFields,
    // under dbl, although the label was made with a dat text.
    EXPECT_EQ(Key(text, "dbl"), "FNAMN[DB]");
    fixtures::WhenModal<QDialog>([](QDialog& d) { d.reject(); });
    EXPECT_FALSE(EditLabelText(doc, *text));
    EXPECT_EQ(Key(text, "dbl"), "FNAMN[DB]");
}

// ---- Pasting from other programs ----

TEST_F(ClipboardCommands, TextLinesCentredAndSelected) {
    ASSERT_TRUE(PasteTextLines(doc, "Ett\r\nTv\xE5\r\nTre"));
    ASSERT_EQ(doc.Selection().SelectionCount(), 3);
    const QRect first = doc.Selection().SelectedObject(0)->Bounds();
    const QRect third = doc.Selection().SelectedObject(2)->Bounds();
    // Three lines stand directly below each other, so the third starts two line heights under the
    // first.
    EXPECT_EQ(third.top() - first.top(), 2 * first.height());
    // The middle of the whole block is compared with half the panel height, 164, and below the
    // first line with half the width, 200. The 2 pixels allow for rounding.
    EXPECT_NEAR(first.top() + (third.top() + third.height() - first.top()) / 2, 164, 2);
    EXPECT_NEAR(first.left() + first.width() / 2, 200, 2);
    EXPECT_EQ(doc.Selection().SelectedObject(1)->Label()->caption, "Tv\xE5");
}

TEST_F(ClipboardCommands, LargeBitmapHalvedCentredInMillimetres) {
    QImage bitmap(2000, 1000, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    ASSERT_TRUE(PasteBitmap(doc, bitmap, 0));
    LayoutObject* picture = doc.CurrentObject;
    ASSERT_NE(picture, nullptr);
    // Halving goes 1000 x 500, 500 x 250, 250 x 125, and the last is the first that fits in 400 x
    // 328. Centring gives 75 across and 101.5 down, cut to 101; in millimetres the width is 62,50
    // and the left edge 18,75.
    EXPECT_EQ(picture->Bounds(), QRect(75, 101, 250, 125));
    EXPECT_EQ(Key(picture, "wid"), "62,50");
    EXPECT_EQ(Key(picture, "lft"), "18,75");
    EXPECT_EQ(Key(picture, "fln"), "ClipImage_1.bmp");
    // The pasted picture has made the document a container, with its file in the picture folder.
    EXPECT_EQ(doc.LayoutKind, kReaderContainer);
    QFile stored(QString::fromStdString(doc.PictureFolder + "ClipImage_1.bmp"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // In a BMP file the bits per pixel stand in bytes 28 and 29, so 30 bytes are enough. The image
    // has 32 bits per pixel in memory but is stored with 24.
    const QByteArray header = stored.read(30);
    ASSERT_EQ(header.size(), 30);
    EXPECT_EQ(header[28], 24);  // bits per pixel
}

TEST_F(ClipboardCommands, MetafileThenBitmapOffsetAndEmptyRefused) {
    // The fixture's metafile bytes are no picture: the factory's "cannot open" box is answered.
    int boxes = 0;
    // The responder applies to the whole program and holds a reference to the local counter, so
    // the previous one is put back at the end before the counter goes out of scope.
    const core::MessageBoxResponder previous = core::SetMessageBoxResponder([&boxes](const core::MessageBoxRequest&) {
        ++boxes;
        return 1;
    });
    // The size is passed in beside the bytes, so the object gets its place even though the bytes
    // cannot be drawn.
    ASSERT_TRUE(PasteMetafile(doc, QByteArray("emf bytes"), "emf", QSize(100, 50), 0));
    LayoutObject* metafile = doc.CurrentObject;
    QImage bitmap(100, 50, QImage::Format_RGB32);
    bitmap.fill(Qt::green);
    ASSERT_TRUE(PasteBitmap(doc, bitmap, 8));
    // Both objects are 100 x 50 and would be centred on the same spot; the last argument moves the
    // second by 8 pixels in both directions.
    EXPECT_EQ(doc.CurrentObject->Bounds().topLeft(), metafile->Bounds().topLeft() + QPoint(8, 8));
    // Empty input of each kind is refused before an object is made, so the count stays at two.
    EXPECT_FALSE(PasteMetafile(doc, QByteArray(), "wmf", QSize(10, 10), 0));
    EXPECT_FALSE(PasteBitmap(doc, QImage(), 0));
    EXPECT_FALSE(PasteTextLines(doc, ""));
    EXPECT_EQ(doc.Objects().size(), 2u);
    core::SetMessageBoxResponder(previous);
}
