// The print preview: a rendered card (front and back) or sheet page, fitted to the screen when it
// is larger, with "Skriv ut", "Nästa sida >" and "Stäng". Sizes are screen pixels.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QToolBar;
class QWidget;

namespace printing {

/// Where the preview window goes for a picture on a screen: the picture's shown size, the
/// window's geometry (top 8 when fitted, else centred) and the fit button's hint.
struct PreviewFit {
    bool fitted = false;  // the picture was larger than the room and is scaled down
    QSize shown;          // the picture's size as shown
    QRect window;         // the window's geometry on the screen
    QString hint;         // "%d %%" of the scale, when fitted
};
PreviewFit FitPreview(QSize picture, QSize screen);

/// Shows Front (and Back when not null) modally on the primary screen; the preview result (6
/// "Skriv ut", 4 "Nästa sida >", 2 closed). Front is replaced by its fitted copy when it was
/// scaled down.
int ShowPrintPreview(QImage& front, const QImage* back, bool printButton, bool nextButton);
/// ShowPrintPreview without a back side.
int PreviewPage(QImage& bitmap, bool printButton, bool nextButton);
/// True when "Skriv ut" was pressed.
bool PreviewCardSides(QImage& front, const QImage* back, bool printButton, bool nextButton);
bool PreviewCard(QImage& bitmap, bool printButton, bool nextButton);

/// The preview window, "Förhandsgranska", placed on Screen (its geometry).
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(QImage& front, const QImage* back, bool printButton, bool nextButton, QRect screen,
                  QWidget* parent = nullptr);

    const PreviewFit& Fit() const { return m_fit; }
    /// The picture as shown now (the fitted one, the full-size one or the back side).
    const QImage& Shown() const { return m_shown; }
    QSize PictureSize() const;
    QAbstractButton* button(const char* name) const;
    bool StretchBarVisible() const;
    bool SideBarVisible() const;

protected:
    bool event(QEvent* event) override;

private:
    void ShowPicture(const QImage& picture, QSize size);
    void ShowFullSize();
    void ShowFitted();
    void CentreAcross(int width);

    QRect m_screen;
    PreviewFit m_fit;
    QImage m_org;     // the front as shown at the start, full size when fitted
    QImage m_smooth;  // the fitted front while the full size is shown
    QImage m_back;
    QImage m_shown;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_canvas = nullptr;
    QLabel* m_picture = nullptr;
    QWidget* m_frame = nullptr;
    QWidget* m_shadowRight = nullptr;
    QWidget* m_shadowBottom = nullptr;
    QToolBar* m_stretchBar = nullptr;
    QToolBar* m_sideBar = nullptr;
    bool m_wasActive = false;
};

}  // namespace printing
