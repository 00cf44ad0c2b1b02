// The editor window's keys and commands driven as a user would: keys into the focused control,
// the position fields, clicks on the tool bar, pop-up entries, the clipboard between copy and
// paste, and the object list opened from the window. Boxes and dialogs are answered by the tests.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "layouteditor/model/ClipboardText.h"
#include "layouteditor/model/PictureFolder.h"
#include "padplugin/controls/RotateLabel.h"
#include "tests/layouteditor/CommandsFixture.h"
#include "tests/layouteditor/EditorWindowFixture.h"
#include "tests/printing/DrawingFixtures.h"
#include "tests/printing/LayoutFixtures.h"
#include "tests/printing/dialogs/DialogDriving.h"

using namespace layouteditor;
using fixtures::EditorShapeLine;
using fixtures::EditorTextLine;
using fixtures::EditorWindowFixture;

namespace {

using PositionFields = fixtures::CommandsTest;
using EditCommands = fixtures::CommandsTest;
using ClipboardCommands = fixtures::CommandsTest;

// Drives a whole editor window through key presses, clicks, menu entries and clipboard contents,
// then compares three views of the outcome: the pixel bounds of the objects, the tab-separated
// line text kept in each object's Hint, and the undo steps. The small helpers find a control by
// name, give it the focus and send it keys. Lengths in the lines are millimetres and bounds are
// pixels, 4 to the millimetre, so a line with left 10 starts at pixel 40. An answer to a modal
// dialog has to be arranged before the command that opens it, since that command waits for the
// dialog to close.
std::string LineValue(const LayoutObject* object, const char* key) { return core::GetKeyValue(key, object->Hint); }

// A name that is not found is recorded as a failure but does not end the test, because a fatal
// assertion cannot be used in a function that returns a value. The caller then gets null, so a
// misspelt name shows up first as this failure with the name in it.
template <class W = QWidget>
W* Child(EditorWindowFixture& f, const char* name) {
    W* widget = f.window.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Gives Name the focus in the active window; the key preview acts on the focused control's keys.
QWidget* Focus(EditorWindowFixture& f, const char* name) {
    // The application reports a focus widget only for the active window, so the window is
    // activated first. The events are then processed, so that the focus change and whatever the
    // previously focused field does on losing it are finished before the next key.
    f.window.activateWindow();
    QWidget* widget = Child(f, name);
    widget->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), widget) << name;
    return widget;
}

// The key goes straight to the widget given, wherever the focus is. Tests of the window's key
// handling therefore pass the widget that Focus returned, so that the receiver and the focused
// control are the same.
void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(widget, static_cast<Qt::Key>(key), mods);
}

// Compares the whole caption and takes the first match; captions outside ASCII are given with
// Unicode escapes. Without a match the test is marked failed and null comes back.
QAction* MenuEntry(QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions())
        if (action->text() == caption) return action;
    ADD_FAILURE() << caption.toStdString();
    return nullptr;
}

// A fixed picture of a Width x Height PNG in Colour, its box in millimetres.
LayoutObject* AddPicture(EditorWindowFixture& f, const testsupport::TempDir& dir, const char* name, QSize size,
                         QColor colour, const std::string& box) {
    // The picture is written to the test's folder first, and the same path goes into both fln and
    // dat. The pixel size of the file is independent of the box: a 200 x 100 picture in a box of
    // 40 x 20 mm has bounds of 160 x 80 pixels.
    const std::string file = dir.file(std::string("/") + name);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(file)));
    return f.Add("typfim\t" + box + "\trat1\tfln" + file + "\tdat" + file + "\t");
}

}  // namespace

// ---- Keys ----

TEST(KeyboardEditing, ArrowsMoveOrResizeTheSelectionWithoutSnapping) {
    EditorWindowFixture f;
    UnitValues().GridX = UnitValues().GridY = 5;  // a grid the keys must not follow
    LayoutObject* shape = f.Add(EditorShapeLine("10", "10", "20", "20"));
    QWidget* trap = Focus(f, "eTrap");
    // Nothing selected: nothing moves.
    PressKey(trap, Qt::Key_Right);
    EXPECT_EQ(shape->Bounds(), QRect(40, 40, 80, 80));
    f.doc().Selection().SelectObject(shape);
    // The rows build on each other, so their order matters. A plain arrow goes 4 pixels (1 mm) and
    // Shift makes it 1 pixel (0,25 mm); Ctrl changes the size instead of the place. From 40, 40,
    // 80, 80, Right gives left 44, Shift+Up top 39, Ctrl+Left width 76 and Ctrl+Shift+Down height
    // 81.
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        QRect after;
        const char* caption;
    } rows[] = {
        {Qt::Key_Right, Qt::NoModifier, QRect(44, 40, 80, 80), "\u00C5ngra flytta figur"},
        {Qt::Key_Up, Qt::ShiftModifier, QRect(44, 39, 80, 80), "\u00C5ngra flytta figur"},
        {Qt::Key_Left, Qt::ControlModifier, QRect(44, 39, 76, 80), "\u00C5ngra storlek figur"},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, QRect(44, 39, 76, 81), "\u00C5ngra storlek figur"},
    };
    std::size_t steps = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        PressKey(trap, row.key, row.mods);
        EXPECT_EQ(shape->Bounds(), row.after);
        // Each key press adds a step of its own, also when two presses in a row do the same kind
        // of change.
        EXPECT_EQ(f.window.Undo().Steps().size(), ++steps);
        EXPECT_EQ(Child<QToolButton>(f, "btUndo")->toolTip(), QString(row.caption));
    }
    // The line follows the pixels: 44 / 4 = 11,00 and 81 / 4 = 20,25. The width field shows 76 / 4
    // = 19,00 without being reloaded by the test.
    EXPECT_EQ(LineValue(shape, "lft"), "11,00");
    EXPECT_EQ(LineValue(shape, "hei"), "20,25");
    EXPECT_EQ(Child<QLineEdit>(f, "eWidth")->text(), "19,00");
    EXPECT_TRUE(f.window.LayoutChanged);

    // A property control that takes the arrows keeps them.
    QWidget* fonts = Focus(f, "cbFontName");
    PressKey(fonts, Qt::Key_Right);
    EXPECT_EQ(shape->Bounds(), QRect(44, 39, 76, 81));
    // The design panel takes them itself: the scroll box does not scroll.
    f.doc().PanelSize = QSize(2000, 2000);
    // The panel is made larger than the window so that the scroll box has somewhere to scroll;
    // with a panel that fits, an unchanged scroll position would prove nothing.
    f.panel().resize(f.doc().PanelSize);
    QApplication::processEvents();
    QWidget* panel = &f.panel();
    panel->setFocusPolicy(Qt::StrongFocus);
    panel->setFocus();
    const int scrolled = f.window.ScrollBox()->verticalScrollBar()->value();
    PressKey(panel, Qt::Key_Down);
    EXPECT_EQ(f.window.ScrollBox()->verticalScrollBar()->value(), scrolled);
    // 39 + 4: the key moved the shape by the normal step of 1 mm.
    EXPECT_EQ(shape->Bounds().top(), 43);
}

// Moves and grouping change places only: a layout moved with the arrow keys or grouped and saved
// keeps every size as its file gives it (75,60 mm is no whole number of pixels) and the order of
// its lines; only the moved places and the group change.
TEST(KeyboardEditing, ArrowMovesAndGroupingKeepEverySizeAndTheOrder) {
    testsupport::TempDir dir;
    EditorWindowFixture f;
    const std::string source = dir.file("/source.qxa");
    // 75,60 mm is 302.4 pixels. Were the size written back from the 302 whole pixels, the file
    // would say 75,50, which is the loss the test looks for.
    testsupport::WriteFileBytes(source,
                                "typcsz\tver4.11\twid85,60\thei54,00\t\r\n"
                                "typshp\tlft1,00\ttop1,00\twid83,60\thei52,10\tbcl-1\tpcl0\tknd0\t\r\n"
                                "typftx\tlft5,00\ttop5,00\twid17,00\thei4,60\tfnmArial\tfsp10\tfst0\tdatNamn:\r\n"
                                "typftx\tlft30,00\ttop5,00\twid75,60\thei4,60\tfnmArial\tfsp10\tfst0\tdatAnna\r\n"
                                "typshp\tlft2,00\ttop40,00\twid10,10\thei0,30\tbcl-1\tpcl0\tknd2\t\r\n");
    // Splits at CR LF. The end of the last line makes no empty entry, since the loop stops at the
    // end of the text, and a last line without an ending is still taken.
    const auto lines = [](const std::string& path) {
        std::vector<std::string> result;
        const std::string text = testsupport::ReadFileBytes(path);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            result.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return result;
    };
    // The line without the items a move or a grouping may change.
    const auto sizesAndRest = [](const std::string& line) {
        // Items are recognised by their first three letters, and the kept ones are joined again in
        // their old order, so a changed order of items within a line would also show as a
        // difference.
        std::string kept;
        for (int i = 0, n = core::CountTabbedItems(line); i < n; ++i) {
            const std::string item = core::GetTabbedItem(i, line);
            if (!item.starts_with("lft") && !item.starts_with("top") && !item.starts_with("grp")) kept += item + '\t';
        }
        return kept;
    };
    const auto open = [&f](const std::string& path) {
        // The changed mark left by the earlier edits is cleared before another file is opened. A
        // failed ASSERT here leaves only the lambda, not the test.
        f.window.SetLayoutChanged(false);
        ASSERT_TRUE(f.window.OpenLayoutFile(path));
    };
    const auto save = [&f, &dir](const char* name) {
        std::string error;
        EXPECT_TRUE(f.window.SaveLayoutFile(dir.file(name), &error)) << error;
        return dir.file(name);
    };
    open(source);
    const std::vector<std::string> before = lines(save("/saved.qxa"));
    ASSERT_EQ(before.size(), 5u);
    ASSERT_NE(before[3].find("\twid75,60\thei4,60\t"), std::string::npos) << before[3];

    f.doc().Selection().SelectObject(f.doc().Objects()[2].get());
    PressKey(Focus(f, "eTrap"), Qt::Key_Right);
    PressKey(Focus(f, "eTrap"), Qt::Key_Down, Qt::ShiftModifier);
    std::vector<std::string> expected = before;
    // One step right is 1 mm, 30,00 to 31,00; one Shift step down is 0,25 mm, 5,00 to 5,25.
    // Comparing whole files also proves that the other lines and the sizes are untouched.
    expected[3] = core::ReplaceAll("lft30,00\ttop5,00", "lft31,00\ttop5,25", expected[3]);
    EXPECT_EQ(lines(save("/moved.qxa")), expected);

    // The unmoved file is opened again so that the grouping starts from the same places as the
    // baseline. The objects are fetched anew from the document after the load.
    open(dir.file("/saved.qxa"));
    f.doc().Selection().SelectObject(f.doc().Objects()[1].get());
    f.doc().Selection().SelectObject(f.doc().Objects()[2].get());
    f.window.GroupCommand(1);
    const std::vector<std::string> grouped = lines(save("/grouped.qxa"));
    ASSERT_EQ(grouped.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(sizesAndRest(grouped[i]), sizesAndRest(before[i])) << i;
    EXPECT_NE(grouped[2].find("\tgrp1"), std::string::npos);
    EXPECT_NE(grouped[3].find("\tgrp1"), std::string::npos);
}

TEST(KeyboardEditing, CtrlShiftDownOnTwoObjectsIsOneUndoStep) {
    EditorWindowFixture f;
    LayoutObject* a = f.Add(EditorShapeLine("10", "10", "20", "20"));
    LayoutObject* b = f.Add(EditorShapeLine("40", "10", "10", "5"));
    f.doc().Selection().SelectObject(a);
    f.doc().Selection().SelectObject(b);
    PressKey(Focus(f, "eTrap"), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(a->Bounds().height(), 81);
    EXPECT_EQ(b->Bounds().height(), 21);
    // Both heights grow by one pixel, 80 to 81 and 5 mm = 20 to 21, but share one step with the
    // plural caption, so a single undo takes both back.
    ASSERT_EQ(f.window.Undo().Steps().size(), 1u);
    EXPECT_EQ(Child<QToolButton>(f, "btUndo")->toolTip(), "\u00C5ngra storlek figurer");
    f.window.UndoCommand();
    EXPECT_EQ(a->Bounds().height(), 80);
    EXPECT_EQ(b->Bounds().height(), 20);
}

TEST(KeyboardEditing, DeleteCopyAndPasteKeysOnlyWhileEnabled) {
    EditorWindowFixture f;
    LayoutObject* shape = f.Add(EditorShapeLine("10", "10", "20", "20"));
    // A known text on the clipboard makes it visible if Ctrl+C writes something although nothing
    // is selected.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QWidget* trap = Focus(f, "eTrap");
    // Nothing selected: neither Delete nor Ctrl+C acts.
    PressKey(trap, Qt::Key_Delete);
    PressKey(trap, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    f.Press({80, 80});  // selected by a click, which shows its position
    f.Release({80, 80});
    // Delete in a position field clears the field's selected text only.
    auto* left = static_cast<QLineEdit*>(Focus(f, "eLeft"));
    EXPECT_EQ(left->text(), "10");  // the line's own text
    // Only the "1" of "10" is selected, so Delete leaves "0". Had the key reached the window's
    // delete command, a question box would have been recorded.
    left->setSelection(0, 1);
    PressKey(left, Qt::Key_Delete);
    EXPECT_EQ(left->text(), "0");
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(f.doc().Objects().size(), 1u);
    // With the focus in a list that keeps Delete nothing happens.
    PressKey(Focus(f, "cbFontName"), Qt::Key_Delete);
    EXPECT_TRUE(f.boxes.empty());

    trap = Focus(f, "eTrap");
    EXPECT_EQ(shape->Bounds().left(), 0);  // leaving the field took its text "0"
    PressKey(trap, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardLayoutText().rfind("LayoutEdit CopyObject\t", 0), 0u);
    EXPECT_TRUE(f.window.property("pasteEnabled").toBool());
    PressKey(trap, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(f.doc().Objects().size(), 2u);
    // The copy was taken at left 0, top 40, and 2 mm is 8 pixels, which gives 8 and 48.
    EXPECT_EQ(f.doc().Objects()[1]->Bounds(), QRect(8, 48, 80, 80));  // 2 mm further in the same window
    EXPECT_TRUE(f.doc().Selection().IsSelected(f.doc().Objects()[1].get()));
    QGuiApplication::clipboard()->clear();
    // The change of the clipboard has to reach the window before the property is read; after that
    // Ctrl+V must do nothing.
    QApplication::processEvents();
    EXPECT_FALSE(f.window.property("pasteEnabled").toBool());
    PressKey(trap, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.doc().Objects().size(), 2u);
}

// ---- Position fields ----

TEST_F(PositionFields, FieldsTakeMillimetresOnEnterWithOneUndoStepEach) {
    EditorWindowFixture f;
    LayoutObject* shape = f.Add(EditorShapeLine("10", "10", "20", "20"));
    f.Press({80, 80});
    f.Release({80, 80});
    // Each row starts from the bounds the row before left behind. Point and comma are both
    // accepted, and the field is rewritten with a comma and two decimals: 12.5 mm is 50 pixels and
    // is shown as 12,50.
    const struct {
        const char* field;
        const char* typed;
        QRect after;
        const char* shown;
    } rows[] = {
        {"eLeft", "12,5", QRect(50, 40, 80, 80), "12,50"},
        {"eTop", "12.5", QRect(50, 50, 80, 80), "12,50"},
        {"eWidth", "5", QRect(50, 50, 20, 80), "5,00"},
    };
    std::size_t steps = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        auto* edit = static_cast<QLineEdit*>(Focus(f, row.field));
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(row.typed));
        PressKey(edit, Qt::Key_Return);
        // Return ends the editing by handing the focus to the key trap, so arrows pressed next act
        // on the objects and not on the field.
        EXPECT_EQ(QApplication::focusWidget(), f.window.KeyTrap());
        EXPECT_EQ(shape->Bounds(), row.after);
        EXPECT_EQ(edit->text(), row.shown);
        EXPECT_EQ(f.window.Undo().Steps().size(), ++steps);
    }
    EXPECT_EQ(LineValue(shape, "lft"), "12,50");
    EXPECT_EQ(Child<QToolButton>(f, "btUndo")->toolTip(), "\u00C5ngra storlek figur");

    // Not a number: the box, nothing changes, no step; leaving the field ends the editing too.
    auto* height = static_cast<QLineEdit*>(Focus(f, "eHeight"));
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("x"));
    Focus(f, "eTrap");
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_NE(f.boxes[0].find("'x'"), std::string::npos);
    EXPECT_EQ(shape->Bounds(), QRect(50, 50, 20, 80));
    // The field falls back to "20", the line's own text, and not to "20,00", so the rejected entry
    // did not cause the height to be written again.
    EXPECT_EQ(height->text(), "20");
    EXPECT_EQ(f.window.Undo().Steps().size(), steps);
}

TEST_F(PositionFields, WidthOfAPictureKeepsItsProportionsByRat) {
    EditorWindowFixture f;
    LayoutObject* picture = AddPicture(f, dir, "wide.png", QSize(200, 100), Qt::red, "lft0\ttop0\twid40\thei20");
    f.doc().Selection().SelectObject(picture);
    auto* width = static_cast<QLineEdit*>(Focus(f, "eWidth"));
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("20"));
    PressKey(width, Qt::Key_Return);
    // The box is twice as wide as high, so a width of 20 mm pulls the height from 20 to 10 mm: 80
    // x 40 pixels.
    EXPECT_EQ(picture->Bounds().size(), QSize(80, 40));
    picture->Hint = core::PutSepParam("rat", "0", picture->Hint, "\t");
    // Return moved the focus to the key trap, so the field is focused again. With rat at 0 a width
    // of 30 mm gives 120 pixels and the height stays at 40.
    width = static_cast<QLineEdit*>(Focus(f, "eWidth"));
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("30"));
    PressKey(width, Qt::Key_Return);
    EXPECT_EQ(picture->Bounds().size(), QSize(120, 40));
}

// ---- Commands ----

TEST_F(EditCommands, DeleteAsksYesDeletesWithOneUndoStepNoKeeps) {
    EditorWindowFixture f;
    LayoutObject* a = f.Add(EditorShapeLine("10", "10", "20", "20"));
    f.Add(EditorShapeLine("40", "10", "10", "5"));
    int answer = 7;  // No
    // The box text is still collected in f.boxes for the checks. The answer is captured by
    // reference, so setting it to 6 further down changes what the next box gets without a new
    // responder.
    core::SetMessageBoxResponder([&](const core::MessageBoxRequest& box) {
        f.boxes.push_back(box.text);
        return answer;
    });
    f.doc().Selection().SelectObject(a);
    QWidget* trap = Focus(f, "eTrap");
    PressKey(trap, Qt::Key_Delete);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0], "Vill du ta bort de markerade objekten?");
    EXPECT_EQ(f.doc().Objects().size(), 2u);
    EXPECT_TRUE(f.window.Undo().Steps().empty());
    answer = 6;  // Yes
    PressKey(trap, Qt::Key_Delete);
    EXPECT_EQ(f.doc().Objects().size(), 1u);
    EXPECT_EQ(f.doc().CurrentObject, nullptr);
    EXPECT_FALSE(f.window.property("deleteEnabled").toBool());
    ASSERT_EQ(f.window.Undo().Steps().size(), 1u);
    f.window.UndoCommand();
    ASSERT_EQ(f.doc().Objects().size(), 2u);
    // The undo brings the object back as the selected one. It is looked up through the selection,
    // not through a, which was taken before the object was deleted.
    EXPECT_EQ(f.doc().Selection().SelectedObject(0)->Bounds(), QRect(40, 40, 80, 80));
}

TEST_F(EditCommands, StackingAlignAndGroupFromTheWindow) {
    EditorWindowFixture f;
    LayoutObject* a = f.Add(EditorShapeLine("10", "10", "20", "20"));
    LayoutObject* b = f.Add(EditorShapeLine("40", "12", "10", "5"));
    LayoutObject* c = f.Add(EditorShapeLine("60", "30", "10", "5"));
    // Takes a snapshot of the object order. The last entry is the front one: bringing a to the
    // front turns a, b, c into b, c, a.
    auto order = [&] {
        std::vector<LayoutObject*> objects;
        for (const auto& object : f.doc().Objects()) objects.push_back(object.get());
        return objects;
    };
    f.doc().Selection().SelectObject(a);
    Child<QToolButton>(f, "shToFront")->click();
    EXPECT_EQ(order(), (std::vector<LayoutObject*>{b, c, a}));
    f.window.ObjectMenu()->findChild<QAction*>(QStringLiteral("miStepBack"))->trigger();
    EXPECT_EQ(order(), (std::vector<LayoutObject*>{b, a, c}));
    Child<QToolButton>(f, "shToBack")->click();
    EXPECT_EQ(order(), (std::vector<LayoutObject*>{a, b, c}));
    // With Shift the button goes one step.
    QTest::mouseClick(Child<QToolButton>(f, "shToFront"), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(order(), (std::vector<LayoutObject*>{b, a, c}));

    // An align entry gives the button its tag and runs it: one undo step.
    f.doc().Selection().SelectObject(b);
    f.doc().Selection().SelectObject(c);
    auto* pmAlign = f.window.findChild<QMenu*>(QStringLiteral("pmAlign"));
    ASSERT_NE(pmAlign, nullptr);
    // The first object a is still selected from the stacking part. Its top of 10 mm = 40 pixels is
    // the highest, and b at 48 and c at 120 are brought to it.
    MenuEntry(pmAlign, QStringLiteral("Justera \u00F6verkant"))->trigger();
    EXPECT_EQ(b->Bounds().top(), 40);
    EXPECT_EQ(c->Bounds().top(), 40);
    EXPECT_EQ(LineValue(c, "top"), "10,00");
    EXPECT_EQ(Child<QToolButton>(f, "btAlign")->property("tag").toInt(), kAlignTop);
    // Only the alignment is counted, so the four stacking commands before it left no undo steps.
    ASSERT_EQ(f.window.Undo().Steps().size(), 1u);
    EXPECT_EQ(Child<QToolButton>(f, "btUndo")->toolTip(), "\u00C5ngra justera figurer");
    f.window.UndoCommand();
    EXPECT_EQ(c->Bounds().top(), 120);
    // The object pop-up's entries are the same, at the same places.
    auto* miAlign = f.window.ObjectMenu()->findChild<QMenu*>(QStringLiteral("miAlign"));
    ASSERT_EQ(miAlign->actions().size(), pmAlign->actions().size());
    for (int i = 0; i < pmAlign->actions().size(); ++i)
        EXPECT_EQ(miAlign->actions()[i]->text(), pmAlign->actions()[i]->text());
    MenuEntry(miAlign, QStringLiteral("Justera v\u00E4nster"))->trigger();
    // The undo kept the three objects selected: b at 160 and c at 240 go to the left edge of a at
    // 40, this time through the object pop-up.
    EXPECT_EQ(b->Bounds().left(), 40);
    EXPECT_EQ(c->Bounds().left(), 40);

    // Grouping two combined texts and taking the group away again.
    f.doc().Selection().ClearSelection();
    LayoutObject* t1 = f.Add(EditorTextLine("5", "50"));
    LayoutObject* t2 = f.Add(EditorTextLine("40", "55"));
    f.doc().Selection().SelectObject(t1);
    f.doc().Selection().SelectObject(t2);
    QAction* group = MenuEntry(pmAlign, QStringLiteral("Gruppera"));
    // The menu is not opened in the test, so the signal is sent by hand to bring the state of its
    // entries up to date before it is checked.
    emit pmAlign->aboutToShow();
    EXPECT_TRUE(group->isEnabled());
    group->trigger();
    EXPECT_FALSE(LineValue(t1, "grp").empty());
    // The number of the group is left open; what counts is that both texts carry the same one and
    // that it is not empty.
    EXPECT_EQ(LineValue(t1, "grp"), LineValue(t2, "grp"));
    EXPECT_TRUE(f.window.property("ungroupEnabled").toBool());
    MenuEntry(miAlign, QStringLiteral("Ta bort gruppering"))->trigger();
    EXPECT_TRUE(LineValue(t1, "grp").empty());
    EXPECT_TRUE(LineValue(t2, "grp").empty());
}

TEST_F(EditCommands, RotateMoveAndNotPrintFromTheWindow) {
    EditorWindowFixture f;
    LayoutObject* a = f.Add(EditorShapeLine("0", "0", "10", "5") + "knd1\t");
    LayoutObject* b = f.Add(EditorShapeLine("15", "2,5", "5", "5") + "knd1\t");
    f.doc().Selection().SelectObject(a);
    f.doc().Selection().SelectObject(b);
    Child<QToolButton>(f, "btRotateLeft")->click();
    // Both objects turn a quarter to the left about the middle of the box around them. That box is
    // 0, 0, 80, 30 with its middle at 40, 15. The middle of a, 20, 10, goes to 35, 35, and with
    // width and height swapped its corner is 25, 15. The middle of b, 70, 20, goes to 45, -15, so
    // its top becomes -25, or -6,25 mm.
    EXPECT_EQ(a->Bounds(), QRect(25, 15, 20, 40));
    EXPECT_EQ(b->Bounds(), QRect(35, -25, 20, 20));
    EXPECT_EQ(LineValue(b, "top"), "-6,25");
    EXPECT_TRUE(f.window.Undo().Steps().empty());

    // A typed move; a distance that is not a number moves nothing.
    fixtures::WhenModal<QDialog>([](QDialog& d) {
        // The first field is the distance across and the second the distance down, as the bounds
        // after the move show.
        d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("2,5"));
        d.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("0"));
        d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    // Waits until the dialog is closed by the answer prepared above. 2,5 mm is 10 pixels, so left
    // goes from 25 to 35 and top stays at 15.
    f.window.ObjectMenu()->findChild<QAction*>(QStringLiteral("miMove"))->trigger();
    EXPECT_EQ(a->Bounds().topLeft(), QPoint(35, 15));
    fixtures::WhenModal<QDialog>([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("x"));
        d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    f.window.ObjectMenu()->findChild<QAction*>(QStringLiteral("miMove"))->trigger();
    EXPECT_EQ(a->Bounds().topLeft(), QPoint(35, 15));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_NE(f.boxes[0].find("'x'"), std::string::npos);
    EXPECT_TRUE(f.window.Undo().Steps().empty());

    // "Skriv inte ut": loading the box changes no line; a click sets every selected object.
    a->Hint = core::PutSepParam("prn", "0", a->Hint, "\t");
    const std::string before = b->Hint;
    // The line of a was changed directly, so the properties have to be loaded again. Only a was
    // given prn 0, which leaves the two objects at odds and the box in its middle state.
    f.window.ShowSelectionProperties();
    auto* box = Child<QCheckBox>(f, "ckNotPrint");
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(b->Hint, before);
    box->click();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    // The box and the item run opposite ways: ticked writes prn 0, unticked writes prn 1. The
    // first click out of the middle state ticks the box.
    EXPECT_EQ(LineValue(a, "prn"), "0");
    EXPECT_EQ(LineValue(b, "prn"), "0");
    box->click();
    EXPECT_EQ(LineValue(a, "prn"), "1");
    EXPECT_EQ(LineValue(b, "prn"), "1");
}

TEST_F(EditCommands, ExportAndLabelTextFromTheObjectMenu) {
    EditorWindowFixture f;
    LayoutObject* picture = AddPicture(f, dir, "logo.png", QSize(30, 20), Qt::blue, "lft0\ttop0\twid30\thei20");
    f.doc().Selection().SelectObject(picture);
    QString suggested;
    std::string target = dir.file("/export.png");
    // Stands in for the file dialog. Both the suggested name and the target are captured by
    // reference, so the later change of target applies to the next export without setting the
    // function again.
    EditorCommands().exportFileName = [&](QWidget*, const QString& name) -> std::optional<std::string> {
        suggested = name;
        return target;
    };
    emit f.window.ObjectMenu()->aboutToShow();
    QAction* exportEntry = f.window.ObjectMenu()->findChild<QAction*>(QStringLiteral("miExportImage"));
    EXPECT_TRUE(exportEntry->isVisible());
    exportEntry->trigger();
    EXPECT_EQ(suggested, "logo.png");
    // The exported picture has the 30 x 20 pixels of the file, not the 120 x 80 pixels its box
    // takes on the panel.
    EXPECT_EQ(QImage(QString::fromStdString(target)).size(), QSize(30, 20));
    EXPECT_TRUE(f.boxes.empty());
    // A target that cannot be written: a box naming it.
    target = dir.file("/no/such/folder/export.png");
    exportEntry->trigger();
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].rfind("Kunde inte spara " + target, 0), 0u);
    // A name stored the Windows way is proposed without its folders.
    const std::string stored = picture->Hint;
    picture->Hint = core::PutSepParam("fln", "..\\Bilder\\logo.png", picture->Hint, "\t");
    EditorCommands().exportFileName = [&](QWidget*, const QString& name) -> std::optional<std::string> {
        suggested = name;
        return std::nullopt;
    };
    // Only the proposed name matters here; the empty answer stands for a cancelled dialog, so no
    // file is written.
    exportEntry->trigger();
    EXPECT_EQ(suggested, "logo.png");
    picture->Hint = stored;

    // The label text of a combined text through its dialog.
    f.doc().DataFields = {"Namn=FNAMN"};
    f.doc().Selection().ClearSelection();
    LayoutObject* text = f.Add(EditorTextLine("5", "40"));
    f.doc().Selection().SelectObject(text);
    fixtures::WhenModal<QDialog>([](QDialog& d) {
        d.findChild<QComboBox*>()->setCurrentText(QStringLiteral("Namn[DB]"));
        d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    f.window.ObjectMenu()->findChild<QAction*>(QStringLiteral("miLabelText"))->trigger();
    // The list shows the caption Namn, but the line stores the field behind it from the entry
    // Namn=FNAMN, with the [DB] ending kept.
    EXPECT_EQ(LineValue(text, "dbl"), "FNAMN[DB]");
    EXPECT_TRUE(f.window.LayoutChanged);
}

// ---- Clipboard ----

TEST_F(ClipboardCommands, CopyLeavesTheLastPictureAndPastesBack) {
    EditorWindowFixture f;
    LayoutObject* first = AddPicture(f, dir, "red.png", QSize(30, 20), Qt::red, "lft0\ttop0\twid30\thei20");
    LayoutObject* second = AddPicture(f, dir, "green.png", QSize(12, 24), Qt::green, "lft40\ttop0\twid12\thei24");
    f.doc().Selection().SelectObject(first);
    // The order of selection decides which picture ends up on the clipboard: the green one is
    // selected last, so its image is expected.
    f.doc().Selection().SelectObject(second);
    PressKey(Focus(f, "eTrap"), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // The image comes in the file's own 12 x 24 pixels, not in the 48 x 96 pixels of its box on
    // the panel.
    EXPECT_EQ(image.size(), QSize(12, 24));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(kClipboardMimeType)));
    EXPECT_EQ(data->text().left(22), "LayoutEdit CopyObject\t");

    f.window.PasteCommand();
    // Both copied objects come back although the clipboard holds only one image, since the paste
    // goes by the copied lines. The two new objects form the selection.
    ASSERT_EQ(f.doc().Objects().size(), 4u);
    EXPECT_EQ(f.doc().Selection().SelectionCount(), 2);
    EXPECT_TRUE(f.window.LayoutChanged);
}

TEST_F(ClipboardCommands, ForeignTextMetafileAndBitmapPastedAsChosen) {
    EditorWindowFixture f;
    // One clipboard content offers three forms at once, so the paste has to ask which to take. The
    // clipboard becomes the owner at setMimeData; the test must not delete the object.
    auto* data = new QMimeData;
    data->setText(QStringLiteral("Ett\nTv\u00E5\nTre"));
    const std::string emf = fixtures::EmfBytes();
    data->setData(QStringLiteral("image/x-emf"), QByteArray(emf.data(), static_cast<qsizetype>(emf.size())));
    QImage bitmap(2000, 1000, QImage::Format_RGB32);
    bitmap.fill(Qt::yellow);
    data->setImageData(bitmap);
    QGuiApplication::clipboard()->setMimeData(data);

    // Text only.
    fixtures::WhenModal<QDialog>([](QDialog& d) {
        // The boxes start ticked, so the test only unticks what it does not want. The second
        // dialog below starts ticked again: it unticks the text alone and still gets metafile and
        // bitmap.
        d.findChild<QCheckBox*>(QStringLiteral("ckMf"))->setChecked(false);
        d.findChild<QCheckBox*>(QStringLiteral("ckBm"))->setChecked(false);
        d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    f.window.PasteCommand();
    ASSERT_EQ(f.doc().Objects().size(), 3u);
    EXPECT_EQ(f.doc().Selection().SelectionCount(), 3);
    EXPECT_EQ(f.doc().Objects()[1]->Label()->caption, "Tv\xE5");
    const QRect one = f.doc().Objects()[0]->Bounds();
    // The second text starts exactly where the first ends, with no gap between them.
    EXPECT_EQ(f.doc().Objects()[1]->Bounds().top(), one.top() + one.height());

    // Metafile and bitmap in one paste: the bitmap halved to 250 x 125, 8 pixels right and down.
    fixtures::WhenModal<QDialog>([](QDialog& d) {
        d.findChild<QCheckBox*>(QStringLiteral("ckTx"))->setChecked(false);
        d.findChild<QPushButton*>(QStringLiteral("btOK"))->click();
    });
    f.window.PasteCommand();
    ASSERT_EQ(f.doc().Objects().size(), 5u);
    const LayoutObject* pastedBitmap = f.doc().Objects()[4].get();
    // The bitmap is halved three times: 2000 x 1000, 1000 x 500, 500 x 250, 250 x 125.
    EXPECT_EQ(pastedBitmap->Bounds(), QRect(75 + 8, 101 + 8, 250, 125));
    // The metafile and the bitmap share the number 1 and differ only in their extension.
    EXPECT_EQ(LineValue(pastedBitmap, "fln"), "ClipImage_1.bmp");
    EXPECT_EQ(LineValue(f.doc().Objects()[3].get(), "fln"), "ClipImage_1.emf");
    EXPECT_EQ(f.doc().LayoutKind, 1);

    // Cancelled: nothing pasted.
    fixtures::WhenModal<QDialog>([](QDialog& d) { d.reject(); });
    f.window.PasteCommand();
    EXPECT_EQ(f.doc().Objects().size(), 5u);
    // The clipboard is shared by the whole test process, so it is emptied here to keep its content
    // out of later tests.
    QGuiApplication::clipboard()->clear();
    DeletePictureFolder(f.doc());
}

TEST_F(EditCommands, ANewFixedPictureShowsThePicturePage) {
    EditorWindowFixture f;
    const std::string file = dir.file("/chosen.png");
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    Hooks().openPicture = [&] { return file; };
    f.window.ToolButtonClick(kFixedPicture);
    // The function holds a reference to the local file name and the hooks outlive the test, so it
    // is removed as soon as the picture has been chosen.
    Hooks().openPicture = nullptr;
    ASSERT_NE(f.doc().CurrentObject, nullptr);
    EXPECT_TRUE(f.doc().Selection().IsSelected(f.doc().CurrentObject));
    // The new picture is selected by the tool itself, with no click on the panel, and the property
    // bar has to follow that selection.
    EXPECT_EQ(f.window.PropertyBar()->currentIndex(), kPagePicture);
}
