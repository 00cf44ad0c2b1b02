#include <QApplication>

#include "core/ui/MessageBoxes.h"
#include "registration/app/ProgramEntry.h"
#include "registration/window/VisitorWindowHooks.h"
#include "tests/registration/support/FreshRegistrationState.h"
#include "tests/support/ModalGuard.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the program sets up before its application object: the "donothing" scheme and shared
    // OpenGL contexts.
    registration::PrepareApplication();
    QApplication app(argc, argv);
    core::InstallQtMessageSink();               // the program's message boxes, which the tests can answer
    registration::InstallVisitorWindowHooks();  // the status window, connection-lost dialog and cursor
    testsupport::UseFreshRegistrationState();
    testsupport::GuardModalWindows();
    return testsupport::RunAllTests(argc, argv);
}
