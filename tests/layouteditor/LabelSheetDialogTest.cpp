// The label-sheet dialog: the derived label pixels, the A4 choices following typed sizes, what OK
// stores, and counts and numbers refused before anything is stored.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/ui/dialogs/LabelSheetDialog.h"
#include "tests/layouteditor/EditorDialogFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;
using editortest::Child;
using editortest::ClickOk;
using editortest::WhenDialog;

namespace {

// setText replaces the whole content and emits textChanged, so the dialog reacts as it would to
// typing.
void Type(QDialog& d, const char16_t* edit, const char* text) {
    Child<QLineEdit>(d, edit)->setText(QString::fromLatin1(text));
}

// The expected values follow from 4 pixels per millimetre: 210 mm over 3 columns is 70 mm or 280
// pixels, and 297 mm over 7 rows is 1188/7, about 169.71 pixels. Width and height keep their
// fractions, while the right and bottom edges are rounded, here to 170.
TEST(LabelSheetDialog, LabelPixelsFromTheSheet) {
    EditorUnitValues values;  // A4, 3 x 7, no margins
    DeriveLabelPixels(values);
    EXPECT_EQ(values.LabelTopPx, 0);
    EXPECT_EQ(values.LabelLeftPx, 0);
    EXPECT_DOUBLE_EQ(values.LabelWidthPx, 280);
    EXPECT_DOUBLE_EQ(values.LabelHeightPx, 1188.0 / 7);
    EXPECT_EQ(values.LabelRightPx, 280);
    EXPECT_EQ(values.LabelBottomPx, 170);

    // The same sheet with margins, typed into the dialog; an empty margin is stored as "0".
    WhenDialog(u"LabelSheetDialog", [](QDialog& d) {
        Type(d, u"eColumns", "2");
        Type(d, u"eRows", "8");
        Type(d, u"eTop", "10");
        Type(d, u"eBottom", "5");
        Type(d, u"eLeft", "8");
        // A decimal comma is accepted, and the text is stored as typed, not rewritten as "8".
        Type(d, u"eRight", "8,0");
        fixtures::SaveArtifact(d.grab().toImage(), "label-sheet-dialog.png");
        ClickOk(d);
    });
    ASSERT_TRUE(ShowLabelSheetProperties(values));
    EXPECT_EQ(values.LabelColumns, 2);
    EXPECT_EQ(values.LabelRows, 8);
    EXPECT_EQ(values.LabelTopPx, 40);
    EXPECT_EQ(values.LabelLeftPx, 32);
    // Margins come off before the division: (210 - 8 - 8) / 2 = 97 mm gives 388 pixels, and (297 -
    // 10 - 5) / 8 = 35.25 mm gives 141. The right edge is 32 + 388 = 420 and the bottom edge 40 +
    // 141 = 181.
    EXPECT_DOUBLE_EQ(values.LabelWidthPx, 388);
    EXPECT_DOUBLE_EQ(values.LabelHeightPx, 141);
    EXPECT_EQ(values.LabelRightPx, 420);
    EXPECT_EQ(values.LabelBottomPx, 181);
    EXPECT_EQ(values.LabelMarginRight, "8,0");

    WhenDialog(u"LabelSheetDialog", [](QDialog& d) {
        Child<QLineEdit>(d, u"eTop")->clear();
        ClickOk(d);
    });
    ASSERT_TRUE(ShowLabelSheetProperties(values));
    EXPECT_EQ(values.LabelMarginTop, "0");
    EXPECT_EQ(values.LabelTopPx, 0);
}

// The choice follows the typed size: 100 x 210 matches no A4 sheet, and a width of 297 makes it A4
// landscape. Size edits are open only for the other sizes, and choosing an A4 sheet fills in both
// of them.
TEST(LabelSheetDialog, TypedA4SizeChecksItsChoice) {
    EditorUnitValues values;
    values.LabelSheetWidth = "100";
    values.LabelSheetHeight = "210";
    values.LabelHideOther = true;
    WhenDialog(u"LabelSheetDialog", [](QDialog& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, u"rbOther")->isChecked());
        EXPECT_TRUE(Child<QLineEdit>(d, u"eWidth")->isEnabled());
        // isHidden asks for the widget's own hidden state, so a parent that isn't shown can't
        // satisfy the check.
        EXPECT_TRUE(Child<QGroupBox>(d, u"gbOther")->isHidden());  // the editor's dialog mode
        Type(d, u"eWidth", "297");
        EXPECT_TRUE(Child<QRadioButton>(d, u"rbA4Land")->isChecked());
        EXPECT_FALSE(Child<QLineEdit>(d, u"eWidth")->isEnabled());
        EXPECT_FALSE(Child<QComboBox>(d, u"cbOrient")->isEnabled());
        Child<QRadioButton>(d, u"rbA4Port")->click();
        EXPECT_EQ(Child<QLineEdit>(d, u"eWidth")->text(), QStringLiteral("210"));
        EXPECT_EQ(Child<QLineEdit>(d, u"eHeight")->text(), QStringLiteral("297"));
        ClickOk(d);
    });
    ASSERT_TRUE(ShowLabelSheetProperties(values));
    EXPECT_EQ(values.LabelSheetWidth, "210");
    EXPECT_EQ(values.LabelSheetHeight, "297");
}

// All fields must be checked before the first one is stored, or a refused OK would leave the
// values half changed.
TEST(LabelSheetDialog, WrongCountsAndNumbersStoreNothing) {
    struct Row {
        const char16_t* edit;
        const char* text;
        const char* box;
    };
    const char* countBox = "Antal kolumner och rader m\xE5ste vara heltal st\xF6rre \xE4n 0.";
    const Row rows[] = {{u"eColumns", "0", countBox},
                        {u"eRows", "2,5", countBox},
                        {u"eColumns", "abc", countBox},
                        {u"eRows", "", countBox},
                        {u"eLeft", "x", "'x' \xE4r inte ett giltigt tal"},
                        {u"eHeight", "", "'' \xE4r inte ett giltigt tal"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EditorUnitValues values;
        // A width of 100 keeps the sheet off A4, so the size stays a free one while the height is
        // typed.
        values.LabelSheetWidth = "100";
        fixtures::BoxRecorder boxes;
        bool stayed = false;
        WhenDialog(u"LabelSheetDialog", [&](QDialog& d) {
            // This height is valid and differs from the stored 297, so it would show up below if
            // OK stored fields as it went. In the last row the empty text replaces it.
            Type(d, u"eHeight", "150");
            Type(d, row.edit, row.text);
            ClickOk(d);
            stayed = d.isVisible();
        });
        EXPECT_FALSE(ShowLabelSheetProperties(values));
        EXPECT_TRUE(stayed);
        // The recorder is new for each row, so exactly one box belongs to this OK. The assert also
        // guards the index on the next line.
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0], row.box);
        EXPECT_EQ(values.LabelSheetHeight, "297");  // nothing stored
        EXPECT_EQ(values.LabelColumns, 3);
    }
}

}  // namespace
