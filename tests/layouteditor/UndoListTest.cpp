// The undo list over the document: ten steps at most, deletions that come back with new identities
// that every later step follows, the redo tail dropped by a new step, the captions with the changed
// property's name, and lines that hold ";" and the bytes 0xFD and 0xFE restored exactly.
#include <gtest/gtest.h>

#include "core/ParamStrings.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutSave.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/model/undo/UndoList.h"
#include "padplugin/controls/RotateLabel.h"
#include "tests/layouteditor/EditorWindowFixture.h"

using namespace layouteditor;

namespace {

struct UndoFixture {
    UndoFixture() {
        // UnitValues() returns a reference to shared values, so they are reset here to keep one
        // test's settings out of the next.
        UnitValues() = EditorUnitValues();
        // The verbs of the captions, looked up by action. The tests expect them between "Ångra" or
        // "Gör om" and the kind of object, as in "Ångra flytta figur".
        UnitValues().UndoActionNames = {"", "flytta", "storlek", "ta bort", "justera", "\xE4ndra"};
    }
    // Creates an object the way the editor does from a layout line: the line is left in the
    // document and the factory is told to read it from there.
    LayoutObject* Add(const std::string& line) {
        doc.PendingLine = line;
        const FactoryResult made = CreateLayoutObjects(doc, kFromPendingLine);
        EXPECT_TRUE(made.ok()) << made.error;
        return made.object;
    }
    // Replaces the selection and makes the first object the current one. The list must not be
    // empty, because its first element is read without a check.
    void Select(std::initializer_list<LayoutObject*> objects) {
        doc.Selection().ClearSelection();
        for (LayoutObject* object : objects) doc.Selection().SelectObject(object);
        doc.CurrentObject = *objects.begin();
    }
    void MoveBy(int dx) {
        // The snapshot must come before the change and RecordUndo after it, with the same action,
        // since the step is the difference between the two states.
        undo.TakeUndoSnapshot(doc, kUndoMove);
        doc.Selection().MoveSelection(dx, 0);
        undo.RecordUndo(doc, kUndoMove);
    }
    LayoutDocument doc;
    UndoList undo;
};

}  // namespace

TEST(UndoRedo, ElevenMovesKeepTheLastTenAndANewStepDropsTheRedoTail) {
    UndoFixture f;
    LayoutObject* shape = f.Add(fixtures::EditorShapeLine("10", "10", "5", "5"));
    f.Select({shape});
    for (int i = 0; i < 11; ++i) f.MoveBy(1);
    EXPECT_EQ(f.undo.Steps().size(), 10u);
    EXPECT_EQ(f.undo.UndoCaption(), "\xC5ngra flytta figur");
    EXPECT_EQ(f.undo.RedoCaption(), "");
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(f.undo.Undo(f.doc)) << i;
    EXPECT_FALSE(f.undo.CanUndo());
    EXPECT_EQ(f.undo.UndoCaption(), "");
    // The shape starts at 40 pixels, four for each unit of the line's 10. Eleven moves bring it to
    // 51 and ten undos back to 41, so the oldest move stays.
    EXPECT_EQ(shape->Bounds().left(), 41);  // the first move can no longer be undone
    EXPECT_EQ(f.undo.RedoCaption(), "G\xF6r om flytta figur");

    // Redo twice, undo twice, then a new step: nothing is left to redo.
    f.undo.Redo(f.doc);
    f.undo.Redo(f.doc);
    EXPECT_EQ(shape->Bounds().left(), 43);
    f.undo.Undo(f.doc);
    f.undo.Undo(f.doc);
    EXPECT_TRUE(f.undo.CanRedo());
    // Recorded while ten undone steps wait for redo. All ten go, which leaves this step as the
    // sole one.
    f.MoveBy(5);
    EXPECT_FALSE(f.undo.CanRedo());
    EXPECT_EQ(f.undo.Steps().size(), 1u);
    EXPECT_TRUE(f.undo.Undo(f.doc));
    EXPECT_EQ(shape->Bounds().left(), 41);
}

TEST(UndoRedo, DeletedObjectsComeBackSelectedAndLaterStepsFollowTheirNewIdentities) {
    UndoFixture f;
    LayoutObject* a = f.Add(fixtures::EditorShapeLine("10", "10", "5", "5"));
    LayoutObject* b = f.Add(fixtures::EditorShapeLine("30", "10", "5", "5"));
    f.Select({a, b});
    f.MoveBy(8);  // step 1: a move of both
    // The lines as the writer gives them, from the save's undo snapshot.
    ASSERT_TRUE(SaveLayoutFile(f.doc, "Undo"));
    ASSERT_EQ(f.doc.UndoSnapshot.size(), 2u);
    // Recorded before the deletion, while the objects still exist. With two selected, the caption
    // uses the plural "figurer".
    f.undo.RecordDelete(f.doc, f.doc.UndoSnapshot);
    EXPECT_EQ(f.undo.UndoCaption(), "\xC5ngra ta bort figurer");
    f.doc.Selection().DeleteSelection();
    ASSERT_TRUE(f.doc.Objects().empty());

    ASSERT_TRUE(f.undo.Undo(f.doc));
    ASSERT_EQ(f.doc.Objects().size(), 2u);
    EXPECT_EQ(f.doc.Selection().SelectionCount(), 2);
    // The object returns where it was when deleted, at 40 + 8 = 48. From here objects are read by
    // their place in the document, as a and b stand for the deleted ones.
    EXPECT_EQ(f.doc.Objects()[0]->Bounds().left(), 48);
    // Redo has to find the re-created objects, whose identities differ from those recorded at the
    // deletion. The next undo creates them anew, so the identities change once more.
    ASSERT_TRUE(f.undo.Redo(f.doc));
    EXPECT_TRUE(f.doc.Objects().empty());
    ASSERT_TRUE(f.undo.Undo(f.doc));
    ASSERT_EQ(f.doc.Objects().size(), 2u);
    // The move before the deletion now reaches the re-created objects.
    ASSERT_TRUE(f.undo.Undo(f.doc));
    // The move of 8 is taken back on both: 48 to 40 and 128 to 120.
    EXPECT_EQ(f.doc.Objects()[0]->Bounds().left(), 40);
    EXPECT_EQ(f.doc.Objects()[1]->Bounds().left(), 120);
    EXPECT_FALSE(f.undo.CanUndo());
}

TEST(UndoRedo, PropertyStepsNameTheChangedPropertyAndRestore) {
    UndoFixture f;
    LayoutObject* text = f.Add(fixtures::EditorTextLine("10", "10"));
    f.Select({text});
    EXPECT_EQ(PropertyPageFor(f.doc), kPageText);
    const QString family = text->Label()->font.family();
    f.undo.TakeUndoSnapshot(f.doc, kUndoProperty);
    text->Label()->font.setFamily("DejaVu Serif");
    EXPECT_TRUE(f.undo.RecordUndo(f.doc, kUndoProperty));
    EXPECT_EQ(f.undo.UndoCaption(), "\xC5ngra \xE4ndra text typsnitt");
    // Nothing changed: no step.
    f.undo.TakeUndoSnapshot(f.doc, kUndoProperty);
    // False says that no step was added. The Undo below then reaches the font change directly, not
    // an empty step.
    EXPECT_FALSE(f.undo.RecordUndo(f.doc, kUndoProperty));
    EXPECT_TRUE(f.undo.Undo(f.doc));
    EXPECT_EQ(text->Label()->font.family(), family);
    EXPECT_TRUE(f.undo.Redo(f.doc));
    EXPECT_EQ(text->Label()->font.family(), "DejaVu Serif");

    // A barcode picture's step restores its line and its picture.
    LayoutObject* barcode = f.Add("typbam\tlft10\ttop30\twid50\thei10\tbtpcode39\ttdt1234\tchk0\t");
    f.Select({barcode});
    // The line is copied from the object after creation, so the comparison does not depend on the
    // factory keeping the text it was given.
    const std::string line = barcode->Hint;
    f.undo.TakeUndoSnapshot(f.doc, kUndoProperty);
    barcode->Hint = core::PutSepParam("tdt", "99", barcode->Hint, "\t");
    // The picture is made from the line, so it is drawn again before recording to let the step
    // hold a line and picture that agree.
    DrawBarcodePreview(*barcode);
    EXPECT_TRUE(f.undo.RecordUndo(f.doc, kUndoProperty));
    EXPECT_EQ(f.undo.UndoCaption(), "\xC5ngra \xE4ndra streckkod testdata");
    EXPECT_TRUE(f.undo.Undo(f.doc));
    EXPECT_EQ(barcode->Hint, line);
}

TEST(UndoRedo, LinesWithSeparatorsAndHighBytesComeBackExactly) {
    UndoFixture f;
    LayoutObject* picture = f.doc.AddObject(kFixedPicture);
    picture->SetBounds(QRect(8, 8, 40, 20));
    // Separators and high bytes sit inside ordinary values, so a step that packed lines into one
    // text and split them on such characters would return a damaged line.
    picture->Hint = "lft2,00\ttop2,00\twid10,00\thei5,00\tdatC:\\bilder\\a;b*.png\tImFx=x;y\tfln\xFD\xFE.jpg\t";
    LayoutObject* other =
        f.Add(fixtures::EditorShapeLine("12", "30", "5", "5"));  // identity 2 after 1: no "12" in "112"
    (void)other;
    const std::string line = picture->Hint;
    f.Select({picture});
    f.undo.TakeUndoSnapshot(f.doc, kUndoMove);
    f.doc.Selection().MoveSelection(4, 4);
    // A move changes both the bounds and the position in the line, so the step must carry the two
    // together.
    picture->Hint = core::PutSepParam("lft", "3,00", picture->Hint, "\t");
    ASSERT_TRUE(f.undo.RecordUndo(f.doc, kUndoMove));
    f.undo.TakeUndoSnapshot(f.doc, kUndoProperty);
    // The line has no "prn" so far. Undo must therefore remove the key altogether and not merely
    // put back an older value.
    picture->Hint = core::PutSepParam("prn", "0", picture->Hint, "\t");
    ASSERT_TRUE(f.undo.RecordUndo(f.doc, kUndoProperty));
    EXPECT_EQ(f.undo.UndoCaption(), "\xC5ngra \xE4ndra bild skriv inte ut");
    f.undo.Undo(f.doc);
    // The steps are undone newest first: the property, then the move, which brings the corner from
    // 12,12 back to 8,8.
    f.undo.Undo(f.doc);
    EXPECT_EQ(picture->Hint, line);
    EXPECT_EQ(picture->Bounds(), QRect(8, 8, 40, 20));
}
