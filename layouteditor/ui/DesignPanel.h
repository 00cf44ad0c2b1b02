// The design surface of the layout editor: the card on which objects are placed, selected, moved
// and resized. One widget for the whole card: the background picture, every visible object in list
// order (back to front), the selection's ghosts and marks and the rubber band are composed into a
// backing RGB32 image of the panel's size, so that marks can invert and opacity can blend with what
// lies beneath. The panel does its own hit testing and hands the window each mouse event with the
// target the editor's handlers expect (a mark, an object or the panel itself). Pixels throughout.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace layouteditor {

class LayoutDocument;
class LayoutObject;
class LayoutEditorWindow;

/// What a mouse press landed on.
struct PanelHit {
    enum Kind { Panel, Mark, Object } kind = Panel;
    int mark = -1;                   // the mark's index for Mark
    LayoutObject* object = nullptr;  // the object for Object
};

class DesignPanel : public QWidget {
public:
    DesignPanel(LayoutDocument& document, LayoutEditorWindow& window, QWidget* parent = nullptr);

    /// The rubber band in panel pixels (normalised); visible only while drawn.
    QRect Band() const { return m_band; }
    bool BandVisible() const { return m_bandVisible; }
    void SetBand(const QRect& band);
    void ShowBand(bool visible);

    /// The hit at Point: marks first (top-most mark last in the list), then the visible objects
    /// top-most first; a point on nothing is the panel.
    PanelHit HitTest(const QPoint& point) const;

    /// The surface as the panel shows it, composed afresh.
    QImage Compose() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Press(QMouseEvent* event, bool doubleClick);

    LayoutDocument& m_document;
    LayoutEditorWindow& m_window;
    QRect m_band;
    bool m_bandVisible = false;
    // Where the held button went down: that target gets the moves and the release, as a
    // captured control does.
    PanelHit m_pressed;
    bool m_buttonHeld = false;
    mutable QImage m_backing;
};

}  // namespace layouteditor
