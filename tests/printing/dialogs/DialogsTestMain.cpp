// The printing windows need a widget application before any test runs. Printer lists come from
// the private CUPS server of scripts/test when there is one (ORVANTA_TEST_CUPS).
#include <QApplication>
#include <QFont>
#include <cstdlib>

#include "tests/support/ModalGuard.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    if (const char* socket = std::getenv("ORVANTA_TEST_CUPS"); socket && *socket) setenv("CUPS_SERVER", socket, 1);
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    testsupport::GuardModalWindows();
    return testsupport::RunAllTests(argc, argv);
}
