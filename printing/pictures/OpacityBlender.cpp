#include "printing/pictures/OpacityBlender.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

#include "printing/pictures/PictureBlend.h"
#include "printing/pictures/PictureColours.h"

namespace printing {

namespace {

void ProcessPendingEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void OpacityBlender::SaveBackground(const QImage& canvas, const QRect& rect) {
    m_saved = QImage();
    if (canvas.isNull() || rect.isEmpty()) return;
    QImage copy = canvas.copy(rect);
    MakeBitmap24(copy);
    m_saved = std::move(copy);
}

void OpacityBlender::FreeSavedBackground() { m_saved = QImage(); }

bool OpacityBlender::BlendOpacity(int percent, const QRect& rect, QPainter& painter, const QImage* source) {
    return AlphaBlendRect(OpacityToAlpha(percent), rect, painter, source);
}

bool OpacityBlender::AlphaBlendRect(int alpha, const QRect& rect, QPainter& painter, const QImage* source) {
    if (m_blending) return false;
    // The source must cover the whole rectangle, as the system blend demands.
    QImage layer;
    if (source) {
        if (source->isNull() || !source->rect().contains(rect)) return false;
        layer = source->copy(rect);
    } else {
        if (m_saved.isNull() || rect.width() > m_saved.width() || rect.height() > m_saved.height()) return false;
        layer = m_saved.copy(0, 0, rect.width(), rect.height());
    }
    if (!painter.isActive() || rect.isEmpty()) return false;
    m_blending = true;
    ProcessPendingEvents();
    painter.save();
    painter.setOpacity(std::clamp(alpha, 0, 255) / 255.0);
    painter.drawImage(rect.topLeft(), layer);
    painter.restore();
    ProcessPendingEvents();
    m_blending = false;
    return true;
}

}  // namespace printing
