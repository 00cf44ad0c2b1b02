/*
 * Runs a modal picture preview that stays on top and reports which button ended it. The free
 * Preview functions lead to ShowPrintPreview, which builds the window for the primary screen and
 * executes it. The constructor takes size and place from FitPreview, swaps the caller's front
 * image for a scaled copy when the picture exceeds the room, and passes it to ShowPicture.
 * Afterwards the tool buttons call ShowPicture again with one of the kept images, and switching
 * between fitted and full size also adjusts the window's width.
 */
#include "printing/dialogs/PreviewWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/qt/QtText.h"
#include "core/ui/TranslateForm.h"
#include "printing/dialogs/DialogIcons.h"
#include "printing/engine/PrintDialogs.h"
#include "printing/pictures/Resample.h"

namespace printing {

namespace {
// The window around the picture: this much wider, and higher (room for the buttons).
constexpr int kExtraWidth = 86;
constexpr int kExtraHeight = 114;
// The room for the picture is the screen less these.
constexpr int kRoomWidthLess = 86;
constexpr int kRoomHeightLess = 162;
constexpr int kFittedTop = 8;
constexpr int kMargin = 8;  // the picture's place in the scroll box
constexpr int kShadow = 9;
constexpr int kMitchell = 6;

// A QButtonGroup is exclusive by default, so checking one button of the group releases the other.
// The object name is what PreviewWindow::button looks the button up by.
QToolButton* ToggleButton(QToolBar* bar, const char* name, const QIcon& icon, QButtonGroup* group) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setCheckable(true);
    button->setAutoRaise(true);
    group->addButton(button);
    bar->addWidget(button);
    return button;
}
}  // namespace

// Works as if the screen began at 0,0; the constructor moves the result to the real screen. The
// window adds 114 to the picture's height while the room is 162 less than the screen, so a picture
// filling the room leaves 48 pixels of screen height free.
PreviewFit FitPreview(QSize picture, QSize screen) {
    PreviewFit fit;
    const int roomWidth = screen.width() - kRoomWidthLess;
    const int roomHeight = screen.height() - kRoomHeightLess;
    const int w = picture.width();
    const int h = picture.height();
    // Both sides must fit, and a picture exactly as large as the room still counts as fitting.
    if (w <= roomWidth && h <= roomHeight) {
        fit.shown = picture;
        const QSize window(w + kExtraWidth, h + kExtraHeight);
        fit.window =
            QRect(QPoint((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2), window);
        return fit;
    }
    fit.fitted = true;
    double scale;
    // The side that exceeds its room by the larger factor sets the scale, so the other side fits
    // too. A 2480 x 3508 picture on a 1920 x 1080 screen has a room of 1834 x 918: the height is
    // 3.82 times too large, the width 1.35, so the scale is 918 / 3508 = 0.262, the shown size 649
    // x 918 and the hint "26 %".
    if (static_cast<double>(h) / roomHeight >= static_cast<double>(w) / roomWidth) {
        scale = static_cast<double>(roomHeight) / h;
        fit.shown = QSize(static_cast<int>(std::lround(w * scale)), roomHeight);
    } else {
        scale = static_cast<double>(roomWidth) / w;
        fit.shown = QSize(roomWidth, static_cast<int>(std::lround(h * scale)));
    }
    fit.hint = QString::asprintf("%d %%", static_cast<int>(std::lround(scale * 100)));
    const QSize window(fit.shown.width() + kExtraWidth, fit.shown.height() + kExtraHeight);
    // Continuing that example, the window is 735 x 1032 and its left edge is (1920 - 735) / 2 =
    // 592.
    fit.window = QRect(QPoint((screen.width() - window.width()) / 2, kFittedTop), window);
    return fit;
}

PreviewWindow::PreviewWindow(QImage& front, const QImage* back, bool printButton, bool nextButton, QRect screen,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_screen(screen) {
    setObjectName(QStringLiteral("dlgPreview"));
    setWindowTitle(core::CpToQString("F\xF6rhandsgranska"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("sbPicture"));
    // The canvas keeps the size ShowPicture gives it, so scroll bars appear when it is larger than
    // the view.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_canvas = new QWidget;
    m_picture = new QLabel(m_canvas);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setScaledContents(true);
    m_frame = new QFrame(m_canvas);
    m_frame->setObjectName(QStringLiteral("Shape1"));
    static_cast<QFrame*>(m_frame)->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The frame is created after the label and covers it, so without this it would take the mouse
    // events meant for the picture.
    m_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The loop goes through the addresses of the two members so that both are set up alike. A
    // plain child widget does not fill its background by itself, hence autoFillBackground before
    // the grey can show.
    for (QWidget** shadow : {&m_shadowRight, &m_shadowBottom}) {
        *shadow = new QWidget(m_canvas);
        (*shadow)->setAutoFillBackground(true);
        QPalette palette = (*shadow)->palette();
        palette.setColor(QPalette::Window, Qt::gray);
        (*shadow)->setPalette(palette);
    }
    m_shadowRight->setObjectName(QStringLiteral("shRight"));
    m_shadowBottom->setObjectName(QStringLiteral("shBottom"));
    m_scroll->setWidget(m_canvas);
    layout->addWidget(m_scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 4, 8, 8);
    m_stretchBar = new QToolBar(this);
    m_stretchBar->setObjectName(QStringLiteral("tbStretch"));
    auto* stretchGroup = new QButtonGroup(this);
    QToolButton* stretch = ToggleButton(m_stretchBar, "btStretch", DialogIcon("fit"), stretchGroup);
    QToolButton* scroll = ToggleButton(m_stretchBar, "btScroll", DialogIcon("full-size"), stretchGroup);
    scroll->setToolTip(QStringLiteral("100 %"));
    stretch->setChecked(true);
    bottom->addWidget(m_stretchBar);
    m_sideBar = new QToolBar(this);
    m_sideBar->setObjectName(QStringLiteral("tbSide"));
    auto* sideGroup = new QButtonGroup(this);
    QToolButton* frontButton = ToggleButton(m_sideBar, "btFront", DialogIcon("front"), sideGroup);
    QToolButton* backButton = ToggleButton(m_sideBar, "btBack", DialogIcon("back"), sideGroup);
    frontButton->setChecked(true);
    bottom->addWidget(m_sideBar);
    bottom->addStretch(1);
    // Each button has its separator, shown only with it.
    const auto addButton = [&](const char* name, const QString& text, int result, bool shown) {
        auto* separator = new QFrame(this);
        separator->setFrameShape(QFrame::VLine);
        separator->setFrameShadow(QFrame::Sunken);
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press one of them.
        button->setAutoDefault(false);
        // The result is captured by value because the lambda outlives this call; done() hides the
        // window and makes exec() return that number.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        separator->setVisible(shown);
        button->setVisible(shown);
        bottom->addWidget(separator);
        bottom->addWidget(button);
    };
    addButton("btNext", core::CpToQString("N\xE4sta sida >"), kPreviewNext, nextButton);
    addButton("btPrint", QStringLiteral("Skriv ut"), kPreviewPrint, printButton);
    addButton("btClose", core::CpToQString("St\xE4ng"), kPreviewClosed, true);
    layout->addLayout(bottom);

    m_fit = FitPreview(front.size(), screen.size());
    // FitPreview knows just the screen's size, so a screen that does not start at 0,0 needs its
    // origin added here.
    m_fit.window.translate(screen.topLeft());
    if (m_fit.fitted) {
        // The full-size picture has to be kept before front is overwritten with the fitted copy,
        // which the caller then gets back through the reference.
        m_org = front;
        QImage fitted(m_fit.shown, QImage::Format_RGB32);
        ResampleBitmap(m_org, fitted, kMitchell);
        front = fitted;
        m_smooth = fitted;
        stretch->setToolTip(m_fit.hint);
    }
    m_stretchBar->setVisible(m_fit.fitted);
    // With a back side the front as now shown is the one the side buttons go back to.
    if (back || !m_fit.fitted) m_org = front;
    if (back) m_back = *back;
    m_sideBar->setVisible(back != nullptr);
    ShowPicture(front, m_fit.shown);
    setGeometry(m_fit.window);

    // The handlers use clicked, which setChecked does not emit, so checking the starting buttons
    // above triggers no redraw.
    connect(scroll, &QToolButton::clicked, this, &PreviewWindow::ShowFullSize);
    connect(stretch, &QToolButton::clicked, this, &PreviewWindow::ShowFitted);
    // PictureSize is read at the time of the click, so changing sides keeps the size now on show;
    // the label stretches the other image into it.
    connect(frontButton, &QToolButton::clicked, this, [this] { ShowPicture(m_org, PictureSize()); });
    connect(backButton, &QToolButton::clicked, this, [this] { ShowPicture(m_back, PictureSize()); });
}

QSize PreviewWindow::PictureSize() const { return m_picture->size(); }

QAbstractButton* PreviewWindow::button(const char* name) const {
    return findChild<QAbstractButton*>(QLatin1String(name));
}

// isHidden tells whether the bar itself was hidden, which holds even before the window is shown;
// isVisible would be false until then.
bool PreviewWindow::StretchBarVisible() const { return !m_stretchBar->isHidden(); }
bool PreviewWindow::SideBarVisible() const { return !m_sideBar->isHidden(); }

// Places everything in canvas coordinates. The shadows start 9 pixels in from the picture's corner
// and lie against its right and lower edges, and the canvas adds two margins and one shadow: a 649
// x 918 picture gives 649 + 16 + 9 = 674 by 943.
void PreviewWindow::ShowPicture(const QImage& picture, QSize size) {
    m_shown = picture;
    m_picture->setPixmap(QPixmap::fromImage(picture));
    m_picture->setGeometry(kMargin, kMargin, size.width(), size.height());
    m_frame->setGeometry(m_picture->geometry());
    m_shadowRight->setGeometry(kMargin + size.width(), kMargin + kShadow, kShadow, size.height());
    m_shadowBottom->setGeometry(kMargin + kShadow, kMargin + size.height(), size.width(), kShadow);
    m_canvas->setFixedSize(size.width() + 2 * kMargin + kShadow, size.height() + 2 * kMargin + kShadow);
}

void PreviewWindow::ShowFullSize() {
    ShowPicture(m_org, m_org.size());
    // The window widens for the larger picture but stays 86 pixels narrower than the screen, and
    // max keeps it from shrinking. With a 2480 wide picture on a 1920 wide screen, min(2566, 1834)
    // gives 1834. The height is left alone, so the rest is reached by scrolling.
    const int wanted = std::min(m_org.width() + kExtraWidth, m_screen.width() - kRoomWidthLess);
    CentreAcross(std::max(width(), wanted));
}

void PreviewWindow::ShowFitted() {
    // m_smooth is null when the picture was not scaled down; m_org then has the shown size
    // already.
    ShowPicture(m_smooth.isNull() ? m_org : m_smooth, m_fit.shown);
    CentreAcross(m_fit.shown.width() + kExtraWidth);
}

// Top and height stay as they are; the screen's own left edge is added because geometry() uses
// desktop coordinates.
void PreviewWindow::CentreAcross(int width) {
    QRect area = geometry();
    area.setWidth(width);
    area.moveLeft(m_screen.left() + (m_screen.width() - width) / 2);
    setGeometry(area);
}

bool PreviewWindow::event(QEvent* event) {
    // A deactivation counts only after the window has been active once, so one that arrives while
    // it is still opening cannot close it. The isVisible test below stops a second done() once the
    // first has hidden the window.
    if (event->type() == QEvent::WindowActivate) m_wasActive = true;
    // Clicking elsewhere closes the preview as "Stäng" does. Only a real move of the focus to
    // another window counts: a window closing beside the preview can send a late deactivation
    // while the preview keeps the focus.
    if (event->type() == QEvent::WindowDeactivate && m_wasActive && isVisible() &&
        QGuiApplication::focusWindow() != windowHandle())
        done(kPreviewClosed);
    return QDialog::event(event);
}

int ShowPrintPreview(QImage& front, const QImage* back, bool printButton, bool nextButton) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    PreviewWindow window(front, back, printButton, nextButton, area, QApplication::activeWindow());
    // Translation comes after the constructor, when the captions and buttons exist, and before the
    // window is shown.
    core::TranslateForm(&window, "");
    const int result = window.exec();
    // Escape and the title bar's close button end a QDialog with its own reject code, 0, which is
    // turned into kPreviewClosed here.
    return result == kPreviewPrint || result == kPreviewNext ? result : kPreviewClosed;
}

int PreviewPage(QImage& bitmap, bool printButton, bool nextButton) {
    return ShowPrintPreview(bitmap, nullptr, printButton, nextButton);
}

// The next-page result also comes back as false, like closing; a caller that must tell them apart
// needs the number from ShowPrintPreview.
bool PreviewCardSides(QImage& front, const QImage* back, bool printButton, bool nextButton) {
    return ShowPrintPreview(front, back, printButton, nextButton) == kPreviewPrint;
}

bool PreviewCard(QImage& bitmap, bool printButton, bool nextButton) {
    return PreviewPage(bitmap, printButton, nextButton) == kPreviewPrint;
}

}  // namespace printing
