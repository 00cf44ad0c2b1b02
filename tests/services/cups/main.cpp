// The evacuation list's printer tests talk only to the private CUPS server named by
// ORVANTA_TEST_CUPS: libcups (and Qt's print support through it) is pointed there first.
#include <QApplication>
#include <cstdlib>

#include "tests/support/ModalGuard.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    if (const char* socket = std::getenv("ORVANTA_TEST_CUPS"); socket && *socket) setenv("CUPS_SERVER", socket, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::GuardModalWindows();
    return testsupport::RunAllTests(argc, argv);
}
