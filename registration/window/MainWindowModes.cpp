// The main window's modes: the kiosk's frameless full screen, the administrator window, the
// administrator login and "Logga ut", and the window sizes of the "Size" menu.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "registration/RegistrationState.h"
#include "registration/window/FlagBar.h"
#include "registration/window/MainWindow.h"
#include "registration/window/PasswordPrompt.h"
#include "registration/window/StartupMode.h"

namespace registration {

using namespace core::literals;

namespace {

constexpr QSize kAdminWindowSize{1024, 768};

QRect PrimaryScreenRect() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, kAdminWindowSize.width(), kAdminWindowSize.height());
}

// The top left of a window of Size at At, moved as little as it takes to lie inside Area.
QPoint InsideArea(QPoint at, QSize size, const QRect& area) {
    const int right = std::max(area.left(), area.left() + area.width() - size.width());
    const int bottom = std::max(area.top(), area.top() + area.height() - size.height());
    return {std::clamp(at.x(), area.left(), right), std::clamp(at.y(), area.top(), bottom)};
}

// One step of the switch into the administrator window, logged as "<step> OK" or "<step> err".
template <typename Step>
void LoggedStep(const char* name, Step&& step) {
    try {
        step();
        core::LogMessage(std::string(name) + " OK");
    } catch (...) {
        core::LogMessage(std::string(name) + " err");
    }
}

}  // namespace

void TForm1::ApplyWindowShape() {
    if (m_adminMode) {
        setWindowFlags(Qt::Window);
        PlaceAdministratorWindow();
        menuBar()->show();
    } else {
        m_caption->setText(windowTitle());
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setWindowState(Qt::WindowNoState);
        setGeometry(PrimaryScreenRect());
        menuBar()->hide();
    }
    // A kiosk's visitors get no browser menu (back, reload, inspect).
    m_view->setContextMenuPolicy(m_adminMode ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

void TForm1::PlaceAdministratorWindow() {
    const QRect screen = PrimaryScreenRect();
    setWindowState(Qt::WindowNoState);
    resize(kAdminWindowSize);
    move(screen.x() + (screen.width() - kAdminWindowSize.width()) / 2,
         screen.y() + (screen.height() - kAdminWindowSize.height()) / 2);
    setWindowState(Qt::WindowMaximized);
}

void TForm1::ShowAdminMenus(bool shown) {
    for (QMenu* menu : {m_menuFile, m_menuOptions, m_menuData, m_menuHelp, m_menuSize})
        menu->menuAction()->setVisible(shown);
    m_zoomItem->setVisible(shown);
    menuBar()->setVisible(shown);
}

void TForm1::AdminLogin(const std::string& password) {
    if (m_adminMode) return;
    const std::string& setting = State().app.password;
    // Without a password anyone at the kiosk could become administrator: the way back is then a
    // start of the program without an argument.
    if (setting.empty()) {
        core::LogMessage("Admin: no password is set; administrator mode is not opened");
        return;
    }
    if (password != setting) {
        std::string typed;
        AskPassword(PasswordPurpose::Administer, typed);
        if (typed.empty()) return;
        if (typed != setting) {
            core::ShowInfoBox("Felaktigt lösenord"_cp);
            return;
        }
    }
    m_adminMode = true;
    QCoreApplication::processEvents();
    m_timBorderSizable->start();
}

void TForm1::timBorderSizableTimer() {
    m_timBorderSizable->stop();
    core::LogMessage("BorderResize");
    QCoreApplication::processEvents();
    LoggedStep("fsNormal", [this] { setWindowFlag(Qt::WindowStaysOnTopHint, false); });
    m_caption->hide();
    LoggedStep("bsSizeable", [this] { setWindowFlags(Qt::Window); });
    LoggedStep("wsMaximized", [this] {
        PlaceAdministratorWindow();
        show();
    });
    QCoreApplication::processEvents();
    ShowAdminMenus(true);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    QCoreApplication::processEvents();
    LoggedStep("initWebPage", [this] { initWebPage(); });
    QCoreApplication::processEvents();
}

void TForm1::LogOut() {
    if (!AskPasswordBeforeKiosk("Logga ut", kKioskPasswordText)) return;
    m_adminMode = false;
    hide();
    QCoreApplication::processEvents();
    try {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    } catch (...) {
        // The window goes on with the border it has.
    }
    setWindowState(Qt::WindowNoState);
    setGeometry(PrimaryScreenRect());
    show();
    ShowAdminMenus(false);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    initWebPage();
}

void TForm1::SetWindowSize(const QString& caption) {
    // "<width> x <height>"; anything else, or a zero, changes nothing.
    const qsizetype separator = caption.indexOf(QStringLiteral(" x "));
    if (separator < 0) return;
    const int width = caption.left(separator).trimmed().toInt();
    const int height = caption.mid(separator + 3).trimmed().toInt();
    if (width <= 0 || height <= 0) return;
    if (isMaximized()) setWindowState(windowState() & ~Qt::WindowMaximized);
    // The size is the whole window's, its frame and title bar included, and the whole window is
    // placed on its screen (its working area when it fits there).
    const QSize frame = frameGeometry().size() - size();
    resize(std::max(width - frame.width(), 1), std::max(height - frame.height(), 1));
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn) return;
    const QRect available = shownOn->availableGeometry();
    const QRect area = available.width() >= width && available.height() >= height ? available : shownOn->geometry();
    move(InsideArea(pos(), QSize(width, height), area));
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    m_flagBar->PlaceFlagBar();
    // The whole window's size, as a "Size" item sets it.
    const QSize outer = frameGeometry().size();
    if (isVisible()) m_menuSize->setTitle(QString::asprintf("%d x %d", outer.width(), outer.height()));
}

void TForm1::ShowInMode() {
    if (m_adminMode)
        showMaximized();
    else
        showNormal();
}

}  // namespace registration
