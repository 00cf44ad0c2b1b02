#include "padplugin/controls/ExShape.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "printing/engine/ShapeDrawing.h"

namespace padplugin {

namespace {

std::optional<QBrush> BrushOf(const ShapeBrush& brush) {
    switch (brush.style) {
        case ShapeBrushStyle::Solid:
            return QBrush(brush.colour);
        case ShapeBrushStyle::BackDiagonal:
            return QBrush(brush.colour, Qt::BDiagPattern);
        case ShapeBrushStyle::Clear:
            break;
    }
    return std::nullopt;
}

// The shape at Box. Inset: a box or ellipse with a pen keeps its outline inside the box, as the
// control's own painting does; otherwise the outline is centred on the box's outermost pixels.
void DrawShape(const ExShape& shape, QPainter& painter, const QRect& box, bool inset) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int x = box.x(), y = box.y(), w = box.width(), h = box.height();
    // The control's own painting always draws a line solid; on another canvas a clear pen shows none.
    const auto line = [&](QPoint from, QPoint to) {
        if (!inset && shape.pen.clear) return;
        printing::DrawShapeLine(painter, from, to, shape.pen.colour, std::max(1, shape.pen.width));
    };
    switch (shape.shape) {
        case ShapeKind::Square:
            line({x, y + h / 2}, {x + w, y + h / 2});
            break;
        case ShapeKind::RoundRect:
            line({x, y + h}, {x + w, y});
            break;
        case ShapeKind::RoundSquare:
            line({x, y}, {x + w, y + h});
            break;
        case ShapeKind::Circle:
            line({x + w / 2, y}, {x + w / 2, y + h});
            break;
        case ShapeKind::Rectangle:
        case ShapeKind::Ellipse: {
            const std::optional<QBrush> fill = BrushOf(shape.brush);
            std::optional<QColor> outline;
            int width = shape.pen.width;
            QRect figure = box;
            if (width <= 0) {
                // No pen width: a 1-pixel outline in the brush colour.
                outline = shape.brush.colour;
                width = 1;
            } else {
                if (!shape.pen.clear) outline = shape.pen.colour;
                if (inset) figure = QRect(x + width / 2, y + width / 2, w - width + 1, h - width + 1);
            }
            if (shape.shape == ShapeKind::Rectangle) {
                printing::DrawShapeBox(painter, figure, outline, width, fill);
            } else {
                printing::DrawShapeEllipse(painter, figure, outline, width, fill);
            }
            break;
        }
    }
    painter.restore();
}

}  // namespace

bool ExShape::IsLine() const {
    return shape == ShapeKind::Square || shape == ShapeKind::RoundRect || shape == ShapeKind::RoundSquare ||
           shape == ShapeKind::Circle;
}

void ExShape::Paint(QPainter& painter, QImage& canvas) const {
    const QRect box = Bounds();
    PaintAtOpacity(painter, canvas, box, opacity, [&] {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        DrawShape(*this, painter, box, true);
        painter.restore();
    });
}

bool ExShape::DrawOnCanvas(QPainter& painter, QImage& canvas) const {
    DrawExShapeOnCanvas(*this, painter, canvas);
    return true;
}

void DrawExShapeOnCanvas(const ExShape& shape, QPainter& painter, QImage& canvas) {
    const QRect box = shape.Bounds();
    PaintAtOpacity(painter, canvas, box, shape.opacity, [&] { DrawShape(shape, painter, box, false); });
    painter.setBrush(Qt::NoBrush);
}

}  // namespace padplugin
