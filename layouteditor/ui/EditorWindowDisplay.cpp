// What the editor window shows of the selection: the position fields and ruler markers, the
// enabled commands, the property bar, redrawn pictures, the zoom and the rulers' place.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "core/ParamStrings.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/DesignPanel.h"
#include "layouteditor/ui/EditorWindowShared.h"
#include "layouteditor/ui/LayoutEditorWindow.h"
#include "layouteditor/ui/PropertyBar.h"
#include "layouteditor/ui/RulerWidget.h"
#include "layouteditor/ui/dialogs/LayoutLists.h"
#include "padplugin/pictures/ControlEffects.h"

namespace layouteditor {

// ---- Selection and display ----

void LayoutEditorWindow::SelectionChanged() {
    SelectionManager& selection = m_doc.Selection();
    // An empty selection leaves CurrentObject as it was, so it can point to an object that is no
    // longer selected. Code that needs a selected object must also test the count or IsSelected,
    // as UpdateCommandStates and SetZoomPercent do.
    if (selection.SelectionCount() > 0) m_doc.CurrentObject = selection.SelectedObject(0);
    UpdateCommandStates();
    if (m_panel) m_panel->update();
}

void LayoutEditorWindow::ShowPosition(const LayoutObject* object) {
    // While ApplySelectionBand holds SelectingByBand, the fields and markers keep what they last
    // showed.
    if (SelectingByBand || !object) return;
    auto field = [this](const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name)); };
    const QRect r = object->Bounds();
    // The text stored in the object's line wins over its bounds. The bounds are whole pixels, so
    // converting them back to millimetres can differ from the value that was entered. Whoever
    // moves an object must therefore update its line before calling ShowPosition.
    auto value = [&](const char* key, int pixels) {
        const std::string text = core::GetKeyValue(key, object->Hint);
        return Q(text.empty() ? m_doc.PixelsToMmText(pixels) : text);
    };
    field("eTop")->setText(value("top", r.top()));
    field("eLeft")->setText(value("lft", r.left()));
    field("eWidth")->setText(value("wid", r.width()));
    field("eHeight")->setText(value("hei", r.height()));
    const int hs = m_scroll->horizontalScrollBar()->value();
    const int vs = m_scroll->verticalScrollBar()->value();
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
    // Panel coordinates less the scroll offset: with t = 100, h = 40 and vs = 30 the top, middle
    // and bottom markers go to y = 68, 88 and 108.
    const std::pair<const char*, int> vertical[] = {
        {"ImPosTopLeft", t - vs - 2}, {"ImPosMidLeft", t + h / 2 - vs - 2}, {"ImPosHeightLeft", t + h - vs - 2}};
    for (const auto& [name, y] : vertical) {
        Marker(name)->move(18, y);
        Marker(name)->show();
    }
    // The 22 is two less than the 24 at which PlaceRulers starts the top ruler, matching the - 2
    // of the vertical markers. With l = 50, w = 80 and hs = 10 the markers go to x = 62, 102 and
    // 142.
    const std::pair<const char*, int> horizontal[] = {
        {"ImPosLeftTop", l - hs + 22}, {"ImPosMidTop", l + w / 2 - hs + 22}, {"ImPosWidthTop", l + w - hs + 22}};
    for (const auto& [name, x] : horizontal) {
        Marker(name)->move(x, 14);
        Marker(name)->show();
    }
}

void LayoutEditorWindow::HideRulerMarkers() {
    for (const char* name : {"ImPosTopLeft", "ImPosMidLeft", "ImPosHeightLeft", "ImPosLeftTop", "ImPosMidTop",
                             "ImPosWidthTop", "ImPosMouseTop"})
        if (QLabel* marker = Marker(name)) marker->hide();
}

void LayoutEditorWindow::UpdateCommandStates() {
    SelectionManager& selection = m_doc.Selection();
    const int n = selection.SelectionCount();
    // Starting from n >= 1 keeps both flags false for an empty selection, where the loop never
    // runs.
    bool allCombined = n >= 1, allGrouped = n >= 1;
    for (const SelectionMark& mark : selection.Marks()) {
        if (mark.object->Tag() != kCombinedText) allCombined = allGrouped = false;
        if (!SelectionManager::IsGrouped(mark.object)) allGrouped = false;
    }
    setProperty("copyEnabled", n >= 1);
    setProperty("deleteEnabled", n >= 1);
    // Two combined texts of which one is grouped can be grouped but not ungrouped; a single object
    // of another kind in the selection rules out both.
    setProperty("groupEnabled", n >= 2 && allCombined);
    setProperty("ungroupEnabled", n >= 1 && allGrouped);
    auto enable = [this](const char* name, bool on) {
        if (auto* widget = findChild<QWidget*>(QString::fromLatin1(name))) widget->setEnabled(on);
    };
    enable("btAlign", n >= 2);
    const LayoutObject* current = m_doc.CurrentObject;
    // Only the current object's kind decides, not the whole selection. The count is tested too
    // because CurrentObject can outlive the selection.
    const bool turnable =
        n >= 1 && current &&
        (IsText(current) || IsPicture(current) || current->Tag() == kShapeObject || current->Tag() == kCardObject);
    enable("btRotateLeft", turnable);
    enable("btRotateRight", turnable);
    for (const char* name : {"eLeft", "eTop", "eWidth", "eHeight", "laLeft", "laTop", "laWidth", "laHeight"})
        enable(name, n >= 1);
    for (const char* name : {"shToBack", "shToFront", "ckNotPrint", "btNotPrint"}) enable(name, n >= 1);
}

void LayoutEditorWindow::WriteBoundsToLines() {
    for (const SelectionMark& mark : m_doc.Selection().Marks()) m_doc.WriteBoundsToLine(*mark.object);
}

// With an object only that one is redrawn; with null, each selected picture is. The panel is
// repainted in both cases.
void LayoutEditorWindow::RedrawPictures(LayoutObject* object) {
    auto redraw = [](LayoutObject& each) {
        if (padplugin::PictureControl* picture = each.Picture(); picture && IsPicture(&each)) {
            // The effects read the control's copy of the line.
            picture->image.hint = each.Hint;
            // A missing "trp" and the value "0" both mean opaque; any other text turns
            // transparency on. It has to be set before the effects are applied.
            const std::string trp = core::GetKeyValue("trp", each.Hint);
            picture->image.transparent = !trp.empty() && trp != "0";
            padplugin::ApplyImageEffects(*picture, {}, true);
        }
    };
    if (object) {
        if (IsPicture(object)) redraw(*object);
    } else {
        for (const SelectionMark& mark : m_doc.Selection().Marks())
            if (IsPicture(mark.object)) redraw(*mark.object);
    }
    RedrawPanel();
}

void LayoutEditorWindow::ShowSelectionProperties() {
    m_propertyBar->ShowSelectionProperties();
    ShowNotPrintState();
}

void LayoutEditorWindow::SetZoomPercent(int percent) {
    SetZoom(m_doc, percent, [this](double factor) {
        m_topRuler->SetZr(factor);
        m_leftRuler->SetZr(factor);
    });
    for (QAction* entry : m_pmZoom->actions()) entry->setChecked(entry->data().toInt() == percent);
    // The marks hold their own copy of the bounds, so they are refreshed once the zoom has been
    // applied to the document.
    m_doc.Selection().SyncMarksFromObjects();
    m_panel->resize(m_doc.PanelSize);
    // Comes after the resize, which can change the scroll values the rulers are placed by.
    PlaceRulers();
    if (m_doc.CurrentObject && m_doc.Selection().IsSelected(m_doc.CurrentObject)) ShowPosition(m_doc.CurrentObject);
    RedrawPanel();
}

void LayoutEditorWindow::PlaceRulers() {
    if (!m_scroll) return;
    const int hs = m_scroll->horizontalScrollBar()->value();
    const int vs = m_scroll->verticalScrollBar()->value();
    // The card's lengths in millimetres as the first line gives them (85,6 is not 85).
    m_topRuler->SetActiveSz(ReadNumber(core::GetKeyValue("wid", m_doc.PanelHint)).value_or(0));
    // A missing or unreadable length counts as 0.
    m_leftRuler->SetActiveSz(ReadNumber(core::GetKeyValue("hei", m_doc.PanelHint)).value_or(0));
    // The ruler slides left with the scrolling and is widened so that its right end lies at panel
    // width + hs. With hs = 100 and a width of 500 it starts at -76, is 676 wide and ends at 600.
    const QRect top(24 - hs, 0, std::max(m_topRulerPanel->width(), 1) + hs - (24 - hs), 20);
    if (m_topRuler->geometry() != top) m_topRuler->setGeometry(top);
    // Same idea downwards: with vs = 50 and a height of 400 it starts at -50, is 500 high and ends
    // at 450.
    const QRect left(0, -vs, 24, std::max(m_leftRulerPanel->height(), 1) + vs + vs);
    if (m_leftRuler->geometry() != left) m_leftRuler->setGeometry(left);
}

void LayoutEditorWindow::RedrawPanel() {
    if (m_panel) m_panel->update();
}

}  // namespace layouteditor
