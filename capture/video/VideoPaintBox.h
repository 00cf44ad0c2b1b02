// The paint box live video is drawn into: it shows the last display image it was given at its
// top offset and nothing else.
#pragma once

#include <QImage>
#include <QWidget>

namespace capture {

class VideoPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit VideoPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}

    /// Shows Image at (0, Top) from the next paint on.
    void SetPicture(QImage image, int top);
    const QImage& Picture() const { return m_image; }
    int PictureTop() const { return m_top; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    int m_top = 0;
};

}  // namespace capture
