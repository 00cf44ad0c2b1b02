// A label that reports the mouse entering and leaving it (links, hover effects).
#pragma once

#include <QLabel>

namespace core {

class TJovLabel : public QLabel {
    Q_OBJECT
public:
    explicit TJovLabel(QWidget* parent = nullptr);

signals:
    void mouseEnter(TJovLabel* sender);
    void mouseLeave(TJovLabel* sender);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

}  // namespace core
