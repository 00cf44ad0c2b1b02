// The selection itself: its marks, the mouse on them with the drag and its snapping, the bounds
// they give their objects, and the painted marks. The align, group and stacking commands are in
// SelectionArrange.cpp.
#include "layouteditor/model/SelectionManager.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>

#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/EditorUnits.h"
#include "layouteditor/model/LayoutDocument.h"

namespace layouteditor {

SelectionManager::SelectionManager(LayoutDocument& document) : m_document(document) {}

void SelectionManager::InitSelection(std::function<void()> selectionChanged) {
    // The listener is replaced and the state dropped without a notice, so the caller has to
    // refresh whatever shows the selection.
    m_selectionChanged = std::move(selectionChanged);
    m_marks.clear();
    m_offsets.clear();
    m_ghosts.clear();
    m_copyList.clear();
    m_skipOnce = nullptr;
    m_dragging = false;
}

void SelectionManager::Notify() {
    // Calling an empty std::function throws, so a manager without a listener must be caught here.
    if (m_selectionChanged) m_selectionChanged();
}

// The pointer leads into the mark vector and holds only until a mark is added or removed.
SelectionMark* SelectionManager::MarkAt(int index) {
    if (index < 0 || index >= SelectionCount()) return nullptr;
    return &m_marks[static_cast<std::size_t>(index)];
}

LayoutObject* SelectionManager::SelectedObject(int index) {
    SelectionMark* mark = MarkAt(index);
    return mark ? mark->object : nullptr;
}

int SelectionManager::MarkIndexOf(const LayoutObject* object) const {
    for (std::size_t i = 0; i < m_marks.size(); ++i)
        if (m_marks[i].object == object) return static_cast<int>(i);
    return -1;
}

// An object without a mark gives index -1, which MarkAt turns into null.
SelectionMark* SelectionManager::MarkOf(const LayoutObject* object) { return MarkAt(MarkIndexOf(object)); }

bool SelectionManager::IsSelected(const LayoutObject* object) const { return object && MarkIndexOf(object) >= 0; }

void SelectionManager::SelectObject(LayoutObject* object) {
    if (!object) return;
    // Set by a shift-click on a mark in MarkMouseDown. It swallows one selection of that object
    // and is then used up, so the next click selects it as usual.
    if (object == m_skipOnce) {
        m_skipOnce = nullptr;
        return;
    }
    if (IsSelected(object)) return;
    SelectionMark mark;
    mark.object = object;
    mark.bounds = object->Bounds();
    // The mark made while the selection is empty is the first one, which PaintMarks shows in black
    // with extra handles.
    mark.FirstOne = m_marks.empty();
    m_marks.push_back(mark);
    Notify();
}

void SelectionManager::ClearSelection() {
    m_marks.clear();
    Notify();
}

// Gives no notice itself. When the first mark goes, the next in selection order inherits the flag,
// so a selection that is not empty still has a first mark.
bool SelectionManager::RemoveMarkOf(const LayoutObject* object) {
    const int index = MarkIndexOf(object);
    if (index < 0) return false;
    const bool wasFirst = m_marks[static_cast<std::size_t>(index)].FirstOne;
    m_marks.erase(m_marks.begin() + index);
    if (wasFirst && !m_marks.empty()) m_marks.front().FirstOne = true;
    return true;
}

void SelectionManager::DeselectObject(LayoutObject* object) {
    if (!RemoveMarkOf(object)) Notify();
}

void SelectionManager::DeleteSelection() {
    // The objects are noted and the marks dropped before anything is removed, so no mark points to
    // an object that is gone while the document works.
    std::vector<LayoutObject*> objects;
    for (const SelectionMark& mark : m_marks) objects.push_back(mark.object);
    m_marks.clear();
    for (LayoutObject* object : objects) m_document.RemoveObject(object);
}

void SelectionManager::RememberSelection() {
    // An empty selection keeps what was remembered earlier instead of wiping it.
    if (m_marks.empty()) return;
    m_copyList.clear();
    // Pointers are kept, not copies of the objects, which is why ForgetObject has to take a
    // vanishing object out of this list.
    for (const SelectionMark& mark : m_marks) m_copyList.push_back(mark.object);
}

// Clears the places where this class keeps a pointer to the object: the marks, the copy list and
// the skipped click. The pointer is only compared, not followed.
void SelectionManager::ForgetObject(const LayoutObject* object) {
    RemoveMarkOf(object);
    std::erase(m_copyList, object);
    if (m_skipOnce == object) m_skipOnce = nullptr;
}

// ---- Mouse ----

void SelectionManager::MarkMouseDown(int sender, bool shift, int x, int y) {
    SelectionMark* mark = MarkAt(sender);
    if (!mark) return;
    if (shift) {
        // Removed without handing FirstOne on and without a notice; the click that reaches the
        // object next selects nothing.
        m_skipOnce = mark->object;
        m_marks.erase(m_marks.begin() + sender);
        return;
    }
    // The point is relative to the mark's own corner, as the comparisons in HitTestHandles show.
    // The drag mode is not worked out here: it is the one left by the last mouse move over the
    // mark.
    m_dragStartX = x;
    m_dragStartY = y;
    m_dragging = true;
    m_ghosts.clear();
    // The bounds at the start of the drag, painted as grey outlines until the button is released.
    for (const SelectionMark& each : m_marks) m_ghosts.push_back(each.bounds);
    m_offsets.clear();
    if (!m_marks.empty()) {
        const QRect first = m_marks.front().bounds;
        // Each pair holds the top distance first and the left distance second, measured from the
        // first mark. A first mark at left 10, top 20 and another at left 50, top 35 give (15,
        // 40).
        m_offsets.emplace_back(0, 0);
        for (std::size_t i = 1; i < m_marks.size(); ++i)
            m_offsets.emplace_back(m_marks[i].bounds.top() - first.top(), m_marks[i].bounds.left() - first.left());
    }
}

void SelectionManager::MarkMouseMove(int sender, int x, int y) {
    // Without a drag, a move updates the drag mode and the cursor, which is what prepares the next
    // press.
    if (!m_dragging) {
        HitTestHandles(sender, x, y);
        return;
    }
    DragMarks(sender, x, y);
    // With MoveDirect the objects follow while the mouse moves; otherwise only the marks do, and
    // the objects follow on release.
    if (UnitValues().MoveDirect) ApplyMarkPositions();
}

void SelectionManager::MarkMouseUp() {
    m_dragging = false;
    // Handed over in either mode, so the objects end where the marks are.
    ApplyMarkPositions();
    m_ghosts.clear();
}

HandleHit SelectionManager::HitTestHandles(int markIndex, int x, int y) {
    HandleHit hit;
    SelectionMark* mark = MarkAt(markIndex);
    // Handles work for a lone mark only; with several selected the hit keeps its defaults, so none
    // of them can be resized by the mouse.
    if (mark && SelectionCount() == 1) {
        const int w = mark->bounds.width();
        const int h = mark->bounds.height();
        const int cw = w / 2;
        const int ch = h / 2;
        const bool left = (x < 5);
        const bool right = (x > w - 5);
        const bool top = (y < 5);
        const bool bottom = (y > h - 5);
        // The middle zones are three pixels wide: a width of 100 gives x from 49 to 51. The
        // corners are tested apart from the middles, and the top left corner wins where zones
        // overlap on a small mark.
        const bool middleX = cw - 2 < x && x < cw + 2, middleY = ch - 2 < y && y < ch + 2;
        if (left && top)
            hit = {kDragTopLeft, Qt::SizeFDiagCursor};
        else if (middleX && top)
            hit = {kDragTop, Qt::SizeVerCursor};
        else if (right && top)
            hit = {kDragTopRight, Qt::SizeBDiagCursor};
        else if (left && middleY)
            hit = {kDragLeft, Qt::SizeHorCursor};
        else if (right && middleY)
            hit = {kDragRight, Qt::SizeHorCursor};
        else if (left && bottom)
            hit = {kDragBottomLeft, Qt::SizeBDiagCursor};
        else if (middleX && bottom)
            hit = {kDragBottom, Qt::SizeVerCursor};
        else if (right && bottom)
            hit = {kDragBottomRight, Qt::SizeFDiagCursor};
    }
    // Stored even when nothing was hit, so a mode from an earlier position does not linger.
    m_dragMode = hit.mode;
    if (mark) mark->cursor = hit.cursor;
    return hit;
}

int SelectionManager::SnapToGrid(int value, double gridMm) const {
    // A grid of zero or less means that snapping is off.
    if (gridMm <= 0) return value;
    const double pitch = gridMm * kPixelsPerMm * m_document.ZoomFactor;
    const double step = std::nearbyint(pitch);
    // A grid finer than one pixel would divide by zero: nothing snaps.
    if (!(step >= 1) || step > 1e9) return value;
    // The division cuts off, so a value goes to the grid line on the side of zero, not to the
    // nearest. The count is then multiplied by the exact pitch, so rounding errors do not add up:
    // with a pitch of 7.6 the step is 8, 30 gives 3, and the result is 22.8 rounded to 23.
    const std::int64_t q = value / static_cast<std::int64_t>(step);
    return static_cast<int>(std::nearbyint(static_cast<double>(q) * pitch));
}

void SelectionManager::DragMarks(int markIndex, int x, int y) {
    if (!MarkAt(markIndex) || m_marks.empty()) return;
    const double gridX = UnitValues().GridX;
    const double gridY = UnitValues().GridY;
    const int dx = x - m_dragStartX;
    const int dy = y - m_dragStartY;
    // The edge moved by dX or dY snaps; the opposite edge stays where it is.
    auto moveLeft = [&](QRect& r, int delta, bool snap) {
        // The far edge is fixed before the near one moves: left 20 and width 100 moved by 7
        // without snapping give left 27 and width 93.
        const int right = r.left() + r.width();
        int left = r.left() + delta;
        if (snap) left = SnapToGrid(left, gridX);
        r.setRect(left, r.top(), right - left, r.height());
    };
    auto moveTop = [&](QRect& r, int delta, bool snap) {
        const int bottom = r.top() + r.height();
        int top = r.top() + delta;
        if (snap) top = SnapToGrid(top, gridY);
        r.setRect(r.left(), top, r.width(), bottom - top);
    };
    // The first mark alone is snapped and the rest follow at their stored distances; snapping each
    // by itself would change the arrangement. The distances are taken from the first mark as just
    // moved, so it must go first.
    if (m_dragMode == kDragMove) {
        QRect& first = m_marks.front().bounds;
        first.moveTo(SnapToGrid(first.left() + dx, gridX), SnapToGrid(first.top() + dy, gridY));
        for (std::size_t i = 1; i < m_marks.size() && i < m_offsets.size(); ++i)
            m_marks[i].bounds.moveTo(first.left() + m_offsets[i].second, first.top() + m_offsets[i].first);
        return;
    }
    // Resizing changes only the mark that was grabbed.
    QRect& r = m_marks[static_cast<std::size_t>(markIndex)].bounds;
    switch (m_dragMode) {
        case kDragTopLeft:
            moveTop(r, dy, true);
            moveLeft(r, dx, true);
            break;
        case kDragTop:
            moveTop(r, dy, true);
            break;
        case kDragTopRight:
            moveTop(r, dy, false);
            // Changing the width leaves the mark's corner in place, so the start point must move
            // on with the mouse, or the same distance would be added again at the next move. When
            // the top or left edge moves, the corner and the mouse coordinates counted from it
            // move along, and the start point stays.
            r.setWidth(r.width() + dx);
            m_dragStartX = x;
            break;
        case kDragLeft:
            moveLeft(r, dx, true);
            break;
        case kDragRight:
            r.setWidth(r.width() + dx);
            m_dragStartX = x;
            break;
        case kDragBottomLeft:
            // The left edge moves the corner, so only the vertical start point is renewed here,
            // for the height.
            moveLeft(r, dx, false);
            r.setHeight(r.height() + dy);
            m_dragStartY = y;
            break;
        case kDragBottom:
            r.setHeight(r.height() + dy);
            m_dragStartY = y;
            break;
        case kDragBottomRight:
            r.setWidth(r.width() + dx);
            m_dragStartX = x;
            r.setHeight(r.height() + dy);
            m_dragStartY = y;
            break;
        default:
            break;
    }
}

// ---- Bounds ----

void SelectionManager::MoveSelection(int dx, int dy) {
    for (SelectionMark& mark : m_marks) {
        mark.bounds.translate(dx, dy);
        QRect bounds = mark.object->Bounds();
        // The object takes the mark's corner but keeps its own size, which may differ from the
        // mark's.
        bounds.moveTo(mark.bounds.topLeft());
        mark.object->SetBounds(bounds);
    }
}

void SelectionManager::ResizeSelection(int dw, int dh) {
    for (SelectionMark& mark : m_marks) {
        mark.bounds.setSize(QSize(mark.bounds.width() + dw, mark.bounds.height() + dh));
        QRect bounds = mark.object->Bounds();
        // The counterpart of MoveSelection: the mark's size is taken over and the object's
        // position kept.
        bounds.setSize(mark.bounds.size());
        mark.object->SetBounds(bounds);
    }
}

// The opposite way to ApplyMarkBounds, for use after objects have changed by themselves; otherwise
// the next command would put the old bounds back.
void SelectionManager::SyncMarksFromObjects() {
    for (SelectionMark& mark : m_marks) mark.bounds = mark.object->Bounds();
}

void SelectionManager::ApplyMarkPositions() {
    // A lone mark may have been resized by its handles, so its size counts as well. With several
    // marks a drag only moves, and each object keeps its own size.
    const bool single = m_marks.size() == 1;
    for (const SelectionMark& mark : m_marks) {
        QRect bounds = mark.object->Bounds();
        bounds.moveTo(mark.bounds.topLeft());
        if (single) bounds.setSize(mark.bounds.size());
        mark.object->SetBounds(bounds);
    }
}

// Position and size both go to the objects, however many are marked, since the align commands can
// change either for several at once.
void SelectionManager::ApplyMarkBounds() {
    for (const SelectionMark& mark : m_marks) mark.object->SetBounds(mark.bounds);
}

// ---- Painting ----

void SelectionManager::PaintMarks(QPainter& painter, QImage& image) const {
    Q_UNUSED(image);
    painter.save();
    // Smoothing would blur the one-pixel dashes and soften the edges of the inverted outline.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QPen ghostPen(QColor(0x80, 0x80, 0x80));
    ghostPen.setWidth(1);
    ghostPen.setDashPattern({1, 1});
    painter.setPen(ghostPen);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is reduced
    // by one to stay inside the bounds.
    for (const QRect& ghost : m_ghosts)
        if (ghost.width() > 0 && ghost.height() > 0) painter.drawRect(ghost.adjusted(0, 0, -1, -1));

    QFont numberFont(QStringLiteral("DejaVu Sans"));
    numberFont.setPixelSize(8);
    numberFont.setStyleStrategy(QFont::NoAntialias);
    for (const SelectionMark& mark : m_marks) {
        const QRect& r = mark.bounds;
        const int w = r.width();
        const int h = r.height();
        // The outline inverts what lies beneath, so drawing it again takes it away.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        // The pen has to be black: this operation combines the inverted source with what is there,
        // and inverted black is all ones, which flips each bit.
        QPen outline(Qt::black);
        outline.setWidth(1);
        outline.setDashPattern({1, 1});
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        if (w > 0 && h > 0) painter.drawRect(r.adjusted(0, 0, -1, -1));
        // Back to ordinary painting, or the handles and the number would be mixed with the picture
        // beneath as well.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

        const QColor colour = mark.FirstOne ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80);
        // Coordinates count from the mark's corner with the second point outside; QRect includes
        // both of its corner points, hence the minus one. From 0, 0 to 5, 5 this fills five by
        // five pixels.
        auto handle = [&](int x1, int y1, int x2, int y2) {
            painter.fillRect(QRect(QPoint(r.left() + x1, r.top() + y1), QPoint(r.left() + x2 - 1, r.top() + y2 - 1)),
                             colour);
        };
        handle(0, 0, 5, 5);
        handle(w - 5, 0, w, 5);
        handle(0, h - 5, 5, h);
        handle(w - 5, h - 5, w, h);
        // The first mark has eight handles, the others only the four corners. On a width of 100
        // the middle ones cover 48 to 52.
        if (mark.FirstOne) {
            handle(w / 2 - 2, 0, w / 2 + 3, 5);
            handle(w / 2 - 2, h - 5, w / 2 + 3, h);
            handle(0, h / 2 - 2, 5, h / 2 + 3);
            handle(w - 5, h / 2 - 2, w, h / 2 + 3);
        }
        if (mark.object) {
            const QString number = QStringLiteral(" %1 ").arg(ObjectNumber(mark.object));
            painter.setFont(numberFont);
            painter.setPen(Qt::white);
            painter.setBackgroundMode(Qt::OpaqueMode);
            // The number is white on the handle colour, so it stays readable over any drawing
            // beneath.
            painter.setBackground(colour);
            const QFontMetrics metrics(numberFont);
            // drawText takes the baseline, so the ascent is added to put the top of the digits at
            // the top of the mark.
            painter.drawText(r.left(), r.top() + metrics.ascent(), number);
            painter.setBackgroundMode(Qt::TransparentMode);
        }
    }
    // Gives the caller back its pen, brush, font and composition mode.
    painter.restore();
}

}  // namespace layouteditor
