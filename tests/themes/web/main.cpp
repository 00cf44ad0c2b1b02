#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <QApplication>

#include "core/ui/MessageBoxes.h"
#include "tests/support/ModalGuard.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    core::InstallQtMessageSink();
    testsupport::GuardModalWindows();
    return testsupport::RunAllTests(argc, argv);
}
