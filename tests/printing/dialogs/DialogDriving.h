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

#include "tests/core/ui/UiTestSupport.h"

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
    uitest::PollModal(
        [ready]() -> QWidget* {
            W* window = qobject_cast<W*>(QApplication::activeModalWidget());
            return window && ready(*window) ? window : nullptr;
        },
        [act](QWidget* found) {
            W& window = *static_cast<W*>(found);
            act(window);
            if (window.isVisible()) window.reject();
        },
        timeoutMs, "no modal window of the expected kind", true);
}

template <class W>
void WhenModal(const std::function<void(W&)>& act) {
    WhenModal<W>([](W&) { return true; }, act);
}

}  // namespace fixtures
