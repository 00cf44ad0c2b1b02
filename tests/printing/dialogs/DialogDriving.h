// Driving modal windows in tests: wait for a condition while events run, and act on the modal
// window a call opens once it is on the screen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace fixtures {

/// Lets events run until Done holds or the time is up; Done's last answer.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

/// Once a modal window of type W is open and Ready holds for it, runs Act on it; a window still
/// open after Act is rejected so that a failed check does not hang the test. Polls from a timer,
/// so events that run before the window opens (the engine lets some through) do not block.
template <class W>
void WhenModal(const std::function<bool(W&)>& ready, const std::function<void(W&)>& act, int timeoutMs = 10000) {
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(10);
    // A poll outlives a test that ended before its window came: it must not act (its steps may
    // hold the ended test's locals) on the next test's window.
    const ::testing::TestInfo* owner = ::testing::UnitTest::GetInstance()->current_test_info();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, ready, act, timeoutMs, owner] {
        if (::testing::UnitTest::GetInstance()->current_test_info() != owner) {
            poll->stop();
            poll->deleteLater();
            delete clock;
            return;
        }
        W* window = qobject_cast<W*>(QApplication::activeModalWidget());
        const bool found = window && ready(*window);
        if (!found && clock->elapsed() < timeoutMs) return;
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (!found) {
            ADD_FAILURE() << "no modal window of the expected kind";
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        act(*window);
        if (window->isVisible()) window->reject();
    });
    poll->start();
}

template <class W>
void WhenModal(const std::function<void(W&)>& act) {
    WhenModal<W>([](W&) { return true; }, act);
}

}  // namespace fixtures
