/*
 * Keeps one status window behind a guarded pointer that the free functions share. ShowImStatus
 * creates the window when the pointer is null and otherwise only changes its text; CloseImStatus
 * clears the pointer and deletes the window. A window closed by the user deletes itself, which
 * also nulls the pointer, so the next ShowImStatus opens a new one.
 */
#include "registration/window/StartupStatus.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "core/MessageSink.h"
#include "core/qt/QtText.h"

namespace registration {

namespace {

constexpr int kBorder = 8;       // the window's border width, px
constexpr int kBevelBorder = 3;  // around the picture, px

QPointer<TdlgImStatus>& Window() {
    static QPointer<TdlgImStatus> window;
    return window;
}

}  // namespace

TdlgImStatus::TdlgImStatus(const QString& title, const QPixmap* picture) {
    setObjectName(QStringLiteral("dlgImStatus"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder / 2, kBorder / 2, kBorder / 2, kBorder / 2);
    layout->setSpacing(0);

    m_picturePanel = new QFrame(this);
    m_picturePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picturePanel->setLineWidth(1);
    auto* pictureLayout = new QVBoxLayout(m_picturePanel);
    pictureLayout->setContentsMargins(kBevelBorder, kBevelBorder, kBevelBorder, kBevelBorder);
    auto* image = new QLabel(m_picturePanel);
    // The picture is scaled to whatever room the bevel and its margins leave inside the panel.
    image->setScaledContents(true);
    pictureLayout->addWidget(image);
    layout->addWidget(m_picturePanel);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("laStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFixedHeight(kStatusLineHeight);
    layout->addWidget(m_status);

    int width = 320;
    int height = kStatusLineHeight;
    if (picture && !picture->isNull()) {
        image->setPixmap(*picture);
        // kBorder is the sum of both sides, matching the layout margins of 4 px each. A picture of
        // 400 x 300 gives a window of 408 x 340: 300 for the picture, 32 for the status line and 8
        // for the border.
        width = picture->width() + kBorder;
        height = picture->height() + kStatusLineHeight + kBorder;
    } else {
        // A hidden widget takes no room in the layout, so the empty panel leaves no gap above the
        // status line.
        m_picturePanel->hide();
    }
    setFixedSize(width, height);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars and may not begin at 0,0, hence its x and y are
        // added to the centring offset.
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
    }
}

void TdlgImStatus::SetStatus(const QString& status) { m_status->setText(status); }

void ShowImStatus(std::string_view title, std::string_view status, const QPixmap* picture) {
    QPointer<TdlgImStatus>& window = Window();
    if (!window) {
        // Title and picture count only when the window is created; later calls leave both as they
        // were.
        const std::string_view caption = title.empty() ? core::kApplicationTitle : title;
        window = new TdlgImStatus(core::CpToQString(caption), picture);
        window->show();
    }
    window->SetStatus(core::CpToQString(status));
    // Paints immediately, without waiting for the event loop, so the text appears even while
    // start-up work keeps the UI thread busy.
    window->repaint();
}

void CloseImStatus() {
    QPointer<TdlgImStatus>& window = Window();
    if (!window) return;
    // The shared pointer is cleared before the window goes, so ImStatusWindow already answers null
    // during hiding and destruction. Hiding instead of closing keeps delete-on-close out of it:
    // the delete here is the one that frees the window.
    TdlgImStatus* open = window;
    window = nullptr;
    open->hide();
    delete open;
}

TdlgImStatus* ImStatusWindow() { return Window(); }

}  // namespace registration
