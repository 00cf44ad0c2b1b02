// The list layout properties dialog: the sheet choices, what OK stores, numbers checked before
// anything is stored, colours outside the sixteen, and the field list a chosen table brings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "core/qt/QtText.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/ui/dialogs/ListPropsDialog.h"
#include "printing/dialogs/ColorCombo.h"
#include "tests/layouteditor/EditorDialogFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"

using namespace layouteditor;
using editortest::Child;
using editortest::ClickOk;
using editortest::WhenDialog;

namespace {

// Numbers go in as text with a decimal comma, as the dialog shows and stores them. Column names,
// row height and colours are left unset, so a test that needs them sets them itself before the
// dialog opens.
EditorUnitValues ListValues(const std::string& width, const std::string& height) {
    EditorUnitValues values;
    values.ListSheetWidth = width;
    values.ListSheetHeight = height;
    values.ListMarginTop = "20";
    values.ListMarginBottom = "10";
    values.ListMarginLeft = "20";
    values.ListMarginRight = "10";
    values.ListColumnFontSize = values.ListRowFontSize = "11";
    values.ListLineSize = "0,25";
    return values;
}

TEST(ListPropsDialog, SheetChoiceAndOrientation) {
    struct Row {
        const char* name;
        const char* width;
        const char* height;
        // The orientation before the dialog opens differs from the expected one in both A4 rows (2
        // against 1, 0 against 2), so a dialog that left it alone would fail. In the last row the
        // two are equal, because there it has to be kept.
        int storedOrientation;
        const char16_t* checked;
        int orientation;
        bool editsEnabled;
    };
    const Row rows[] = {
        {"A4 standing sets its orientation", "210", "297,00", 2, u"rbA4Port", 1, false},
        {"A4 lying sets its orientation", "297,0", "210", 0, u"rbA4Land", 2, false},
        {"another size keeps the stored one", "200", "297", 2, u"rbOther", 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditorUnitValues values = ListValues(row.width, row.height);
        values.ListOrientation = row.storedOrientation;
        // Each result starts at a value the row does not expect, so a callback that never ran
        // shows up as a failure.
        bool checked = false, enabled = !row.editsEnabled;
        int orientation = -1;
        // Armed before the dialog opens: ShowListProperties comes back after OK, so the widgets
        // can be read and clicked nowhere but in this callback. Its findings go to locals and are
        // compared afterwards.
        WhenDialog(u"ListPropsDialog", [&](QDialog& d) {
            checked = Child<QRadioButton>(d, row.checked)->isChecked();
            orientation = Child<QComboBox>(d, u"cbOrient")->currentIndex();
            enabled = Child<QLineEdit>(d, u"eWidth")->isEnabled();
            ClickOk(d);
        });
        ASSERT_TRUE(ShowListProperties(values, ""));
        EXPECT_TRUE(checked);
        EXPECT_EQ(orientation, row.orientation);
        EXPECT_EQ(values.ListOrientation, row.orientation);
        EXPECT_EQ(enabled, row.editsEnabled);
    }
}

TEST(ListPropsDialog, OkStoresTheValuesAsTyped) {
    EditorUnitValues values = ListValues("200", "100");
    // Names and widths are parallel lists in which a tab ends each entry, the last one too. Two
    // names and two widths therefore give the two rows counted in lvCol, not three.
    values.ListColumnNames = "Namn\tF\xF6retag\t";
    values.ListColumnWidths = "40,00\t50,00\t";
    values.ListRowHeight = "60";
    values.ListLineColor = QColor(0x12, 0x34, 0x56);  // none of the sixteen
    values.ListColumnFontColour = QColor(0xFF, 0, 0);
    WhenDialog(u"ListPropsDialog", [&](QDialog& d) {
        EXPECT_TRUE(Child<QRadioButton>(d, u"rbFixed")->isChecked());
        EXPECT_EQ(Child<QTreeWidget>(d, u"lvCol")->topLevelItemCount(), 2);
        // Indexes 0 to 15 are the sixteen fixed colours and 16 is the entry for a free one. The
        // line colour matches none of them and lands on 16, while pure red is found at 9.
        EXPECT_EQ(Child<QComboBox>(d, u"cbLinesColor")->currentIndex(), 16);
        EXPECT_EQ(Child<QComboBox>(d, u"cbColColor")->currentIndex(), 9);
        // Choosing variable columns disables the column list, and OK then stores empty names and
        // widths instead of the two columns the dialog opened with.
        Child<QRadioButton>(d, u"rbVariable")->click();
        EXPECT_FALSE(Child<QTreeWidget>(d, u"lvCol")->isEnabled());
        Child<QLineEdit>(d, u"eTop")->setText(QStringLiteral("10"));
        Child<QLineEdit>(d, u"eLeft")->setText(QStringLiteral("5"));
        Child<QLineEdit>(d, u"eRight")->clear();
        Child<QLineEdit>(d, u"eBottom")->setText(QStringLiteral("2,5"));
        // An emptied line size is stored as 0,25 and gives no error. That is also the value the
        // test started with, so the expectation below does not tell a default from a kept value.
        Child<QComboBox>(d, u"cbLinesSize")->setEditText(QString());
        Child<QComboBox>(d, u"cbRowSize")->setEditText(QStringLiteral("13,6"));
        fixtures::SaveArtifact(d.grab().toImage(), "list-properties-dialog.png");
        ClickOk(d);
    });
    ASSERT_TRUE(ShowListProperties(values, ""));
    EXPECT_EQ(values.ListColumnNames, "");
    EXPECT_EQ(values.ListColumnWidths, "");
    EXPECT_EQ(values.ListMarginRight, "0");
    EXPECT_EQ(values.ListMarginBottom, "2,5");
    EXPECT_EQ(values.ListLineSize, "0,25");
    EXPECT_EQ(values.ListRowHeight, "");
    // The size keeps its decimals as text, while the font takes whole points: 13,6 becomes 14.
    EXPECT_EQ(values.ListRowFontSize, "13,6");
    EXPECT_EQ(values.ListRowFont.pointSize(), 14);
    EXPECT_EQ(values.ListLineColor, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(values.ListColumnFontColour, QColor(0xFF, 0, 0));
    // The area is in pixels at 4 to the millimetre, with the right and bottom margins taken off
    // the sheet: top 10 x 4 = 40, left 5 x 4 = 20, right (200 - 0) x 4 = 800, bottom (100 - 2,5) x
    // 4 = 390.
    EXPECT_EQ(values.ListAreaTop, 40);
    EXPECT_EQ(values.ListAreaLeft, 20);
    EXPECT_EQ(values.ListAreaRight, 800);
    EXPECT_EQ(values.ListAreaBottom, 390);
}

TEST(ListPropsDialog, FixedColumnsAndTheOtherColour) {
    EditorUnitValues values = ListValues("210", "297");
    values.ListColumnNames = "Namn=Efternamn\t";
    values.ListColumnWidths = "40,00\t";
    std::optional<QColor> asked;
    // Stands in for the colour dialog, which would otherwise wait for a user. The provider writes
    // to the local asked, so the previous one has to be back in place before this test ends.
    const auto previous = printing::SetColorDialogProvider([&](const printing::ColorDialogRequest& request) {
        asked = request.start;
        return std::optional<QColor>(QColor(0x10, 0x20, 0x30));
    });
    WhenDialog(u"ListPropsDialog", [&](QDialog& d) {
        auto* colour = Child<QComboBox>(d, u"cbRowColor");
        colour->setCurrentIndex(16);
        // Qt sends activated for a user's choice and not for setCurrentIndex, so the signal is
        // emitted by hand. Without it the colour provider would not be asked.
        emit colour->activated(16);
        ClickOk(d);
    });
    ASSERT_TRUE(ShowListProperties(values, ""));
    printing::SetColorDialogProvider(previous);
    EXPECT_EQ(asked, QColor(Qt::black));  // no free colour chosen before
    EXPECT_EQ(values.ListRowFontColour, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(values.ListColumnNames, "Namn=Efternamn\t");
    EXPECT_EQ(values.ListColumnWidths, "40,00\t");
}

TEST(ListPropsDialog, NumberThatDoesNotReadKeepsTheDialogOpen) {
    EditorUnitValues values = ListValues("210", "297");
    // Has to exist before the dialog opens, so that the error box for the bad number is answered
    // and recorded instead of waiting for a click.
    fixtures::BoxRecorder boxes;
    bool openAfterBadOk = false;
    WhenDialog(u"ListPropsDialog", [&](QDialog& d) {
        Child<QLineEdit>(d, u"eLeft")->setText(QStringLiteral("x"));
        // The first OK meets "x" and must leave the dialog visible. The second one, with 15 in the
        // field, closes it, so a single box is expected for the two clicks.
        ClickOk(d);
        openAfterBadOk = d.isVisible();
        Child<QLineEdit>(d, u"eLeft")->setText(QStringLiteral("15"));
        ClickOk(d);
    });
    ASSERT_TRUE(ShowListProperties(values, ""));
    EXPECT_TRUE(openAfterBadOk);
    ASSERT_EQ(boxes.texts().size(), 1u);
    EXPECT_EQ(boxes.texts()[0], "'x' \xE4r inte ett giltigt tal");
    EXPECT_EQ(values.ListMarginLeft, "15");
}

// The fields the column editor offers after a table was chosen, with "Övrigt" shown or hidden.
QStringList FieldsOfferedAfterChoosingTable(bool hideOther) {
    EditorUnitValues values = ListValues("210", "297");
    values.ListHideOther = hideOther;
    QStringList offered;
    WhenDialog(u"ListPropsDialog", [&](QDialog& d) {
        Child<QRadioButton>(d, u"rbFixed")->click();
        Child<QComboBox>(d, u"cbTable")->setEditText(QStringLiteral("Besok"));
        // The column editor opens from inside the first dialog, so its callback is armed here,
        // before the click on btNewCol that brings it up.
        WhenDialog(u"ColumnEditor", [&](QDialog& editor) {
            auto* fields = Child<QComboBox>(editor, u"ComboBox1");
            for (int i = 0; i < fields->count(); ++i) offered << fields->itemText(i);
        });
        Child<QPushButton>(d, u"btNewCol")->click();
    });
    // The last argument is the field list the caller offers. It is what the editor shows as long
    // as no table's own fields replace it. The return value is not used, as no OK is clicked here.
    ShowListProperties(values, "Egen1\tEgen2\t");
    return offered;
}

TEST(ListPropsDialog, ChosenTableBringsItsFieldsOnlyWhileItCanBeChosen) {
    fixtures::ProgramHomeScope home;
    // A table file holds one field name a line in Latin-1, so the byte F6 must come out as "ö" in
    // the list the editor offers.
    home.Write("Sys/Besok.tab", "Namn\r\nF\xF6retag\r\nTelefon\r\n");
    EXPECT_EQ(FieldsOfferedAfterChoosingTable(false),
              QStringList({QStringLiteral("Namn"), QStringLiteral("Företag"), QStringLiteral("Telefon")}));
    // With the table choice hidden, the name put into cbTable has no effect and the caller's two
    // fields stay.
    EXPECT_EQ(FieldsOfferedAfterChoosingTable(true), QStringList({QStringLiteral("Egen1"), QStringLiteral("Egen2")}));
}

}  // namespace
