// The align, group and stacking commands of the selection (see SelectionManager.h).
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ParamStrings.h"
#include "core/TextUtils.h"
#include "core/qt/QtText.h"
#include "layouteditor/model/EditorUnits.h"
#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/SelectionManager.h"
#include "padplugin/controls/RotateLabel.h"
#include "printing/layoutfile/LayoutKeys.h"

namespace layouteditor {

namespace {

const std::string kGroupKey(printing::layoutkey::kGroup);

// An empty result stands for "not in a group" throughout these commands.
std::string GroupOf(const LayoutObject* object) { return core::GetKeyValue(kGroupKey, object->Hint); }

// The parameters in Hint are separated by tabs. Setting an empty value is how GroupSelection takes
// an object out of its group.
void SetGroup(LayoutObject* object, const std::string& value) {
    object->Hint = core::PutSepParam(kGroupKey, value, object->Hint, "\t");
}

// An object that is not a label counts as left aligned.
bool IsRightAligned(const LayoutObject* object) {
    const padplugin::RotateLabel* label = object->Label();
    return label && label->alignment == padplugin::RotateLabel::HAlign::Right;
}

// An object without a label gets the ascent of the default font, so it can still take part in a
// baseline alignment.
int FontAscent(const LayoutObject* object) {
    const padplugin::RotateLabel* label = object->Label();
    return QFontMetrics(label ? label->font : QFont()).ascent();
}

// The width of a text object's caption in its font; other objects keep their width.
int TextWidth(const LayoutObject* object) {
    // This is the advance of the text itself, not of the box, which may be wider; LayOutTextRun
    // relies on the difference to set texts close together.
    const padplugin::RotateLabel* label = object->Label();
    if (!label) return object->Bounds().width();
    return QFontMetrics(label->font).horizontalAdvance(core::CpToQString(label->caption));
}

}  // namespace

// ---- Align ----

void SelectionManager::AlignSelection(int tag) {
    // The first mark in selection order is the reference and does not move. With too few marks
    // nothing is aligned, but the marks' bounds are still handed to the objects at the end.
    const int n = SelectionCount();
    const bool even = tag == kEvenTops || tag == kEvenLefts;
    // Even spacing needs at least three marks, since between two there is nothing to distribute.
    if (n >= 2 && (!even || n >= 3)) {
        const QRect first = m_marks.front().bounds;
        const QRect last = m_marks.back().bounds;
        // Whole-number division drops the remainder, and the last mark is placed by the step too.
        // Four marks with tops from 10 to 111 get a step of 101 / 3 = 33 and end at 10, 43, 76 and
        // 109.
        const int topStep = (last.top() - first.top()) / (n - 1);
        const int leftStep = (last.left() - first.left()) / (n - 1);
        for (int i = 1; i < n; ++i) {
            QRect& r = m_marks[static_cast<std::size_t>(i)].bounds;
            // Read after the previous round has moved that mark, so the edge-to-edge commands
            // build a chain: each mark joins the new place of the one before it, not its old one.
            const QRect previous = m_marks[static_cast<std::size_t>(i - 1)].bounds;
            switch (tag) {
                case kAlignLeft:
                    r.moveLeft(first.left());
                    break;
                case kAlignTop:
                    r.moveTop(first.top());
                    break;
                case kAlignRight:
                    // Left plus width is used because QRect::right() gives the last pixel inside,
                    // one less than the edge.
                    r.moveLeft(first.left() + first.width() - r.width());
                    break;
                case kAlignBottom:
                    r.moveTop(first.top() + first.height() - r.height());
                    break;
                case kSameWidth:
                    r.setWidth(first.width());
                    break;
                case kSameHeight:
                    r.setHeight(first.height());
                    break;
                case kSameSize:
                    r.setHeight(first.height());
                    r.setWidth(first.width());
                    break;
                case kEvenTops:
                    r.moveTop(first.top() + i * topStep);
                    break;
                case kEvenLefts:
                    r.moveLeft(first.left() + i * leftStep);
                    break;
                case kCentreHorizontally:
                    // Each half is rounded down by itself: a first mark at top 10 with height 25
                    // and another of height 10 give 10 + 12 - 5 = 17.
                    r.moveTop(first.top() + first.height() / 2 - r.height() / 2);
                    break;
                case kCentreVertically:
                    r.moveLeft(first.left() + first.width() / 2 - r.width() / 2);
                    break;
                case kEdgeToEdgeTop:
                    r.moveTop(previous.top() + previous.height());
                    break;
                case kEdgeToEdgeLeft:
                    r.moveLeft(previous.left() + previous.width());
                    break;
                default:
                    break;
            }
        }
    }
    ApplyMarkBounds();
}

void SelectionManager::AlignTextBaselines() {
    if (SelectionCount() < 2) return;
    AlignBaselinesOf([](const LayoutObject*) { return true; });
}

void SelectionManager::AlignBaselinesOf(const std::function<bool(const LayoutObject*)>& member) {
    // The first mark that passes the test, in selection order, becomes the reference and keeps its
    // place; the others are moved to its baseline.
    const SelectionMark* reference = nullptr;
    for (SelectionMark& mark : m_marks) {
        if (!member(mark.object)) continue;
        if (!reference)
            reference = &mark;
        else
            mark.bounds.moveTop(reference->bounds.top() + FontAscent(reference->object) - FontAscent(mark.object));
    }
    // Writes back the marks that failed the test too, with the bounds they had.
    ApplyMarkBounds();
}

// ---- Groups ----

bool SelectionManager::IsGrouped(const LayoutObject* object) { return object && !GroupOf(object).empty(); }

void SelectionManager::SelectGroupOf(LayoutObject* object) {
    if (!object) return;
    const std::string group = GroupOf(object);
    if (group.empty()) return;
    // Gathered before selecting, because SelectObject runs the selection callback and the
    // document's object list should not be in the middle of a walk when that happens.
    std::vector<LayoutObject*> members;
    for (const auto& other : m_document.Objects())
        if (other.get() != object && GroupOf(other.get()) == group) members.push_back(other.get());
    for (LayoutObject* member : members) SelectObject(member);
}

// One more than the largest whole number in use as a group: "3", "7" and "abc" give 8, as "abc" is
// passed over. The flag rather than a zero start lets negative numbers count, so "-5" alone gives
// -4; with no number at all the answer is 1.
int SelectionManager::NextGroupNumber() const {
    std::int64_t largest = 0;
    bool found = false;
    for (const auto& object : m_document.Objects()) {
        std::int32_t value = 0;
        const std::string group = GroupOf(object.get());
        if (!core::IsInteger(group) || !core::TryStrToInt32(group, &value)) continue;
        if (!found || value > largest) largest = value;
        found = true;
    }
    if (!found) return 1;
    // The sum is made in 64 bits, so adding one to the largest 32-bit number does not overflow
    // before the limit is applied.
    return static_cast<int>(std::min<std::int64_t>(largest + 1, INT32_MAX));
}

void SelectionManager::GroupSelection(int mode) {
    if (mode == 1 && SelectionCount() < 2) return;
    // The old groups are cleared first, for both modes, so their numbers no longer count when the
    // next free one is looked up. Any mode other than 1 ends after this step and so ungroups.
    for (const SelectionMark& mark : m_marks) SetGroup(mark.object, {});
    if (mode != 1) return;
    const std::string group = std::to_string(NextGroupNumber());
    for (const SelectionMark& mark : m_marks) SetGroup(mark.object, group);
    // The empty id makes RestackGroup take its members from the marks. Stacking comes first, then
    // the horizontal run, then the baselines, which change only the tops and so leave the run
    // intact.
    RestackGroup({});
    LayOutTextRun(group);
    AlignGroupBaselines(group);
}

void SelectionManager::AlignGroupBaselines(const std::string& groupId) {
    bool rightAligned = false;
    // The run serves only as a membership test here; the reference for the baseline is the first
    // marked member in selection order, not the leftmost. Members without a mark are not moved.
    const std::vector<LayoutObject*> run = SortedMembers(groupId, rightAligned);
    AlignBaselinesOf(
        [&run](const LayoutObject* object) { return std::find(run.begin(), run.end(), object) != run.end(); });
}

std::map<std::string, LayoutObject*> SelectionManager::GroupMembersByLeft(const std::string& groupId,
                                                                          bool& rightAligned) const {
    // With a group id the members come in stacking order from the whole document, with an empty id
    // in selection order from the marks.
    std::vector<LayoutObject*> members;
    if (!groupId.empty()) {
        for (const auto& object : m_document.Objects())
            if (GroupOf(object.get()) == groupId) members.push_back(object.get());
    } else {
        for (const SelectionMark& mark : m_marks) members.push_back(mark.object);
    }
    // The first member in that order decides the direction for the whole run, before anything is
    // sorted by position.
    rightAligned = !members.empty() && IsRightAligned(members.front());
    std::map<std::string, LayoutObject*> list;
    for (LayoutObject* member : members) {
        // The stored millimetres do not depend on the zoom, so the fallback divides the box's left
        // by the zoom factor: a left of 240 at zoom 2 counts as 120.
        const PixelResult left = MmTextToPixels(core::GetKeyValue(printing::layoutkey::kLeft, member->Hint));
        // A line without a readable "lft" is ordered by where the object is.
        const int pixels =
            left.ok() ? left.pixels : static_cast<int>(std::nearbyint(member->Bounds().left() / m_document.ZoomFactor));
        // The map sorts its keys as text, and padding to six digits makes that agree with the
        // number order: "000045" comes before "000120", while "45" would come after "120". Members
        // with the same left share a key, and the later one takes it.
        list[core::ZeroPadInt(6, pixels, false)] = member;
    }
    return list;
}

std::vector<LayoutObject*> SelectionManager::SortedMembers(const std::string& groupId, bool& rightAligned) const {
    std::vector<LayoutObject*> sorted;
    for (const auto& [key, member] : GroupMembersByLeft(groupId, rightAligned)) sorted.push_back(member);
    // A right-aligned run is built from the right, so its front member must be the rightmost.
    if (rightAligned) std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

void SelectionManager::LayOutTextRun(const std::string& groupId) {
    if (groupId.empty() && SelectionCount() < 2) return;
    bool rightAligned = false;
    const std::vector<LayoutObject*> members = SortedMembers(groupId, rightAligned);
    if (members.empty()) return;
    // A member without a mark is laid out through its own box.
    auto boundsOf = [this](LayoutObject* member) -> QRect {
        // The mark goes before the object's own box, because earlier steps of a command may have
        // changed the mark.
        const SelectionMark* mark = MarkOf(member);
        return mark ? mark->bounds : member->Bounds();
    };
    // For a marked member the new place goes into the mark; set on the object alone, it would be
    // overwritten by ApplyMarkBounds at the end.
    auto setBounds = [this](LayoutObject* member, const QRect& bounds) {
        if (SelectionMark* mark = MarkOf(member))
            mark->bounds = bounds;
        else
            member->SetBounds(bounds);
    };
    // The members follow each other's text as the print sets them, each keeping its box's size:
    // left to right from the first's left, right to left from where the first's text begins.
    const QRect first = boundsOf(members.front());
    // Left to right: a first left of 10 and text 40 wide put the second member at 50, and its text
    // of 30 puts the third at 80. Right to left: a first box from 200 to 300 with text 60 wide
    // gives 240, so a second box 80 wide goes to 160, and its text of 50 moves the anchor to 190.
    int anchor = rightAligned ? first.left() + first.width() - TextWidth(members.front())
                              : first.left() + TextWidth(members.front());
    for (std::size_t i = 1; i < members.size(); ++i) {
        QRect each = boundsOf(members[i]);
        if (rightAligned) {
            each.moveLeft(anchor - each.width());
            anchor = each.left() + each.width() - TextWidth(members[i]);
        } else {
            each.moveLeft(anchor);
            anchor += TextWidth(members[i]);
        }
        setBounds(members[i], each);
    }
    ApplyMarkBounds();
}

void SelectionManager::LayOutGroupOf(LayoutObject* object) {
    if (IsGrouped(object)) LayOutTextRun(GroupOf(object));
}

void SelectionManager::RestackGroup(const std::string& groupId) {
    if (groupId.empty() && m_marks.empty()) return;
    bool rightAligned = false;
    const std::vector<LayoutObject*> members = SortedMembers(groupId, rightAligned);
    if (members.empty()) return;
    // The first member's place is taken afresh for each member, and one lower when the member lies
    // below it (the member leaves its place first), so every member ends up directly above it.
    for (std::size_t i = 1; i < members.size(); ++i) {
        // With the first member at 5 and another at 2, the first drops to 4 once the other is
        // lifted out, so 4 is the place to go above. As each member goes directly above the first,
        // A, B and C end as A, C, B from the back.
        int place = m_document.IndexOf(members.front());
        if (m_document.IndexOf(members[i]) < place) --place;
        PlaceAbove(members[i], place);
    }
}

void SelectionManager::RestackGroupOf(LayoutObject* object) {
    if (IsGrouped(object)) RestackGroup(GroupOf(object));
}

void SelectionManager::RestackAllGroups() {
    // The names are gathered first, each once, because RestackGroup reorders the very list that is
    // walked here.
    std::vector<std::string> groups;
    for (const auto& object : m_document.Objects()) {
        const std::string group = GroupOf(object.get());
        if (!group.empty() && std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    for (const std::string& group : groups) RestackGroup(group);
}

void SelectionManager::ShareGroupAlignment(LayoutObject* label) {
    // Only the alignment is copied; the texts are not laid out again here.
    if (!IsGrouped(label) || !label->Label()) return;
    const std::string group = GroupOf(label);
    for (const auto& other : m_document.Objects()) {
        if (other.get() == label || GroupOf(other.get()) != group) continue;
        if (padplugin::RotateLabel* otherLabel = other->Label()) otherLabel->alignment = label->Label()->alignment;
    }
}

// ---- Stacking ----

void SelectionManager::PlaceAbove(LayoutObject* object, int index) {
    // The index counts places as they are once the object has been lifted out, and the object ends
    // at index + 1. An object the document does not hold is ignored.
    const int own = m_document.IndexOf(object);
    if (own < 0 || index < -1) return;
    // With -1 the object's own place is used, which moves it one step forward: B in A, B, C, D
    // ends as A, C, B, D.
    if (index == -1) index = own;
    // Kept as a reference on purpose: the loop below must see each reordering, or it would not
    // end.
    const auto& objects = m_document.Objects();
    m_document.BringToFront(object);
    const int count = static_cast<int>(objects.size());
    if (index >= count - 1) return;
    // The objects that belong above are brought to the front one by one, lowest first, so they
    // keep their order among themselves. For B above, the list goes A, C, D, B and then A, C, B,
    // D.
    while (objects[static_cast<std::size_t>(index + 1)].get() != object)
        m_document.BringToFront(objects[static_cast<std::size_t>(index + 1)].get());
}

void SelectionManager::SelectionToBack() {
    // Walked from the last mark to the first, so the first one selected is sent back last and ends
    // rearmost, with the others above it in selection order.
    for (auto mark = m_marks.rbegin(); mark != m_marks.rend(); ++mark) m_document.SendToBack(mark->object);
}

void SelectionManager::SelectionStepBack() {
    const auto& objects = m_document.Objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        LayoutObject* object = objects[i].get();
        if (!IsSelected(object)) continue;
        // The place is remembered, the object sent to the very back, and what then lies at p - 1
        // is sent behind it until the object arrives there. C in A, B, C goes through C, A, B to
        // A, C, B.
        const std::size_t p = i;
        m_document.SendToBack(object);
        if (p == 0) continue;
        while (objects[p - 1].get() != object) m_document.SendToBack(objects[p - 1].get());
    }
}

void SelectionManager::SelectionToFront() {
    for (const SelectionMark& mark : m_marks) m_document.BringToFront(mark.object);
    // Bringing some members of a group forward can separate it from the rest, so the groups are
    // drawn together again.
    RestackAllGroups();
}

void SelectionManager::SelectionStepForward() {
    const auto& objects = m_document.Objects();
    // Walked from the front down: an object moved forward lands above the current place and is not
    // met a second time.
    for (int i = static_cast<int>(objects.size()) - 1; i >= 0; --i) {
        LayoutObject* object = objects[static_cast<std::size_t>(i)].get();
        if (IsSelected(object)) PlaceAbove(object, -1);
    }
}

// The object's place in the stacking order, counted from the back; PaintMarks shows it on the
// mark.
int SelectionManager::ObjectNumber(const LayoutObject* object) const { return m_document.IndexOf(object); }

}  // namespace layouteditor
