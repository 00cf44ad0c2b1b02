/*
 * Blends what a callback draws with the pixels it covers, using copies of the canvas taken before
 * and after the call.
 */
#include "padplugin/controls/DesignControl.h"

#include <QImage>
#include <QPainter>

#include "printing/pictures/PictureBlend.h"

namespace padplugin {

void PaintAtOpacity(QPainter& painter, QImage& canvas, const QRect& rect, int opacity,
                    const std::function<void()>& draw) {
    if (opacity >= 100) {
        draw();
        return;
    }
    const QRect device = painter.transform().mapRect(rect).intersected(canvas.rect());
    if (device.isEmpty()) {
        draw();
        return;
    }
    const QImage beneath = canvas.copy(device);
    draw();
    QImage drawn = canvas.copy(device);
    if (!printing::BlendBitmapOpacity(opacity, drawn, beneath)) return;
    painter.save();
    // The blended copy is already in canvas pixels, so the painter's transform must not move it
    // again; Source mode replaces the pixels instead of mixing them twice.
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(device.topLeft(), drawn);
    painter.restore();
}

}  // namespace padplugin
