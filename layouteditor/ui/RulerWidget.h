// The ruler along the layout editor's design panel: units (millimetres) marked with short, middle
// and long ticks, a label on every long tick, following the editor's zoom, with the part the card
// covers in a colour of its own. The painting is a free function, so that tests and other
// surfaces draw the same ruler without a widget.
#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QWidget>

class QPainter;

namespace layouteditor {

/// The side of the work area the ruler stands on.
enum class RulerSide { Left = 0, Top = 1, Right = 2, Bottom = 3 };

struct RulerProps {
    RulerSide side = RulerSide::Top;
    QFont font;
    QColor fontColour = Qt::black;
    QColor color = QColor(0xF0, 0xF0, 0xF0);  // the background
    double zr = 1.0;                          // the zoom factor
    double activeSz = 0;                      // the card's length in units; 0 for none
    QColor activeColor = Qt::white;
    int labelInterval = 10;   // every n-th tick is long and labelled
    int labelDivisor = 1;     // a label shows the tick number divided by it (integer division)
    double unitPixels = 4.0;  // pixels per unit at zoom 1
    int middleInterval = 5;   // every n-th tick that is not a label tick is a middle tick
};

/// Paints a ruler of Size (pixels) with Painter from (0, 0). The tick step is the unit size times
/// the zoom rounded to whole pixels; a step below 1 pixel draws no ticks.
void PaintRuler(QPainter& painter, QSize size, const RulerProps& props);

class RulerWidget : public QWidget {
public:
    /// 200 x 20 pixels on the top side, zoom 1, no active part.
    explicit RulerWidget(QWidget* parent = nullptr);

    const RulerProps& Props() const { return m_props; }
    void SetSide(RulerSide side);
    /// The setters of zoom, active length and active colour repaint only on a change.
    void SetZr(double zr);
    void SetActiveSz(double activeSz);
    void SetActiveColor(const QColor& colour);
    void SetProp(int labelInterval, int labelDivisor, double unitPixels, int middleInterval);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RulerProps m_props;
};

}  // namespace layouteditor
