// The picture of the split page: a sample page with a red line across it where a scanned picture
// is split, and a handle beside it that the mouse drags. Positions are pixels of the 100-pixel
// picture along the split direction (the line is 6 after the handle).
#pragma once

#include <QWidget>

namespace capture {

class SplitPicture : public QWidget {
    Q_OBJECT
public:
    /// Vertical: the line runs top to bottom and moves along x; else across, along y.
    explicit SplitPicture(bool vertical, QWidget* parent = nullptr);

    static constexpr int kPicture = 100;  // the picture's extent along the split direction, px
    static constexpr int kMinHandle = 4;
    static constexpr int kMaxHandle = 84;
    static constexpr int kLineAfterHandle = 6;

    int Line() const { return m_handle + kLineAfterHandle; }
    /// Puts the line at Line (unclamped, as a stored position comes) and the handle before it.
    void SetLine(int line);
    /// Where the handle's middle is drawn, in widget coordinates.
    QPoint HandleCentre() const;

signals:
    void lineMoved(int line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int along(const QPoint& point) const { return m_vertical ? point.x() : point.y(); }
    QRect pictureRect() const;

    bool m_vertical;
    int m_handle = 64;
    bool m_dragging = false;
    int m_dragFrom = 0;
};

}  // namespace capture
