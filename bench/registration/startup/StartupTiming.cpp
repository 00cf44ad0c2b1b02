// Start-up of the program against a bare web view: from process start until the Standard theme's
// start page has loaded and answers "Version" through the page bridge, against a process that
// only shows a QWebEngineView loading the same page until it has loaded. The two are started in
// turn, 10 times each (or the number given); min, median and max of each, the ratio of the
// medians, and the resident memory of each once idle (the process and its web engine processes:
// main RSS and the proportional share of the whole tree).
//
// Both processes are watched from outside through the web engine's remote debugging port: the
// timer asks the page over the DevTools protocol, every 5 ms, whether it has loaded (and, in the
// program, for window.external.ExGetAny('Version')).
//
//   startup_timing [runs]     the program home is made afresh in the benchmarks' cache folder
//   startup_timing --bare URL (internal) the bare web view
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench/BenchSupport.h"

namespace {

constexpr int kPollMs = 5;
constexpr int kTimeoutMs = 60000;
constexpr int kIdleMs = 3000;

int FreePort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// One HTTP GET on the debugging port; the body, or nothing.
std::optional<QByteArray> HttpGet(int port, const QByteArray& path) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(200)) return std::nullopt;
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(1000)) reply += socket.readAll();
    reply += socket.readAll();
    const qsizetype body = reply.indexOf("\r\n\r\n");
    if (!reply.startsWith("HTTP/1.1 200") || body < 0) return std::nullopt;
    return reply.mid(body + 4);
}

// A DevTools connection to one page: a WebSocket with just what the protocol needs here (text
// frames, masked from the client, no fragmentation).
class DevToolsPage {
public:
    bool Open(int port, const QByteArray& path) {
        m_socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (!m_socket.waitForConnected(1000)) return false;
        const QByteArray key = QByteArray("orvanta-startup!").toBase64();
        m_socket.write("GET " + path +
                       " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: " +
                       key + "\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QByteArray head;
        while (!head.contains("\r\n\r\n")) {
            if (!m_socket.waitForReadyRead(2000)) return false;
            head += m_socket.readAll();
        }
        m_buffer = head.mid(head.indexOf("\r\n\r\n") + 4);
        return head.startsWith("HTTP/1.1 101");
    }

    // Runtime.evaluate of Expression; its value as text ("" when it has none or it failed).
    QString Evaluate(const QString& expression) {
        const int id = ++m_id;
        const QJsonObject call{{QStringLiteral("id"), id},
                               {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
                               {QStringLiteral("params"), QJsonObject{{QStringLiteral("expression"), expression},
                                                                      {QStringLiteral("returnByValue"), true}}}};
        SendText(QJsonDocument(call).toJson(QJsonDocument::Compact));
        for (;;) {
            const std::optional<QByteArray> frame = ReadText();
            if (!frame) return {};
            const QJsonObject answer = QJsonDocument::fromJson(*frame).object();
            if (answer.value(QStringLiteral("id")).toInt() != id) continue;
            const QJsonValue value = answer.value(QStringLiteral("result"))
                                         .toObject()
                                         .value(QStringLiteral("result"))
                                         .toObject()
                                         .value(QStringLiteral("value"));
            return value.isString() ? value.toString() : QString();
        }
    }

private:
    void SendText(const QByteArray& payload) {
        QByteArray frame;
        frame += char(0x81);
        if (payload.size() < 126) {
            frame += char(0x80 | payload.size());
        } else {
            frame += char(0x80 | 126);
            frame += char((payload.size() >> 8) & 0xFF);
            frame += char(payload.size() & 0xFF);
        }
        const char mask[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(mask, 4);
        for (qsizetype i = 0; i < payload.size(); ++i) frame += char(payload[i] ^ mask[i % 4]);
        m_socket.write(frame);
        m_socket.flush();
    }

    bool Need(qsizetype bytes) {
        while (m_buffer.size() < bytes) {
            if (!m_socket.waitForReadyRead(5000)) return false;
            m_buffer += m_socket.readAll();
        }
        return true;
    }

    std::optional<QByteArray> ReadText() {
        if (!Need(2)) return std::nullopt;
        qsizetype length = static_cast<unsigned char>(m_buffer[1]) & 0x7F;
        qsizetype head = 2;
        if (length == 126 || length == 127) {
            const int bytes = length == 126 ? 2 : 8;
            if (!Need(2 + bytes)) return std::nullopt;
            length = 0;
            for (int i = 0; i < bytes; ++i) length = (length << 8) | static_cast<unsigned char>(m_buffer[2 + i]);
            head += bytes;
        }
        if (!Need(head + length)) return std::nullopt;
        QByteArray payload = m_buffer.mid(head, length);
        m_buffer.remove(0, head + length);
        return payload;
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
    int m_id = 0;
};

// The process and its descendants.
std::vector<qint64> ProcessTree(qint64 root) {
    std::vector<qint64> tree{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number || std::find(tree.begin(), tree.end(), pid) != tree.end()) continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && std::find(tree.begin(), tree.end(), fields[1].toLongLong()) != tree.end()) {
                tree.push_back(pid);
                grew = true;
            }
        }
    }
    return tree;
}

// A "Name: N kB" line of a /proc file, in kB.
qint64 ProcKb(const QString& file, const QByteArray& name) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').front().toLongLong();
    return 0;
}

struct Run {
    double ms = -1;
    qint64 rssKb = 0;  // the main process
    qint64 pssKb = 0;  // the whole tree
};

// Starts Program with Arguments and the debugging port, and waits until a page whose address
// holds UrlPart answers Expression with a text that is not empty.
Run TimeOne(const QString& program, const QStringList& arguments, QProcessEnvironment environment,
            const QString& urlPart, const QString& expression) {
    const int port = FreePort();
    environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QStringLiteral("127.0.0.1:%1").arg(port));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The web engine's console chatter is not part of the report.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    Run run;
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    std::optional<DevToolsPage> page;
    while (clock.elapsed() < kTimeoutMs && process.state() != QProcess::NotRunning) {
        if (!page) {
            if (const std::optional<QByteArray> list = HttpGet(port, "/json/list")) {
                for (const QJsonValue& target : QJsonDocument::fromJson(*list).array()) {
                    const QJsonObject t = target.toObject();
                    if (t.value(QStringLiteral("type")).toString() != QStringLiteral("page") ||
                        !t.value(QStringLiteral("url")).toString().contains(urlPart, Qt::CaseInsensitive))
                        continue;
                    const QUrl socket(t.value(QStringLiteral("webSocketDebuggerUrl")).toString());
                    page.emplace();
                    if (!page->Open(port, socket.path().toUtf8())) page.reset();
                    break;
                }
            }
        }
        if (page && !page->Evaluate(expression).isEmpty()) {
            run.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::msleep(kPollMs);
    }
    if (run.ms >= 0) {
        QThread::msleep(kIdleMs);
        run.rssKb = ProcKb(QStringLiteral("/proc/%1/status").arg(process.processId()), "VmRSS");
        for (qint64 pid : ProcessTree(process.processId()))
            run.pssKb += ProcKb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss");
    }
    page.reset();
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return run;
}

// The program home: dist/ as it stands and a demo database, made afresh for each run; "" when it
// could not be made.
QString ProgramHome() {
    const QString home = QString::fromStdString(benchsupport::CacheFolder("startup")) + QStringLiteral("home");
    QDir(home).removeRecursively();
    const bool made =
        QProcess::execute(QStringLiteral("cp"),
                          {QStringLiteral("-R"), QStringLiteral(ORVANTA_SOURCE_DIR "/dist"), home}) == 0 &&
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(ORVANTA_SOURCE_DIR "/scripts/create-db"), QStringLiteral("--demo"),
                           home + QStringLiteral("/orvanta.sqlite")}) == 0;
    return made ? home : QString();
}

int Bare(int argc, char** argv, const QString& url) {
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1024, 768);
    view.load(QUrl(url));
    view.show();
    return app.exec();
}

// Runs sorted by time.
void Report(const char* name, const std::vector<Run>& runs) {
    const Run& median = runs[runs.size() / 2];
    std::printf("%-8s min %8.1f ms  median %8.1f ms  max %8.1f ms  idle RSS %6lld kB  idle PSS (tree) %7lld kB\n", name,
                runs.front().ms, median.ms, runs.back().ms, static_cast<long long>(median.rssKb),
                static_cast<long long>(median.pssKb));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--bare") return Bare(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    const QString home = ProgramHome();
    if (home.isEmpty()) {
        std::fprintf(stderr, "startup_timing: the program home could not be made\n");
        return 1;
    }
    const QString page = home + QStringLiteral("/System/Themes/Standard/index.htm");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANTA_HOME"), home);
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")))
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                           QStringLiteral("--disable-background-networking --disable-component-update "
                                          "--disable-sync --no-first-run"));

    std::vector<Run> program, bare;
    for (int i = 0; i < count; ++i) {
        program.push_back(TimeOne(QStringLiteral(ORVANTA_PROGRAM), {}, environment,
                                  QStringLiteral("Themes/Standard/index.htm"),
                                  QStringLiteral("document.readyState === 'complete' && window.external ? "
                                                 "String(window.external.ExGetAny('Version')) : ''")));
        bare.push_back(TimeOne(QCoreApplication::applicationFilePath(),
                               {QStringLiteral("--bare"), QUrl::fromLocalFile(page).toString()}, environment,
                               QStringLiteral("Themes/Standard/index.htm"),
                               QStringLiteral("document.readyState === 'complete' ? 'loaded' : ''")));
        std::printf("run %2d: program %8.1f ms, bare %8.1f ms\n", i + 1, program.back().ms, bare.back().ms);
        std::fflush(stdout);
        if (program.back().ms < 0 || bare.back().ms < 0) {
            std::fprintf(stderr, "startup_timing: a page did not answer within %d s\n", kTimeoutMs / 1000);
            return 1;
        }
    }
    auto byTime = [](const Run& a, const Run& b) { return a.ms < b.ms; };
    std::sort(program.begin(), program.end(), byTime);
    std::sort(bare.begin(), bare.end(), byTime);
    Report("program", program);
    Report("bare", bare);
    std::printf("ratio of the medians (program / bare): %.2f\n",
                program[program.size() / 2].ms / bare[bare.size() / 2].ms);
    return 0;
}
