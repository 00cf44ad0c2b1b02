// The signing window: a signing area of 640 x 480 pixels (the pad's 4:3 frame at twice its
// size) that takes strokes from the left mouse button, one finger or a stylus, and the buttons
// "OK", "Rensa" and "Avbryt". Mouse events that Qt makes from touch or stylus input are ignored,
// so each stroke is taken once. UI thread only.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <functional>

#include "padplugin/capture/SignaturePicture.h"

class QPushButton;

namespace padplugin {

class SigningArea : public QWidget {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    /// Background: the pad's picture (320 x 199 at most), drawn at twice its size at the top.
    SigningArea(const QImage& background, const QColor& ink, QWidget* parent);

    const SignatureStrokes& Strokes() const { return m_strokes; }
    void Clear();
    /// Called when a stroke begins.
    std::function<void()> StrokeStarted;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    void Begin(QPointF position);
    void Extend(QPointF position);
    void End();
    QPointF Relative(QPointF position) const;

    QImage m_background;
    QColor m_ink;
    SignatureStrokes m_strokes;
    bool m_drawing = false;
};

class SigningWindow : public QDialog {
public:
    SigningWindow(const QImage& background, const QColor& ink, QWidget* parent);

    const SignatureStrokes& Strokes() const { return m_area->Strokes(); }

private:
    SigningArea* m_area;
    QPushButton* m_ok;
};

}  // namespace padplugin
