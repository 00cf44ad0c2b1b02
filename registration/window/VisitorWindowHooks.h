// The window layer's side of the visitor database code's hooks (visitors/VisitorHooks.h).
#pragma once

namespace registration {

/// Sets the visitor database code's hooks to the status window, the connection-lost dialog
/// (ShowDbConnectionLost) and the application's wait cursor. The program entry calls it at
/// start-up, beside core's message sink.
void InstallVisitorWindowHooks();

}  // namespace registration
