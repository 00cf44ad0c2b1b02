// Driving the editor's dialogs in tests: act on a modal dialog found by its object name, press
// its OK button, find its controls, and send the mouse events a drag is made of.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>

#include "tests/printing/dialogs/DialogDriving.h"

namespace editortest {

/// Once the modal dialog named Name is visible, runs Act on it (then rejects it when still open).
inline void WhenDialog(const char16_t* name, const std::function<void(QDialog&)>& act) {
    const QString wanted = QString::fromUtf16(name);
    fixtures::WhenModal<QDialog>([wanted](QDialog& d) { return d.objectName() == wanted && d.isVisible(); }, act);
}

inline void ClickOk(QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("btOK"))->click(); }

template <class W>
W* Child(const QWidget& parent, const char16_t* name) {
    return parent.findChild<W*>(QString::fromUtf16(name));
}

/// A mouse event of Type at Pos (widget coordinates) sent straight to Widget, Left held.
inline void SendMouse(QWidget& widget, QEvent::Type type, QPoint pos) {
    const QPointF local(pos);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

/// Press at From, move to To, release there.
inline void Drag(QWidget& widget, QPoint from, QPoint to) {
    SendMouse(widget, QEvent::MouseButtonPress, from);
    SendMouse(widget, QEvent::MouseMove, to);
    SendMouse(widget, QEvent::MouseButtonRelease, to);
}

}  // namespace editortest
