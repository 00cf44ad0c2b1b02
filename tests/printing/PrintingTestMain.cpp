// The printing tests decode pictures through Qt's image readers: a QGuiApplication comes first.
#include <QGuiApplication>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return testsupport::RunAllTests(argc, argv);
}
