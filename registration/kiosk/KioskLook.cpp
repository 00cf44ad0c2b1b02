/*
 * Small helpers for a widget's font, background and place on the screen; they work on what they
 * are passed and keep no state.
 */
#include "registration/kiosk/KioskLook.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace registration::kiosklook {

QFont ArialPx(int pixelSize, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void PaintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // The palette only stores the colour; without auto-fill a child widget would not paint it.
    widget->setAutoFillBackground(true);
}

void CentreOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - window->rect().center());
}

}  // namespace registration::kiosklook
