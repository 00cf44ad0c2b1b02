/*
 * Paints a measuring scale in layers: background, active part, ticks with labels, then the border
 * line. PaintRuler takes everything from a RulerProps and the size, and hands each tick to
 * DrawTick, which places it for the side in use. The widget only keeps the properties: its setters
 * change them and request a repaint, and paintEvent passes them on unchanged.
 */
#include "layouteditor/ui/RulerWidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "printing/engine/ShapeDrawing.h"

namespace layouteditor {

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

bool IsHorizontal(RulerSide side) { return side == RulerSide::Top || side == RulerSide::Bottom; }

enum class Tick { Label, Middle, Short };

// The tick at P of Kind, its line from its inner end to the ruler's edge (the end left out) and,
// for a label tick, the text.
void DrawTick(QPainter& painter, QSize size, const RulerProps& props, int p, Tick kind, const QString& label) {
    const int w = size.width(), h = size.height();
    const QFontMetrics metrics(props.font);
    const auto line = [&](QPoint from, QPoint to) { painter.drawPoints(printing::LinePixels(from, to)); };
    // drawText expects the baseline, so the ascent is added to make y the top of the text.
    const auto text = [&](int x, int y) { painter.drawText(x, y + metrics.ascent(), label); };
    switch (props.side) {
        case RulerSide::Left: {
            // A ruler 20 pixels wide starts label ticks at 4, middle ticks at 9 and short ticks at
            // 14; all run to the right edge.
            const int start = kind == Tick::Label ? 4 : kind == Tick::Short ? w / 2 + 4 : w / 4 + 4;
            if (kind == Tick::Label) text(0, p);
            line({start, p}, {w, p});
            break;
        }
        case RulerSide::Top: {
            const int start = kind == Tick::Label ? 4 : kind == Tick::Short ? h / 2 + 4 : h / 4 + 4;
            if (kind == Tick::Label) text(p + 2, 0);
            line({p, start}, {p, h});
            break;
        }
        case RulerSide::Right: {
            // Mirror of the left side: at width 20 the starts are 16, 11 and 6, and the lines run
            // towards x = 0.
            const int start = kind == Tick::Label ? w - 4 : kind == Tick::Short ? w - w / 2 - 4 : w - w / 4 - 4;
            if (kind == Tick::Label) text(w - metrics.horizontalAdvance(label), p);
            line({start, p}, {0, p});
            break;
        }
        case RulerSide::Bottom: {
            const int start = kind == Tick::Label ? h - 4 : kind == Tick::Short ? h - h / 2 - 4 : h - h / 4 - 4;
            if (kind == Tick::Label) text(p + 2, h - metrics.height());
            line({p, start}, {p, 0});
            break;
        }
    }
}

}  // namespace

void PaintRuler(QPainter& painter, QSize size, const RulerProps& props) {
    const int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(props.font);
    painter.fillRect(QRect(0, 0, w, h), props.color);

    const bool horizontal = IsHorizontal(props.side);
    // Rounded once and then added up, so the ticks stay evenly spaced: 4 pixels at zoom 1.3 is
    // 5.2, hence 5. The active part is measured with this same step, so it ends level with the
    // tick of its length.
    const int step = Round(props.unitPixels * props.zr);
    if (props.activeSz > 0) {
        const int active = Round(step * props.activeSz);
        painter.fillRect(horizontal ? QRect(0, 0, active, h) : QRect(0, 0, w, active), props.activeColor);
    }
    painter.setPen(QPen(props.fontColour, 1));

    // A step below one pixel would never advance: no ticks then.
    const int length = horizontal ? w : h;
    if (step >= 1) {
        const int divisor = props.labelDivisor == 0 ? 1 : props.labelDivisor;
        for (int n = 0, p = 0; p <= length; ++n, p += step) {
            Tick kind = Tick::Short;
            // The label test comes first and wins where both intervals fit: with 10 and 5, tick 10
            // is a label and tick 5 a middle one. An interval of 0 switches its kind off and
            // avoids a modulo by zero.
            if (props.labelInterval != 0 && n % props.labelInterval == 0) {
                kind = Tick::Label;
            } else if (props.middleInterval != 0 && n % props.middleInterval == 0) {
                kind = Tick::Middle;
            }
            DrawTick(painter, size, props, p, kind, kind == Tick::Label ? QString::number(n / divisor) : QString());
        }
    }

    // The border on the side facing the work area.
    const auto border = [&](QPoint from, QPoint to) { painter.drawPoints(printing::LinePixels(from, to)); };
    switch (props.side) {
        case RulerSide::Left:
            border({w - 1, 0}, {w - 1, h});
            break;
        case RulerSide::Top:
            border({0, h - 1}, {w, h - 1});
            break;
        case RulerSide::Right:
            border({0, 0}, {0, h});
            break;
        case RulerSide::Bottom:
            border({0, 0}, {w, 0});
            break;
    }
    painter.restore();
}

RulerWidget::RulerWidget(QWidget* parent) : QWidget(parent) {
    // Copied once: later changes to the widget's own font do not reach m_props.
    m_props.font = font();
    resize(200, 20);
}

void RulerWidget::SetSide(RulerSide side) {
    // Changes which dimension is the ruler's length; the widget's size is left to the caller.
    m_props.side = side;
    update();
}

void RulerWidget::SetZr(double zr) {
    if (zr == m_props.zr) return;
    m_props.zr = zr;
    update();
}

void RulerWidget::SetActiveSz(double activeSz) {
    if (activeSz == m_props.activeSz) return;
    m_props.activeSz = activeSz;
    update();
}

void RulerWidget::SetActiveColor(const QColor& colour) {
    if (colour == m_props.activeColor) return;
    m_props.activeColor = colour;
    update();
}

void RulerWidget::SetProp(int labelInterval, int labelDivisor, double unitPixels, int middleInterval) {
    m_props.labelInterval = labelInterval;
    m_props.labelDivisor = labelDivisor;
    m_props.unitPixels = unitPixels;
    m_props.middleInterval = middleInterval;
    update();
}

void RulerWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintRuler(painter, size(), m_props);
}

}  // namespace layouteditor
