// The program's entry: everything main() does, as one routine, so that a test can run the same
// start-up in its own process.
#pragma once

#include <memory>

#include "registration/visit/GuestWifiHandOff.h"
#include "registration/visit/VisitAlerts.h"
#include "registration/window/MainWindow.h"

namespace registration {

/// Registers the "donothing" URL scheme, shares the OpenGL contexts, creates the application
/// (title "Orvanta"), creates the main window (which runs its
/// start-up), shows it and runs the message loop until it closes. Returns the exit code.
int RunOrvanta(int argc, char** argv, TForm1::PageFactory pageFactory = {});

/// The alert and guest Wi-Fi services that a saved visit uses.
struct VisitServices {
    std::unique_ptr<VisitAlerts> alerts;
    std::unique_ptr<GuestWifiHandOff> wifi;
};
/// The program's visit services, both through Connected (the main window's connected services):
/// the alerts and the guest Wi-Fi step.
VisitServices DefaultVisitServices(services::ConnectedServices& connected);

/// What the entry connects to the main window before its start-up: the classic register action
/// (onRegisterClassic), the card readings (onReaderEvent: held while a picture is taken, then
/// handled by ReaderEvent) and Services behind the page host (an empty one keeps the stand-in).
void ConnectMainWindow(TForm1& window, VisitServices services);

/// The part of RunOrvanta that must come before the application object exists.
void PrepareApplication();

}  // namespace registration
