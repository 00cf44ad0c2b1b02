// The printing windows need a widget application before any test runs.
#include <QApplication>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return testsupport::RunAllTests(argc, argv);
}
