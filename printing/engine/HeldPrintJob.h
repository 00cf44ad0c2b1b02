// A printer job on a CUPS queue held by the queue until the run is over: released when the run
// ends well, cancelled when it is aborted. Qt's CUPS print engine cannot abort a started job (it
// sends what was drawn when the painter ends), so holding is what keeps half a card off the
// printer.
#pragma once

#include <QStringList>

class QPrinter;

namespace printing {

class HeldPrintJob {
public:
    /// Before the job starts: asks the queue to hold it (the printer's other CUPS options stay).
    void Hold(QPrinter& printer);
    /// After the painter has ended: releases the held job (Release) or cancels it, and gives the
    /// printer its options back. False when the held job was not found or not released.
    bool Finish(QPrinter& printer, bool release);

private:
    bool m_holding = false;
    QStringList m_options;
};

}  // namespace printing
