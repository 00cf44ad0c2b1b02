// A panel that reports the mouse entering and leaving it and can let its parent show through.
#pragma once

#include <QFrame>

namespace core {

class TJovPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
public:
    explicit TJovPanel(QWidget* parent = nullptr);

    /// False (the default): an ordinary panel with its own background. True: no background of its
    /// own, so the parent's shows through.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);

signals:
    void mouseEnter(TJovPanel* sender);
    void mouseLeave(TJovPanel* sender);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_transparent = false;
};

}  // namespace core
