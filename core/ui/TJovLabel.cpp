#include "core/ui/TJovLabel.h"

namespace core {

TJovLabel::TJovLabel(QWidget* parent) : QLabel(parent) {}

void TJovLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    emit mouseEnter(this);
}

void TJovLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit mouseLeave(this);
}

}  // namespace core
