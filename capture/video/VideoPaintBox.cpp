/*
 * SetPicture keeps the picture and queues a repaint; paintEvent draws it unscaled.
 */
#include "capture/video/VideoPaintBox.h"

#include <QPainter>

namespace capture {

void VideoPaintBox::SetPicture(QImage image, int top) {
    // Drops the hold on the old picture, which ReusedImages needs before refilling it.
    m_image = std::move(image);
    m_top = top;
    update();
}

void VideoPaintBox::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, m_top), m_image);
}

}  // namespace capture
