#include "printing/engine/ShapeDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace printing {

QPolygon LinePixels(QPoint from, QPoint to) {
    QPolygon pixels;
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    auto part = [steps](int delta, int i) {
        const long long t = static_cast<long long>(delta) * i;
        const long long magnitude = (2 * std::llabs(t) + steps - 1) / (2LL * steps);
        return static_cast<int>(t < 0 ? -magnitude : magnitude);
    };
    for (int i = 0; i < steps; ++i) pixels << QPoint(from.x() + part(dx, i), from.y() + part(dy, i));
    return pixels;
}

void DrawShapeLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour, int width) {
    if (width <= 1) {
        painter.setPen(QPen(colour, 1));
        painter.drawPoints(LinePixels(from, to));
    } else {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(from, to);
    }
}

void DrawShapeBox(QPainter& painter, const QRect& box, const std::optional<QColor>& pen, int penWidth,
                  const std::optional<QBrush>& brush) {
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    if (w <= 0 || h <= 0) return;
    if (brush) painter.fillRect(QRect(x, y, w, h), *brush);
    if (!pen) return;
    const int inset = penWidth / 2;
    painter.fillRect(QRect(x - inset, y - inset, w + penWidth - 1, penWidth), *pen);
    painter.fillRect(QRect(x - inset, y + h - 1 - inset, w + penWidth - 1, penWidth), *pen);
    painter.fillRect(QRect(x - inset, y - inset, penWidth, h + penWidth - 1), *pen);
    painter.fillRect(QRect(x + w - 1 - inset, y - inset, penWidth, h + penWidth - 1), *pen);
}

void DrawShapeEllipse(QPainter& painter, const QRect& box, const std::optional<QColor>& pen, int penWidth,
                      const std::optional<QBrush>& brush) {
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    if (w <= 0 || h <= 0) return;
    painter.setPen(pen ? QPen(*pen, penWidth) : QPen(Qt::NoPen));
    painter.setBrush(brush ? *brush : QBrush(Qt::NoBrush));
    painter.drawEllipse(pen ? QRect(x, y, w - 1, h - 1) : QRect(x, y, w, h));
}

}  // namespace printing
