// The selection on a document of plain controls: marks and notices, dragging with the grid, the
// align commands, groups of texts and the stacking commands.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "core/ParamStrings.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/LayoutDocument.h"
#include "padplugin/controls/RotateLabel.h"

using namespace layouteditor;

namespace {

// Drives the SelectionManager of a real LayoutDocument through the calls an editor would make,
// with no window. Each test adds objects, selects them in a chosen order and compares bounds,
// marks or stacking order afterwards. Marks hold their own copy of an object's bounds: a drag or
// align command works on the marks and then passes the result to the objects. The order of
// selection matters throughout, because mark 0 is the reference of the align commands. Groups and
// text positions are read from the tab-terminated keys in Hint.
class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // UnitValues() is shared by all tests, so it is reset here. Otherwise the grid or
        // MoveDirect of one test would change the drags of the next.
        UnitValues() = EditorUnitValues();
        sel().InitSelection([this] { ++notices; });
    }
    SelectionManager& sel() { return document.Selection(); }
    // The document owns the object. The pointer is good only until the object is deleted or
    // ClearObjects runs.
    LayoutObject* Add(const QRect& bounds, const std::string& hint = {}) {
        LayoutObject* object = document.AddObject(kCombinedText);
        object->SetBounds(bounds);
        object->Hint = hint;
        return object;
    }
    // A text with its caption, "lft" in mm and alignment; its width is not yet its text's.
    LayoutObject* AddText(const std::string& caption, int leftMm, bool right = false) {
        // The box starts at leftMm x 4 pixels, in step with the "lft" key. Its width is a fixed
        // 10, so tests can tell whether a layout used the measured text or the box.
        LayoutObject* object = Add(QRect(leftMm * 4, 40, 10, 20), "lft" + std::to_string(leftMm) + "\t");
        object->Label()->caption = caption;
        object->Label()->font = Font(12);
        if (right) object->Label()->alignment = padplugin::RotateLabel::HAlign::Right;
        return object;
    }
    static QFont Font(int pixels) {
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels keeps the metrics independent of the screen's resolution.
        font.setPixelSize(pixels);
        return font;
    }
    // Expected positions are measured with the label's own font instead of written as numbers, so
    // they hold whichever font the system supplies.
    static int Width(const LayoutObject* text) {
        return QFontMetrics(text->Label()->font).horizontalAdvance(core::CpToQString(text->Label()->caption));
    }
    // The list runs from the back to the front, so the last entry is the topmost object.
    std::vector<LayoutObject*> Order() const {
        std::vector<LayoutObject*> order;
        for (const auto& object : document.Objects()) order.push_back(object.get());
        return order;
    }

    LayoutDocument document;
    int notices = 0;
};

using Selection = SelectionTest;
using SelectionAlign = SelectionTest;
using SelectionGroups = SelectionTest;
using SelectionStacking = SelectionTest;

// Gives an empty string when the hint has no "grp" key.
std::string Group(const LayoutObject* object) { return core::GetKeyValue("grp", object->Hint); }

}  // namespace

// ---- Marks ----

TEST_F(Selection, MarksAndNotices) {
    LayoutObject* a = Add(QRect(0, 0, 20, 10));
    LayoutObject* b = Add(QRect(30, 0, 20, 10));
    sel().SelectObject(a);
    sel().SelectObject(b);
    sel().SelectObject(a);  // already selected: nothing, no notice
    EXPECT_EQ(notices, 2);
    ASSERT_EQ(sel().SelectionCount(), 2);
    EXPECT_TRUE(sel().MarkAt(0)->FirstOne);
    EXPECT_FALSE(sel().MarkAt(1)->FirstOne);
    EXPECT_EQ(sel().MarkAt(1)->bounds, b->Bounds());
    // An index below 0 or past the last mark gives null instead of failing, for marks and objects
    // alike.
    EXPECT_EQ(sel().MarkAt(-1), nullptr);
    EXPECT_EQ(sel().MarkAt(2), nullptr);
    EXPECT_EQ(sel().SelectedObject(2), nullptr);
    EXPECT_EQ(sel().MarkIndexOf(b), 1);
    EXPECT_EQ(sel().MarkOf(b), sel().MarkAt(1));

    // Deselecting the first mark hands FirstOne on, without a notice.
    sel().DeselectObject(a);
    EXPECT_EQ(notices, 2);
    ASSERT_EQ(sel().SelectionCount(), 1);
    // The remaining marks close up, so b moves from index 1 to 0. An index kept across a
    // deselection would point at another mark.
    EXPECT_EQ(sel().SelectedObject(0), b);
    EXPECT_TRUE(sel().MarkAt(0)->FirstOne);
    // An object that is not selected gives only the notice.
    sel().DeselectObject(a);
    EXPECT_EQ(notices, 3);
    sel().ClearSelection();
    EXPECT_EQ(notices, 4);
    EXPECT_EQ(sel().SelectionCount(), 0);
}

TEST_F(Selection, ShiftClickRemovesWithoutHandingOnAndSkipsOnce) {
    LayoutObject* a = Add(QRect(0, 0, 20, 10));
    LayoutObject* b = Add(QRect(30, 0, 20, 10));
    LayoutObject* c = Add(QRect(60, 0, 20, 10));
    for (LayoutObject* object : {a, b, c}) sel().SelectObject(object);
    notices = 0;
    // The second argument stands for the shift key. Such a press takes the mark away and starts no
    // drag.
    sel().MarkMouseDown(0, true, 2, 2);
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(sel().Dragging());
    ASSERT_EQ(sel().SelectionCount(), 2);
    EXPECT_EQ(sel().SelectedObject(0), b);
    EXPECT_FALSE(sel().MarkAt(0)->FirstOne);  // the new first mark is drawn grey
    EXPECT_FALSE(sel().MarkAt(1)->FirstOne);
    // The removed object is remembered because the same click goes on to the object beneath, which
    // would select it again at once.
    EXPECT_EQ(sel().SkipOnceObject(), a);
    // The click that reaches the object next selects nothing; the one after that selects it.
    sel().SelectObject(a);
    EXPECT_FALSE(sel().IsSelected(a));
    EXPECT_EQ(sel().SkipOnceObject(), nullptr);
    sel().SelectObject(a);
    EXPECT_TRUE(sel().IsSelected(a));
    // Even so mark 0 is the align reference.
    sel().AlignSelection(kAlignTop);
    EXPECT_EQ(c->Bounds().top(), b->Bounds().top());
}

TEST_F(Selection, HitTestZones) {
    // The zones follow from this size. Corners take 5 pixels each way: 0 to 4 on the left, 36 to
    // 39 on the right. Edge handles are as deep, but reach just one pixel to either side of the
    // centre: 19 to 21 across and 9 to 11 down. Everything else moves the object.
    LayoutObject* a = Add(QRect(10, 10, 40, 20));  // cw 20, ch 10
    sel().SelectObject(a);
    const struct {
        int x, y, mode;
        Qt::CursorShape cursor;
    } rows[] = {
        {0, 0, kDragTopLeft, Qt::SizeFDiagCursor},
        {4, 4, kDragTopLeft, Qt::SizeFDiagCursor},
        {19, 0, kDragTop, Qt::SizeVerCursor},
        {21, 4, kDragTop, Qt::SizeVerCursor},
        {18, 0, kDragMove, Qt::DragMoveCursor},
        {22, 0, kDragMove, Qt::DragMoveCursor},
        {36, 0, kDragTopRight, Qt::SizeBDiagCursor},
        {35, 0, kDragMove, Qt::DragMoveCursor},
        {0, 9, kDragLeft, Qt::SizeHorCursor},
        {0, 11, kDragLeft, Qt::SizeHorCursor},
        {0, 8, kDragMove, Qt::DragMoveCursor},
        {39, 10, kDragRight, Qt::SizeHorCursor},
        {0, 19, kDragBottomLeft, Qt::SizeBDiagCursor},
        {20, 16, kDragBottom, Qt::SizeVerCursor},
        {39, 19, kDragBottomRight, Qt::SizeFDiagCursor},
        {20, 10, kDragMove, Qt::DragMoveCursor},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        const HandleHit hit = sel().HitTestHandles(0, row.x, row.y);
        EXPECT_EQ(hit.mode, row.mode);
        EXPECT_EQ(hit.cursor, row.cursor);
        // The hit test also stores the cursor in the mark, besides returning it.
        EXPECT_EQ(sel().MarkAt(0)->cursor, row.cursor);
    }
    // With several marks only moving is possible.
    sel().SelectObject(Add(QRect(60, 10, 40, 20)));
    // The same corner that resized a single mark now moves, as a handle belongs to one object
    // only.
    EXPECT_EQ(sel().HitTestHandles(0, 0, 0).mode, kDragMove);
    EXPECT_EQ(sel().HitTestHandles(0, 0, 0).cursor, Qt::DragMoveCursor);
}

TEST_F(Selection, DragModesAndSnapping) {
    UnitValues().GridX = 1;
    UnitValues().GridY = 1;
    // 1 mm x 4 pixels x zoom 2 = 8. The start at 40, 40 lies on this grid, so a snapped edge is
    // easy to tell from a free one.
    document.ZoomFactor = 2.0;  // a step of 8 pixels
    // The far edges of this box are at 80 and 64. In the top-left case the corner goes from 40 to
    // 37 and snaps down to 32, so the size grows to 80 - 32 = 48 by 64 - 32 = 32. Without
    // snapping, as at the top right, the top stays at 37 and the height becomes 27.
    const QRect start(40, 40, 40, 24);
    const struct {
        const char* name;
        QPoint down, move;
        QRect result;
    } rows[] = {
        {"move snaps left and top", {20, 12}, {17, 9}, {32, 32, 40, 24}},
        {"move to a negative left snaps to 0", {20, 12}, {-25, 12}, {0, 40, 40, 24}},
        {"top-left snaps both, the far edges stay", {1, 1}, {-2, -2}, {32, 32, 48, 32}},
        {"top snaps, the bottom stays", {20, 1}, {20, -2}, {40, 32, 40, 32}},
        {"top-right never snaps", {38, 1}, {41, -2}, {40, 37, 43, 27}},
        {"left snaps, the right stays", {1, 12}, {-2, 12}, {32, 40, 48, 24}},
        {"right never snaps", {38, 12}, {41, 12}, {40, 40, 43, 24}},
        {"bottom-left never snaps", {1, 22}, {-2, 25}, {37, 40, 43, 27}},
        {"bottom never snaps", {20, 22}, {20, 25}, {40, 40, 40, 27}},
        {"bottom-right never snaps", {38, 22}, {41, 25}, {40, 40, 43, 27}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing the objects drops their marks as well, so the new object gets mark 0 in each
        // round.
        document.ClearObjects();
        LayoutObject* object = Add(start);
        sel().SelectObject(object);
        // Without a button down a mouse move only runs the hit test, and the press then uses the
        // mode it found. A press without this move would start with whatever mode was there
        // before.
        sel().MarkMouseMove(0, row.down.x(), row.down.y());  // the hit test picks the mode
        sel().MarkMouseDown(0, false, row.down.x(), row.down.y());
        EXPECT_TRUE(sel().Dragging());
        EXPECT_EQ(sel().Ghosts().size(), 1u);
        // Positions count from the mark's own top-left corner. Only their difference from the
        // press matters: 17 - 20 = -3 takes the left from 40 to 37, which snaps down to 32.
        sel().MarkMouseMove(0, row.move.x(), row.move.y());
        EXPECT_EQ(sel().MarkAt(0)->bounds, row.result);
        EXPECT_EQ(object->Bounds(), start);  // objects follow only on release
        sel().MarkMouseUp();
        EXPECT_FALSE(sel().Dragging());
        EXPECT_TRUE(sel().Ghosts().empty());
        EXPECT_EQ(object->Bounds(), row.result);
    }
}

TEST_F(Selection, GridFinerThanAPixelNeverSnaps) {
    // A step that rounds to 0 pixels has to switch snapping off, or the snap would divide by zero.
    for (double grid : {0.0, 0.1}) {  // 0.1 mm at 100 % is 0.4 pixels
        SCOPED_TRACE(grid);
        UnitValues().GridX = UnitValues().GridY = grid;
        document.ClearObjects();
        LayoutObject* object = Add(QRect(40, 40, 40, 24));
        sel().SelectObject(object);
        sel().MarkMouseMove(0, 20, 12);
        sel().MarkMouseDown(0, false, 20, 12);
        sel().MarkMouseMove(0, 17, 11);
        sel().MarkMouseUp();
        // The drag of -3 and -1 arrives unchanged: 40 - 3 = 37 and 40 - 1 = 39.
        EXPECT_EQ(object->Bounds(), QRect(37, 39, 40, 24));
    }
}

TEST_F(Selection, SeveralMarksMoveTogetherAndDirectly) {
    UnitValues().GridX = UnitValues().GridY = 1;
    UnitValues().MoveDirect = true;
    LayoutObject* a = Add(QRect(8, 8, 20, 10));
    LayoutObject* b = Add(QRect(50, 30, 30, 10));
    sel().SelectObject(a);
    sel().SelectObject(b);
    // Grabbing the second mark moves the first by the same distance; it snaps, the second keeps
    // its offset from it.
    sel().MarkMouseMove(1, 2, 2);
    sel().MarkMouseDown(1, false, 2, 2);
    ASSERT_EQ(sel().Offsets().size(), 2u);
    // An offset holds the vertical distance first, then the horizontal one: 30 - 8 = 22 and 50 - 8
    // = 42.
    EXPECT_EQ(sel().Offsets()[1], std::make_pair(22, 42));
    sel().MarkMouseMove(1, 9, 7);
    EXPECT_EQ(a->Bounds(), QRect(12, 12, 20, 10));  // moved directly: 15 -> 12, 13 -> 12
    // The second mark is placed from the snapped first one: 12 + 42 = 54 and 12 + 22 = 34. Snapped
    // by itself it would land on 56 and 32, and the two would change their distance.
    EXPECT_EQ(b->Bounds(), QRect(54, 34, 30, 10));
    sel().MarkMouseUp();
    EXPECT_EQ(b->Bounds().size(), QSize(30, 10));
}

TEST_F(Selection, BoundsCommands) {
    LayoutObject* a = Add(QRect(0, 0, 20, 10));
    LayoutObject* b = Add(QRect(30, 0, 20, 10));
    sel().SelectObject(a);
    sel().SelectObject(b);
    // Both commands add to the present values: the left goes 0 + 2, the top 0 + 3, the width 20 +
    // 4 and the height 10 - 1. Marks and objects change together.
    sel().MoveSelection(2, 3);
    sel().ResizeSelection(4, -1);
    EXPECT_EQ(a->Bounds(), QRect(2, 3, 24, 9));
    EXPECT_EQ(sel().MarkAt(1)->bounds, QRect(32, 3, 24, 9));
    // A change made directly on an object does not reach its mark, so SyncMarksFromObjects has to
    // copy it over. The two Apply calls below go the other way.
    b->SetBounds(QRect(1, 1, 5, 5));
    sel().SyncMarksFromObjects();
    EXPECT_EQ(sel().MarkAt(1)->bounds, QRect(1, 1, 5, 5));
    // With two marks only the positions are applied.
    sel().MarkAt(0)->bounds = QRect(7, 7, 70, 70);
    sel().ApplyMarkPositions();
    EXPECT_EQ(a->Bounds(), QRect(7, 7, 24, 9));
    // This call also hands over the size, even with several marks.
    sel().ApplyMarkBounds();
    EXPECT_EQ(a->Bounds(), QRect(7, 7, 70, 70));
}

TEST_F(Selection, DeleteRememberAndFreedObjects) {
    LayoutObject* a = Add(QRect(0, 0, 20, 10));
    LayoutObject* b = Add(QRect(30, 0, 20, 10));
    LayoutObject* c = Add(QRect(60, 0, 20, 10));
    // Read while the object still exists, since the pointer must not be followed after
    // DeleteSelection.
    const int idA = a->Identity();
    sel().SelectObject(c);
    sel().SelectObject(a);
    sel().RememberSelection();
    // The copy list keeps the order of selection, not that of the document, where a comes first.
    EXPECT_EQ(sel().CopyList(), (std::vector<LayoutObject*>{c, a}));
    sel().ClearSelection();
    sel().RememberSelection();  // nothing selected: the copy list stays
    EXPECT_EQ(sel().CopyList().size(), 2u);

    sel().SelectObject(a);
    sel().SelectObject(b);
    notices = 0;
    sel().DeleteSelection();
    // Deleting is silent, so a caller that shows the selection has to update itself.
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(sel().SelectionCount(), 0);
    EXPECT_EQ(document.Objects().size(), 1u);
    EXPECT_EQ(document.FindObject(idA), nullptr);
    EXPECT_EQ(sel().CopyList(), (std::vector<LayoutObject*>{c}));  // a freed object is not copied
    // The number is the place in the document, so c moves from 2 to 0 once a and b are gone.
    EXPECT_EQ(sel().ObjectNumber(c), 0);
}

TEST_F(Selection, ObjectNumbersAndPaintedMarks) {
    // This object is never selected but still takes number 0, which shows that unselected objects
    // count too.
    Add(QRect(0, 0, 10, 10));
    LayoutObject* b = Add(QRect(10, 10, 60, 30));
    LayoutObject* c = Add(QRect(20, 50, 60, 30));
    EXPECT_EQ(sel().ObjectNumber(b), 1);
    EXPECT_EQ(sel().ObjectNumber(c), 2);
    sel().SelectObject(b);
    sel().SelectObject(c);

    QImage image(100, 100, QImage::Format_RGB32);
    // The colour is chosen to differ clearly from its inverse: 255 less 30, 160 and 90 gives 225,
    // 95 and 165, the value looked for below.
    image.fill(QColor(30, 160, 90));
    const QImage before = image.copy();
    {
        QPainter painter(&image);
        sel().PaintMarks(painter, image);
    }
    const QRgb black = qRgb(0, 0, 0), grey = qRgb(0x80, 0x80, 0x80), inverted = qRgb(225, 95, 165);
    // The last pixel of a 60 x 30 box lies 59 and 29 from its corner, here at 69, 39.
    EXPECT_EQ(image.pixel(10 + 59, 10 + 29), black);  // first mark: black corner handle
    EXPECT_EQ(image.pixel(10 + 30, 10 + 1), black);   // and edge handles
    EXPECT_EQ(image.pixel(20 + 59, 50 + 29), grey);   // other marks: grey corners only
    EXPECT_EQ(image.pixel(20 + 30, 50 + 1), before.pixel(20 + 30, 50 + 1));
    // The number sits at the top-left on the handle colour, in white.
    bool white = false;
    for (int x = 20; x < 40; ++x)
        for (int y = 50; y < 60; ++y) white = white || image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(white);
    // The dotted outline inverts what lies beneath; painted again it is gone.
    auto outlineInverted = [&](const QImage& picture) {
        int count = 0;
        // Only columns 36 to 63 of the bottom row are counted, clear of the corner handles. The
        // line is dotted, so at least 10 of the 28 pixels are asked for, not all.
        for (int x = 20 + 16; x < 20 + 44; ++x) count += picture.pixel(x, 50 + 29) == inverted;
        return count;
    };
    EXPECT_GE(outlineInverted(image), 10);
    {
        QPainter painter(&image);
        sel().PaintMarks(painter, image);
    }
    EXPECT_EQ(outlineInverted(image), 0);
    for (int x = 20 + 16; x < 20 + 44; ++x) EXPECT_EQ(image.pixel(x, 50 + 29), before.pixel(x, 50 + 29));
}

// ---- Align ----

TEST_F(SelectionAlign, EveryTag) {
    // The first box spans 10 to 50 across and 20 to 50 down, with its centre at 30, 35. Aligning
    // right thus puts the second at 50 - 20 = 30, and centring it on the row gives 35 - 5 = 30.
    // Edge to edge, each box starts where the one before ends: 20 + 30 = 50, then 50 + 10 = 60.
    const QRect first(10, 20, 40, 30), second(50, 60, 20, 10), third(100, 5, 30, 50);
    const struct {
        int tag;
        QRect second, third;
    } rows[] = {
        {kAlignLeft, {10, 60, 20, 10}, {10, 5, 30, 50}},
        {kAlignTop, {50, 20, 20, 10}, {100, 20, 30, 50}},
        {kAlignRight, {30, 60, 20, 10}, {20, 5, 30, 50}},
        {kAlignBottom, {50, 40, 20, 10}, {100, 0, 30, 50}},
        {kSameWidth, {50, 60, 40, 10}, {100, 5, 40, 50}},
        {kSameHeight, {50, 60, 20, 30}, {100, 5, 30, 30}},
        {kSameSize, {50, 60, 40, 30}, {100, 5, 40, 30}},
        {kEvenTops, {50, 13, 20, 10}, {100, 6, 30, 50}},  // step (5 - 20) / 2 = -7, truncated
        {kEvenLefts, {55, 60, 20, 10}, {100, 5, 30, 50}},
        {kCentreHorizontally, {50, 30, 20, 10}, {100, 10, 30, 50}},
        {kCentreVertically, {20, 60, 20, 10}, {15, 5, 30, 50}},
        {kEdgeToEdgeTop, {50, 50, 20, 10}, {100, 60, 30, 50}},
        {kEdgeToEdgeLeft, {50, 60, 20, 10}, {70, 5, 30, 50}},
        {4099, second, third},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tag);
        document.ClearObjects();
        LayoutObject* a = Add(first);
        LayoutObject* b = Add(second);
        LayoutObject* c = Add(third);
        for (LayoutObject* object : {a, b, c}) sel().SelectObject(object);
        sel().AlignSelection(row.tag);
        // The first mark is the reference and stays put under every tag in the table. The unknown
        // tag in the last row moves nothing at all.
        EXPECT_EQ(a->Bounds(), first);
        EXPECT_EQ(b->Bounds(), row.second);
        EXPECT_EQ(c->Bounds(), row.third);
    }
}

TEST_F(SelectionAlign, EvenSpacingAndTooFewMarks) {
    LayoutObject* a = Add(QRect(0, 0, 10, 10));
    LayoutObject* b = Add(QRect(0, 10, 10, 10));
    LayoutObject* c = Add(QRect(0, 25, 10, 10));
    for (LayoutObject* object : {a, b, c}) sel().SelectObject(object);
    sel().AlignSelection(kEvenTops);
    // The step is 25 / 2 = 12 in whole pixels and is added up from the first mark, giving 12 and
    // 24. The lost half pixel per step is why the last one moves as well.
    EXPECT_EQ(b->Bounds().top(), 12);
    EXPECT_EQ(c->Bounds().top(), 24);  // closer to the first than it was

    // Fewer marks than a command needs change nothing but still apply the marks to the objects.
    sel().ClearSelection();
    sel().SelectObject(a);
    sel().SelectObject(c);
    c->SetBounds(QRect(50, 50, 5, 5));
    sel().AlignSelection(kEvenLefts);
    // The mark still held the old place, so applying it undoes the SetBounds above. Bounds set
    // directly on a selected object are lost this way unless the marks are synced first.
    EXPECT_EQ(c->Bounds(), QRect(0, 24, 10, 10));
    sel().DeselectObject(c);
    a->SetBounds(QRect(9, 9, 9, 9));
    sel().AlignSelection(kAlignLeft);
    EXPECT_EQ(a->Bounds(), QRect(0, 0, 10, 10));
}

TEST_F(SelectionAlign, TextBaselines) {
    LayoutObject* small = Add(QRect(0, 30, 40, 20));
    LayoutObject* large = Add(QRect(50, 50, 80, 40));
    small->Label()->font = Font(10);
    large->Label()->font = Font(24);
    sel().SelectObject(small);
    sel().SelectObject(large);
    sel().AlignTextBaselines();
    const int smallAscent = QFontMetrics(Font(10)).ascent(), largeAscent = QFontMetrics(Font(24)).ascent();
    // With equal ascents, level baselines and level tops would be the same thing and the next
    // check would prove nothing.
    ASSERT_GT(largeAscent, smallAscent);
    EXPECT_EQ(large->Bounds().top() + largeAscent, 30 + smallAscent);  // baselines meet
    EXPECT_EQ(small->Bounds().top(), 30);
}

// ---- Groups ----

TEST_F(SelectionGroups, ClickSelectsTheGroup) {
    LayoutObject* a = Add(QRect(0, 0, 10, 10), "grp1\t");
    // The key may stand anywhere in the hint. The "grp11" object after it must stay out, so whole
    // values are compared, not their beginnings.
    LayoutObject* b = Add(QRect(0, 0, 10, 10), "lft1\tgrp1\t");
    LayoutObject* c = Add(QRect(0, 0, 10, 10), "grp11\t");
    LayoutObject* d = Add(QRect(0, 0, 10, 10));
    sel().SelectObject(a);
    sel().SelectGroupOf(a);
    EXPECT_TRUE(sel().IsSelected(b));
    EXPECT_FALSE(sel().IsSelected(c));
    EXPECT_EQ(sel().SelectionCount(), 2);
    EXPECT_TRUE(SelectionManager::IsGrouped(a));
    EXPECT_FALSE(SelectionManager::IsGrouped(d));
    EXPECT_FALSE(SelectionManager::IsGrouped(nullptr));
    // Having no group is not a group of its own. Otherwise this call would gather every object
    // without the key.
    sel().SelectGroupOf(d);
    EXPECT_EQ(sel().SelectionCount(), 2);
}

TEST_F(SelectionGroups, NextGroupNumber) {
    const struct {
        const char* name;
        std::vector<std::string> groups;
        int next;
    } rows[] = {
        {"largest integer plus one", {"2", "abc", "-3"}, 3},
        {"none", {}, 1},
        {"no integer", {"abc"}, 1},
        {"leading zeros", {"007"}, 8},
        {"only negative", {"-3"}, -2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        document.ClearObjects();
        // An object without a group is part of each case and must not affect the number.
        Add(QRect(0, 0, 5, 5));
        for (const std::string& group : row.groups) Add(QRect(0, 0, 5, 5), "grp" + group + "\t");
        // The largest value is not raised to 0 first, so a lone -3 gives -2. Text that is no
        // integer is skipped, and 1 is the answer when nothing is left.
        EXPECT_EQ(sel().NextGroupNumber(), row.next);
    }
}

TEST_F(SelectionGroups, GroupingLaysTextsOutAndStacksThem) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right-aligned" : "left-aligned");
        document.ClearObjects();
        // Its group 4 makes 5 the next free number, and it must keep its own group when the others
        // get theirs.
        LayoutObject* below = Add(QRect(0, 0, 5, 5), "grp4\t");
        LayoutObject* c = AddText("CCC", 30, right);
        LayoutObject* between = Add(QRect(0, 0, 5, 5));
        LayoutObject* a = AddText("A", 10, right);
        LayoutObject* b = AddText("BB", 20, right);
        // Selected in neither left-to-right nor stacking order, so the expected layout can only
        // come from the "lft" values.
        for (LayoutObject* object : {c, a, b}) sel().SelectObject(object);
        sel().GroupSelection(1);
        for (LayoutObject* object : {a, b, c}) EXPECT_EQ(Group(object), "5");
        EXPECT_EQ(Group(below), "4");
        if (!right) {
            // Left to right by "lft", from where the left-most starts.
            EXPECT_EQ(a->Bounds().left(), 40);
            EXPECT_EQ(b->Bounds().left(), 40 + Width(a));
            EXPECT_EQ(c->Bounds().left(), 40 + Width(a) + Width(b));
            // Contiguous directly above the first member, the last placed nearest to it.
            EXPECT_EQ(Order(), (std::vector<LayoutObject*>{below, between, a, c, b}));
        } else {
            // Right to left from where the right-most's text begins: each box's right edge where
            // the text after it begins.
            EXPECT_EQ(c->Bounds().left(), 120);
            // QRect::right() is the last pixel inside, hence the + 1. The box of c ends at 120 +
            // 10 = 130 and its text fills the last Width(c) pixels before that, so b has to end
            // where this text begins.
            EXPECT_EQ(b->Bounds().right() + 1, 120 + 10 - Width(c));
            EXPECT_EQ(a->Bounds().right() + 1, 120 + 10 - Width(c) - Width(b));
            EXPECT_EQ(Order(), (std::vector<LayoutObject*>{below, c, a, b, between}));
        }
        for (LayoutObject* object : {a, b, c}) {
            EXPECT_EQ(object->Bounds().width(), 10) << "every box keeps its size";
            EXPECT_EQ(object->Bounds().top(), 40);
        }
        sel().ClearSelection();
    }
}

TEST_F(SelectionGroups, OneObjectAndUngrouping) {
    LayoutObject* a = AddText("A", 10);
    LayoutObject* b = Add(QRect(0, 0, 5, 5), "grp3\t");
    sel().SelectObject(a);
    sel().GroupSelection(1);
    // A group needs at least two objects, so a single one gets no key and isn't laid out.
    EXPECT_EQ(Group(a), "");
    EXPECT_EQ(a->Bounds().width(), 10);
    sel().ClearSelection();
    sel().SelectObject(b);
    sel().GroupSelection(0);
    EXPECT_EQ(Group(b), "");
    // The key goes together with its tab, leaving a truly empty hint.
    EXPECT_EQ(b->Hint, "");
}

TEST_F(SelectionGroups, MemberWithoutAMarkAndSharedAlignment) {
    LayoutObject* a = AddText("A", 10);
    LayoutObject* b = AddText("BB", 20);
    LayoutObject* c = AddText("CCC", 30);
    for (LayoutObject* object : {a, b, c}) object->Hint += "grp2\t";
    // Only a and b are selected. The layout finds c through its group key, so a member without a
    // mark can't be left behind at its old place.
    sel().SelectObject(a);
    sel().SelectObject(b);
    sel().LayOutGroupOf(a);
    EXPECT_EQ(b->Bounds().left(), 40 + Width(a));
    EXPECT_EQ(c->Bounds().left(), 40 + Width(a) + Width(b));  // through its own box
    EXPECT_EQ(c->Bounds().width(), 10);

    a->Label()->alignment = padplugin::RotateLabel::HAlign::Center;
    // The alignment of the object passed in is copied to the rest of the group, selected or not.
    sel().ShareGroupAlignment(a);
    EXPECT_EQ(c->Label()->alignment, padplugin::RotateLabel::HAlign::Center);

    // A group restacked from anywhere ends up contiguous above its first member.
    LayoutObject* other = Add(QRect(0, 0, 5, 5));
    // These two calls scatter the group to c, b, other, a. The first member by "lft" is a, so it
    // keeps its place on top of other. Then b and after it c are put directly above a, which
    // leaves c between them.
    document.SendToBack(c);
    document.BringToFront(a);
    sel().RestackGroupOf(b);
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{other, a, c, b}));
}

// ---- Stacking ----

TEST_F(SelectionStacking, PlaceAbove) {
    std::vector<LayoutObject*> o;
    for (int i = 0; i < 5; ++i) o.push_back(Add(QRect(i, i, 5, 5)));
    // An index of -1 means one step up from the present place.
    sel().PlaceAbove(o[0], -1);
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{o[1], o[0], o[2], o[3], o[4]}));
    // Index counts in the list without the object itself.
    sel().PlaceAbove(o[0], 3);
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{o[1], o[2], o[3], o[4], o[0]}));
    sel().PlaceAbove(o[0], -1);  // already on top
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{o[1], o[2], o[3], o[4], o[0]}));
    sel().PlaceAbove(o[4], -1);
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{o[1], o[2], o[3], o[0], o[4]}));
    // Without o[4] the list is o[1], o[2], o[3], o[0]. Index 0 is therefore o[1], and the object
    // lands directly above it.
    sel().PlaceAbove(o[4], 0);
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{o[1], o[4], o[2], o[3], o[0]}));
    sel().PlaceAbove(o[2], 9);  // past the end: on top
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{o[1], o[4], o[3], o[0], o[2]}));
}

TEST_F(SelectionStacking, Commands) {
    using Command = void (SelectionManager::*)();
    // The orders come from selecting o[3] before o[1]. To the back, the marks are taken from last
    // to first, so o[3] is moved last and ends below o[1]. To the front they are taken in order,
    // so o[1] ends on top. A step swaps each object with one neighbour: back from 0, 1, 2, 3, 4
    // gives 1, 0, 3, 2, 4.
    const struct {
        const char* name;
        Command command;
        std::vector<int> order;
    } rows[] = {
        {"to back: the first mark ends at the very back", &SelectionManager::SelectionToBack, {3, 1, 0, 2, 4}},
        {"step back", &SelectionManager::SelectionStepBack, {1, 0, 3, 2, 4}},
        {"to front in selection order", &SelectionManager::SelectionToFront, {0, 2, 4, 3, 1}},
        {"step forward", &SelectionManager::SelectionStepForward, {0, 2, 1, 4, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        document.ClearObjects();
        std::vector<LayoutObject*> o;
        for (int i = 0; i < 5; ++i) o.push_back(Add(QRect(i, i, 5, 5)));
        (sel().*row.command)();  // nothing selected: nothing moves
        EXPECT_EQ(Order(), o);
        sel().SelectObject(o[3]);
        sel().SelectObject(o[1]);
        (sel().*row.command)();
        std::vector<LayoutObject*> expected;
        // The numbers in the table are places at the start, turned here into the objects of this
        // round.
        for (int i : row.order) expected.push_back(o[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Order(), expected);
        // The marks stay with their objects, drawn above every object, numbered anew.
        ASSERT_EQ(sel().SelectionCount(), 2);
        // Restacking changes the places in the document but not the order of the marks, so the
        // align reference stays the same.
        EXPECT_EQ(sel().SelectedObject(0), o[3]);
        EXPECT_TRUE(sel().MarkAt(0)->FirstOne);
        EXPECT_EQ(sel().ObjectNumber(o[1]), document.IndexOf(o[1]));
    }
}

TEST_F(SelectionStacking, ToFrontRestacksGroups) {
    std::vector<LayoutObject*> o;
    for (int i = 0; i < 5; ++i) o.push_back(Add(QRect(i, i, 5, 5)));
    o[2]->Hint = "lft10\tgrp7\t";
    o[4]->Hint = "lft20\tgrp7\t";
    // Only one of the two members is selected. Moving it alone would leave o[4] beneath it, but
    // the group is restacked afterwards by "lft", 10 before 20, so o[4] ends directly above o[2].
    sel().SelectObject(o[2]);
    sel().SelectionToFront();
    EXPECT_EQ(Order(), (std::vector<LayoutObject*>{o[0], o[1], o[3], o[2], o[4]}));
}
