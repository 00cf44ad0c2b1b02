// The database tests need a QCoreApplication: Qt finds its SQL drivers through it.
#include <QCoreApplication>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return testsupport::RunAllTests(argc, argv);
}
