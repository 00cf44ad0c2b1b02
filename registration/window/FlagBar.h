// The flag bar of the classic mode: one button per language over the browser panel, the register
// button, and in administrator mode a navy drag handle with the position icon and the position
// menu. Its background is a copy of the page pixels under it, so the bar looks transparent.
//
// The bar is a child of the browser panel and places itself from the corner and the two
// distances of State().app whenever the panel is shown or resized. Positions and sizes are
// pixels in the panel's coordinates. UI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <vector>

class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;

namespace registration {

class FlagBar : public QWidget {
    Q_OBJECT
public:
    /// What the bar needs of the main window; an empty callback gives the value in brackets.
    struct Host {
        std::function<QPixmap(const QRect& area)> grabPanel;  // page pixels of the panel area [none]
        std::function<void()> registerClassic;                // the classic registration [nothing]
        std::function<bool()> startupGuard;                   // keys are ignored while set [false]
        std::function<bool()> adminMode;                      // [false]
        std::function<bool()> themePageShowing;               // [false]
    };

    explicit FlagBar(QWidget* browserPanel);

    Host& host() { return m_host; }

    /// Rebuilds the language buttons from the ".txt" files of the System folder in the order of
    /// "Language Order" (filled from the folder, sorted ignoring case, when empty). The buttons
    /// made take the indexes 0 to n-1; a language without its text file gets none.
    void CreateLanguageButtons();
    /// Selects, applies and marks the language whose button has Index; nothing when none has.
    void SelectLanguageButton(int index);
    QToolButton* FindLanguageButton(int index) const;
    /// Moves the highlight frame over Button and shows it.
    void MarkLanguageButton(QToolButton* button);
    /// Lays the buttons out left to right, then the register button and (administrator mode)
    /// the drag handle, and sizes the bar to them.
    void ArrangeLanguageButtons();
    /// Takes the page pixels under the bar as its background.
    void CaptureFlagBackground();
    /// The classic mode's keys: Enter registers (not while the start-up guard is set), the arrow
    /// keys switch languages with wrap-around. Key: a Qt::Key. True for those three keys.
    bool HandleKioskKey(int key);
    /// Places the bar from the corner and the distances of State().app.
    void PlaceFlagBar();
    /// Writes the bar's corner and its distances from that corner, worked out from its current
    /// place, into State().app (the values the close stores in administrator mode).
    void StorePlacement();
    /// Visible when no theme page is showing and there are at least two language buttons.
    void UpdateVisibility();

    int LanguageButtonCount() const { return static_cast<int>(m_buttons.size()); }
    QToolButton* RegisterButton() const { return m_register; }
    QFrame* DragHandle() const { return m_handle; }
    QLabel* PositionIcon() const { return m_positionIcon; }
    QMenu* PositionMenu() const { return m_positionMenu; }
    QWidget* HighlightFrame() const { return m_highlight; }
    const QPixmap& Background() const { return m_background; }

    /// The bar's left and top for a corner (0 top left, 1 top right, 2 bottom left, 3 bottom
    /// right), the distances DX and DY and the panel's size; administrator mode moves right-hand
    /// corners 16 px further left.
    static QPoint PlaceFromCorner(int corner, int dx, int dy, QSize panel, bool adminMode);
    /// The distances from a corner for the bar at Place (the inverse used by a drag and by the
    /// close); PanelTop: the panel's top inside its own parent.
    static QPoint DistancesFromPlace(int corner, QPoint place, QSize panel, int panelTop);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LanguageButtonClick();
    void ShowPositionMenu();
    bool HostFlag(const std::function<bool()>& flag) const { return flag && flag(); }

    Host m_host;
    std::vector<QToolButton*> m_buttons;  // index = tag
    QToolButton* m_register = nullptr;
    QFrame* m_handle = nullptr;
    QLabel* m_positionIcon = nullptr;
    QWidget* m_highlight = nullptr;
    QMenu* m_positionMenu = nullptr;
    QActionGroup* m_positionGroup = nullptr;
    QPixmap m_background;
    bool m_dragging = false;
    QPoint m_grab;
};

}  // namespace registration
