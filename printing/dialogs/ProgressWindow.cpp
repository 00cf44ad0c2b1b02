/*
 * Keeps at most one progress window for the process and drives it from code that does not return
 * to the event loop while it works. ShowProgress creates or resets the window, StepProgressText
 * counts one step and repaints at limited intervals, and CloseProgress deletes it. The shared
 * QPointer turns null when the window is deleted, so a step without a window does nothing.
 */
#include "printing/dialogs/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/qt/QtText.h"

namespace printing {

namespace {
constexpr int kHeight = 84;
constexpr int kWidth = 400;

QPointer<ProgressWindow>& Instance() {
    static QPointer<ProgressWindow> window;
    return window;
}
}  // namespace

ProgressWindow::ProgressWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("dlgProgress"));
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lStat"));
    m_status->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_status);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btCancel"));
    m_cancel->hide();
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
}

ProgressWindow* CurrentProgressWindow() { return Instance().data(); }

void ShowProgress(std::string_view caption, int max) {
    QPointer<ProgressWindow>& window = Instance();
    if (!window) window = new ProgressWindow;
    window->m_count = 0;
    window->m_max = max;
    window->m_caption = caption;
    window->m_cancel->hide();
    window->setWindowTitle(core::CpToQString(caption));
    window->m_status->clear();
    // A negative maximum becomes 0, and a range of 0 to 0 makes QProgressBar show a busy
    // indicator.
    window->m_bar->setRange(0, std::max(0, max));
    window->m_bar->setValue(0);
    // With the timer invalid, the first step is painted at once instead of waiting for the
    // interval.
    window->m_painted.invalidate();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    window->setFixedSize(kWidth, kHeight);
    window->move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    window->show();
    window->repaint();
}

void StepProgressText(std::string_view text) {
    ProgressWindow* window = Instance().data();
    if (!window) return;
    ++window->m_count;
    // The bar would repaint itself at once for every pixel it grows: its value is kept at every
    // step and painted with the window.
    window->m_bar->setUpdatesEnabled(false);
    // The bar stops at its maximum while the count goes on, so a sixth step of five reads "6/5".
    window->m_bar->setValue(std::min(window->m_count, window->m_bar->maximum()));
    window->m_bar->setUpdatesEnabled(true);
    const std::string count = std::to_string(window->m_count) + "/" + std::to_string(window->m_max);
    // With a text, the count moves to the title, as in "Caption (3/10)"; without one it takes the
    // label.
    if (!text.empty()) {
        window->setWindowTitle(core::CpToQString(window->m_caption + " (" + count + ")"));
        window->m_status->setText(core::CpToQString(text));
    } else {
        window->m_status->setText(core::CpToQString(count));
    }
    // Count and texts are already stored, so a step skipped here shows up with the next paint.
    if (window->m_painted.isValid() && !window->m_painted.hasExpired(kProgressPaintMs)) return;
    // User input is left out so that no click or key can start other work in the middle of a step.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Events handled just now may have deleted the window, which would leave the raw pointer
    // dangling.
    if (!Instance()) return;
    window->repaint();
    window->m_painted.start();
}

void StepProgress() { StepProgressText({}); }

// Deleting null is harmless, so closing twice or without a window is allowed.
void CloseProgress() { delete Instance().data(); }

}  // namespace printing
