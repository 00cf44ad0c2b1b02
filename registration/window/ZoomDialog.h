// The zoom slider: a small tool window with one track bar that sets the zoom of the visitor pages
// (the running [Appearence] "Zoom", percent) and applies it at once to the page in the main
// window's browser. It stays above its owner, the main window, but not above the dialogs opened
// later. Escape closes it; it frees itself when closed. UI thread only.
#pragma once

#include <QWidget>
#include <functional>

class QKeyEvent;
class QSlider;

namespace registration {

class TForm1;

class TdlgSize : public QWidget {
    Q_OBJECT
public:
    /// Applies a zoom (percent) to the page shown.
    using ZoomApplier = std::function<void(int percent)>;

    /// The track bar runs from 0 to 40; the zoom is its position times 5, at least 5 percent.
    static constexpr int kMaxPosition = 40;

    explicit TdlgSize(ZoomApplier apply, QWidget* parent = nullptr);
    QSlider* tbZoom() const { return m_zoom; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tbZoomChange(int position);

    ZoomApplier m_apply;
    QSlider* m_zoom = nullptr;
};

/// Opens a zoom slider without waiting; Apply receives every new zoom. Owner (may be null) is the
/// window it stays above.
TdlgSize* ShowZoomDialog(TdlgSize::ZoomApplier apply, QWidget* owner = nullptr);
/// Opens a zoom slider on the main window's browser: a new zoom sets the page's body zoom at once
/// and is kept for the pages loaded later.
TdlgSize* ShowZoomDialog(TForm1& window);

}  // namespace registration
