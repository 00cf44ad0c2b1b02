#include "registration/window/VisitorWindowHooks.h"

#include <QCursor>
#include <QGuiApplication>

#include "core/ui/StatusWindow.h"
#include "registration/visitors/VisitorHooks.h"
#include "registration/window/DbConnectionLostDialog.h"

namespace registration {

void InstallVisitorWindowHooks() {
    VisitorHooks hooks;
    hooks.showStatus = [](std::string_view text) { core::ShowStatus(text); };
    hooks.showStatusTimed = [](std::string_view text, int milliseconds) { core::ShowStatusTimed(text, milliseconds); };
    hooks.closeStatus = [] { core::CloseStatus(); };
    hooks.connectionLost = [](const std::function<bool()>& reconnect) { return ShowDbConnectionLost(reconnect); };
    hooks.waitCursor = [](bool waiting) {
        // No cursor without an application (a tool run without a window).
        if (!QGuiApplication::instance()) return;
        if (waiting)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    };
    SetVisitorHooks(std::move(hooks));
}

}  // namespace registration
