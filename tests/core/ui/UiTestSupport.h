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

/// Polls from a timer until Find gives a modal window, then stops and runs Act on it (stopped
/// first: Act may run an event loop of its own). Nothing found within TimeoutMs fails the test
/// with Failure (and closes whatever modal window is open when CloseOther). A test that ended
/// first takes the poll with it: it must not act on a later test's window with this test's locals.
inline void PollModal(std::function<QWidget*()> find, std::function<void(QWidget*)> act, int timeoutMs,
                      std::string failure, bool closeOther) {
    auto* timer = new QTimer();
    timer->setInterval(10);
    const ::testing::TestInfo* owner = ::testing::UnitTest::GetInstance()->current_test_info();
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, find = std::move(find), act = std::move(act), owner, clock, timeoutMs,
                      failure = std::move(failure), closeOther] {
                         const bool ended = ::testing::UnitTest::GetInstance()->current_test_info() != owner;
                         QWidget* found = ended ? nullptr : find();
                         if (!found && !ended && clock.elapsed() < timeoutMs) return;
                         timer->stop();
                         timer->deleteLater();
                         if (found) {
                             act(found);
                         } else if (!ended) {
                             ADD_FAILURE() << failure;
                             if (QWidget* other = QApplication::activeModalWidget(); other && closeOther)
                                 other->close();
                         }
                     });
    timer->start();
}

/// Calls Fn with the next modal widget (a dialog or box opened by the code under test) once it
/// is shown; Fn must close it. Arm it before the call that opens the window. A window that has
/// not come within TimeoutMs fails the test.
inline void WhenModal(std::function<void(QWidget*)> fn, int timeoutMs = 30000) {
    PollModal(
        [] {
            QWidget* modal = QApplication::activeModalWidget();
            return modal && modal->isVisible() ? modal : nullptr;
        },
        std::move(fn), timeoutMs, "no modal window came within " + std::to_string(timeoutMs) + " ms", false);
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
