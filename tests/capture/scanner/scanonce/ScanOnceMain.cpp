// sane_scan_once: one scan of SANE's test backend (test:0, without the scanner's dialog) through
// the program's SANE and capture route, started as the program is: the helper program is looked
// for where the program looks for it. Prints the picture's size ("157x196") and exits 0, or
// exits 1 when no picture came. Boxes and log lines go to "log.txt" of the program home (this
// program's folder unless ORVANTA_HOME names another) when that file exists.
#include <QApplication>
#include <cstdio>

#include "capture/scanner/ScannerCapture.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    capture::SaneSession session(capture::LibSane());
    QImage picture;
    const bool taken = capture::CaptureFromTwain(session, "test:0", false, picture);
    std::printf("%dx%d\n", picture.width(), picture.height());
    return taken ? 0 : 1;
}
