// The base of the drawing controls that the layout editor shows and the renderer composes. A
// control is a plain object with a box in its parent's pixels; it paints with a QPainter onto an
// RGB32 image, the canvas, whose present pixels are what lies beneath it. No widget per control.
#pragma once

#include <QRect>
#include <functional>

class QImage;
class QPainter;

namespace padplugin {

/// How a control is drawn into a composed backdrop (see Backdrop.h).
enum class BackdropRole { Label, Shape, Picture, CanvasCopy, Skipped };

class DesignControl {
public:
    virtual ~DesignControl() = default;

    /// The box in the parent's pixels.
    QRect Bounds() const { return m_bounds; }
    virtual void SetBounds(const QRect& bounds) { m_bounds = bounds; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    /// While loading (reading a stored layout) setters keep sizes and texts exactly as given.
    bool Loading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }

    /// Paints the control at its box on Canvas, cut to the box, through Painter, which works in the
    /// parent's pixels and is active on Canvas.
    virtual void Paint(QPainter& painter, QImage& canvas) const = 0;
    /// Draws the control at its box onto a canvas in the parent's pixels, as a backdrop is
    /// composed; false when it cannot be drawn.
    virtual bool DrawOnCanvas(QPainter& painter, QImage& canvas) const = 0;
    virtual BackdropRole Role() const = 0;

private:
    QRect m_bounds;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_loading = false;
};

/// Runs Draw, which paints into Rect (painter coordinates) of Canvas through Painter, then lays what
/// it drew over what lay there before at Opacity percent: constant alpha OpacityToAlpha, so 0
/// leaves the canvas as it was. Opacity 100 or more runs Draw alone and copies nothing. Runs no
/// pending events (safe inside a paint event).
void PaintAtOpacity(QPainter& painter, QImage& canvas, const QRect& rect, int opacity,
                    const std::function<void()>& draw);

}  // namespace padplugin
