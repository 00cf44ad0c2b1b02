// The registration tests need a QApplication: the connection-lost dialog and the message boxes
// are real widgets (offscreen), and Qt finds its SQL drivers through it.
#include <QApplication>

#include "core/ui/MessageBoxes.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    core::InstallQtMessageSink();
    return testsupport::RunAllTests(argc, argv);
}
