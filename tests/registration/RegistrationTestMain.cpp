// The main() of the registration test program.
// The registration tests need a QApplication: the connection-lost dialog and the message boxes
// are real widgets (offscreen), and Qt finds its SQL drivers through it.
#include <QApplication>
#include <string_view>

#include "core/ui/MessageBoxes.h"
#include "registration/window/VisitorWindowHooks.h"
#include "tests/registration/support/FreshRegistrationState.h"
#include "tests/registration/support/RegTestSupport.h"
#include "tests/support/ModalGuard.h"
#include "tests/support/TestSupport.h"

namespace menutest {
// The child of the killed-program test (tests/registration/window/MainMenusTest.cpp).
int RunSettingsWriter(int argc, char** argv);
}  // namespace menutest

int main(int argc, char** argv) {
    // The main window's browser: shared contexts, and a Chromium that keeps to itself.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium's sandbox refuses to run as root, which CI does. (Set here: the helper's list of
    // test variables reaches CTest with its first entry only.)
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-background-networking --disable-component-update --disable-sync --no-first-run");
    QApplication app(argc, argv);
    core::InstallQtMessageSink();
    registration::InstallVisitorWindowHooks();  // the status window, connection-lost dialog and cursor
    // A second kiosk of the concurrent-write tests.
    if (argc > 1 && std::string_view(argv[1]) == "--visit-writer") return regtest::RunVisitWriter(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "--visit-changer") return regtest::RunVisitChanger(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "--settings-writer") return menutest::RunSettingsWriter(argc, argv);
    testsupport::UseFreshRegistrationState();
    testsupport::GuardModalWindows();
    return testsupport::RunAllTests(argc, argv);
}
