// The editor window's tools and mouse: the tool buttons, the design panel's mouse (placing a new
// object, panning, the selection band), the objects' and the selection marks' mouse.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "core/ParamStrings.h"
#include "core/ui/MessageBoxes.h"
#include "layouteditor/model/DataFieldNames.h"
#include "layouteditor/model/EditorUnitValues.h"
#include "layouteditor/model/EditorUnits.h"
#include "layouteditor/model/ObjectFactory.h"
#include "layouteditor/model/PictureFolder.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/DesignPanel.h"
#include "layouteditor/ui/EditorWindowShared.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/dialogs/TextDialogs.h"
#include "padplugin/controls/RotateLabel.h"

namespace layouteditor {

// ---- Tools ----

void LayoutEditorWindow::PressSelectTool() {
    // Only the buttons change here. CurrentTool is left alone, so a caller that ends a placement
    // sets it itself.
    for (auto& [key, button] : m_toolByKind) button->setChecked(key == kSelectTool);
}

void LayoutEditorWindow::ToolButtonClick(int kind) {
    // Runs while the current object and the selection are still in place; both are dropped below.
    FinishFieldEditing();
    SelectionManager& selection = m_doc.Selection();
    // A current object together with a tool other than the select tool means an object is still
    // following the mouse. Choosing another tool discards it. The selection and CurrentObject let
    // go of it before RemoveObject, so neither is left pointing to a removed object.
    if (m_doc.CurrentObject && m_doc.CurrentTool != kSelectTool) {
        m_doc.CurrentTool = kSelectTool;
        selection.ClearSelection();
        LayoutObject* placing = m_doc.CurrentObject;
        m_doc.CurrentObject = nullptr;
        m_doc.RemoveObject(placing);
    }
    m_doc.CurrentObject = nullptr;
    m_doc.PendingLine.clear();
    selection.ClearSelection();
    m_doc.CurrentTool = kind;
    if (kind == kSelectTool) {
        PressSelectTool();
        HideRulerMarkers();
    } else {
        for (auto& [key, button] : m_toolByKind) button->setChecked(false);
        // Three outcomes: an error is shown, an object becomes current, or there is neither. The
        // first and the last go back to the select tool.
        const FactoryResult made = CreateLayoutObjects(m_doc, kind);
        if (!made.ok()) {
            core::ShowMessageBoxFlags(made.error, 16);
            m_doc.CurrentTool = kSelectTool;
            PressSelectTool();
        } else if (made.object) {
            // If the tool is still the chosen kind after this, the object is in the placing state
            // that PanelMouseMove, PanelMouseDown and ObjectMouseDown test for.
            m_doc.CurrentObject = made.object;
            // A picture chosen from a file is placed at once; the others follow the mouse.
            if (m_doc.CurrentTool == kSelectTool) {
                PressSelectTool();
                selection.SelectObject(made.object);
                SetLayoutChanged(true);
                ShowPosition(made.object);
                ShowSelectionProperties();
            }
        } else {
            m_doc.CurrentTool = kSelectTool;
            PressSelectTool();
        }
    }
    RedrawPanel();
}

// The select tool's kind clears the selection. For other kinds nothing is cleared first, so what
// was selected before is not dropped by this method.
void LayoutEditorWindow::SelectByKind(int kind) {
    SelectionManager& selection = m_doc.Selection();
    if (kind == kSelectTool) {
        selection.ClearSelection();
    } else {
        for (const auto& object : m_doc.Objects())
            if (object->Tag() == kind) selection.SelectObject(object.get());
    }
    ShowSelectionProperties();
    RedrawPanel();
}

// ---- The panel's mouse ----

void LayoutEditorWindow::PanelMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    // Set by PanelDoubleClick and cleared by the next PanelMouseMove; presses in between are
    // ignored.
    if (DoubleClickGuard) return;
    SelectionManager& selection = m_doc.Selection();
    // The selection stays untouched. The press point is kept both for scrolling and for
    // PanelMouseUp, which tells a plain right click from a pan by it.
    if (button == Qt::RightButton) {
        m_panel->setCursor(Qt::PointingHandCursor);
        Panning = true;
        MouseDownX = x;
        MouseDownY = y;
        return;
    }
    // The press ends the placing: the object stays where PanelMouseMove last put it, and no band
    // is started.
    if (m_doc.CurrentObject && m_doc.CurrentTool != kSelectTool) {
        m_doc.CurrentTool = kSelectTool;
        selection.ClearSelection();
        PressSelectTool();
        ShowPosition(m_doc.CurrentObject);
        RedrawPanel();
        return;
    }
    // With Shift the earlier selection is kept, and PanelMouseUp tests the same key, so the band
    // extends it.
    if (!(mods & Qt::ShiftModifier)) {
        selection.ClearSelection();
        m_doc.CurrentObject = nullptr;
        PressSelectTool();
    }
    MouseDownX = x;
    MouseDownY = y;
    // An empty band at the press point; PanelMouseMove stretches it from MouseDownX and
    // MouseDownY.
    m_panel->SetBand(QRect(x, y, 0, 0));
    m_panel->ShowBand(true);
    HideRulerMarkers();
    ShowSelectionProperties();
    m_eTrap->setFocus();
}

void LayoutEditorWindow::PanelMouseMove(Qt::KeyboardModifiers, int x, int y) {
    // The first move after a double click only lifts the guard and hides the band.
    if (DoubleClickGuard) {
        DoubleClickGuard = false;
        m_panel->ShowBand(false);
        return;
    }
    // MouseDownX and MouseDownY are not updated while panning, since x and y are relative to the
    // panel, which moves too. Pressed at x = 200 and now at 180, the scroll value grows by 20 and
    // the mouse is over panel x = 200 again.
    if (Panning) {
        QScrollBar* h = m_scroll->horizontalScrollBar();
        QScrollBar* v = m_scroll->verticalScrollBar();
        // The panel moves under the mouse: the press point stays where it was grabbed.
        h->setValue(h->value() + MouseDownX - x);
        v->setValue(v->value() + MouseDownY - y);
    }
    // Read after the panning step, so the mouse markers use the new scroll position.
    const int hs = m_scroll->horizontalScrollBar()->value();
    const int vs = m_scroll->verticalScrollBar()->value();
    if (QLabel* marker = Marker("ImPosMouseTop")) {
        marker->move(x - hs + 22, 14);
        marker->show();
    }
    if (QLabel* marker = Marker("ImPosMouseLeft")) {
        marker->move(18, y - vs - 1);
        marker->show();
    }
    LayoutObject* placing = m_doc.CurrentObject;
    if (placing && m_doc.CurrentTool != kSelectTool) {
        placing->SetVisible(true);
        const EditorUnitValues& unit = UnitValues();
        // The grid in pixels at this zoom; a step below one pixel does not snap.
        auto gridPixels = [this](double mm) {
            // Rounded to whole pixels: a step of 3.6 pixels becomes 4, one of 0.4 becomes 0 and
            // turns snapping off for that axis.
            return static_cast<int>(std::nearbyint(mm * kPixelsPerMm * m_doc.ZoomFactor));
        };
        // The remainder is cut off towards zero: with a grid of 10, 37 becomes 30 and -7 becomes
        // 0. Testing the grid first also avoids a division by zero.
        auto snap = [](int grid, int value) { return grid <= 0 ? value : value - (value % grid); };
        QRect bounds = placing->Bounds();
        // The object is centred on the mouse before snapping: at x = 200 a width of 60 gives 170,
        // which a grid of 4 turns into 168.
        bounds.moveTo(snap(gridPixels(unit.GridX), x - bounds.width() / 2),
                      snap(gridPixels(unit.GridY), y - bounds.height() / 2));
        placing->SetBounds(bounds);
        // The line is updated on each move because ShowPosition prefers its "top" and "lft" to the
        // bounds; without this the fields would show the old place.
        placing->Hint = core::PutSepParam("top", m_doc.PixelsToMmText(bounds.top()), placing->Hint, "\t");
        placing->Hint = core::PutSepParam("lft", m_doc.PixelsToMmText(bounds.left()), placing->Hint, "\t");
        ShowPosition(placing);
        RedrawPanel();
    }
    // QRect counts both corner points as inside, so a band from 10 to 30 is 21 wide.
    if (m_panel->BandVisible()) m_panel->SetBand(QRect(QPoint(MouseDownX, MouseDownY), QPoint(x, y)));
}

void LayoutEditorWindow::PanelMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    if (Panning) {
        m_panel->unsetCursor();
        Panning = false;
        // A right click on the background that did not pan gives the background's pop-up.
        if (button == Qt::RightButton && QPoint(x, y) == QPoint(MouseDownX, MouseDownY))
            m_pmBg->popup(m_panel->mapToGlobal(QPoint(x, y)));
    }
    // A visible band is the sign that a band drag is going on; a release without one selects
    // nothing.
    if (m_panel->BandVisible()) {
        // Hiding must leave the rectangle as it is, for ApplySelectionBand reads it afterwards.
        m_panel->ShowBand(false);
        if (!(mods & Qt::ShiftModifier)) m_doc.Selection().ClearSelection();
        // Control takes only objects lying wholly inside the band; otherwise touching it is
        // enough.
        if (mods & Qt::ControlModifier)
            SelectInside();
        else
            SelectTouching();
        // The fields show the first object the band took.
        if (m_doc.Selection().SelectionCount() > 0) ShowPosition(m_doc.CurrentObject);
        ShowSelectionProperties();
    }
    m_doc.CurrentTool = kSelectTool;
    RedrawPanel();
}

void LayoutEditorWindow::PanelDoubleClick() {
    // Set before LayoutProperties runs, so that a press arriving before the next mouse move does
    // not start a new band.
    DoubleClickGuard = true;
    m_panel->ShowBand(false);
    m_doc.CurrentTool = kSelectTool;
    LayoutProperties();
    m_panel->ShowBand(false);
}

// Deselects like a press on the panel without Shift, but starts no band.
void LayoutEditorWindow::ScrollBoxMouseDown() {
    m_doc.Selection().ClearSelection();
    m_doc.CurrentObject = nullptr;
    PressSelectTool();
    HideRulerMarkers();
    ShowSelectionProperties();
    m_eTrap->setFocus();
    RedrawPanel();
}

// Collects the hits first, sorts them and only then selects them, since SelectionChanged makes the
// first selected object the current one. The old selection is not cleared here; PanelMouseUp
// decides that.
void LayoutEditorWindow::ApplySelectionBand(bool inside) {
    // Keeps ShowPosition quiet until the whole band has been handled.
    SelectingByBand = true;
    const QRect band = m_panel->Band();
    const int bl = band.left(), bt = band.top(), bw = band.width(), bh = band.height();
    // Top-most first, then left-most, then the place in the list: numbers, so that objects left
    // of or above the card sort as they lie.
    std::vector<std::tuple<int, int, int, LayoutObject*>> hits;
    int position = 0;
    for (const auto& owned : m_doc.Objects()) {
        LayoutObject* object = owned.get();
        const int place = position++;
        // Disabled objects cannot be taken by a band; a press on them is passed to the panel as
        // well.
        if (!object->Enabled()) continue;
        const QRect r = object->Bounds();
        const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
        // The comparisons are strict, so a shared edge does not count. For a band from 10 to 60,
        // an object from 20 to 50 is inside, one from 40 to 70 only touches, and one starting at
        // 60 is missed.
        const bool hit = inside ? (bl < l && l + w < bl + bw && bt < t && t + h < bt + bh)
                                : (l < bl + bw && bl < l + w && t < bt + bh && bt < t + h);
        if (hit) hits.emplace_back(t, l, place, object);
    }
    // The pointer is left out of the comparison; the list place settles equal corners, as
    // std::sort does not keep their order by itself. Tops and lefts (5, 40), (5, 10), (-3, 90)
    // come out as (-3, 90), (5, 10), (5, 40).
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    for (const auto& hit : hits) m_doc.Selection().SelectObject(std::get<3>(hit));
    UpdateCommandStates();
    SelectingByBand = false;
}

void LayoutEditorWindow::SelectTouching() { ApplySelectionBand(false); }

void LayoutEditorWindow::SelectInside() { ApplySelectionBand(true); }

// ---- Objects' mouse ----

void LayoutEditorWindow::ObjectMouseDown(LayoutObject* object, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                                         int x, int y) {
    SelectionManager& selection = m_doc.Selection();
    // Forgets the last click on a text; only a plain left press on a text sets it again below.
    LastTextClickTime = 0;
    // Control starts a band even over an object. The mouse position is relative to the object, so
    // its corner is added: x = 5 in an object at left = 100 is 105 on the panel.
    if ((mods & Qt::ControlModifier) || !object->Enabled()) {
        PanelMouseDown(button, mods, x + object->Bounds().left(), y + object->Bounds().top());
        return;
    }
    if (m_doc.CurrentObject && m_doc.CurrentTool != kSelectTool) {
        // Remembered here because the tool is reset two lines further on.
        const bool combined = m_doc.CurrentTool == kCombinedText;
        LayoutObject* placed = m_doc.CurrentObject;
        m_doc.CurrentTool = kSelectTool;
        selection.ClearSelection();
        PressSelectTool();
        selection.SelectObject(placed);
        SetLayoutChanged(true);
        // A combined text asks for its content as soon as it is dropped. If the dialog is not
        // accepted, the object stays placed with the size it had.
        if (combined && placed->Label()) {
            RedrawPanel();
            if (EditTextObject(*placed->Label(), FieldListText(m_doc), true)) {
                FitCurrentTextSize(m_doc);
                QRect bounds = placed->Bounds();
                const QFontMetrics metrics(placed->Label()->font);
                // At least one pixel, so an empty caption does not give an object of zero width.
                // The height is left as the bounds had it.
                bounds.setWidth(std::max(1, metrics.horizontalAdvance(Q(placed->Label()->caption))));
                placed->SetBounds(bounds);
                placed->Hint = core::PutSepParam("wid", m_doc.PixelsToMmText(bounds.width()), placed->Hint, "\t");
                placed->Hint = core::PutSepParam("hei", m_doc.PixelsToMmText(bounds.height()), placed->Hint, "\t");
                // The mark has its own copy of the bounds and would otherwise keep the size from
                // before the edit.
                if (SelectionMark* mark = selection.MarkOf(placed)) mark->bounds = placed->Bounds();
            }
        }
        // The fields show the object where it was dropped, at the size it took.
        WriteBoundsToLines();
        ShowPosition(placed);
    } else if (button == Qt::LeftButton &&
               (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ShiftModifier) {
        // Shift alone adds to the selection, so nothing is cleared. A press with another button,
        // or with Shift and Alt together, changes no selection.
        m_doc.CurrentObject = object;
        selection.SelectObject(object);
    } else if (button == Qt::LeftButton) {
        // Start of a possible double click; MarkMouseUp compares its release time with it.
        LastTextClickTime = IsText(object) ? TickCount() : 0;
        selection.ClearSelection();
        PressSelectTool();
        m_doc.CurrentObject = object;
        ShowPosition(object);
        selection.SelectObject(object);
        selection.SelectGroupOf(object);
    }
    ShowSelectionProperties();
    m_eTrap->setFocus();
    RedrawPanel();
}

void LayoutEditorWindow::ObjectMouseMove(LayoutObject* object, Qt::KeyboardModifiers mods, int x, int y) {
    // Passed on in panel coordinates, so placing, panning and the band go on while the mouse is
    // over an object.
    PanelMouseMove(mods, x + object->Bounds().left(), y + object->Bounds().top());
}

void LayoutEditorWindow::ObjectMouseUp(LayoutObject* object, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x,
                                       int y) {
    // The same test as in ObjectMouseDown, so a press that was handed to the panel gets its
    // release there too.
    if ((mods & Qt::ControlModifier) || !object->Enabled())
        PanelMouseUp(button, mods, x + object->Bounds().left(), y + object->Bounds().top());
}

// ---- Marks' mouse ----

void LayoutEditorWindow::MarkMouseDown(int mark, Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
    SelectionManager& selection = m_doc.Selection();
    if (button == Qt::RightButton) {
        const SelectionMark* m = selection.MarkAt(mark);
        // The mouse position is relative to the mark, and the menu wants a point on the panel.
        if (m) ShowObjectMenu(m->bounds.topLeft() + QPoint(x, y));
        return;
    }
    // Taken before the selection manager starts the drag, so it holds the state from before the
    // move. RecordUndo in MarkMouseUp closes the step with the same kind.
    TakeUndoSnapshot(kUndoMove);
    selection.MarkMouseDown(mark, (mods & Qt::ShiftModifier) != 0, x, y);
    RedrawPanel();
}

void LayoutEditorWindow::MarkMouseMove(int mark, Qt::KeyboardModifiers mods, int x, int y) {
    SelectionManager& selection = m_doc.Selection();
    // Holding Control suspends the drag, while the mouse markers still follow through
    // PanelMouseMove.
    if (!(mods & Qt::ControlModifier)) selection.MarkMouseMove(mark, x, y);
    // Looked up after the move, so the bounds added below are those the mark has now.
    const SelectionMark* m = selection.MarkAt(mark);
    if (selection.Dragging() && m) {
        ShowPosition(m->object);
        SetLayoutChanged(true);
        RedrawPanel();
    }
    if (m) PanelMouseMove(mods, x + m->bounds.left(), y + m->bounds.top());
}

void LayoutEditorWindow::MarkMouseUp(int, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    SelectionManager& selection = m_doc.Selection();
    // Read before MarkMouseUp ends the drag; the fitting below depends on it.
    const int dragMode = selection.CurrentDragMode();
    selection.MarkMouseUp();
    WriteBoundsToLines();
    LayoutObject* current = m_doc.CurrentObject;
    // Only a single selected object is fitted; several sized together keep the sizes they were
    // given.
    if (selection.SelectionCount() == 1 && current) {
        // Tested before IsPicture, so a barcode is drawn anew even after a plain move and never
        // goes through the ratio fit.
        if (current->Tag() == kBarcodePicture) {
            DrawBarcodePreview(*current);
        } else if (IsPicture(current) && dragMode != kDragMove) {
            // A picture keeps its proportions when "rat" asks for it or it is a dynamic picture.
            FitPictureRatio(m_doc, *current, nullptr);
        } else if (IsText(current) && dragMode != kDragMove) {
            // A text sized by a handle is fitted to its text; a text only moved keeps its size.
            FitCurrentTextSize(m_doc);
        }
        // Selected anew after fitting, and the line is written a second time because the first
        // write was made before the fit.
        selection.ClearSelection();
        selection.SelectObject(current);
        WriteBoundsToLines();
        ShowPosition(current);
    }
    RedrawPictures(nullptr);
    m_eTrap->setFocus();
    UpdateCommandStates();
    if (IsPicture(current) && selection.SelectionCount() == 1) ShowSelectionProperties();
    // Comes after fitting and writing the lines, so the undo step covers the final size.
    RecordUndo(kUndoMove);
    if (button == Qt::LeftButton && IsText(m_doc.CurrentObject)) {
        const qint64 now = TickCount();
        // Zero means no earlier click. With an interval of 400 ms, a click noted at 1000 and a
        // release at 1300 open the text; a release at 1400 is too late and becomes the new first
        // click.
        if (LastTextClickTime != 0 && now < LastTextClickTime + QApplication::doubleClickInterval())
            TextCommand();
        else
            LastTextClickTime = now;
    }
    RedrawPanel();
}

void LayoutEditorWindow::ShowObjectMenu(const QPoint& panelPoint) {
    // popup needs screen coordinates, hence the mapping from the panel.
    m_pmObject->popup(m_panel->mapToGlobal(panelPoint));
}
}  // namespace layouteditor
