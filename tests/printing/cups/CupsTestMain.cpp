// The printer tests talk only to the private CUPS server named by ORVANTA_TEST_CUPS: libcups (and
// Qt's print support through it) is pointed there before anything asks for a printer.
#include <QGuiApplication>
#include <cstdlib>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    if (const char* socket = std::getenv("ORVANTA_TEST_CUPS"); socket && *socket) setenv("CUPS_SERVER", socket, 1);
    QGuiApplication app(argc, argv);
    return testsupport::RunAllTests(argc, argv);
}
