// The editor's selection of layout objects: a mark over each selected object, in the order of
// selection (the first mark is the reference of the align commands); dragging the marks to move
// or resize their objects with snapping to the grid; the align, same-size and spacing commands;
// groups of texts ("grp"); and the stacking commands. Owned by the document; one editor exists at
// a time. Positions and sizes are design-panel pixels; the grid is in millimetres (unit values).
#pragma once

#include <QRect>
#include <Qt>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QImage;
class QPainter;

namespace layouteditor {

class LayoutDocument;
class LayoutObject;

/// A selection mark: the object it stands over, the mark's own box and whether it is the first.
struct SelectionMark {
    LayoutObject* object = nullptr;
    QRect bounds;
    bool FirstOne = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;  // from the last hit test
};

/// How a drag changes the marks: 0 moves, 1-8 the handles top-left, top, top-right, left, right,
/// bottom-left, bottom, bottom-right.
enum DragMode : int {
    kDragMove = 0,
    kDragTopLeft = 1,
    kDragTop = 2,
    kDragTopRight = 3,
    kDragLeft = 4,
    kDragRight = 5,
    kDragBottomLeft = 6,
    kDragBottom = 7,
    kDragBottomRight = 8,
};

struct HandleHit {
    int mode = kDragMove;
    Qt::CursorShape cursor = Qt::DragMoveCursor;
};

/// Menu tags of the align commands.
enum AlignTag : int {
    kAlignLeft = 4001,
    kAlignTop = 4002,
    kAlignRight = 4003,
    kAlignBottom = 4004,
    kSameWidth = 4005,
    kSameHeight = 4006,
    kSameSize = 4007,
    kEvenTops = 4008,
    kEvenLefts = 4009,
    kCentreHorizontally = 4010,
    kCentreVertically = 4011,
    kAlignBaselines = 4012,
    kEdgeToEdgeTop = 4013,
    kEdgeToEdgeLeft = 4014,
};

class SelectionManager {
public:
    explicit SelectionManager(LayoutDocument& document);

    /// Installs the selection-changed notice (the window's handler); empties the lists.
    void InitSelection(std::function<void()> selectionChanged);

    int SelectionCount() const { return static_cast<int>(m_marks.size()); }
    const std::vector<SelectionMark>& Marks() const { return m_marks; }
    /// The mark at Index; null outside the list.
    SelectionMark* MarkAt(int index);
    LayoutObject* SelectedObject(int index);
    /// The index of the first mark over Object; -1 when none.
    int MarkIndexOf(const LayoutObject* object) const;
    SelectionMark* MarkOf(const LayoutObject* object);
    bool IsSelected(const LayoutObject* object) const;
    /// True for an object whose line has a non-empty "grp".
    static bool IsGrouped(const LayoutObject* object);

    void SelectObject(LayoutObject* object);
    void ClearSelection();
    void DeselectObject(LayoutObject* object);
    /// Frees every selected object and its mark; no notice.
    void DeleteSelection();
    void SelectGroupOf(LayoutObject* object);
    /// The selected objects become the copy list, when any are selected.
    void RememberSelection();
    const std::vector<LayoutObject*>& CopyList() const { return m_copyList; }
    /// The object forgotten everywhere, silently (it is being freed).
    void ForgetObject(const LayoutObject* object);

    // Mouse on the mark at index Sender; X, Y relative to the mark.
    void MarkMouseDown(int sender, bool shift, int x, int y);
    void MarkMouseMove(int sender, int x, int y);
    void MarkMouseUp();
    HandleHit HitTestHandles(int mark, int x, int y);
    void DragMarks(int mark, int x, int y);
    bool Dragging() const { return m_dragging; }
    int CurrentDragMode() const { return m_dragMode; }
    const LayoutObject* SkipOnceObject() const { return m_skipOnce; }
    const std::vector<QRect>& Ghosts() const { return m_ghosts; }
    /// Per mark the (top, left) offset from the first mark, built when a drag starts.
    const std::vector<std::pair<int, int>>& Offsets() const { return m_offsets; }

    void MoveSelection(int dx, int dy);
    void ResizeSelection(int dw, int dh);
    void SyncMarksFromObjects();
    void ApplyMarkPositions();
    void ApplyMarkBounds();

    void AlignSelection(int tag);
    void AlignTextBaselines();

    int NextGroupNumber() const;
    /// 1 groups the selection (the members stacked together, laid out as a run on one baseline;
    /// their sizes and the order of the other objects stay), 0 removes the grouping.
    void GroupSelection(int mode);
    /// The group's members keyed by their "lft" in pixels at 100 % as six digits; without a group
    /// id the selected objects. RightAligned from the first member found.
    std::map<std::string, LayoutObject*> GroupMembersByLeft(const std::string& groupId, bool& rightAligned) const;
    /// The members (GroupMembersByLeft) placed one after another's text as the print sets a group,
    /// each keeping the size of its box; without a group id the selection, of at least two.
    void LayOutTextRun(const std::string& groupId);
    void LayOutGroupOf(LayoutObject* object);
    /// The selected members of the group's text run (GroupMembersByLeft: a member that shares
    /// another's left edge is not in it) take the baseline of the first of them selected; the
    /// others stay where they are.
    void AlignGroupBaselines(const std::string& groupId);
    void RestackGroup(const std::string& groupId);
    void RestackGroupOf(LayoutObject* object);
    void RestackAllGroups();
    void ShareGroupAlignment(LayoutObject* label);

    /// Object placed directly above the object at Index (-1: its own place, one step up).
    void PlaceAbove(LayoutObject* object, int index);
    void SelectionToBack();
    void SelectionStepBack();
    void SelectionToFront();
    void SelectionStepForward();
    /// Object's place among the document's objects, 0 at the back; -1 when not there.
    int ObjectNumber(const LayoutObject* object) const;

    /// Paints the ghosts and the marks over Image (after the objects): dotted outlines that invert
    /// what lies beneath, the handles and the object numbers. Painter is active on Image.
    void PaintMarks(QPainter& painter, QImage& image) const;

private:
    void Notify();
    /// The mark over Object removed, FirstOne handed on; false when there was none.
    bool RemoveMarkOf(const LayoutObject* object);
    std::vector<LayoutObject*> SortedMembers(const std::string& groupId, bool& rightAligned) const;
    /// The selected objects Member accepts take the baseline of the first of them selected.
    void AlignBaselinesOf(const std::function<bool(const LayoutObject*)>& member);
    int SnapToGrid(int value, double gridMm) const;

    LayoutDocument& m_document;
    std::function<void()> m_selectionChanged;
    std::vector<SelectionMark> m_marks;
    std::vector<std::pair<int, int>> m_offsets;
    std::vector<QRect> m_ghosts;
    std::vector<LayoutObject*> m_copyList;
    const LayoutObject* m_skipOnce = nullptr;
    int m_dragMode = kDragMove;
    int m_dragStartX = 0;
    int m_dragStartY = 0;
    bool m_dragging = false;
};

}  // namespace layouteditor
