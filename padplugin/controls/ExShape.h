// The shape control of the layout editor: rectangles and ellipses with a pen and a brush, and four
// kinds turned into straight lines (horizontal, vertical and both diagonals), drawn at an opacity
// over what lies beneath them.
#pragma once

#include <QColor>
#include <cstdint>

#include "padplugin/controls/DesignControl.h"

namespace padplugin {

/// The kinds by their stored numbers 0 to 5.
enum class ShapeKind : std::uint8_t {
    Rectangle = 0,    // a box over the whole control
    Square = 1,       // horizontal line through the middle
    RoundRect = 2,    // diagonal from the bottom-left to the top-right corner
    RoundSquare = 3,  // diagonal from the top-left to the bottom-right corner
    Ellipse = 4,      // ellipse filling the box
    Circle = 5,       // vertical line through the middle
};

struct ShapePen {
    QColor colour = Qt::black;
    int width = 1;  // pixels; 0 outlines a box in the brush colour
    bool clear = false;
};

enum class ShapeBrushStyle { Solid, Clear, BackDiagonal };

struct ShapeBrush {
    QColor colour = Qt::white;
    ShapeBrushStyle style = ShapeBrushStyle::Solid;
};

class ExShape : public DesignControl {
public:
    ShapeKind shape = ShapeKind::Rectangle;
    ShapePen pen;
    ShapeBrush brush;
    std::uint8_t opacity = 100;  // percent; 100 or more is opaque

    /// Paints the shape in its box, cut to the box: a box or ellipse with its outline inside the box.
    void Paint(QPainter& painter, QImage& canvas) const override;
    /// DrawExShapeOnCanvas.
    bool DrawOnCanvas(QPainter& painter, QImage& canvas) const override;
    BackdropRole Role() const override { return BackdropRole::Shape; }

    bool IsLine() const;
};

/// Draws Shape at its box onto a canvas in the parent's pixels, blended at its opacity with what
/// the canvas shows: a box or ellipse with a pen over the full box, its outline centred on the
/// box's outermost pixels as the card printer draws it.
void DrawExShapeOnCanvas(const ExShape& shape, QPainter& painter, QImage& canvas);

}  // namespace padplugin
