#include "printing/engine/HeldPrintJob.h"

#include <cups/cups.h>

#include <QPrintEngine>
#include <QPrinter>
#include <cstdio>

namespace printing {

namespace {
// The CUPS options (name, value, name, value, ...) of Qt's CUPS print engine.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

/// The newest job of this user held on Queue with Title; 0 when none.
int FindHeldJob(const QByteArray& queue, const QByteArray& title) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].state == IPP_JSTATE_HELD && jobs[i].title && title == jobs[i].title && jobs[i].id > found)
            found = jobs[i].id;
    cupsFreeJobs(count, jobs);
    return found;
}

bool ReleaseJob(int id) {
    ipp_t* request = ippNewRequest(IPP_OP_RELEASE_JOB);
    char uri[HTTP_MAX_URI];
    std::snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"));
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}
}  // namespace

void HeldPrintJob::Hold(QPrinter& printer) {
    QPrintEngine* engine = printer.printEngine();
    if (!engine || printer.outputFormat() != QPrinter::NativeFormat) return;
    m_options = engine->property(kCupsOptions).toStringList();
    QStringList options = m_options;
    options << QStringLiteral("job-hold-until") << QStringLiteral("indefinite");
    engine->setProperty(kCupsOptions, options);
    m_holding = true;
}

bool HeldPrintJob::Finish(QPrinter& printer, bool release) {
    if (!m_holding) return !release;
    m_holding = false;
    printer.printEngine()->setProperty(kCupsOptions, m_options);
    const QByteArray queue = printer.printerName().toLocal8Bit();
    const int id = FindHeldJob(queue, printer.docName().toLocal8Bit());
    if (id == 0) return false;
    if (release) return ReleaseJob(id);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), id, 0);
    return true;
}

}  // namespace printing
