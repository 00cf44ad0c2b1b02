#include "core/ui/TJovPanel.h"

namespace core {

TJovPanel::TJovPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    SetTransparent(false);
}

void TJovPanel::SetTransparent(bool transparent) {
    m_transparent = transparent;
    setAutoFillBackground(!transparent);
    setAttribute(Qt::WA_NoSystemBackground, transparent);
    update();
}

void TJovPanel::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    emit mouseEnter(this);
}

void TJovPanel::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    emit mouseLeave(this);
}

}  // namespace core
