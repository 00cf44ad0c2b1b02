/*
 * Runs a modal reconnect dialog over two stacked pages, one for trying and one for asking again.
 * Showing the dialog starts a one-shot timer whose timeout calls TryAgain, and the button calls
 * the same method later. The reconnect routine runs on the UI thread and blocks it, so pages are
 * repainted by hand before it starts. ShowDbConnectionLost wraps the dialog, or the runner set in
 * its place, and keeps the open flag.
 */
#include "registration/window/DbConnectionLostDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/qt/QtText.h"
#include "registration/visitors/RegConnection.h"

namespace registration {

using namespace core::literals;

namespace {

bool g_dialogOpen = false;
ConnectionLostRunner g_runner;

QString Text(std::string_view cp) { return core::CpToQString(cp); }

QWidget* Page(const char* name, std::string_view text) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(Text(text), page);
    label->setWordWrap(true);
    layout->addWidget(label);
    return page;
}

}  // namespace

TdlgDbConnectionLost::TdlgDbConnectionLost(std::function<bool()> reconnect, QWidget* parent)
    : QDialog(parent), m_reconnect(std::move(reconnect)) {
    setObjectName(QStringLiteral("dlgDbConnectionLost"));
    setWindowTitle(Text("Problem med databasanslutning"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    m_pages = new QStackedWidget(this);
    // The order of adding fixes the indexes that ShowPage uses: 0 is trying, 1 is asking again.
    // The object names are what CurrentPage returns.
    m_pages->addWidget(Page("Default", "Försöker återansluta till databasen. Vänta..."_cp));
    m_pages->addWidget(Page("TryAgain", "Misslyckades att ansluta till databasen. Vill du försöka igen?"_cp));

    m_tryAgain = new QPushButton(Text("Försök igen"_cp), this);
    m_tryAgain->setObjectName(QStringLiteral("btnTryAgain"));
    m_tryAgain->setDefault(true);
    m_quit = new QPushButton(Text("Avsluta"), this);
    m_quit->setObjectName(QStringLiteral("btnQuit"));
    // Both buttons start disabled because the automatic attempt comes first; a failed attempt
    // enables them.
    m_tryAgain->setEnabled(false);
    m_quit->setEnabled(false);
    connect(m_tryAgain, &QPushButton::clicked, this, &TdlgDbConnectionLost::TryAgain);
    connect(m_quit, &QPushButton::clicked, this, [this] { done(kGaveUp); });

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(m_pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_tryAgain);
    buttons->addWidget(m_quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(420, 150);

    m_autoTry = new QTimer(this);
    m_autoTry->setSingleShot(true);
    m_autoTry->setInterval(kAutoTryMs);
    connect(m_autoTry, &QTimer::timeout, this, [this] {
        repaint();
        TryAgain();
    });
}

std::string TdlgDbConnectionLost::CurrentPage() const {
    return core::QStringToCp(m_pages->currentWidget()->objectName());
}

void TdlgDbConnectionLost::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_autoTry->start();
}

void TdlgDbConnectionLost::ShowPage(int index) {
    m_pages->setCurrentIndex(index);
    m_pages->repaint();
}

// The page is switched and the buttons are disabled before processEvents, so a click waiting in
// the queue cannot start a second attempt inside this one. An empty reconnect routine counts as a
// failed attempt.
void TdlgDbConnectionLost::TryAgain() {
    ShowPage(0);
    m_tryAgain->setEnabled(false);
    m_quit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    const bool ok = m_reconnect && m_reconnect();
    QApplication::restoreOverrideCursor();
    if (ok) {
        done(kReconnected);
        return;
    }
    ShowPage(1);
    m_tryAgain->setEnabled(true);
    m_quit->setEnabled(true);
}

bool ShowDbConnectionLost(const std::function<bool()>& reconnect) {
    // Set before the first processEvents, so handlers that run there already see the dialog as
    // open.
    g_dialogOpen = true;
    QApplication::processEvents();
    // Override cursors stack in Qt: TryAgain pushes and pops its own on top of this one, so each
    // set needs its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok;
    if (g_runner) {
        ok = g_runner(reconnect);
    } else {
        TdlgDbConnectionLost dialog(reconnect);
        // Any other result means not reconnected, including the 0 that QDialog gives when it is
        // closed with Escape.
        ok = dialog.exec() == TdlgDbConnectionLost::kReconnected;
    }
    QApplication::restoreOverrideCursor();
    g_dialogOpen = false;
    QApplication::processEvents();
    return ok;
}

bool IsConnectionLostDialogOpen() { return g_dialogOpen; }

void SetConnectionLostRunner(ConnectionLostRunner runner) { g_runner = std::move(runner); }

}  // namespace registration
