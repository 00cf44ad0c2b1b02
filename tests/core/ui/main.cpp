#include <QApplication>
#include <QFont>

#include "core/ui/MessageBoxes.h"
#include "tests/support/ModalGuard.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    // Headless unless told otherwise (CTest sets the same for every test).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    core::InstallQtMessageSink();
    testsupport::GuardModalWindows();
    return testsupport::RunAllTests(argc, argv);
}
