/*
 * Draws a sample page with a split line and lets the mouse drag that line. The handle's position
 * is the one that is stored, and the line is derived from it by a fixed offset, so painting,
 * dragging and SetLine stay in step. A press notes the pointer, moves shift the handle by the
 * pointer's difference and report the new line, and a release ends the drag.
 */
#include "capture/dialogs/SplitPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace capture {

namespace {

constexpr int kMargin = 16;  // room for the handle before the picture
constexpr int kAcross = 72;  // the picture's extent across the split direction, px
constexpr int kHandleSize = 12;

}  // namespace

SplitPicture::SplitPicture(bool vertical, QWidget* parent) : QWidget(parent), m_vertical(vertical) {
    setFixedSize(vertical ? QSize(kPicture + 1, kMargin + kAcross) : QSize(kMargin + kAcross, kPicture + 1));
    setCursor(vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void SplitPicture::SetLine(int line) {
    m_handle = line - kLineAfterHandle;
    update();
}

QRect SplitPicture::pictureRect() const {
    return m_vertical ? QRect(0, kMargin, kPicture, kAcross) : QRect(kMargin, 0, kAcross, kPicture);
}

QPoint SplitPicture::HandleCentre() const {
    return m_vertical ? QPoint(Line(), kMargin / 2) : QPoint(kMargin / 2, Line());
}

void SplitPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect picture = pictureRect();
    painter.fillRect(picture, Qt::white);
    painter.setPen(QColor(160, 160, 160));
    // An outline drawn with a pen reaches one pixel past the rectangle's width and height, hence
    // the shrinking.
    painter.drawRect(picture.adjusted(0, 0, -1, -1));
    // Lines of text on the sample page.
    painter.setPen(QColor(190, 190, 190));
    for (int y = picture.top() + 8; y < picture.bottom() - 4; y += 8)
        painter.drawLine(picture.left() + 6, y, picture.right() - 6, y);
    painter.setPen(QPen(Qt::red, 2));
    if (m_vertical)
        painter.drawLine(Line(), picture.top(), Line(), picture.bottom());
    else
        painter.drawLine(picture.left(), Line(), picture.right(), Line());
    // The handle: a small arrow pointing at the line.
    painter.setPen(Qt::black);
    painter.setBrush(QColor(90, 90, 90));
    // The arrow's tip lies half of kHandleSize after h, which must equal kLineAfterHandle for it
    // to meet the line: handle 64 puts both at 70.
    const int h = m_handle;
    QPolygon arrow;
    if (m_vertical)
        arrow << QPoint(h, 1) << QPoint(h + kHandleSize, 1) << QPoint(h + kHandleSize / 2, kMargin - 2);
    else
        arrow << QPoint(1, h) << QPoint(1, h + kHandleSize) << QPoint(kMargin - 2, h + kHandleSize / 2);
    painter.drawPolygon(arrow);
}

void SplitPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    // A press anywhere in the widget starts a drag; since only differences count, the handle does
    // not jump to the pointer.
    m_dragFrom = along(event->position().toPoint());
}

void SplitPicture::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    const int at = along(event->position().toPoint());
    const int handle = std::clamp(m_handle + at - m_dragFrom, kMinHandle, kMaxHandle);
    // Updated even when the clamp held the handle, so overshoot is forgotten: at 84, going 20 too
    // far and then 5 back gives 79.
    m_dragFrom = at;
    if (handle == m_handle) return;
    m_handle = handle;
    update();
    emit lineMoved(Line());
}

void SplitPicture::mouseReleaseEvent(QMouseEvent*) { m_dragging = false; }

}  // namespace capture
