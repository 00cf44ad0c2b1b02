// The main window's close (the password asked in kiosk mode, waiting for a print or a capture,
// the settings written back) and the classic mode's keyboard hook.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "registration/RegistrationState.h"
#include "registration/settings/MainSettings.h"
#include "registration/visit/BadgePrintEngine.h"
#include "registration/visitors/RegConnection.h"
#include "registration/window/FlagBar.h"
#include "registration/window/MainWindow.h"
#include "registration/window/PasswordPrompt.h"
#include "services/ProgramServices.h"
#include "services/WorkerThreads.h"

namespace registration {

bool TForm1::FormCloseQuery() {
    if (m_programAskedToClose) return true;
    const std::string& password = State().app.password;
    if (password.empty() || m_adminMode) return true;
    std::string typed;
    AskPassword(PasswordPurpose::Close, typed);
    return !typed.empty() && typed == password;
}

void TForm1::CloseAskedByProgram() {
    m_programAskedToClose = true;
    close();
}

bool TForm1::CloseMustWait() {
    return State().BadgePrint().PrintInProgress() || m_services.capture->CaptureInProgress();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_closed) {
        event->accept();
        return;
    }
    // A close asked while a print or a capture runs (from inside its message pumping) waits for
    // its end: both use objects the close frees.
    if (CloseMustWait()) {
        event->ignore();
        if (!m_closeAfterPrint) {
            m_closeAfterPrint = new QTimer(this);
            m_closeAfterPrint->setInterval(100);
            connect(m_closeAfterPrint, &QTimer::timeout, this, [this] {
                if (CloseMustWait()) return;
                m_closeAfterPrint->stop();
                close();
            });
        }
        m_closeAfterPrint->start();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm1::FormClose() {
    m_closed = true;
    m_timIdle->stop();
    m_timResult->stop();
    // A mail started just before closing still goes out; a worker that hangs is left behind.
    services::WaitForWorkers(10000);
    m_services.capture->FreePlugins();
    RemoveKeyboardHook();
    CloseRegConnection();
    if (m_adminMode) m_flagBar->StorePlacement();
    std::string error;
    if (!WriteCloseSettings(m_adminMode, m_services.connected->IoPluginPresent(), {}, &error)) {
        core::LogMessage(error);
        core::ShowInfoBox(error);
    }
}

void TForm1::InstallKeyboardHook() {
    if (m_keyboardHook) return;
    qApp->installEventFilter(this);
    m_keyboardHook = true;
}

void TForm1::RemoveKeyboardHook() {
    if (!m_keyboardHook) return;
    qApp->removeEventFilter(this);
    m_keyboardHook = false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The classic mode owns the keyboard while its window is active: every key event is
    // swallowed, and a fresh key press (no auto-repeat) goes to the kiosk keys. Keys of other
    // windows, dialogs included, pass.
    const QEvent::Type type = event->type();
    if (m_keyboardHook && QApplication::activeWindow() == this && isVisible() &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress && !key->isAutoRepeat()) m_flagBar->HandleKioskKey(key->key());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace registration
