/*
 * Paints the design surface and turns raw mouse events into calls on the editor window. Painting
 * goes through Compose, which rebuilds the whole image from the document and the band on each
 * repaint, so a change shows only after an update. A press is resolved by HitTest and kept in
 * m_pressed; until the release, moves go to that target and not to whatever lies under the
 * pointer. Since window handlers can change the document between events, moves and releases check
 * a remembered mark index or object pointer before reading its bounds.
 */
#include "layouteditor/ui/DesignPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "layouteditor/model/LayoutDocument.h"
#include "layouteditor/model/display/ObjectDisplay.h"
#include "layouteditor/ui/LayoutEditorWindow.h"

namespace layouteditor {

namespace {
const QColor kPanelColour(0xF0, 0xF0, 0xF0);
}

DesignPanel::DesignPanel(LayoutDocument& document, LayoutEditorWindow& window, QWidget* parent)
    : QWidget(parent), m_document(document), m_window(window) {
    setObjectName(QStringLiteral("pCard"));
    // Without tracking, Qt sends moves only while a button is down, and the cursor could not
    // change when the pointer merely passes over a mark.
    setMouseTracking(true);
    // Qt then skips erasing the widget before a paint, which holds only because Compose fills
    // every pixel of the area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesignPanel::SetBand(const QRect& band) {
    // A band dragged up or to the left arrives with negative width or height; normalising swaps
    // the edges so that Compose can draw it.
    m_band = band.normalized();
    update();
}

void DesignPanel::ShowBand(bool visible) {
    m_bandVisible = visible;
    update();
}

PanelHit DesignPanel::HitTest(const QPoint& point) const {
    const SelectionManager& selection = m_document.Selection();
    const auto& marks = selection.Marks();
    // What is drawn on top takes the click: a selected object's mark stands at its object's place
    // in the stacking order.
    const auto& objects = m_document.Objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        LayoutObject* object = it->get();
        if (!object->Visible() || !object->Bounds().contains(point)) continue;
        // The index is negative for an unselected object. A point inside a selected object but
        // outside its mark's bounds still counts as a hit on the object.
        const int mark = selection.MarkIndexOf(object);
        if (mark >= 0 && marks[static_cast<std::size_t>(mark)].bounds.contains(point))
            return {PanelHit::Mark, mark, nullptr};
        return {PanelHit::Object, -1, object};
    }
    // A mark away from its object (an object being dragged, a hidden one) still takes its own area.
    for (int i = static_cast<int>(marks.size()) - 1; i >= 0; --i)
        if (marks[static_cast<std::size_t>(i)].bounds.contains(point)) return {PanelHit::Mark, i, nullptr};
    return {};
}

QImage DesignPanel::Compose() const {
    // An unsized panel gets a 1 by 1 image, because QPainter cannot paint on an empty one.
    const QSize area = size().isEmpty() ? QSize(1, 1) : size();
    if (m_backing.size() != area) m_backing = QImage(area, QImage::Format_RGB32);
    m_backing.fill(Qt::white);
    QPainter painter(&m_backing);
    // The background lies under the whole card at every zoom.
    if (!m_document.imBG.picture.isNull()) painter.drawImage(QRect(QPoint(0, 0), area), m_document.imBG.picture);
    for (const auto& object : m_document.Objects()) {
        if (!object->Visible()) continue;
        if (object->Tag() == kDataFieldObject)
            PaintDataField(painter, *object, kPanelColour);
        else
            object->Control().Paint(painter, m_backing);
    }
    m_document.Selection().PaintMarks(painter, m_backing);
    if (m_bandVisible) {
        // With a black pen this operation inverts the pixels beneath, so the dots show on light
        // and dark content alike. It has to come after the objects and marks it inverts.
        painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's width and height. A band
        // 10 wide at x 5 is drawn 9 wide and so covers columns 5 to 14.
        painter.drawRect(m_band.adjusted(0, 0, -1, -1));
    }
    // Painting ends before the image is returned, since copying a QImage with an active painter
    // forces a deep copy.
    painter.end();
    return m_backing;
}

void DesignPanel::paintEvent(QPaintEvent*) {
    const QImage image = Compose();
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void DesignPanel::Press(QMouseEvent* event, bool doubleClick) {
    const QPoint p = event->position().toPoint();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // A value typed into a field goes to the objects it was typed for, before the click
    // changes what is selected.
    m_window.FinishFieldEditing();
    // The hit test follows the field's completion, so the mark index or object found matches the
    // document as it then stands.
    m_pressed = HitTest(p);
    m_buttonHeld = true;
    switch (m_pressed.kind) {
        case PanelHit::Mark: {
            const QRect bounds = m_document.Selection().Marks()[static_cast<std::size_t>(m_pressed.mark)].bounds;
            // Coordinates are relative to the target's top left corner: a press at (120, 45) on a
            // mark at (100, 40) is passed as (20, 5).
            m_window.MarkMouseDown(m_pressed.mark, event->button(), mods, p.x() - bounds.left(), p.y() - bounds.top());
            break;
        }
        case PanelHit::Object: {
            const QRect bounds = m_pressed.object->Bounds();
            m_window.ObjectMouseDown(m_pressed.object, event->button(), mods, p.x() - bounds.left(),
                                     p.y() - bounds.top());
            break;
        }
        case PanelHit::Panel:
            // A double-click runs its command first and then the press it also is, which the
            // command's guard ignores.
            if (doubleClick && event->button() == Qt::LeftButton) m_window.PanelDoubleClick();
            m_window.PanelMouseDown(event->button(), mods, p.x(), p.y());
            break;
    }
}

void DesignPanel::mousePressEvent(QMouseEvent* event) { Press(event, false); }

void DesignPanel::mouseDoubleClickEvent(QMouseEvent* event) { Press(event, true); }

void DesignPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const PanelHit target = m_buttonHeld ? m_pressed : HitTest(p);
    if (target.kind == PanelHit::Mark) {
        const auto& marks = m_document.Selection().Marks();
        // If the selection shrank during the drag, the held index may be past the end; the move
        // then falls through to the panel handler in panel coordinates.
        if (target.mark < static_cast<int>(marks.size())) {
            const QRect bounds = marks[static_cast<std::size_t>(target.mark)].bounds;
            m_window.MarkMouseMove(target.mark, mods, p.x() - bounds.left(), p.y() - bounds.top());
            // The index is tested again in case the handler just called has changed the selection.
            setCursor(marks.empty() || target.mark >= static_cast<int>(marks.size())
                          ? Qt::ArrowCursor
                          : marks[static_cast<std::size_t>(target.mark)].cursor);
            return;
        }
    }
    unsetCursor();
    // The pointer was stored at the press, so the object must still be in the document before it
    // is dereferenced; otherwise the panel takes the move.
    if (target.kind == PanelHit::Object && m_document.IndexOf(target.object) >= 0) {
        const QRect bounds = target.object->Bounds();
        m_window.ObjectMouseMove(target.object, mods, p.x() - bounds.left(), p.y() - bounds.top());
        return;
    }
    m_window.PanelMouseMove(mods, p.x(), p.y());
}

void DesignPanel::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const PanelHit target = m_pressed;
    // The target is copied and the held state cleared before any handler runs, so a move arriving
    // during the handler is hit-tested afresh.
    m_buttonHeld = false;
    m_pressed = {};
    if (target.kind == PanelHit::Mark) {
        const auto& marks = m_document.Selection().Marks();
        // For a mark that no longer exists the origin stays (0, 0), and the handler still gets its
        // release, in panel coordinates.
        QPoint origin;
        if (target.mark < static_cast<int>(marks.size()))
            origin = marks[static_cast<std::size_t>(target.mark)].bounds.topLeft();
        m_window.MarkMouseUp(target.mark, event->button(), mods, p.x() - origin.x(), p.y() - origin.y());
    } else if (target.kind == PanelHit::Object && m_document.IndexOf(target.object) >= 0) {
        const QRect bounds = target.object->Bounds();
        m_window.ObjectMouseUp(target.object, event->button(), mods, p.x() - bounds.left(), p.y() - bounds.top());
    } else {
        m_window.PanelMouseUp(event->button(), mods, p.x(), p.y());
    }
}

void DesignPanel::keyPressEvent(QKeyEvent* event) {
    // The arrows move the selection (the window's key preview): the scroll box must not scroll.
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace layouteditor
