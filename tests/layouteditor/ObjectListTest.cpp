// The object list dialog driven as a user would: the kind filter, rows that select their objects,
// check boxes that lock them, the stacking buttons, and Delete through the editor's command.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/undo/UndoList.h"
#include "layouteditor/ui/dialogs/ObjectListDialog.h"
#include "tests/layouteditor/EditorWindowFixture.h"
#include "tests/layouteditor/FactoryFixtures.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using namespace layouteditor;
using fixtures::Made;

namespace {

// Delivers the press synchronously, so the widget's handlers have run by the time this returns; no
// key release follows.
void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Each test gets a new document whose four objects are made in stacking order, so while the filter
// hides nothing, row numbers equal object indexes: 0 text, 1 shape, 2 circle, 3 code. The dialog
// is not built in SetUp, which lets a test prepare the selection first and then call Open.
class ObjectList : public ::testing::Test {
protected:
    void SetUp() override {
        // UnitValues() refers to shared state that outlives a test, so it is reset before the
        // objects are made.
        UnitValues() = EditorUnitValues();
        doc.Selection().InitSelection([] {});
        text = Made(doc, "typftx\tlft0\ttop0\twid20\thei5\tfsp8\tfst0\tdatHej\t");
        shape = Made(doc, "typshp\tlft5\ttop5\twid10\thei5\tbcl-1\tpcl0\tknd1\t");
        circle = Made(doc, "typshp\tlft5\ttop15\twid10\thei10\tbcl-1\tpcl0\tknd3\t");
        code = Made(doc, "typbam\tlft1\ttop30\twid30\thei10\tbtpcode39\ttdt123\tdatFNAMN[DB]8\t");
    }
    // Goes through dialog, so Open has to come first; the same holds for Filter().
    QTreeWidget* List() { return dialog->findChild<QTreeWidget*>(QStringLiteral("lvObjectList")); }
    QComboBox* Filter() { return dialog->findChild<QComboBox*>(QStringLiteral("cbToolFilter")); }
    void Open(ObjectListHooks hooks = {}) {
        dialog = std::make_unique<TdlgObjectList>(doc, std::move(hooks));
        dialog->FillObjectList();
        dialog->show();
    }
    std::vector<LayoutObject*> Order() const {
        std::vector<LayoutObject*> order;
        for (const auto& object : doc.Objects()) order.push_back(object.get());
        return order;
    }

    LayoutDocument doc;
    LayoutObject* text = nullptr;
    LayoutObject* shape = nullptr;
    LayoutObject* circle = nullptr;
    LayoutObject* code = nullptr;
    // Declared after doc so that it is destroyed first, while the document it was built on still
    // exists.
    std::unique_ptr<TdlgObjectList> dialog;
};

}  // namespace

TEST_F(ObjectList, RowsInStackingOrderThroughTheFilter) {
    // Selected before the dialog exists, so row 1 can only be selected because filling the list
    // copied the document's selection.
    doc.Selection().SelectObject(shape);
    Open();
    ASSERT_EQ(List()->topLevelItemCount(), 4);
    EXPECT_TRUE(List()->topLevelItem(0)->text(0).endsWith(QStringLiteral("(Hej)")));
    EXPECT_TRUE(List()->topLevelItem(1)->isSelected());
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("btUp"))->isEnabled());
    // Shape and circle differ in knd (1 and 3) but are both typshp, so this one filter item lists
    // the two of them.
    Filter()->setCurrentIndex(Filter()->findText(QStringLiteral("Figur")));
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    for (int row = 0; row < 2; ++row) EXPECT_TRUE(List()->topLevelItem(row)->text(0).contains(QStringLiteral("Figur")));
    // Item 3 is the barcode filter; the remaining row is labelled with the object's tdt value,
    // 123, not with its dat field.
    Filter()->setCurrentIndex(3);
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_TRUE(List()->topLevelItem(0)->text(0).endsWith(QStringLiteral("(123)")));
    EXPECT_EQ(doc.Selection().SelectionCount(), 1);  // refills take no selection
    const QImage shot = dialog->grab().toImage();
    fixtures::SaveArtifact(shot, "object-list.png");
}

TEST_F(ObjectList, RowsAndFilterItemsShowTheImagesOfTheirKinds) {
    Open();
    // QIcon has no equality operator, so the icons are rendered to 16 x 16 images, which compare
    // by pixels.
    const auto rowPicture = [this](int row) { return List()->topLevelItem(row)->icon(0).pixmap(16, 16).toImage(); };
    const auto filterPicture = [this](int item) { return Filter()->itemIcon(item).pixmap(16, 16).toImage(); };
    ASSERT_EQ(List()->topLevelItemCount(), 4);  // text, shape, shape, barcode
    for (int row = 0; row < 4; ++row) ASSERT_FALSE(rowPicture(row).isNull()) << row;
    EXPECT_EQ(rowPicture(1), rowPicture(2));
    EXPECT_NE(rowPicture(0), rowPicture(1));
    EXPECT_NE(rowPicture(0), rowPicture(3));
    EXPECT_NE(rowPicture(1), rowPicture(3));
    // Each filter item shows the image of the rows it lists; "show all" one of its own.
    ASSERT_EQ(Filter()->count(), 8);
    for (int item = 0; item < 8; ++item) {
        ASSERT_FALSE(filterPicture(item).isNull()) << item;
        // Comparing only with earlier items covers each pair once, 28 pairs for 8 items.
        for (int other = 0; other < item; ++other) EXPECT_NE(filterPicture(item), filterPicture(other)) << item;
    }
    EXPECT_EQ(filterPicture(1), rowPicture(0));
    EXPECT_EQ(filterPicture(3), rowPicture(3));
    EXPECT_EQ(filterPicture(4), rowPicture(1));
    fixtures::SaveArtifact(dialog->grab().toImage(), "object-list-images.png");
    // The popup is a top-level window of its own and is missing from a grab of the dialog, hence
    // the grab through view()->window().
    Filter()->showPopup();
    QApplication::processEvents();
    fixtures::SaveArtifact(Filter()->view()->window()->grab().toImage(), "object-list-filter.png");
    Filter()->hidePopup();
}

TEST_F(ObjectList, SelectingRowsSelectsObjectsAndTicksLock) {
    doc.Selection().SelectObject(code);
    int shown = 0;
    // The first hook runs when the selection changes. Only a count above zero is required below,
    // because the number of calls per change is not part of the rule.
    Open({[&shown] { ++shown; }, {}, {}});
    // Drops code, which was selected through the document; if clearing rows did not reach the
    // document, the count below would be 3 instead of 2.
    List()->clearSelection();
    List()->topLevelItem(2)->setSelected(true);
    List()->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(doc.Selection().SelectionCount(), 2);
    EXPECT_TRUE(doc.Selection().IsSelected(text));
    EXPECT_TRUE(doc.Selection().IsSelected(circle));
    EXPECT_FALSE(doc.Selection().IsSelected(code));
    EXPECT_GT(shown, 0);

    // The tick is the inverse of Enabled(): checked means locked, so Enabled() turns false.
    List()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(shape->Enabled());
    List()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(shape->Enabled());
    // Locked directly on the object this time, so the tick is expected only after the refill.
    shape->SetEnabled(false);
    dialog->FillObjectList();
    EXPECT_EQ(List()->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_FALSE(shape->Enabled());  // the refill's own tick is not a user's
}

TEST_F(ObjectList, DownMovesTheSelectedRowsOnePlaceForward) {
    doc.Selection().SelectObject(text);
    doc.Selection().SelectObject(shape);
    Open();
    // Down moves towards the end of Objects(). Text and shape, at 0 and 1, go to 1 and 2 as a
    // block in unchanged order, and circle drops to 0.
    dialog->findChild<QPushButton*>(QStringLiteral("btDown"))->click();
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{circle, text, shape, code}));
    ASSERT_EQ(List()->topLevelItemCount(), 4);
    // The selection follows the objects to their new rows instead of staying on rows 0 and 1. The
    // Up click below depends on this, as it moves the same pair back.
    EXPECT_TRUE(List()->topLevelItem(1)->isSelected());
    EXPECT_TRUE(List()->topLevelItem(2)->isSelected());
    EXPECT_FALSE(List()->topLevelItem(0)->isSelected());
    dialog->findChild<QPushButton*>(QStringLiteral("btUp"))->click();
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{text, shape, circle, code}));
}

TEST_F(ObjectList, DownKeepsTheBottomRowInView) {
    // Makes 34 rows in all; the check on scrolling has meaning only while the list is taller than
    // its viewport.
    for (int i = 0; i < 30; ++i) Made(doc, "typshp\tlft0\ttop0\twid4\thei4\tbcl-1\tpcl0\tknd1\t");
    LayoutObject* last = doc.Objects().back().get();
    // Second from the end, index 32 of 0 to 33, so a single Down makes it the last object and
    // swaps it with the old last one.
    LayoutObject* before = doc.Objects()[doc.Objects().size() - 2].get();
    doc.Selection().SelectObject(before);
    Open();
    List()->scrollToBottom();
    QApplication::processEvents();
    const int bottom = List()->topLevelItemCount() - 1;
    dialog->findChild<QPushButton*>(QStringLiteral("btDown"))->click();
    QApplication::processEvents();
    EXPECT_EQ(doc.Objects().back().get(), before);
    EXPECT_EQ(doc.Objects()[doc.Objects().size() - 2].get(), last);
    // The item is fetched again after the click rather than held across it, since a refill may
    // replace items. The rectangle is in viewport coordinates, so a list that jumped back to the
    // top would put the row's centre outside.
    const QRect row = List()->visualItemRect(List()->topLevelItem(bottom));
    EXPECT_TRUE(List()->viewport()->rect().contains(row.center()));
}

TEST_F(ObjectList, DeleteAsksThroughTheEditorAndRemovesRows) {
    bool answer = false;
    int asked = 0;
    // The second hook handles Delete and returns whether anything was removed. It captures answer
    // and asked by reference, so the test can change the reply between two key presses.
    Open({{},
          [&] {
              ++asked;
              if (!answer) return false;
              doc.Selection().DeleteSelection();
              return true;
          },
          {}});
    List()->clearSelection();
    List()->topLevelItem(1)->setSelected(true);
    List()->topLevelItem(3)->setSelected(true);
    List()->setFocus();
    PressKey(List(), Qt::Key_Delete);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(List()->topLevelItemCount(), 4);
    answer = true;
    // Nothing is selected again here: the refused Delete left rows 1 and 3 selected, so this press
    // removes shape and code and leaves text and circle.
    PressKey(List(), Qt::Key_Delete);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(doc.Objects().size(), 2u);
    EXPECT_TRUE(List()->topLevelItem(0)->text(0).endsWith(QStringLiteral("(Hej)")));
    PressKey(List(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// Opened from the editor window: its selection, property bar and delete command.
TEST_F(ObjectList, FromTheWindowRowsSelectAndDeleteAsksThroughIt) {
    // The window brings its own document, f.doc(); the four objects of the test class take no
    // part.
    fixtures::EditorWindowFixture f;
    LayoutObject* a = f.Add(fixtures::EditorShapeLine("10", "10", "20", "20"));
    LayoutObject* b = f.Add(fixtures::EditorTextLine("5", "40"));
    core::SetMessageBoxResponder([&](const core::MessageBoxRequest& box) {
        f.boxes.push_back(box.text);
        return 6;  // Yes
    });
    // Registered before the click that opens the dialog, because click() returns only after the
    // modal dialog has closed. The checks inside therefore run while the window waits.
    fixtures::WhenModal<QDialog>([&](QDialog& d) {
        auto* list = d.findChild<QTreeWidget*>(QStringLiteral("lvObjectList"));
        ASSERT_EQ(list->topLevelItemCount(), 2);
        list->topLevelItem(1)->setSelected(true);
        EXPECT_TRUE(f.doc().Selection().IsSelected(b));
        EXPECT_EQ(f.window.PropertyBar()->currentIndex(), kPageText);
        fixtures::SaveArtifact(d.grab().toImage(), "object-list-from-window.png");
        list->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        EXPECT_EQ(list->topLevelItemCount(), 1);
        // Ends the modal loop; without it the click below would not return.
        d.accept();
    });
    f.window.findChild<QToolButton*>(QStringLiteral("btObjectList"))->click();
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], "Vill du ta bort de markerade objekten?");
    ASSERT_EQ(f.doc().Objects().size(), 1u);
    EXPECT_EQ(f.doc().Objects()[0].get(), a);
    EXPECT_EQ(f.window.Undo().Steps().size(), 1u);
}
