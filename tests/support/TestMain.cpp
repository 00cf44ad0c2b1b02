// The default main() of the GoogleTest programs without a user interface. Programs that need a
// QApplication define their own main() that creates it and then calls testsupport::RunAllTests.
#include "tests/support/TestSupport.h"

int main(int argc, char** argv) { return testsupport::RunAllTests(argc, argv); }
