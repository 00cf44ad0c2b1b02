// Helpers of the core_ui tests: answering modal windows from a timer, recording message boxes
// through the responder, and saving grabs for people to look at.
#pragma once

#include <QApplication>
#include <QDir>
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
/// is shown; Fn must close it. Arm it before the call that opens the window.
inline void WhenModal(std::function<void(QWidget*)> fn) {
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn = std::move(fn)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        fn(modal);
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
