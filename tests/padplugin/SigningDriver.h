// Driving the pad's windows from a test: they run modal loops, so the test's steps run from a
// timer inside those loops and find the windows by object name among the top-level widgets.
#pragma once

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace padtest {

/// The visible top-level widget called Name; null when none is shown.
inline QWidget* FindTopLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name)) return widget;
    return nullptr;
}

/// Runs Step on the window called Name once it shows (looked for every 20 ms for 10 s at most).
inline void WhenShown(const char* name, std::function<void(QWidget*)> step, int triesLeft = 500) {
    QTimer::singleShot(20, [name, step = std::move(step), triesLeft]() mutable {
        if (QWidget* window = FindTopLevel(name))
            step(window);
        else if (triesLeft > 0)
            WhenShown(name, std::move(step), triesLeft - 1);
    });
}

/// The child called Name of Window.
template <typename Widget = QWidget>
Widget* Child(QWidget* window, const char* name) {
    return window->findChild<Widget*>(QLatin1String(name));
}

/// A left-button mouse stroke through Points of Area.
inline void MouseStroke(QWidget* area, std::initializer_list<QPoint> points) {
    const QPoint* p = points.begin();
    QTest::mousePress(area, Qt::LeftButton, {}, *p);
    for (++p; p != points.end(); ++p) QTest::mouseMove(area, *p);
    QTest::mouseRelease(area, Qt::LeftButton, {}, *(points.end() - 1));
}

}  // namespace padtest
