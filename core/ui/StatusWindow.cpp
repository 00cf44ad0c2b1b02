#include "core/ui/StatusWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "core/qt/QtText.h"
#include "core/ui/UiThread.h"

namespace core {

std::string StatusCaption = "Status";
std::string StatusCancelCaption = "Cancel";
bool StatusAborted = false;

namespace {

constexpr int kAbortButtonWidth = 90;
constexpr int kAbortButtonHeight = 25;
constexpr int kAbortButtonRightGap = 16;

class StatusDialog final : public QDialog {
public:
    StatusDialog()
        : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("dlgDispStatus"));
        setModal(false);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("laMsg"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        m_line = new QFrame(this);
        m_line->setFrameShape(QFrame::HLine);
        m_line->setFrameShadow(QFrame::Sunken);
        m_abort = new QPushButton(this);
        m_abort->setObjectName(QStringLiteral("btAbort"));
        m_abort->setAutoDefault(false);
        connect(m_abort, &QPushButton::clicked, this, [this] {
            m_abort->setEnabled(false);
            m_abort->repaint();
            StatusAborted = true;
            QCoreApplication::processEvents();
        });
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(250);
        connect(m_timer, &QTimer::timeout, this, [] { CloseStatus(); });
        SetAbortRow(false);
    }

    void SetAbortRow(bool shown) {
        const int height = shown ? kStatusHeightWithAbort : kStatusHeight;
        setFixedSize(kStatusWidth, height);
        m_label->setGeometry(8, 8, kStatusWidth - 16, kStatusHeight - 16);
        m_line->setGeometry(0, kStatusHeight - 4, kStatusWidth, 2);
        m_abort->setGeometry(kStatusWidth - kAbortButtonRightGap - kAbortButtonWidth, kStatusHeight + 4,
                             kAbortButtonWidth, kAbortButtonHeight);
        m_line->setVisible(shown);
        m_abort->setVisible(shown);
        if (shown) {
            m_abort->setText(CpToQString(StatusCancelCaption));
            m_abort->setEnabled(true);
        }
    }

    void SetMessage(std::string_view msg) { m_label->setText(CpToQString(msg)); }
    QTimer* Timer() { return m_timer; }

    void Centre() {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }

    void PaintNow() {
        repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        CloseStatus();
    }
    void reject() override { CloseStatus(); }

private:
    QLabel* m_label = nullptr;
    QFrame* m_line = nullptr;
    QPushButton* m_abort = nullptr;
    QTimer* m_timer = nullptr;
};

QPointer<StatusDialog> g_window;

StatusDialog* OpenWindow(bool stayOnTop) {
    if (!g_window) {
        g_window = new StatusDialog();
        g_window->Centre();
    }
    if (stayOnTop && !(g_window->windowFlags() & Qt::WindowStaysOnTopHint))
        g_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return g_window;
}

// Shows the window with the given caption, message and abort row, and paints it at once.
void Present(std::string_view msg, std::string_view caption, bool stayOnTop, bool abortRow) {
    if (!IsUiThread()) return;
    try {
        StatusDialog* window = OpenWindow(stayOnTop);
        window->setWindowTitle(CpToQString(caption));
        window->SetMessage(msg);
        window->SetAbortRow(abortRow);
        window->show();
        window->raise();
        window->PaintNow();
    } catch (...) {
    }
}

}  // namespace

void SetStatusCaption(std::string_view caption) { StatusCaption = caption.empty() ? "Status" : std::string(caption); }

void ShowStatus(std::string_view msg, bool stayOnTop) { Present(msg, StatusCaption, stayOnTop, false); }

void ShowStatusTimed(std::string_view msg, int milliseconds, std::string_view caption) {
    if (milliseconds == 0 || !IsUiThread()) return;
    Present(msg, caption.empty() ? std::string_view(StatusCaption) : caption, false, false);
    try {
        if (g_window) {
            g_window->Timer()->setInterval(milliseconds);
            g_window->Timer()->start();
        }
    } catch (...) {
    }
}

void ShowStatusWithAbort(std::string_view msg, bool stayOnTop) {
    if (!IsUiThread()) return;
    StatusAborted = false;
    Present(msg, StatusCaption, stayOnTop, true);
}

void UpdateStatus(std::string_view msg, bool resetCaption) {
    if (!IsUiThread()) return;
    if (!g_window) {
        ShowStatus(msg, false);
        return;
    }
    try {
        g_window->SetMessage(msg);
        if (resetCaption) g_window->setWindowTitle(CpToQString(StatusCaption));
        g_window->PaintNow();
    } catch (...) {
    }
}

void CloseStatus() {
    if (!IsUiThread() || !g_window) return;
    try {
        StatusDialog* window = g_window;
        g_window.clear();
        window->Timer()->stop();
        window->hide();
        window->deleteLater();
    } catch (...) {
    }
}

QDialog* StatusWindow() { return IsUiThread() ? g_window.data() : nullptr; }

}  // namespace core
