// The shapes of layout objects as the card printer draws them: 1-pixel lines, lines of a pen
// width, filled and outlined boxes and ellipses. All positions are device pixels; antialiasing
// is the caller's (the engine and the design controls switch it off).
#pragma once

#include <QBrush>
#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <optional>

class QPainter;

namespace printing {

/// The pixels of a 1-pixel line from From towards To, To itself left out; a pixel halfway between
/// two rows (or columns) takes the one nearer the start.
QPolygon LinePixels(QPoint from, QPoint to);

/// A line from From towards To in Colour: Width 1 (or less) as LinePixels, wider as a flat-capped
/// stroke.
void DrawShapeLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour, int width);

/// A box filled with Brush over columns x to x + w - 1 and rows y to y + h - 1, then outlined
/// with Pen (when given) PenWidth pixels wide, centred on the outermost pixels. Nothing for an
/// empty box.
void DrawShapeBox(QPainter& painter, const QRect& box, const std::optional<QColor>& pen, int penWidth,
                  const std::optional<QBrush>& brush);

/// An ellipse in Box filled with Brush and outlined with Pen (when given) PenWidth pixels wide;
/// with a pen the ellipse's outline runs through the box's outermost pixels. Nothing for an empty
/// box.
void DrawShapeEllipse(QPainter& painter, const QRect& box, const std::optional<QColor>& pen, int penWidth,
                      const std::optional<QBrush>& brush);

}  // namespace printing
