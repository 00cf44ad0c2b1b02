// The window layer's side of the data and flow code's hooks: the visitor database code's
// (visitors/VisitorHooks.h), the program's badge printer and the classic kiosk form.
#pragma once

namespace registration {

/// Sets the visitor database code's hooks to the status window, the connection-lost dialog
/// (ShowDbConnectionLost) and the application's wait cursor; the program's badge printer to the
/// print engine with its windows (EngineBadgePrint on ProgramPrintEngine); the classic kiosk form
/// to ShowKioskInput. The program entry calls it at start-up, beside core's message sink.
void InstallVisitorWindowHooks();

}  // namespace registration
