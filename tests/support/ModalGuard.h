// For the test programs with a QApplication: a modal window that stays open with nothing to
// answer it (its driver gave up before it came, or failed before closing it) would hold its test
// in the window's event loop for ever. The guard fails the test and closes the window instead.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace testsupport {

/// Starts the guard: a modal window open for LimitMs fails the running test and is closed
/// (rejected when it is a dialog). Call it in main() once the QApplication exists.
inline void GuardModalWindows(int limitMs = 60000) {
    auto check = [limitMs, since = QElapsedTimer(), watched = QPointer<QWidget>()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != watched.data()) {
            watched = modal;
            since.start();
            return;
        }
        if (!modal || since.elapsed() < limitMs) return;
        ADD_FAILURE() << "a modal window (" << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\") stayed open for " << limitMs / 1000
                      << " s with nothing to answer it: closed";
        since.start();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    };
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, std::move(check));
    timer->start(1000);
}

}  // namespace testsupport
