#include "tests/registration/web/WebTestSupport.h"

#include <QProcess>
#include <QUrl>
#include <QWebEnginePage>

namespace webtest {

bool Load(QWebEnginePage& page, const std::string& path) {
    bool finished = false;
    bool ok = false;
    auto c = QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool result) {
        finished = true;
        ok = result;
    });
    page.load(QUrl::fromLocalFile(QString::fromStdString(path)));
    // A page load can take well over ten seconds while the machine runs many browser tests at
    // once; a page that loads ends the wait at once.
    WaitUntil([&] { return finished; }, 30000);
    QObject::disconnect(c);
    return ok;
}

QVariant Eval(QWebEnginePage& page, const QString& script) {
    bool done = false;
    QVariant value;
    page.runJavaScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    WaitUntil([&] { return done; });
    return value;
}

std::string PdfText(const std::string& file) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QString::fromStdString(file), QStringLiteral("-")});
    if (!process.waitForFinished(20000)) return {};
    return process.readAllStandardOutput().toStdString();
}

QString Try(const QString& expression) {
    return QStringLiteral(
               "(function () { try { return String(%1); } catch (e) { return (e instanceof Error ? 'Error:' : "
               "'Thrown:') + e.message; } })()")
        .arg(expression);
}

}  // namespace webtest
