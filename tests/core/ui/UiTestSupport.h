// Helpers of the core_ui tests: answering modal windows from a timer, recording message boxes
// through the responder, and saving grabs for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/MessageBoxes.h"

namespace uitest {

/// Calls Fn with the next modal widget (a dialog or box opened by the code under test) once it
/// is shown; Fn must close it. Arm it before the call that opens the window. A window that has
/// not come within TimeoutMs fails the test; a test that ended first takes the poll with it (it
/// must not act on a later test's window with this test's locals).
inline void WhenModal(std::function<void(QWidget*)> fn, int timeoutMs = 30000) {
    auto* timer = new QTimer();
    timer->setInterval(10);
    const ::testing::TestInfo* owner = ::testing::UnitTest::GetInstance()->current_test_info();
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn = std::move(fn), owner, clock, timeoutMs] {
        const bool ended = ::testing::UnitTest::GetInstance()->current_test_info() != owner;
        QWidget* modal = QApplication::activeModalWidget();
        const bool shown = !ended && modal && modal->isVisible();
        if (!shown && !ended && clock.elapsed() < timeoutMs) return;
        timer->stop();
        timer->deleteLater();
        if (shown)
            fn(modal);
        else if (!ended)
            ADD_FAILURE() << "no modal window came within " << timeoutMs << " ms";
    });
    timer->start();
}

/// Answers every box with Answer (or Answer of the callback) while it lives and keeps what it was
/// asked.
class Responder {
public:
    explicit Responder(int answer) : Responder([answer](const core::MessageBoxRequest&) { return answer; }) {}
    explicit Responder(std::function<int(const core::MessageBoxRequest&)> answer) {
        m_previous = core::SetMessageBoxResponder([this, answer](const core::MessageBoxRequest& request) {
            requests.push_back(request);
            return answer(request);
        });
    }
    ~Responder() { core::SetMessageBoxResponder(std::move(m_previous)); }
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    std::vector<core::MessageBoxRequest> requests;

private:
    core::MessageBoxResponder m_previous;
};

/// Saves a grab of the widget as build/test-artifacts/<name>.png.
inline void SaveGrab(QWidget* widget, const char* name) {
    const QString folder = QStringLiteral(ORVANTA_ARTIFACT_DIR);
    QDir().mkpath(folder);
    widget->grab().save(folder + u'/' + QString::fromUtf8(name) + QStringLiteral(".png"));
}

/// The child of Parent with that object name and class.
template <typename T>
T* Child(QWidget* parent, const char* name) {
    return parent->findChild<T*>(QString::fromUtf8(name));
}

/// Clicks the button of Dialog with that object name.
inline void Click(QWidget* dialog, const char* button) { Child<QPushButton>(dialog, button)->click(); }

}  // namespace uitest
