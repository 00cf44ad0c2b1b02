/*
 * Collects handwriting as strokes and lets the user accept, clear or cancel them. Mouse, touch and
 * stylus handlers all feed the same three steps: Begin opens a stroke, Extend adds points to it
 * and End closes it. While m_drawing is true the last entry of m_strokes is the open stroke, and
 * Extend relies on that. Each change asks for a repaint, which draws the whole area anew, and the
 * dialog's accept or reject carries the outcome to the caller.
 */
#include "padplugin/capture/SigningWindow.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace padplugin {

SigningArea::SigningArea(const QImage& background, const QColor& ink, QWidget* parent)
    : QWidget(parent), m_background(background), m_ink(ink) {
    setObjectName(QStringLiteral("PadSigningArea"));
    setFixedSize(kWidth, kHeight);
    // Without this attribute Qt delivers no touch events to the widget.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt skips erasing the background, so paintEvent must fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void SigningArea::Clear() {
    m_strokes.clear();
    // Clearing in the middle of a stroke also closes it; otherwise the next move would reach
    // back() of an empty list.
    m_drawing = false;
    update();
}

QPointF SigningArea::Relative(QPointF position) const {
    // Points dragged outside the area are held at its edge: x = 320 gives 0.5, while x = 700 gives
    // 1.0 and x = -5 gives 0.
    return {std::clamp(position.x() / kWidth, 0.0, 1.0), std::clamp(position.y() / kHeight, 0.0, 1.0)};
}

void SigningArea::Begin(QPointF position) {
    m_strokes.push_back(QPolygonF{Relative(position)});
    m_drawing = true;
    update();
    // The callback is optional, and it runs after the stroke has been stored.
    if (StrokeStarted) StrokeStarted();
}

void SigningArea::Extend(QPointF position) {
    // Moves without an open stroke are dropped, such as a hovering stylus or the finger left over
    // after a second one ended the stroke.
    if (!m_drawing) return;
    m_strokes.back().append(Relative(position));
    update();
}

void SigningArea::End() { m_drawing = false; }

bool SigningArea::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto* touch = static_cast<QTouchEvent*>(event);
            // One finger writes; a second finger ends the stroke.
            if (touch->points().size() != 1) {
                End();
            } else {
                const QPointF position = touch->points().front().position();
                if (event->type() == QEvent::TouchBegin)
                    Begin(position);
                else
                    Extend(position);
                if (event->type() == QEvent::TouchEnd) End();
            }
            // Qt sends the updates and the end of a touch only to a widget that accepted its
            // beginning.
            event->accept();
            return true;
        }
        case QEvent::TouchCancel:
            // A cancelled touch takes back its unfinished stroke; strokes already ended stay.
            if (m_drawing && !m_strokes.empty()) m_strokes.pop_back();
            End();
            update();
            event->accept();
            return true;
        default:
            return QWidget::event(event);
    }
}

void SigningArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_background.isNull())
        painter.drawImage(QRect(0, 0, m_background.width() * 2, m_background.height() * 2), m_background);
    // Antialiasing is switched on after the background, so it affects the strokes alone.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QTransform toPixels = QTransform::fromScale(kWidth, kHeight);
    for (const QPolygonF& stroke : m_strokes) {
        const QPolygonF points = toPixels.map(stroke);
        if (points.size() == 1)
            painter.drawPoint(points.front());
        else
            painter.drawPolyline(points);
    }
}

void SigningArea::mousePressEvent(QMouseEvent* event) {
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton) return;
    Begin(event->position());
}

void SigningArea::mouseMoveEvent(QMouseEvent* event) {
    // In a move event button() is always NoButton, so the held buttons are tested instead. On
    // release it is the reverse: buttons() no longer holds the released one.
    if (event->source() != Qt::MouseEventNotSynthesized || !(event->buttons() & Qt::LeftButton)) return;
    Extend(event->position());
}

void SigningArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton) return;
    Extend(event->position());
    End();
}

void SigningArea::tabletEvent(QTabletEvent* event) {
    switch (event->type()) {
        case QEvent::TabletPress:
            Begin(event->position());
            break;
        case QEvent::TabletMove:
            Extend(event->position());
            break;
        case QEvent::TabletRelease:
            Extend(event->position());
            End();
            break;
        default:
            break;
    }
    // Qt makes mouse events out of stylus events that are not accepted.
    event->accept();
}

SigningWindow::SigningWindow(const QImage& background, const QColor& ink, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PadSigningWindow"));
    setWindowTitle(QStringLiteral("Signatur"));
    setModal(true);
    m_area = new SigningArea(background, ink, this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("PadSigningOk"));
    // OK starts disabled, is enabled when a stroke begins and is disabled again by the clear
    // button.
    m_ok->setEnabled(false);
    m_ok->setDefault(true);
    auto* clear = new QPushButton(QStringLiteral("Rensa"), this);
    clear->setObjectName(QStringLiteral("PadSigningClear"));
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
    cancel->setObjectName(QStringLiteral("PadSigningCancel"));

    m_area->StrokeStarted = [this] { m_ok->setEnabled(true); };
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_area->Clear();
        m_ok->setEnabled(false);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(clear);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_area);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace padplugin
