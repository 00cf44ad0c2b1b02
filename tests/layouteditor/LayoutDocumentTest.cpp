// The document: the reader kind and kind flags from a file's extension, object identities through
// stacking moves and frees, and the unit values that outlive a document.
#include <gtest/gtest.h>

#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutDocument.h"
#include "padplugin/controls/RotateLabel.h"

using namespace layouteditor;

// The extension is compared without regard to case and only looked for after the last "/", so the
// dots in "/home/a.b/" and "folder.qxa/card" don't count. An unknown or absent extension keeps the
// previous kind. In the rows with a known extension the previous kind differs from the expected
// one, so a kind merely carried over would fail.
TEST(EditorDocument, ReaderKindFromExtension) {
    const struct {
        const char* name;
        int previous;
        int kind;
    } rows[] = {
        {"CARD.QXB", kReaderUnknown, kReaderContainer},
        {"/home/a.b/card.qxa", kReaderContainer, kReaderPlain},
        {"back.qxc", kReaderPlain, kReaderContainer},
        {"mall.Qxm", kReaderPlain, kReaderContainer},
        {"list.qxl", kReaderPlain, kReaderContainer},
        {"sheet.qxe", kReaderPlain, kReaderContainer},
        {"ui.qxi", kReaderPlain, kReaderContainer},
        {"old.LAY", kReaderContainer, kReaderOldForm},
        {"other.dat after a container", kReaderContainer, kReaderContainer},
        {"other.dat after plain", kReaderPlain, kReaderPlain},
        {"no extension at the start", kReaderUnknown, kReaderUnknown},
        {"folder.qxa/card", kReaderContainer, kReaderContainer},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LayoutKindFromExtension(row.name, row.previous), row.kind);
    }
}

TEST(EditorDocument, KindFlagsFollowTheSaveName) {
    // The mould flag belongs to the document but the others sit in the shared unit values, which
    // may hold flags from an earlier test. The names follow one another so that each step also
    // shows the previous kind's flag being cleared.
    UnitValues() = EditorUnitValues();
    LayoutDocument document;
    document.RecomputeKindFlags("mall.QXM");
    EXPECT_TRUE(document.MouldFlag);
    EXPECT_FALSE(UnitValues().ListFlag);
    document.RecomputeKindFlags("list.qxl");
    EXPECT_FALSE(document.MouldFlag);
    EXPECT_TRUE(UnitValues().ListFlag);
    document.RecomputeKindFlags("ui.qxi");
    EXPECT_FALSE(UnitValues().ListFlag);
    EXPECT_TRUE(UnitValues().InterfaceFlag);
    document.RecomputeKindFlags("sheet.qxe");
    EXPECT_TRUE(UnitValues().LabelFlag);
    EXPECT_FALSE(UnitValues().InterfaceFlag);
}

TEST(EditorDocument, IdentitiesStayWithTheirObjects) {
    LayoutDocument document;
    EXPECT_EQ(document.AddObject(kSelectTool), nullptr);  // the select tool makes no object
    LayoutObject* text = document.AddObject(kCombinedText);
    LayoutObject* shape = document.AddObject(kShapeObject);
    LayoutObject* picture = document.AddObject(kFixedPicture);
    // The pointers are used from here on, so a missing object has to end the test.
    ASSERT_TRUE(text && shape && picture);
    EXPECT_NE(text->Label(), nullptr);
    EXPECT_NE(shape->Shape(), nullptr);
    EXPECT_NE(picture->Picture(), nullptr);
    EXPECT_NE(document.AddObject(kClassicBarcode)->Barcode(), nullptr);
    EXPECT_NE(document.AddObject(kDataFieldObject)->DataField(), nullptr);
    // Identities are copied now because the shape is freed further down and can't be asked
    // afterwards.
    const int ids[] = {text->Identity(), shape->Identity(), picture->Identity()};
    EXPECT_TRUE(ids[0] != ids[1] && ids[1] != ids[2] && ids[0] != ids[2]);

    document.SendToBack(picture);
    document.BringToFront(text);
    // Index 0 is the back of the stack. With five objects, moving the picture to the back and the
    // text to the front puts them at 0 and 4, yet both are still found by the identities they had
    // before.
    EXPECT_EQ(document.IndexOf(picture), 0);
    EXPECT_EQ(document.IndexOf(text), 4);
    EXPECT_EQ(document.FindObject(ids[0]), text);
    EXPECT_EQ(document.FindObject(ids[2]), picture);

    // Removing the current object must clear the pointer to it, or the document would go on
    // pointing at a freed object.
    document.CurrentObject = shape;
    document.RemoveObject(shape);
    EXPECT_EQ(document.FindObject(ids[1]), nullptr);
    EXPECT_EQ(document.CurrentObject, nullptr);
    // A new object never takes a freed identity.
    EXPECT_GT(document.AddObject(kShapeObject)->Identity(), ids[2]);
    EXPECT_EQ(document.FindObject(ids[1]), nullptr);
}

TEST(EditorDocument, BoundsLiveInTheControl) {
    LayoutDocument document;
    LayoutObject* text = document.AddObject(kCombinedText);
    text->SetBounds(QRect(4, 8, 40, 12));
    EXPECT_EQ(text->Label()->Bounds(), QRect(4, 8, 40, 12));
    // Changing the zoom leaves the stored bounds alone and alters only the conversion: at 4 pixels
    // per millimetre and zoom 2, 40 pixels are 5 mm, and 5 mm are 40 pixels again.
    document.ZoomFactor = 2.0;
    EXPECT_EQ(document.PixelsToMmText(text->Bounds().width()), "5,00");
    EXPECT_EQ(document.MmTextToScreenPixels("5").pixels, 40);
}

// The unit values are one shared set, so neither the end of the first document nor the making of
// the second resets them. Only assigning a fresh EditorUnitValues does, and tests that rely on
// start values must do that first.
TEST(EditorDocument, UnitValuesOutliveADocumentUntilReset) {
    UnitValues() = EditorUnitValues();
    {
        LayoutDocument first;
        UnitValues().ListOrientation = 2;
        UnitValues().LabelColumns = 4;
        UnitValues().GridX = 1;
    }
    LayoutDocument second;
    EXPECT_EQ(UnitValues().ListOrientation, 2);
    EXPECT_EQ(UnitValues().LabelColumns, 4);
    EXPECT_EQ(second.ZoomFactor, 1.0);
    UnitValues() = EditorUnitValues();
    EXPECT_EQ(UnitValues().ListOrientation, 0);
    EXPECT_EQ(UnitValues().LabelColumns, 3);
    EXPECT_EQ(UnitValues().LabelRows, 7);
    EXPECT_EQ(UnitValues().LabelSheetWidth, "210");
    EXPECT_EQ(UnitValues().GridX, 0);
    EXPECT_EQ(UnitValues().ZoomFactor, 1.0);
}

// ZoomPercent starts at 0 although ZoomFactor is 1.0, so the factor can't be worked out from the
// percentage in a new document.
TEST(EditorDocument, StartValues) {
    LayoutDocument document;
    EXPECT_EQ(document.LayoutVersion, "4.11");
    EXPECT_EQ(document.DefaultFont.family(), QStringLiteral("Arial"));
    EXPECT_EQ(document.DefaultFont.pointSize(), 11);
    EXPECT_EQ(document.ZoomPercent, 0);
    EXPECT_EQ(document.ZoomFactor, 1.0);
    EXPECT_EQ(document.CurrentTool, kSelectTool);
    EXPECT_EQ(document.LayoutKind, kReaderUnknown);
}
