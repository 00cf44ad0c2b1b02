// Helpers of the browser tests: waiting on the event loop, loading a page, running a script.
#pragma once

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <string>

class QWebEnginePage;

namespace webtest {

/// Runs the event loop until Done() or TimeoutMs have passed; false on time-out.
template <typename Pred>
bool WaitUntil(Pred done, int timeoutMs = 10000) {
    QEventLoop loop;
    QTimer poll;
    poll.start(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

/// Loads a local file (UTF-8 path) and waits for the load to finish; true when it loaded.
bool Load(QWebEnginePage& page, const std::string& path);
/// The value of a script run in the page's main world.
QVariant Eval(QWebEnginePage& page, const QString& script);
/// The text of a PDF file as pdftotext gives it (UTF-8); "" when it cannot be read.
std::string PdfText(const std::string& file);
/// A script expression's value as text, or "Error:" and the message of what it threw.
QString Try(const QString& expression);

}  // namespace webtest
