// The pad plug-in tests' main: a QApplication and a fresh per-user settings folder, then every test.
#include <QApplication>
#include <cstdlib>
#include <string>

#include "tests/support/ModalGuard.h"
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before any QSettings: Qt reads the user's settings folder once per process.
    std::string config = "/tmp/orvanta-padconfig-XXXXXX";
    if (!::mkdtemp(config.data())) return 2;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication app(argc, argv);
    testsupport::GuardModalWindows();
    const int result = testsupport::RunAllTests(argc, argv);
    std::system(("rm -rf '" + config + "'").c_str());
    return result;
}
