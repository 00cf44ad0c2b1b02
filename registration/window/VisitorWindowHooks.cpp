/*
 * Connects hooks of the visitor code, the badge printer and the classic kiosk form to the window
 * code. A single call fills a VisitorHooks with lambdas, hands it over and then sets the other
 * two. The lambdas capture nothing, so they stay valid after the function has returned.
 */
#include "registration/window/VisitorWindowHooks.h"

#include <QCursor>
#include <QGuiApplication>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/StatusWindow.h"
#include "registration/RegistrationState.h"
#include "registration/kiosk/KioskVisit.h"
#include "registration/visit/BadgePrintKiosk.h"
#include "registration/visitors/VisitorHooks.h"
#include "registration/window/DbConnectionLostDialog.h"
#include "registration/window/EngineBadgePrint.h"

namespace registration {

void InstallVisitorWindowHooks() {
    VisitorHooks hooks;
    hooks.showStatus = [](std::string_view text) { core::ShowStatus(text); };
    hooks.showStatusTimed = [](std::string_view text, int milliseconds, std::string_view caption) {
        core::ShowStatusTimed(text, milliseconds, caption);
    };
    hooks.closeStatus = [] { core::CloseStatus(); };
    hooks.connectionLost = [](const std::function<bool()>& reconnect) { return ShowDbConnectionLost(reconnect); };
    hooks.waitCursor = [](bool waiting) {
        // No cursor without an application (a tool run without a window).
        if (!QGuiApplication::instance()) return;
        // Qt stacks override cursors, so every call with true needs a matching call with false
        // before the earlier cursor returns.
        if (waiting)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    };
    SetVisitorHooks(std::move(hooks));
    // A maker is registered, not a printer: each call builds a new EngineBadgePrint and asks for
    // ProgramPrintEngine at that time, not during installation.
    SetProgramBadgePrintMaker([] { return std::make_shared<EngineBadgePrint>(ProgramPrintEngine()); });
    ClassicKioskForm() = [](std::vector<std::string>& printFields) { return ShowKioskInput(printFields); };
}

}  // namespace registration
